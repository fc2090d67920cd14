// The thread policy of the engine and the writers, and splitting independent
// work over threads without changing a result bit.
//
// Policy: the threads one piece of work may use are the CPUs of this
// process's affinity mask, counted once (at the first call), at most
// kMaxThreads. On one CPU no thread is started at all. A thread that cannot be
// started (the process's thread limit, no memory for its stack) costs speed
// only: its work runs on the calling thread, and every result is the same.
//
// SplitRange cuts the index range [first, last) into at most one contiguous
// chunk per usable thread, and RunChunks runs the chunks at once, the calling
// thread taking the first. The count is read once per split: per-chunk storage
// sized from a split's Chunks() matches the chunks that split runs. Each chunk
// must write only what belongs to its own indices, or to per-chunk storage
// that the caller combines afterwards in chunk order; results then do not
// depend on the thread count. Ranges too small to pay for a thread (fewer than
// MinPerChunk indices per chunk) run inline as one chunk.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace orvane {

inline constexpr unsigned kMaxThreads = 8;

// The threads one piece of work may use, 1..kMaxThreads: AffinityCpus() as
// it was at the first call.
unsigned UsableThreads();

// The CPUs in the calling thread's affinity mask now, at least 1 (1 when the
// mask cannot be read).
unsigned AffinityCpus();

namespace detail {
// False when the next thread start is to fail (see SetThreadSeam).
bool ThreadStartAllowed();
}  // namespace detail

// Starts Work on a new thread held by Thread. False, with Work not run and
// Thread left empty, when no thread can be had; the caller then does the work
// itself.
template <typename Fn>
bool TryStartThread(std::thread& Thread, Fn&& Work) {
  if (!detail::ThreadStartAllowed()) return false;
  try {
    Thread = std::thread(std::forward<Fn>(Work));
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// For tests only, never a user setting. Threads, when set,
// stands in for the affinity mask and is asked at every read of the count
// (and may change its answer between reads); StartAllowed, when set, is asked
// before every thread start, and a start it refuses fails like one at the
// process's thread limit. A seam of nulls restores the policy.
struct ThreadSeam {
  unsigned (*Threads)() = nullptr;
  bool (*StartAllowed)() = nullptr;
};
void SetThreadSeam(const ThreadSeam& Seam);

// [First, Last) in Chunks() contiguous chunks, 1..kMaxThreads; chunk k is
// [Begin(k), Begin(k + 1)). Made by SplitRange only.
class ChunkSplit {
 public:
  unsigned Chunks() const { return chunks_; }
  std::int64_t Begin(unsigned k) const {
    return first_ + (last_ - first_) * static_cast<std::int64_t>(k) / chunks_;
  }

 private:
  ChunkSplit(std::int64_t First, std::int64_t Last, unsigned Chunks)
      : first_(First), last_(Last), chunks_(Chunks) {}
  friend ChunkSplit SplitRange(std::int64_t First, std::int64_t Last, std::int64_t MinPerChunk);

  std::int64_t first_;
  std::int64_t last_;
  unsigned chunks_;
};

// Reads the thread count once and splits [First, Last) into as many chunks as
// there are usable threads, but no more than leave MinPerChunk indices to a
// chunk, and at least one.
inline ChunkSplit SplitRange(std::int64_t First, std::int64_t Last, std::int64_t MinPerChunk) {
  const std::int64_t count = Last - First;
  if (count <= 0) return ChunkSplit(First, Last, 1);
  const std::int64_t byWork = count / std::max<std::int64_t>(1, MinPerChunk);
  return ChunkSplit(First, Last,
                    static_cast<unsigned>(std::clamp<std::int64_t>(byWork, 1, UsableThreads())));
}

// Calls Work(chunk, begin, end) once for every chunk of the split, chunk
// numbers 0..Split.Chunks() - 1 in index order, each on its own thread where
// one can be had.
template <typename Fn>
void RunChunks(const ChunkSplit& Split, Fn&& Work) {
  const unsigned chunks = Split.Chunks();
  if (chunks <= 1) {
    if (Split.Begin(1) > Split.Begin(0)) Work(0u, Split.Begin(0), Split.Begin(1));
    return;
  }
  // An exception in any chunk (an allocation failure, say) reaches the caller
  // after every thread has been joined; the first one in chunk order wins.
  std::array<std::exception_ptr, kMaxThreads> errors;
  auto run = [&](unsigned k) {
    try {
      Work(k, Split.Begin(k), Split.Begin(k + 1));
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  std::array<std::thread, kMaxThreads> threads;
  unsigned started = 1;
  while (started < chunks && TryStartThread(threads[started], [&run, k = started] { run(k); })) {
    ++started;
  }
  // No more threads to be had: the calling thread does the remaining chunks.
  for (unsigned k = started; k < chunks; ++k) run(k);
  run(0u);
  for (unsigned k = 1; k < started; ++k) threads[k].join();
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

// Runs Side on a thread of its own while the calling thread runs Main, when
// Worth it, the policy allows more than one thread and one can be had;
// otherwise Side and then Main on the calling thread. Both run, and have
// ended when it returns; an exception of either (an allocation failure, say)
// then reaches the caller, Side's if both threw.
template <typename SideFn, typename MainFn>
void RunBeside(bool Worth, SideFn&& Side, MainFn&& Main) {
  std::exception_ptr sideError;
  auto side = [&Side, &sideError] {
    try {
      Side();
    } catch (...) {
      sideError = std::current_exception();
    }
  };
  std::thread thread;
  const bool beside = Worth && UsableThreads() >= 2 && TryStartThread(thread, side);
  if (!beside) side();
  std::exception_ptr mainError;
  try {
    Main();
  } catch (...) {
    mainError = std::current_exception();
  }
  if (beside) thread.join();
  if (sideError) std::rethrow_exception(sideError);
  if (mainError) std::rethrow_exception(mainError);
}

// RunChunks over a split of its own, for work without per-chunk storage.
template <typename Fn>
void ParallelChunks(std::int64_t First, std::int64_t Last, std::int64_t MinPerChunk, Fn&& Work) {
  RunChunks(SplitRange(First, Last, MinPerChunk), std::forward<Fn>(Work));
}

// Rows of a grid per chunk: enough that a chunk holds some thousands of
// points, each a handful of transcendental functions.
inline std::int64_t RowsPerChunk(std::int64_t PointsPerRow) {
  return std::max<std::int64_t>(1, 4096 / std::max<std::int64_t>(1, PointsPerRow));
}

// The smallest index i of [0, Count) for which Holds(i) is false, or Count
// when it holds throughout. The range is scanned in chunks of at least
// MinPerChunk indices, at once, each chunk stopping at its first failure.
template <typename Pred>
std::int64_t FirstFailing(std::int64_t Count, std::int64_t MinPerChunk, Pred&& Holds) {
  const ChunkSplit split = SplitRange(0, Count, MinPerChunk);
  std::array<std::int64_t, kMaxThreads> first;
  first.fill(Count);
  RunChunks(split, [&](unsigned k, std::int64_t begin, std::int64_t end) {
    for (std::int64_t i = begin; i < end; ++i) {
      if (!Holds(i)) {
        first[k] = i;
        return;
      }
    }
  });
  return *std::min_element(first.begin(), first.end());
}

}  // namespace orvane
