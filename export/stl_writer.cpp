// Binary STL writer; see stl_writer.h.
//
// Facets are encoded into blocks of about 1 MiB on a thread of their own and
// handed to the atomic file in one call per block, in order, while the next
// blocks are encoded; the writer runs close to the speed of a plain
// sequential write. On one CPU, or when no thread can be started, the calling
// thread encodes and writes the blocks in turn: the same bytes, more slowly.
// The finiteness check before the file is opened runs in chunks on several
// threads (parallel_rows.h).
#include "export/stl_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <semaphore>
#include <thread>

#include "geometry/mesh.h"
#include "geometry/parallel_rows.h"

namespace orvane {

namespace {

constexpr std::size_t kFacetsPerBlock = 20000;
constexpr std::size_t kRingBlocks = 4;
constexpr std::int64_t kFacetsPerChunk = 16384;
static_assert(StlHeaderText.size() <= kStlHeaderSize);

void PutUint32(unsigned char* out, uint32_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
  out[2] = static_cast<unsigned char>(value >> 16);
  out[3] = static_cast<unsigned char>(value >> 24);
}

void PutFloat(unsigned char* out, float value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, 4);
  } else {
    PutUint32(out, std::bit_cast<uint32_t>(value));
  }
}

}  // namespace

std::array<float, 3> StlFacetNormal(const T3p& f) {
  const float e1x = f.c[3] - f.c[0], e1y = f.c[4] - f.c[1], e1z = f.c[5] - f.c[2];
  const float e2x = f.c[6] - f.c[0], e2y = f.c[7] - f.c[1], e2z = f.c[8] - f.c[2];
  const float nx = e1y * e2z - e1z * e2y;
  const float ny = e1z * e2x - e1x * e2z;
  const float nz = e1x * e2y - e1y * e2x;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 0.0f && std::isfinite(length)) return {nx / length, ny / length, nz / length};
  // Single precision overflowed or underflowed on the way (coordinates near
  // 1e19 or 1e-19): the same normal, worked out in double precision.
  double v[9];
  for (int k = 0; k < 9; ++k) v[k] = f.c[k];
  const double d1x = v[3] - v[0], d1y = v[4] - v[1], d1z = v[5] - v[2];
  const double d2x = v[6] - v[0], d2y = v[7] - v[1], d2z = v[8] - v[2];
  const double dx = d1y * d2z - d1z * d2y;
  const double dy = d1z * d2x - d1x * d2z;
  const double dz = d1x * d2y - d1y * d2x;
  const double dl = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(dl > 0.0) || !std::isfinite(dl)) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(dx / dl), static_cast<float>(dy / dl), static_cast<float>(dz / dl)};
}

Status SaveStl(const EngineState& st, const std::string& FileName, AxisOrder AxisMode) {
  const int64_t count = static_cast<int64_t>(st.TriangleLastIndex) + 1;
  if (count < 0 || static_cast<uint64_t>(count) > st.Triangles.size()) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the triangle list is shorter than its count");
  }
  if (count == 0) {
    // A header with a count of zero is no model: nothing is written.
    return RefuseWrite(StatusCode::NothingToWrite, FileName,
                       "nothing to write (the model has no facets)");
  }
  if (!st.GeometryFinite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the model has non-finite coordinates");
  }
  const std::size_t n = static_cast<std::size_t>(count);
  // The first facet with a non-finite coordinate, looked for in chunks.
  const int64_t bad = FirstFailing(count, kFacetsPerChunk, [&st](int64_t i) {
    return FacetFinite(st.Triangles[static_cast<std::size_t>(i)]);
  });
  if (bad < count) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "facet " + std::to_string(bad) + " has a non-finite coordinate");
  }

  AtomicFile file(FileName);
  if (Status opened = file.Open(); !opened.ok()) return opened;

  unsigned char head[kStlHeaderSize + 4];
  std::memset(head, ' ', kStlHeaderSize);
  std::memcpy(head, StlHeaderText.data(), StlHeaderText.size());
  PutUint32(head + kStlHeaderSize, static_cast<uint32_t>(n));
  file.Write(head, sizeof head);

  // With a thread to spare, one thread encodes the blocks into a ring of
  // buffers while this one writes them, in order; otherwise this thread
  // encodes and writes each block in turn, into one buffer. Left
  // uninitialised: every byte written is encoded first.
  const std::size_t blockCount = (n + kFacetsPerBlock - 1) / kFacetsPerBlock;
  const std::size_t buffers = UsableThreads() > 1 && blockCount > 1 ? kRingBlocks : 1;
  std::unique_ptr<unsigned char[]> ring[kRingBlocks];
  for (std::size_t k = 0; k < buffers; ++k) {
    ring[k].reset(new unsigned char[kFacetsPerBlock * kStlFacetSize]);
  }
  auto encode = [&](std::size_t b) {
    unsigned char* out = ring[b % buffers].get();
    const std::size_t last = std::min(n, (b + 1) * kFacetsPerBlock);
    for (std::size_t i = b * kFacetsPerBlock; i < last; ++i) {
      T3p facet = st.Triangles[i];
      PermuteFacetAxes(facet, AxisMode);
      const std::array<float, 3> normal = StlFacetNormal(facet);
      for (int k = 0; k < 3; ++k) PutFloat(out + 4 * k, normal[k]);
      for (int k = 0; k < 9; ++k) PutFloat(out + 12 + 4 * k, facet.c[k]);
      out[48] = 0;
      out[49] = 0;
      out += kStlFacetSize;
    }
  };
  auto write = [&](std::size_t b) {
    const std::size_t facets = std::min(n, (b + 1) * kFacetsPerBlock) - b * kFacetsPerBlock;
    file.Write(ring[b % buffers].get(), facets * kStlFacetSize);
  };
  std::counting_semaphore<kRingBlocks> free(static_cast<std::ptrdiff_t>(buffers));
  std::counting_semaphore<kRingBlocks> filled(0);
  auto encodeAll = [&] {
    for (std::size_t b = 0; b < blockCount; ++b) {
      free.acquire();
      encode(b);
      filled.release();
    }
  };
  std::thread encoder;
  if (buffers > 1 && TryStartThread(encoder, encodeAll)) {
    for (std::size_t b = 0; b < blockCount; ++b) {
      filled.acquire();
      write(b);
      free.release();
    }
    encoder.join();
  } else {
    for (std::size_t b = 0; b < blockCount; ++b) {
      encode(b);
      write(b);
    }
  }
  return file.Commit();
}

}  // namespace orvane
