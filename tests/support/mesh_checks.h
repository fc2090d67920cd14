// Mesh invariants shared by the engine tests, the designer's tests and the
// audit of random designs: closed by exact edge matching, signed volume, the
// connected parts and their orientation, the directed edges that occur more
// than once and what lies at them, and the facets of a binary STL file.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/engine_state.h"

namespace orvane::testing {

// A hash of words, float bits as a rule.
struct WordsHash {
  template <std::size_t N>
  std::size_t operator()(const std::array<uint32_t, N>& words) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t x : words) h = (h ^ x) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

// Number of directed edges of the facets that are not matched by the same
// edge in reverse, points compared by their bits as a reader of the STL file
// compares them (-0.0 and 0.0 differ). Zero for a closed, consistently
// oriented mesh.
inline int64_t UnmatchedDirectedEdges(std::span<const T3p> Facets) {
  using Edge = std::array<uint32_t, 6>;
  std::unordered_map<Edge, int64_t, WordsHash> open;
  open.reserve(Facets.size() * 2);
  for (const T3p& f : Facets) {
    uint32_t bits[9];
    for (int i = 0; i < 9; ++i) bits[i] = std::bit_cast<uint32_t>(f.c[i]);
    for (int k = 0; k < 3; ++k) {
      const uint32_t* a = bits + 3 * k;
      const uint32_t* b = bits + 3 * ((k + 1) % 3);
      const auto reverse = open.find(Edge{b[0], b[1], b[2], a[0], a[1], a[2]});
      if (reverse != open.end()) {
        if (--reverse->second == 0) open.erase(reverse);
      } else {
        ++open[Edge{a[0], a[1], a[2], b[0], b[1], b[2]}];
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

// The points of a facet list, each distinct point (by its bits) once, and
// each facet's three corners as indices into them.
struct IndexedFacets {
  std::vector<std::array<float, 3>> Points;
  std::vector<std::array<uint32_t, 3>> Corners;  // one per facet
};

inline IndexedFacets IndexFacets(std::span<const T3p> Facets) {
  IndexedFacets out;
  std::unordered_map<std::array<uint32_t, 3>, uint32_t, WordsHash> ids;
  ids.reserve(Facets.size());
  out.Corners.resize(Facets.size());
  for (std::size_t t = 0; t < Facets.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const float* p = Facets[t].c + 3 * k;
      const std::array<uint32_t, 3> key{std::bit_cast<uint32_t>(p[0]),
                                        std::bit_cast<uint32_t>(p[1]),
                                        std::bit_cast<uint32_t>(p[2])};
      const auto [at, added] = ids.emplace(key, static_cast<uint32_t>(out.Points.size()));
      if (added) out.Points.push_back({p[0], p[1], p[2]});
      out.Corners[t][static_cast<std::size_t>(k)] = at->second;
    }
  }
  return out;
}

// Twice the facet's area, in double.
inline double DoubleArea(const T3p& Facet) {
  const float* f = Facet.c;
  const double e1[3] = {double(f[3]) - f[0], double(f[4]) - f[1], double(f[5]) - f[2]};
  const double e2[3] = {double(f[6]) - f[0], double(f[7]) - f[1], double(f[8]) - f[2]};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// A volume that is nothing but rounding: a flat body or part, which has no
// inside to face.
inline bool FlatVolume(double Volume, double Area) {
  return std::fabs(Volume) <= 1e-9 * std::pow(Area, 1.5);
}

// One connected part of a facet list: facets joined by a shared edge (in
// either direction, points compared by their bits).
struct MeshPart {
  int64_t Facets = 0;
  double Volume = 0.0;  // signed, as SignedVolume along z
  double Area = 0.0;

  bool Flat() const { return FlatVolume(Volume, Area); }
  // Facing in: a negative volume that is more than rounding.
  bool InsideOut() const { return Volume < 0.0 && !Flat(); }
};

// The connected parts of the facets, largest first.
inline std::vector<MeshPart> MeshParts(std::span<const T3p> Facets) {
  const IndexedFacets indexed = IndexFacets(Facets);
  const std::size_t n = Facets.size();
  std::vector<uint32_t> root(n);
  std::iota(root.begin(), root.end(), 0u);
  auto find = [&root](uint32_t x) {
    while (root[x] != x) x = root[x] = root[root[x]];
    return x;
  };
  // Each edge, undirected, with its facet: facets of one edge run together.
  std::vector<std::pair<uint64_t, uint32_t>> edges;
  edges.reserve(3 * n);
  for (std::size_t t = 0; t < n; ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const uint64_t a = indexed.Corners[t][k], b = indexed.Corners[t][(k + 1) % 3];
      edges.emplace_back(std::min(a, b) << 32 | std::max(a, b), static_cast<uint32_t>(t));
    }
  }
  std::sort(edges.begin(), edges.end());
  for (std::size_t i = 1; i < edges.size(); ++i) {
    if (edges[i].first == edges[i - 1].first) {
      root[find(edges[i].second)] = find(edges[i - 1].second);
    }
  }
  std::unordered_map<uint32_t, std::size_t> partOf;
  std::vector<MeshPart> parts;
  for (std::size_t t = 0; t < n; ++t) {
    const auto [at, added] = partOf.emplace(find(static_cast<uint32_t>(t)), parts.size());
    if (added) parts.emplace_back();
    MeshPart& part = parts[at->second];
    ++part.Facets;
    part.Volume += SignedVolume(Facets.subspan(t, 1), 2);
    part.Area += 0.5 * DoubleArea(Facets[t]);
  }
  std::sort(parts.begin(), parts.end(),
            [](const MeshPart& a, const MeshPart& b) { return a.Facets > b.Facets; });
  return parts;
}

inline std::vector<MeshPart> MeshParts(const EngineState& st) { return MeshParts(MeshFacets(st)); }

// What lies at a directed edge that occurs more than once, one bit each.
enum RepeatCause : unsigned {
  kCapFacets = 1u << 0,      // every facet at it lies in an axis plane (a cap)
  kOnMirrorPlane = 1u << 1,  // both ends lie on the mirror plane (within a hair)
  kNearZero = 1u << 2,       // a corner of its facets has a coordinate 0 < |v| < 1e-12 where
                             // a point within a hair has an exact zero
  kIdentical = 1u << 3,      // two of its facets are the same triangle
  kZeroArea = 1u << 4,       // one of its facets has a height below 1e-6 of its longest edge
  kHairApart = 1u << 5,      // an end lies within a hair of another, distinct point
  kCapBeside = 1u << 6,      // some of its facets lie in an axis plane (a cap), not all
};
inline constexpr int kRepeatCauseCount = 7;
inline constexpr const char* kRepeatCauseNames[kRepeatCauseCount] = {
    "cap facets",
    "on the mirror plane",
    "near-zero beside a zero",
    "identical facets",
    "zero-area facet",
    "end a hair from another point",
    "a cap facet beside others"};

struct RepeatedEdge {
  std::array<float, 6> Ends{};  // from, to
  int32_t Count = 0;            // how often it occurs
  unsigned Causes = 0;          // RepeatCause bits
};

// The directed edges that occur more than once (points compared by their
// bits), each with what lies at it. A hair is 1e-6 of the facets' largest
// extent; MirrorY is the mirror plane's y, if the mesh is mirrored.
inline std::vector<RepeatedEdge> RepeatedDirectedEdges(std::span<const T3p> Facets,
                                                       std::optional<double> MirrorY = {}) {
  const IndexedFacets indexed = IndexFacets(Facets);
  std::vector<std::pair<uint64_t, uint32_t>> edges;
  edges.reserve(3 * Facets.size());
  for (std::size_t t = 0; t < Facets.size(); ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const uint64_t a = indexed.Corners[t][k], b = indexed.Corners[t][(k + 1) % 3];
      edges.emplace_back(a << 32 | b, static_cast<uint32_t>(t));
    }
  }
  std::sort(edges.begin(), edges.end());
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end) of each repeated edge
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i + 1;
    while (j < edges.size() && edges[j].first == edges[i].first) ++j;
    if (j - i > 1) runs.emplace_back(i, j);
    i = j;
  }
  std::vector<RepeatedEdge> out;
  if (runs.empty()) return out;

  // The hair, and the points by cells of a hair.
  std::array<float, 3> lo = indexed.Points[0], hi = indexed.Points[0];
  for (const auto& p : indexed.Points) {
    for (std::size_t a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  double extent = 0.0;
  for (std::size_t a = 0; a < 3; ++a) extent = std::max(extent, double(hi[a]) - lo[a]);
  const double hair = extent > 0.0 ? 1e-6 * extent : 1e-30;
  auto cellOf = [&](const std::array<float, 3>& p, std::size_t a) {
    return static_cast<int64_t>(std::floor((double(p[a]) - lo[a]) / hair));
  };
  auto cellKey = [](int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
           (static_cast<uint64_t>(z) * 83492791u);
  };
  std::unordered_multimap<uint64_t, uint32_t> cells;
  cells.reserve(indexed.Points.size());
  for (uint32_t i = 0; i < indexed.Points.size(); ++i) {
    const auto& p = indexed.Points[i];
    cells.emplace(cellKey(cellOf(p, 0), cellOf(p, 1), cellOf(p, 2)), i);
  }
  // The distinct points within a hair of point i.
  auto near = [&](uint32_t i) {
    std::vector<uint32_t> found;
    const auto& p = indexed.Points[i];
    const int64_t c[3] = {cellOf(p, 0), cellOf(p, 1), cellOf(p, 2)};
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto [first, last] = cells.equal_range(cellKey(c[0] + dx, c[1] + dy, c[2] + dz));
          for (auto it = first; it != last; ++it) {
            const auto& q = indexed.Points[it->second];
            if (it->second == i) continue;
            if (std::fabs(double(q[0]) - p[0]) <= hair && std::fabs(double(q[1]) - p[1]) <= hair &&
                std::fabs(double(q[2]) - p[2]) <= hair) {
              found.push_back(it->second);
            }
          }
        }
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  };

  for (const auto& [begin, end] : runs) {
    RepeatedEdge edge;
    edge.Count = static_cast<int32_t>(end - begin);
    const uint32_t from = static_cast<uint32_t>(edges[begin].first >> 32);
    const uint32_t to = static_cast<uint32_t>(edges[begin].first & 0xffffffffu);
    for (std::size_t a = 0; a < 3; ++a) {
      edge.Ends[a] = indexed.Points[from][a];
      edge.Ends[3 + a] = indexed.Points[to][a];
    }
    bool allCaps = true;
    bool anyCap = false;
    std::vector<uint32_t> thirds;
    for (std::size_t i = begin; i < end; ++i) {
      const uint32_t t = edges[i].second;
      const T3p& f = Facets[t];
      bool inAxisPlane = false;
      for (int a = 0; a < 3; ++a) inAxisPlane |= f.c[a] == f.c[3 + a] && f.c[a] == f.c[6 + a];
      allCaps &= inAxisPlane;
      anyCap |= inAxisPlane;
      double longest = 0.0;
      for (int k = 0; k < 3; ++k) {
        const float* p = f.c + 3 * k;
        const float* q = f.c + 3 * ((k + 1) % 3);
        longest = std::max(
            longest, std::hypot(double(q[0]) - p[0], double(q[1]) - p[1], double(q[2]) - p[2]));
      }
      if (DoubleArea(f) <= 1e-6 * longest * longest) edge.Causes |= kZeroArea;
      const auto& corners = indexed.Corners[t];
      for (std::size_t k = 0; k < 3; ++k) {
        if (corners[k] != from && corners[k] != to) thirds.push_back(corners[k]);
        const auto& p = indexed.Points[corners[k]];
        for (std::size_t a = 0; a < 3; ++a) {
          if (p[a] == 0.0f || std::fabs(p[a]) >= 1e-12f) continue;
          for (uint32_t q : near(corners[k])) {
            if (indexed.Points[q][a] == 0.0f) edge.Causes |= kNearZero;
          }
        }
      }
    }
    if (allCaps) edge.Causes |= kCapFacets;
    if (anyCap && !allCaps) edge.Causes |= kCapBeside;
    std::sort(thirds.begin(), thirds.end());
    if (std::adjacent_find(thirds.begin(), thirds.end()) != thirds.end()) {
      edge.Causes |= kIdentical;
    }
    if (MirrorY && std::fabs(edge.Ends[1] - *MirrorY) <= hair &&
        std::fabs(edge.Ends[4] - *MirrorY) <= hair) {
      edge.Causes |= kOnMirrorPlane;
    }
    if (!near(from).empty() || !near(to).empty()) edge.Causes |= kHairApart;
    out.push_back(edge);
  }
  return out;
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
