// Splitting independent work over threads without changing a result bit.
//
// ParallelChunks cuts the index range [first, last) into at most one
// contiguous chunk per hardware thread (never more than kMaxThreads) and runs
// the chunks at once; the calling thread takes the first chunk. Each chunk
// must write only what belongs to its own indices, or to per-chunk storage
// that the caller combines afterwards in chunk order; results then do not
// depend on the thread count. Ranges too small to pay for a thread
// (fewer than MinPerChunk indices per chunk) run inline as one chunk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace orvane {

inline constexpr unsigned kMaxThreads = 8;

// The number of chunks ParallelChunks uses for Count indices.
inline unsigned ChunkCount(std::int64_t Count, std::int64_t MinPerChunk) {
  if (Count <= 0) return 1;
  const unsigned hardware =
      std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
  const std::int64_t byWork = Count / std::max<std::int64_t>(1, MinPerChunk);
  return static_cast<unsigned>(std::clamp<std::int64_t>(byWork, 1, hardware));
}

// Rows of a grid per chunk: enough that a chunk holds some thousands of
// points, each a handful of transcendental functions.
inline std::int64_t RowsPerChunk(std::int64_t PointsPerRow) {
  return std::max<std::int64_t>(1, 4096 / std::max<std::int64_t>(1, PointsPerRow));
}

// Calls Work(chunk, begin, end) for every chunk of [First, Last); chunk
// numbers run 0..ChunkCount(Last - First, MinPerChunk) - 1 in index order.
template <typename Fn>
void ParallelChunks(std::int64_t First, std::int64_t Last, std::int64_t MinPerChunk, Fn&& Work) {
  const std::int64_t count = Last - First;
  const unsigned chunks = ChunkCount(count, MinPerChunk);
  if (chunks <= 1) {
    if (count > 0) Work(0u, First, Last);
    return;
  }
  auto bound = [&](unsigned k) { return First + count * static_cast<std::int64_t>(k) / chunks; };
  // An exception in any chunk (an allocation failure, say) reaches the caller
  // after every thread has been joined; the first one in chunk order wins.
  std::vector<std::exception_ptr> errors(chunks);
  auto run = [&](unsigned k) {
    try {
      Work(k, bound(k), bound(k + 1));
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  unsigned started = 1;
  try {
    threads.reserve(chunks - 1);
    for (unsigned k = 1; k < chunks; ++k) {
      threads.emplace_back(run, k);
      started = k + 1;
    }
  } catch (...) {
    // No more threads to be had: the calling thread does the remaining chunks.
  }
  for (unsigned k = started; k < chunks; ++k) run(k);
  run(0u);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

// The smallest index i of [0, Count) for which Holds(i) is false, or Count
// when it holds throughout. The range is scanned in chunks of at least
// MinPerChunk indices, at once, each chunk stopping at its first failure.
template <typename Pred>
std::int64_t FirstFailing(std::int64_t Count, std::int64_t MinPerChunk, Pred&& Holds) {
  std::vector<std::int64_t> first(ChunkCount(Count, MinPerChunk), Count);
  ParallelChunks(0, Count, MinPerChunk, [&](unsigned k, std::int64_t begin, std::int64_t end) {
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
