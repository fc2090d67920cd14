#include "geometry/parallel_rows.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/same_model.h"
#include "tests/support/thread_seam.h"

namespace orvane {
namespace {

using testing::ScopedThreads;
using testing::ThreadStarts;

// Every index once, in chunks in index order, as many chunks as there are
// threads but no fewer than 16 indices to a chunk, and one thread start asked
// for each chunk but the first: none at all on one thread.
TEST(ParallelChunks, CoversTheRangeOnceInChunkOrder) {
  for (unsigned threads : {1u, 2u, 3u, 8u}) {
    for (std::int64_t count : {0, 1, 7, 40, 1000, 100000}) {
      const ScopedThreads seam(threads);
      std::vector<int> hits(static_cast<std::size_t>(count), 0);
      std::vector<std::int64_t> begins(kMaxThreads, -1);
      std::atomic<unsigned> calls{0};
      ParallelChunks(5, 5 + count, 16, [&](unsigned chunk, std::int64_t b, std::int64_t e) {
        begins[chunk] = b;
        ++calls;
        for (std::int64_t i = b; i < e; ++i) ++hits[static_cast<std::size_t>(i - 5)];
      });
      const unsigned chunks =
          count == 0 ? 0u : static_cast<unsigned>(std::clamp<std::int64_t>(count / 16, 1, threads));
      EXPECT_EQ(calls.load(), chunks) << count << " at " << threads;
      EXPECT_EQ(seam.StartsAsked(), static_cast<int>(std::max(chunks, 1u)) - 1);
      for (int h : hits) ASSERT_EQ(h, 1) << count << " at " << threads;
      for (unsigned k = 1; k < chunks; ++k) EXPECT_GT(begins[k], begins[k - 1]);
    }
  }
}

// A chunk whose thread cannot start runs on the calling thread; every chunk
// still runs once.
TEST(ParallelChunks, AChunkWithoutAThreadRunsOnTheCallingThread) {
  const struct {
    ThreadStarts starts;
    unsigned onOtherThreads;  // the first start succeeds, the second fails
  } cases[] = {{ThreadStarts::Fail, 0}, {ThreadStarts::FailEverySecond, 1}};
  for (const auto& c : cases) {
    const ScopedThreads seam(8, c.starts);
    std::vector<std::thread::id> ranOn(kMaxThreads);
    ParallelChunks(0, 8 * 16, 16, [&](unsigned chunk, std::int64_t, std::int64_t) {
      ranOn[chunk] = std::this_thread::get_id();
    });
    EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), std::this_thread::get_id()),
              8 - static_cast<int>(c.onOtherThreads));
    EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), std::thread::id()), 0);
  }
}

TEST(ParallelChunks, AnExceptionInAnyChunkReachesTheCallerAfterTheOthersFinish) {
  for (ThreadStarts starts : {ThreadStarts::Succeed, ThreadStarts::Fail}) {
    const ScopedThreads seam(8, starts);
    const unsigned chunks = SplitRange(0, 100000, 16).Chunks();
    ASSERT_EQ(chunks, 8u);
    for (unsigned failing : {0u, chunks / 2, chunks - 1}) {
      std::atomic<int> finished{0};
      EXPECT_THROW(ParallelChunks(0, 100000, 16,
                                  [&](unsigned chunk, std::int64_t, std::int64_t) {
                                    if (chunk == failing) throw std::bad_alloc();
                                    ++finished;
                                  }),
                   std::bad_alloc);
      EXPECT_EQ(finished.load(), static_cast<int>(chunks) - 1);
    }
  }
}

// Side on a thread of its own where one can be had, Main on the calling
// thread; an exception of either reaches the caller once both have ended.
TEST(RunBeside, RunsBothAndAnExceptionOfEitherReachesTheCaller) {
  for (ThreadStarts starts : {ThreadStarts::Succeed, ThreadStarts::Fail}) {
    const ScopedThreads seam(8, starts);
    for (int throwing : {0, 1, 2}) {  // none, Side, Main
      std::atomic<int> ended{0};
      std::thread::id sideOn;
      auto run = [&] {
        RunBeside(
            true,
            [&] {
              sideOn = std::this_thread::get_id();
              if (throwing == 1) throw std::bad_alloc();
              ++ended;
            },
            [&] {
              if (throwing == 2) throw std::bad_alloc();
              ++ended;
            });
      };
      if (throwing == 0) {
        run();
      } else {
        EXPECT_THROW(run(), std::bad_alloc);
      }
      EXPECT_EQ(ended.load(), throwing == 0 ? 2 : 1);
      EXPECT_EQ(sideOn == std::this_thread::get_id(), starts == ThreadStarts::Fail);
    }
  }
}

