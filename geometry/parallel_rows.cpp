// The thread count of the policy in parallel_rows.h, and its test seam.
//
// The count is the number of CPUs in the process's affinity mask, which
// reflects taskset, cpusets and container CPU lists (unlike
// std::thread::hardware_concurrency, which counts the machine's CPUs). It is
// read at the first call and kept: a CPU brought on or off line later does not
// change it. CPU time quotas (a cgroup's cpu.max) are not looked at.
#include "geometry/parallel_rows.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace orvane {

namespace {

std::atomic<unsigned (*)()> seamThreads{nullptr};
std::atomic<bool (*)()> seamStartAllowed{nullptr};

}  // namespace

// The set grows until it holds the kernel's mask (more than 1024 CPUs).
unsigned AffinityCpus() {
  for (int size = 1024; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 1;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const bool read = sched_getaffinity(0, bytes, set) == 0;
    const int error = errno;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return static_cast<unsigned>(std::max(1, count));
    if (error != EINVAL) return 1;
  }
  return 1;
}

unsigned UsableThreads() {
  if (unsigned (*threads)() = seamThreads.load()) return std::clamp(threads(), 1u, kMaxThreads);
  static const unsigned cpus = std::min(kMaxThreads, AffinityCpus());
  return cpus;
}

namespace detail {
bool ThreadStartAllowed() {
  bool (*allowed)() = seamStartAllowed.load();
  return allowed == nullptr || allowed();
}
}  // namespace detail

void SetThreadSeam(const ThreadSeam& Seam) {
  seamThreads.store(Seam.Threads);
  seamStartAllowed.store(Seam.StartAllowed);
}

}  // namespace orvane
