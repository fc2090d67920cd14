// Mesh invariants shared by the engine tests, the designer's tests and the
// audit of random designs: closed by exact edge matching, signed volume, and
// the facets of a binary STL file.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>

#include "geometry/engine_state.h"

namespace orvane::testing {

// Number of directed edges of the facets that are not matched by the same
// edge in reverse, points compared by their bits as a reader of the STL file
// compares them (-0.0 and 0.0 differ). Zero for a closed, consistently
// oriented mesh.
inline int64_t UnmatchedDirectedEdges(std::span<const T3p> Facets) {
  struct Edge {
    uint32_t v[6];
    bool operator==(const Edge&) const = default;
  };
  struct EdgeHash {
    std::size_t operator()(const Edge& e) const {
      uint64_t h = 1469598103934665603ull;
      for (uint32_t x : e.v) h = (h ^ x) * 1099511628211ull;
      return static_cast<std::size_t>(h);
    }
  };
  std::unordered_map<Edge, int64_t, EdgeHash> open;
  open.reserve(Facets.size() * 2);
  for (const T3p& f : Facets) {
    uint32_t bits[9];
    for (int i = 0; i < 9; ++i) bits[i] = std::bit_cast<uint32_t>(f.c[i]);
    for (int k = 0; k < 3; ++k) {
      const uint32_t* a = bits + 3 * k;
      const uint32_t* b = bits + 3 * ((k + 1) % 3);
      const auto reverse = open.find(Edge{{b[0], b[1], b[2], a[0], a[1], a[2]}});
      if (reverse != open.end()) {
        if (--reverse->second == 0) open.erase(reverse);
      } else {
        ++open[Edge{{a[0], a[1], a[2], b[0], b[1], b[2]}}];
      }
    }
  }
  int64_t unmatched = 0;
  for (const auto& e : open) unmatched += e.second;
  return unmatched;
}

// The facets of Triangles[0..TriangleLastIndex].
inline std::span<const T3p> MeshFacets(const EngineState& st) {
  return {st.Triangles.data(), static_cast<std::size_t>(st.TriangleLastIndex + 1)};
}

inline int64_t UnmatchedDirectedEdges(const EngineState& st) {
  return UnmatchedDirectedEdges(MeshFacets(st));
}

// Signed volume by the divergence theorem with the field along one axis
// (0: x, 1: y, 2: z). For a closed mesh all three agree.
inline double SignedVolume(std::span<const T3p> Facets, int axis) {
  double sum = 0.0;
  const int a = axis, b = (axis + 1) % 3, c = (axis + 2) % 3;
  for (const T3p& facet : Facets) {
    const float* f = facet.c;
    const double e1[3] = {double(f[3]) - f[0], double(f[4]) - f[1], double(f[5]) - f[2]};
    const double e2[3] = {double(f[6]) - f[0], double(f[7]) - f[1], double(f[8]) - f[2]};
    const double n = e1[b] * e2[c] - e1[c] * e2[b];
    sum += n * (double(f[a]) + f[3 + a] + f[6 + a]);
  }
  return sum / 6.0;
}

inline double SignedVolume(const EngineState& st, int axis) {
  return SignedVolume(MeshFacets(st), axis);
}

// The facets of a binary STL file as its bytes hold them; none when the bytes
// are shorter than the file's facet count says.
inline arrayOfT3p StlFacets(const std::string& Bytes) {
  if (Bytes.size() < 84) return {};
  uint32_t n = 0;
  std::memcpy(&n, Bytes.data() + 80, 4);
  if (Bytes.size() < 84 + 50 * static_cast<std::size_t>(n)) return {};
  arrayOfT3p facets(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::memcpy(facets[i].c, Bytes.data() + 84 + 50 * static_cast<std::size_t>(i) + 12, 36);
  }
  return facets;
}

}  // namespace orvane::testing