// A split runs the chunks it was made for, however many threads there are
// by the time it runs: storage sized from it is never overrun.
TEST(ParallelChunks, ASplitRunsTheChunksItWasMadeFor) {
  const ChunkSplit split = [] {
    const ScopedThreads seam(2);
    return SplitRange(0, 100000, 16);
  }();
  const ScopedThreads seam(8);
  std::atomic<unsigned> calls{0};
  std::atomic<unsigned> largest{0};
  RunChunks(split, [&](unsigned chunk, std::int64_t, std::int64_t) {
    ++calls;
    unsigned seen = largest.load();
    while (chunk > seen && !largest.compare_exchange_weak(seen, chunk)) {
    }
  });
  EXPECT_EQ(calls.load(), 2u);
  EXPECT_EQ(largest.load(), 1u);
}

// The first failing index wins whichever chunk holds it, however many later
// chunks fail too; a range that never fails gives its count.
TEST(FirstFailing, FindsTheSmallestFailingIndexAcrossChunks) {
  const struct {
    std::int64_t count;
    std::vector<std::int64_t> failing;
    std::int64_t expected;
  } cases[] = {{0, {}, 0},
               {100000, {}, 100000},
               {100000, {0}, 0},
               {100000, {99999}, 99999},
               {100000, {5, 60000, 99999}, 5},
               {100000, {99999, 60000, 70000}, 60000},
               {7, {3, 4}, 3}};
  for (unsigned threads : {1u, 3u, 8u}) {
    const ScopedThreads seam(threads);
    for (const auto& c : cases) {
      std::vector<char> fails(static_cast<std::size_t>(c.count), 0);
      for (std::int64_t i : c.failing) fails[static_cast<std::size_t>(i)] = 1;
      EXPECT_EQ(
          FirstFailing(c.count, 16,
                       [&fails](std::int64_t i) { return !fails[static_cast<std::size_t>(i)]; }),
          c.expected)
          << c.count << " items, first failing " << c.expected << ", " << threads << " threads";
    }
  }
}

// The thread count is the affinity mask's CPUs, read once: a mask narrowed
// later is seen by AffinityCpus but leaves the count as it was.
TEST(ThreadCount, ComesFromTheAffinityMaskReadOnce) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  const unsigned usable = UsableThreads();
  EXPECT_EQ(usable, std::min(kMaxThreads, static_cast<unsigned>(CPU_COUNT(&original))));
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &original)) cpus.push_back(cpu);
  }
  for (std::size_t n = 1; n <= std::min<std::size_t>(2, cpus.size()); ++n) {
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (std::size_t k = 0; k < n; ++k) CPU_SET(cpus[k], &narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
    EXPECT_EQ(AffinityCpus(), n);
    EXPECT_EQ(UsableThreads(), usable);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

// Every parallel region of a build sizes its per-chunk storage and runs its
// chunks from one reading of the thread count: a count that changes at every
// reading (CPUs brought on and off line) changes no bit of the model.
TEST(ThreadCount, ACountThatChangesAtEveryReadingChangesNoBit) {
  BuildInputs in = orvane::testing::DefaultDesign();
  in.Counts.ChordwisePosition = 512;
  in.Counts.SpanwisePosition = 512;
  in.Modes.CutSec = true;
  in.Cuts.csX = 0.6;
  in.Cuts.csY = 0.5;
  in.Cuts.csZ = 0.4;
  in.Orientation.Mirror = true;
  EngineState expected;
  {
    const ScopedThreads seam(1);
    ASSERT_TRUE(BuildModel(expected, in).ok());
  }
  static std::atomic<unsigned> readings{0};
  SetThreadSeam({[] {
                   constexpr unsigned kCounts[] = {8, 1, 3, 2, 7};
                   return kCounts[readings.fetch_add(1) % std::size(kCounts)];
                 },
                 nullptr});
  EngineState changing;
  const bool built = BuildModel(changing, in).ok();
  SetThreadSeam({});
  ASSERT_TRUE(built);
  EXPECT_GT(readings.load(), 10u);
  orvane::testing::ExpectSameModel(expected, changing);
}

}  // namespace
}  // namespace orvane
