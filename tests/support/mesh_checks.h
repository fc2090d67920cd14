// Mesh invariants shared by the engine tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <tuple>

#include "geometry/engine_state.h"

namespace orvane::testing {

// Number of directed edges of Triangles[0..TriangleLastIndex] that are not
// matched by the same edge in reverse. Zero for a closed, consistently
// oriented mesh. Points are compared exactly.
inline int64_t UnmatchedDirectedEdges(const EngineState& st) {
  using P = std::tuple<float, float, float>;
  std::map<std::pair<P, P>, int64_t> edges;
  for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
    const float* c = st.Triangles[static_cast<std::size_t>(t)].c;
    const std::array<P, 3> v = {P{c[0], c[1], c[2]}, P{c[3], c[4], c[5]}, P{c[6], c[7], c[8]}};
    for (int k = 0; k < 3; ++k) {
      const P& a = v[static_cast<std::size_t>(k)];
      const P& b = v[static_cast<std::size_t>((k + 1) % 3)];
      auto reverse = edges.find({b, a});
      if (reverse != edges.end() && reverse->second > 0) {
        if (--reverse->second == 0) edges.erase(reverse);
      } else {
        ++edges[{a, b}];
      }
    }
  }
  int64_t unmatched = 0;
  for (const auto& e : edges) unmatched += e.second;
  return unmatched;
}

// Signed volume by the divergence theorem with the field along one axis
// (0: x, 1: y, 2: z). For a closed mesh all three agree.
inline double SignedVolume(const EngineState& st, int axis) {
  double sum = 0.0;
  const int a = axis, b = (axis + 1) % 3, c = (axis + 2) % 3;
  for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
    const float* f = st.Triangles[static_cast<std::size_t>(t)].c;
    const double e1[3] = {double(f[3]) - f[0], double(f[4]) - f[1], double(f[5]) - f[2]};
    const double e2[3] = {double(f[6]) - f[0], double(f[7]) - f[1], double(f[8]) - f[2]};
    const double n = e1[b] * e2[c] - e1[c] * e2[b];
    sum += n * (double(f[a]) + f[3 + a] + f[6 + a]);
  }
  return sum / 6.0;
}

}  // namespace orvane::testing
