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

}  // namespace
}  // namespace orvane
