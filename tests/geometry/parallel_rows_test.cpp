#include "geometry/parallel_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace orvane {
namespace {

TEST(ParallelChunks, CoversTheRangeOnceInChunkOrder) {
  for (std::int64_t count : {0, 1, 7, 1000, 100000}) {
    std::vector<int> hits(static_cast<std::size_t>(count), 0);
    std::vector<std::int64_t> begins(kMaxThreads + 1, -1);
    ParallelChunks(0, count, 16, [&](unsigned chunk, std::int64_t b, std::int64_t e) {
      begins[chunk] = b;
      for (std::int64_t i = b; i < e; ++i) ++hits[static_cast<std::size_t>(i)];
    });
    for (int h : hits) ASSERT_EQ(h, 1) << count;
    for (unsigned k = 1; k < ChunkCount(count, 16); ++k) EXPECT_GT(begins[k], begins[k - 1]);
  }
}

TEST(ParallelChunks, AnExceptionInAnyChunkReachesTheCallerAfterTheOthersFinish) {
  const unsigned chunks = ChunkCount(100000, 16);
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
  for (const auto& c : cases) {
    std::vector<char> fails(static_cast<std::size_t>(c.count), 0);
    for (std::int64_t i : c.failing) fails[static_cast<std::size_t>(i)] = 1;
    EXPECT_EQ(
        FirstFailing(c.count, 16,
                     [&fails](std::int64_t i) { return !fails[static_cast<std::size_t>(i)]; }),
        c.expected)
        << c.count << " items, first failing " << c.expected;
  }
}

}  // namespace
}  // namespace orvane
