// Plane cuts of the triangle mesh and the caps that close them.
//
// CutMesh clips every facet against one axis plane a = p in a plane-aligned
// frame (a across the plane, b and c in it), keeps the part on the chosen side
// and collects, from each kept facet that meets the plane, the segment of the
// cut line in that facet's own vertex order. The facets lying in the plane
// stay only where they close the cut's segments by themselves (a face of the
// body in the plane, the body on the kept side), and go otherwise, so that no
// cap doubles them. The segments left are chained into loops, each segment
// followed by the one that starts exactly at its end; each loop that closes
// exactly becomes one polygon in the (b, c) plane, is triangulated by ear
// clipping and appended as a cap. Whatever that leaves open (loops that do
// not chain exactly, polygons that ear clipping does not clip whole, and the
// repeated starts) is filled after them (cap_fill's FillCap), so that every
// cut edge meets a cap edge.
//
// Orientation: with outward facet normals the segments of an outer loop run
// clockwise around the section seen from outside the kept part. The polygon is
// handed to the triangulator counter-clockwise, and every cap facet runs
// against its loop's segments, so each cut edge of the kept mesh meets its
// reverse in the cap. A loop that still comes out clockwise (a hole, or a loop
// of a body turned inside out) is triangulated in reversed vertex order and
// its facets keep the same rule: running against the segments keeps the mesh
// closed and its signed volume right, the hole's cap cancelling against the
// outer one.
//
// A series of planes (CutMeshAtPlanes) gives the list that cutting at one
// plane after the other gives, without the lists in between. Each cut walks
// the list the cut before left from its last facet to its first, and that list
// is the one before it walked the same way, followed by its caps; so the
// final list is made of blocks (the source's facets and each cut's caps), and
// every facet of a block leaves its pieces side by side, in an order that
// only depends on the facet itself. One pass over the source keeps those
// pieces per chunk of rows and gathers the segments each cut meets, in the
// order of that cut's walk; the caps follow cut after cut, and the list is
// put together block by block. A cut's block of caps starts with the facets
// in its plane that stay.
//
// Numbers: facets and cut points are single precision; every comparison is
// exact, without tolerance. The crossing on an edge is always interpolated
// from the endpoint that comes first in the (a, b, c) lexicographic order, so
// the two facets that share an edge get bit-identical crossing points and the
// cut mesh has no cracks.
//
// Not guaranteed: a cut of a mesh that is not closed gives segments that do
// not close up, and then neither does its cap. Where the section's loops
// cross (a body that passes through itself), the cap covers the overlap as
// often as the body does.
#include "geometry/plane_cut.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "geometry/cap_fill.h"
#include "geometry/parallel_rows.h"
#include "geometry/triangulate.h"

namespace orvane {

namespace {

// One facet in the cut frame: rows a, b, c; columns 0..2 the vertices, 3 and 4
// the two crossing points.
struct FacetTable {
  float v[3][5];
};

struct ClipResult {
  int first[3] = {0, 0, 0};
  int second[3] = {0, 0, 0};
  bool emitFirst = false;
  bool emitSecond = false;
  bool takeSegment = true;
  bool inPlane = false;  // the facet lies in the plane
};

// Exact point key; -0.0 and 0.0 compare equal, so they share a key.
struct PointKey {
  uint64_t b;
  uint64_t c;
  bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    uint64_t h = k.b * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (k.c * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
};

// Where each cut segment starts: a point maps to the segment's current
// position in the list. NaN points never match, as in a direct comparison.
class SegmentStarts {
 public:
  bool Usable(double b, double c) const { return !std::isnan(b) && !std::isnan(c); }

  void Set(double b, double c, int32_t position) {
    if (Usable(b, c)) map_[Key(b, c)] = position;
  }

  int32_t Find(double b, double c) const {
    if (!Usable(b, c)) return -1;
    const auto it = map_.find(Key(b, c));
    return it == map_.end() ? -1 : it->second;
  }

 private:
  static PointKey Key(double b, double c) {
    return {std::bit_cast<uint64_t>(b + 0.0), std::bit_cast<uint64_t>(c + 0.0)};
  }

  std::unordered_map<PointKey, int32_t, PointKeyHash> map_;
};

void SwapDoubles(double& A, double& B) {
  const double t = A;
  A = B;
  B = t;
}

void SwapSegments(std::vector<CutSegment>& segs, SegmentStarts& starts, int32_t i, int32_t j) {
  SwapDoubles(segs[i].startB, segs[j].startB);
  SwapDoubles(segs[i].startC, segs[j].startC);
  SwapDoubles(segs[i].endB, segs[j].endB);
  SwapDoubles(segs[i].endC, segs[j].endC);
  starts.Set(segs[i].startB, segs[i].startC, i);
  starts.Set(segs[j].startB, segs[j].startC, j);
}

// The crossing of the edge (a0, b0, c0)-(a1, b1, c1) with a = p. The edge is
// walked from its lexicographically smaller end whichever way the caller
// names it, so both facets of a shared edge get the same bits.
// A point in the cut frame: a across the plane, b and c in it.
struct FramePoint {
  float a;
  float b;
  float c;
};

void InterpolateAtPlane(FramePoint P0, FramePoint P1, float p, float& b, float& c) {
  if (P1.a < P0.a || (P1.a == P0.a && (P1.b < P0.b || (P1.b == P0.b && P1.c < P0.c)))) {
    std::swap(P0, P1);
  }
  const float t =
      static_cast<float>((static_cast<double>(p) - P0.a) / (static_cast<double>(P1.a) - P0.a));
  b = static_cast<float>(P0.b + static_cast<double>(t) * (static_cast<double>(P1.b) - P0.b));
  c = static_cast<float>(P0.c + static_cast<double>(t) * (static_cast<double>(P1.c) - P0.c));
}

void InterpolateColumn(FacetTable& t, int from, int to, int column, float p) {
  InterpolateAtPlane({t.v[0][from], t.v[1][from], t.v[2][from]},
                     {t.v[0][to], t.v[1][to], t.v[2][to]}, p, t.v[1][column], t.v[2][column]);
}

// The facet crosses the plane on edge i-j (upward: a_i < p < a_j).
void SplitFacet(float p, int i, int j, int k, FacetTable& t, ClipResult& r, bool KeepLower,
                bool Upward) {
  r.emitFirst = true;
  InterpolateColumn(t, i, j, 3, p);
  const float ak = t.v[0][k];
  if (ak == p) {
    t.v[1][4] = t.v[1][k];
    t.v[2][4] = t.v[2][k];
  } else if ((Upward && ak < p) || (!Upward && ak > p)) {
    InterpolateColumn(t, j, k, 4, p);
  } else {
    InterpolateColumn(t, i, k, 4, p);
  }
  const bool secondKept = KeepLower ? ak < p : ak > p;
  if (Upward == KeepLower) {
    r.first[0] = i, r.first[1] = 3, r.first[2] = 4;
    r.second[0] = i, r.second[1] = 4, r.second[2] = k;
  } else {
    r.first[0] = j, r.first[1] = 4, r.first[2] = 3;
    r.second[0] = j, r.second[1] = k, r.second[2] = 4;
  }
  r.emitSecond = secondKept;
}

void ClipFacet(float p, FacetTable& t, ClipResult& r, bool KeepLower) {
  const float a0 = t.v[0][0];
  const float a1 = t.v[0][1];
  const float a2 = t.v[0][2];
  auto emit = [&r](int x, int y, int z) {
    r.emitFirst = true;
    r.first[0] = x, r.first[1] = y, r.first[2] = z;
  };
  if (a0 == p && a1 == p && ((KeepLower && a2 <= p) || (!KeepLower && a2 >= p))) {
    emit(2, 0, 1);
    r.inPlane = a2 == p;
    return;
  }
  if (a0 == p && a2 == p && ((KeepLower && a1 < p) || (!KeepLower && a1 > p))) {
    emit(1, 2, 0);
    return;
  }
  if (a1 == p && a2 == p && ((KeepLower && a0 < p) || (!KeepLower && a0 > p))) {
    emit(0, 1, 2);
    return;
  }
  if ((KeepLower && a0 <= p && a1 <= p && a2 <= p) ||
      (!KeepLower && a0 >= p && a1 >= p && a2 >= p)) {
    emit(0, 1, 2);
    r.takeSegment = false;
    return;
  }
  if (a0 < p && p < a1) {
    SplitFacet(p, 0, 1, 2, t, r, KeepLower, true);
  } else if (a1 < p && p < a2) {
    SplitFacet(p, 1, 2, 0, t, r, KeepLower, true);
  } else if (a2 < p && p < a0) {
    SplitFacet(p, 2, 0, 1, t, r, KeepLower, true);
  } else if (a0 > p && p > a1) {
    SplitFacet(p, 0, 1, 2, t, r, KeepLower, false);
  } else if (a1 > p && p > a2) {
    SplitFacet(p, 1, 2, 0, t, r, KeepLower, false);
  } else if (a2 > p && p > a0) {
    SplitFacet(p, 2, 0, 1, t, r, KeepLower, false);
  }
}

struct CutFrame {
  int rowOfX;
  int rowOfY;
  int rowOfZ;
};

bool SamePoint(const FacetTable& t, int m, int n) {
  return t.v[0][m] == t.v[0][n] && t.v[1][m] == t.v[1][n] && t.v[2][m] == t.v[2][n];
}

T3p FacetOfColumns(const FacetTable& t, const int (&cols)[3], const CutFrame& f) {
  T3p facet;
  for (int v = 0; v < 3; ++v) {
    facet.c[3 * v] = t.v[f.rowOfX][cols[v]];
    facet.c[3 * v + 1] = t.v[f.rowOfY][cols[v]];
    facet.c[3 * v + 2] = t.v[f.rowOfZ][cols[v]];
  }
  return facet;
}

// Clips one facet: its kept pieces go to sink.Facet, and the segment of a
// kept facet that meets the plane is offered to sink.Segment. A facet that
// lies in the plane is no piece yet: it goes to sink.InPlane, for the cut to
// decide on once it knows all its segments (KeepFacetsInPlane).
template <typename Sink>
void ClipFacetTo(const T3p& facet, FacetTable& t, bool KeepLower, float p, const CutFrame& f,
                 Sink& sink) {
  for (int v = 0; v < 3; ++v) {
    t.v[f.rowOfX][v] = facet.c[3 * v];
    t.v[f.rowOfY][v] = facet.c[3 * v + 1];
    t.v[f.rowOfZ][v] = facet.c[3 * v + 2];
  }
  ClipResult r;
  ClipFacet(p, t, r, KeepLower);
  const int* q = r.first;
  if (r.emitFirst && !SamePoint(t, q[0], q[1]) && !SamePoint(t, q[1], q[2]) &&
      !SamePoint(t, q[0], q[2])) {
    if (r.inPlane) {
      sink.InPlane(FacetOfColumns(t, r.first, f));
    } else {
      sink.Facet(t, r.first, f);
      if (r.takeSegment) {
        sink.Segment(CutSegment{t.v[1][q[1]], t.v[2][q[1]], t.v[1][q[2]], t.v[2][q[2]]});
      }
    }
  }
  const int* s = r.second;
  if (r.emitSecond && !SamePoint(t, s[0], s[1]) && !SamePoint(t, s[1], s[2]) &&
      !SamePoint(t, s[0], s[2])) {
    sink.Facet(t, r.second, f);
  }
}

// What the kept facets offer to one cut, in walk order: the segments for the
// chain of loops, and the facets that lie in the plane (vertices 2, 0, 1).
struct OfferedSegments {
  std::vector<CutSegment> chain;
  arrayOfT3p inPlane;
};

// A single cut's pieces go straight to the list; what they offer is taken
// afterwards.
struct AppendingSink {
  arrayOfT3p& out;
  OfferedSegments offered;
  void Facet(const FacetTable& t, const int (&cols)[3], const CutFrame& f) {
    out.push_back(FacetOfColumns(t, cols, f));
  }
  void Segment(const CutSegment& s) { offered.chain.push_back(s); }
  void InPlane(const T3p& facet) { offered.inPlane.push_back(facet); }
};

// A point of a facet in the cut's frame.
FramePoint FramePointOf(const T3p& facet, int v, const CutFrame& f) {
  float rows[3];
  rows[f.rowOfX] = facet.c[3 * v];
  rows[f.rowOfY] = facet.c[3 * v + 1];
  rows[f.rowOfZ] = facet.c[3 * v + 2];
  return {rows[0], rows[1], rows[2]};
}

// Decides on the facets of a cut that lie in its plane. A closed body whose
// face lies in the plane goes on through that face: the face's facets, their
// edges netted, leave open just the loop where the body's other facets meet
// the plane, the chain's segments there running the other way. Then the
// facets stay and close those segments, which leave the chain, and the cut
// changes nothing there. Otherwise they go, all of them: a face whose body
// lies on the side cut away, or a flat body lying in the plane (both its
// sides in it, nothing left open), would stay as a sheet that the cap, or
// nothing, covers the other way. Returns whether they stay. Costs nothing
// when the chain is empty or no facet lies in the plane.
bool KeepFacetsInPlane(const arrayOfT3p& inPlane, const CutFrame& f,
                       std::vector<CutSegment>& chain) {
  if (inPlane.empty() || chain.empty()) return false;
  // The edges netted, per pair of points: the count from the first (the
  // smaller key) to the second.
  struct PairKey {
    PointKey lo;
    PointKey hi;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
      return PointKeyHash{}(k.lo) * 31 + PointKeyHash{}(k.hi);
    }
  };
  auto keyOf = [](double b, double c) {
    return PointKey{std::bit_cast<uint64_t>(b + 0.0), std::bit_cast<uint64_t>(c + 0.0)};
  };
  auto less = [](const PointKey& x, const PointKey& y) {
    return x.b < y.b || (x.b == y.b && x.c < y.c);
  };
  std::unordered_map<PairKey, int64_t, PairKeyHash> open;
  auto add = [&](double b0, double c0, double b1, double c1, int64_t n) {
    const PointKey u = keyOf(b0, c0), v = keyOf(b1, c1);
    if (u == v) return;
    if (less(u, v)) {
      open[{u, v}] += n;
    } else {
      open[{v, u}] -= n;
    }
  };
  for (const T3p& facet : inPlane) {
    for (int v = 0; v < 3; ++v) {
      const FramePoint a = FramePointOf(facet, v, f), b = FramePointOf(facet, (v + 1) % 3, f);
      add(a.b, a.c, b.b, b.c, 1);
    }
  }
  int64_t left = 0;
  for (const auto& e : open) left += e.second < 0 ? -e.second : e.second;
  if (left == 0) return false;
  // Each chain segment the other way round closes one open edge.
  std::vector<bool> closed(chain.size(), false);
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const CutSegment& s = chain[k];
    const PointKey u = keyOf(s.startB, s.startC), v = keyOf(s.endB, s.endC);
    if (u == v) continue;
    // The segment u -> v closes an open edge v -> u.
    const bool forward = less(v, u);
    const auto it = open.find(forward ? PairKey{v, u} : PairKey{u, v});
    if (it == open.end() || (forward ? it->second <= 0 : it->second >= 0)) continue;
    it->second += forward ? -1 : 1;
    closed[k] = true;
    --left;
  }
  if (left != 0) return false;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    if (!closed[k]) chain[kept++] = chain[k];
  }
  chain.resize(kept);
  return true;
}

// Takes the offered segments in walk order: each one for the chain whose
// start is not yet known goes to segs, the others to repeated.
void TakeSegments(const OfferedSegments& offered, std::vector<CutSegment>& segs,
                  std::vector<CutSegment>& repeated, SegmentStarts& starts) {
  for (const CutSegment& s : offered.chain) {
    if (starts.Find(s.startB, s.startC) >= 0) {
      repeated.push_back(s);
      continue;
    }
    starts.Set(s.startB, s.startC, static_cast<int32_t>(segs.size()));
    segs.push_back(s);
  }
}

// Clips facets last..0 of in at the plane of cut into out (replacing its
// contents), one after the other; returns what the kept facets offer to the
// cut. out is reserved for two pieces of every facet.
OfferedSegments ClipTriangles(const arrayOfT3p& in, int32_t last, const PlaneCut& cut,
                              arrayOfT3p& out) {
  const int64_t count = static_cast<int64_t>(last) + 1;
  out.clear();
  out.reserve(2 * static_cast<std::size_t>(std::max<int64_t>(count, 0)));
  AppendingSink sink{out, {}};
  FacetTable t{};
  t.v[0][3] = cut.Position;
  t.v[0][4] = cut.Position;
  const CutFrame f{cut.RowOfX, cut.RowOfY, cut.RowOfZ};
  for (int32_t k = last; k >= 0; --k) {
    ClipFacetTo(in[static_cast<std::size_t>(k)], t, cut.KeepLower, cut.Position, f, sink);
  }
  return std::move(sink.offered);
}

// A loop of the chain: positions first..last. Exact when each segment ends
// where the next one starts and the last where the first starts.
struct ChainedLoop {
  int32_t first;
  int32_t last;
  bool exact;
};

// Orders the segments in place into loops. Within a loop the segment after i
// is the one starting exactly at i's end (found by hash). A loop closes when
// a segment ends exactly where the loop's first segment starts; the next loop
// begins with the segment that then stands next in the list. Where no segment
// not yet chained starts at i's end (segments lost as repeated starts, or
// loops that meet in a point), the chain breaks there: its loop ends at i,
// not exact, and the next loop begins. Each step takes constant time.
std::vector<ChainedLoop> ChainLoops(std::vector<CutSegment>& segs, SegmentStarts& starts) {
  std::vector<ChainedLoop> loops;
  const int32_t n = static_cast<int32_t>(segs.size());
  if (n == 0) return loops;
  int32_t loopStart = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const CutSegment& cur = segs[i];
    if (cur.endB == segs[loopStart].startB && cur.endC == segs[loopStart].startC) {
      loops.push_back({loopStart, i, true});
      loopStart = i + 1;
      continue;
    }
    const int32_t j = starts.Find(cur.endB, cur.endC);
    if (j <= i) {
      loops.push_back({loopStart, i, false});
      loopStart = i + 1;
      continue;
    }
    if (j != i + 1) SwapSegments(segs, starts, i + 1, j);
  }
  const CutSegment& last = segs[n - 1];
  loops.push_back({loopStart, n - 1,
                   last.endB == segs[loopStart].startB && last.endC == segs[loopStart].startC});
  return loops;
}

// Fills the polygon of segments first..first+m-1 by their starts; Reverse
// walks the chain backwards.
void FillLoopPolygon(const std::vector<CutSegment>& segs, int32_t first, int32_t m, bool Reverse,
                     arrayOfVertex& poly) {
  poly.assign(static_cast<std::size_t>(m), vertex{});
  for (int32_t v = m - 1; v >= 0; --v) {
    vertex& x = poly[v];
    x.index = v;
    x.ear = false;
    x.next = (v == m - 1) ? 0 : v + 1;
    x.prev = (v == 0) ? m - 1 : v - 1;
    const CutSegment& s = segs[first + (Reverse ? m - 1 - v : v)];
    x.x = static_cast<float>(s.startB);
    x.y = static_cast<float>(s.startC);
  }
}

double SignedArea(const arrayOfVertex& poly) {
  double sum = 0.0;
  const std::size_t m = poly.size();
  for (std::size_t v = 0; v < m; ++v) {
    const vertex& a = poly[v];
    const vertex& b = poly[(v + 1) % m];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return 0.5 * sum;
}

// The corner (b, c) of a cap facet in the cut's frame, at the plane.
void SetCapCorner(T3p& facet, int v, float position, float b, float c, const CutFrame& f) {
  const float rows[3] = {position, b, c};
  facet.c[3 * v] = rows[f.rowOfX];
  facet.c[3 * v + 1] = rows[f.rowOfY];
  facet.c[3 * v + 2] = rows[f.rowOfZ];
}

// Chains the segments into loops and appends the cap to out: one ear-clipped
// polygon per loop that chains exactly, then the fill (FillCap) of whatever
// those leave open. A loop that clips whole is closed by its facets whatever
// its shape (each clipped ear adds its diagonal once each way). A loop that
// ear clipping does not clip whole (a polygon that is not simple, or has no
// area) goes to the fill whole, none of its ears kept: the fill covers each
// region as often as the loop winds round it, where ears of a loop that
// crosses itself would cover some regions once each way. So do the loops that
// do not chain exactly, and the repeated segments that the chain never took.
// All of that forms closed paths, since the segments do.
Status TriangulateCap(const PlaneCut& cut, std::vector<CutSegment>& segs,
                      std::vector<CutSegment>& repeated, SegmentStarts& starts, arrayOfT3p& out) {
  const CutFrame f{cut.RowOfX, cut.RowOfY, cut.RowOfZ};
  const std::vector<ChainedLoop> loops = ChainLoops(segs, starts);
  // For the Y and Z cuts the in-plane axes (b, c) = (x, z) and (y, x) form a
  // left-handed frame with the cut axis; for the X cut (y, z) a right-handed one.
  const bool orientation = (f.rowOfX > 0) ? !cut.KeepLower : cut.KeepLower;
  const float position = cut.Position;
  // What the loops leave open joins the repeated segments, for the fill.
  std::vector<CutSegment>& open = repeated;
  arrayOfVertex poly;
  arrayOfLongInt A, B, C;
  for (const ChainedLoop& loop : loops) {
    const int32_t m = loop.last - loop.first + 1;
    auto toFill = [&] {
      open.insert(open.end(), segs.begin() + loop.first, segs.begin() + loop.last + 1);
    };
    if (!loop.exact) {
      toFill();
      continue;
    }
    if (m <= 2) continue;
    bool reverse = orientation;
    FillLoopPolygon(segs, loop.first, m, reverse, poly);
    if (SignedArea(poly) < 0.0) {
      reverse = !reverse;
      FillLoopPolygon(segs, loop.first, m, reverse, poly);
    }
    A.assign(static_cast<std::size_t>(m - 2), 0);
    B.assign(static_cast<std::size_t>(m - 2), 0);
    C.assign(static_cast<std::size_t>(m - 2), 0);
    int32_t count = 0;
    TriangulatePolygon(poly, m, count, A, B, C);
    if (count != m - 2) {
      toFill();
      continue;
    }
    // A polygon walked against the chain gives facets in the triangulator's
    // order; one walked with the chain is flipped, so every cap facet runs
    // against the segments of its loop.
    for (int32_t t = count - 1; t >= 0; --t) {
      const int32_t corners[3] = {A[t], reverse ? B[t] : C[t], reverse ? C[t] : B[t]};
      T3p facet;
      for (int v = 0; v < 3; ++v) {
        SetCapCorner(facet, v, position, poly[corners[v]].x, poly[corners[v]].y, f);
      }
      out.push_back(facet);
    }
  }
  StatusOr<std::vector<CapTriangle>> filled = FillCap(open);
  if (!filled.ok()) return filled.status();
  for (const CapTriangle& tri : *filled) {
    T3p facet;
    for (int v = 0; v < 3; ++v) SetCapCorner(facet, v, position, tri.v[v].b, tri.v[v].c, f);
    out.push_back(facet);
  }
  return {};
}

// The cap block of one cut, appended to out: the facets in its plane where
// they stay (KeepFacetsInPlane), then the cap of the segments that are left.
// Taken, when given, receives the segments for the chain of loops before
// they are chained.
Status CapCut(const PlaneCut& cut, OfferedSegments& offered, arrayOfT3p& out,
              std::vector<CutSegment>* Taken = nullptr) {
  if (KeepFacetsInPlane(offered.inPlane, CutFrame{cut.RowOfX, cut.RowOfY, cut.RowOfZ},
                        offered.chain)) {
    out.insert(out.end(), offered.inPlane.begin(), offered.inPlane.end());
  }
  offered.inPlane = {};
  std::vector<CutSegment> segs, repeated;
  SegmentStarts starts;
  TakeSegments(offered, segs, repeated, starts);
  offered = {};
  if (Taken) *Taken = segs;
  return TriangulateCap(cut, segs, repeated, starts, out);
}

// What one cut makes of one facet: the pieces it keeps (at most two, the
// first first) and the segment the first piece offers to the cap; or, for a
// facet in the plane, no piece and the facet offered for the cut's decision.
struct Pieces {
  T3p facet[2];
  int count = 0;
  bool offers = false;
  CutSegment offer;
  bool inPlane = false;
  T3p inPlaneFacet;
};

struct PiecesSink {
  Pieces& out;
  void Facet(const FacetTable& t, const int (&cols)[3], const CutFrame& f) {
    out.facet[out.count++] = FacetOfColumns(t, cols, f);
  }
  void Segment(const CutSegment& s) {
    out.offer = s;
    out.offers = true;
  }
  void InPlane(const T3p& facet) {
    out.inPlaneFacet = facet;
    out.inPlane = true;
  }
};

// One plane of a series with the facet table it clips in; one per thread.
class PlaneClipper {
 public:
  explicit PlaneClipper(const PlaneCut& c)
      : keepLower_(c.KeepLower),
        p_(c.Position),
        frame_{c.RowOfX, c.RowOfY, c.RowOfZ},
        axis_(c.RowOfX == 0 ? 0 : (c.RowOfY == 0 ? 1 : 2)) {
    t_.v[0][3] = p_;
    t_.v[0][4] = p_;
  }

  // What ClipFacetTo keeps of f and offers. A facet with every vertex strictly
  // on one side needs no table: it is kept whole (unless degenerate, the same
  // exact test by which ClipFacetTo drops a piece) or dropped.
  void Clip(const T3p& f, Pieces& out) {
    out.count = 0;
    out.offers = false;
    out.inPlane = false;
    const float a0 = f.c[axis_];
    const float a1 = f.c[3 + axis_];
    const float a2 = f.c[6 + axis_];
    const bool below = a0 < p_ && a1 < p_ && a2 < p_;
    const bool above = a0 > p_ && a1 > p_ && a2 > p_;
    if (below || above) {
      if (below == keepLower_ && !DegenerateFacet(f)) out.facet[out.count++] = f;
      return;
    }
    PiecesSink sink{out};
    ClipFacetTo(f, t_, keepLower_, p_, frame_, sink);
  }

 private:
  FacetTable t_{};
  bool keepLower_;
  float p_;
  CutFrame frame_;
  int axis_;
};

// The clippers of a series of planes; clippers[j - 1] is cut j.
struct Clippers {
  std::vector<PlaneClipper> at;
  explicit Clippers(std::span<const PlaneCut> cuts) {
    at.reserve(cuts.size());
    for (const PlaneCut& c : cuts) at.emplace_back(c);
  }
};

// The pieces of one facet through the cuts of a series. Level `base` holds
// the facet itself, level j what cut j keeps of each facet of level j - 1,
// the pieces of one parent side by side, first piece first.
class PieceTree {
 public:
  struct Node {
    T3p facet;
    int8_t first;  // its pieces at the next level
    int8_t count;
    bool offers;   // its segment for the cut of the next level
    bool inPlane;  // it lies in the next level's plane: inPlaneFacet is offered
    CutSegment offer;
    T3p inPlaneFacet;
  };

  // Clips f, standing at level Base, through cuts Base + 1 .. Upto.
  void Build(const T3p& f, int Base, int Upto, Clippers& clippers) {
    base_ = Base;
    node_[Base][0].facet = f;
    size_[Base] = 1;
    for (int j = Base + 1; j <= Upto; ++j) {
      size_[j] = 0;
      offers_[j - 1] = false;
      for (int k = 0; k < size_[j - 1]; ++k) {
        Node& parent = node_[j - 1][k];
        clippers.at[static_cast<std::size_t>(j - 1)].Clip(parent.facet, pieces_);
        parent.first = static_cast<int8_t>(size_[j]);
        parent.count = static_cast<int8_t>(pieces_.count);
        parent.offers = pieces_.offers;
        parent.inPlane = pieces_.inPlane;
        if (pieces_.offers) parent.offer = pieces_.offer;
        if (pieces_.inPlane) parent.inPlaneFacet = pieces_.inPlaneFacet;
        offers_[j - 1] = offers_[j - 1] || pieces_.offers || pieces_.inPlane;
        for (int i = 0; i < pieces_.count; ++i) node_[j][size_[j]++].facet = pieces_.facet[i];
      }
    }
  }

  int Size(int level) const { return size_[level]; }
  // Whether a node of the level offers a segment to the next cut.
  bool Offers(int level) const { return offers_[level]; }

  // Visits the nodes of level Level in the order in which a walk meets them
  // when it takes the pieces of each level j forward (first piece first) when
  // Forward[j], else backward.
  template <typename Visit>
  void VisitLevel(int Level, const bool* Forward, Visit&& visit) const {
    Descend(base_, 0, Level, Forward, visit);
  }

 private:
  template <typename Visit>
  void Descend(int level, int k, int Level, const bool* Forward, Visit& visit) const {
    const Node& n = node_[level][k];
    if (level == Level) {
      visit(n);
      return;
    }
    if (Forward[level + 1]) {
      for (int i = 0; i < n.count; ++i) Descend(level + 1, n.first + i, Level, Forward, visit);
    } else {
      for (int i = n.count; i-- > 0;) Descend(level + 1, n.first + i, Level, Forward, visit);
    }
  }

  static constexpr int kLevels = static_cast<int>(kMaxPlaneCuts) + 1;
  Node node_[kLevels][1 << kMaxPlaneCuts];
  int size_[kLevels] = {};
  bool offers_[kLevels] = {};
  int base_ = 0;
  Pieces pieces_;
};

// How a walk over the list after cut t meets the facets: the list after cut
// t, seen forward or backward, is the list after cut t - 1 seen the other way
// round, each facet's pieces in that cut's order or reversed, followed (or, seen
// backward, preceded) by cut t's caps. Cut j itself walks the list after cut
// j - 1 backward; the final list is the list after the last cut forward.
struct Walk {
  int last = 0;  // the level walked: the list after this cut
  bool forward[kMaxPlaneCuts + 1] = {};

  Walk(int Last, bool Forward) : last(Last) {
    for (int i = 0; i <= Last; ++i) forward[i] = ((Last - i) % 2 == 0) ? Forward : !Forward;
  }

  // The blocks of the walk in order: level 0 for the source's facets, level
  // i > 0 for the caps of cut i.
  std::vector<int> Blocks() const {
    std::vector<int> order;
    AddBlocks(last, order);
    return order;
  }

 private:
  void AddBlocks(int level, std::vector<int>& order) const {
    if (level == 0) {
      order.push_back(0);
    } else if (forward[level]) {
      AddBlocks(level - 1, order);
      order.push_back(level);
    } else {
      order.push_back(level);
      AddBlocks(level - 1, order);
    }
  }
};

// Items kept in blocks: growing never copies what is kept. A block is
// reserved, not filled, so its unused part costs address space only; blocks
// after the first are so large that the allocator maps each on its own and
// hands it back to the system as soon as it is released.
template <typename Item>
class BlockBuffer {
 public:
  void Push(const Item& item) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      // A small first block for a small mesh, then large ones.
      const std::size_t size = blocks_.empty() ? kFirstBlock : kBlock;
      blocks_.emplace_back();
      blocks_.back().reserve(size);
    }
    blocks_.back().push_back(item);
    ++size_;
  }
  std::size_t Size() const { return size_; }

  // Appends the items to Out, in order or reversed, releasing each block as
  // soon as it is copied: the list grows as the blocks go.
  void MoveTo(std::vector<Item>& Out, bool Reversed) {
    if (!Reversed) {
      for (std::vector<Item>& block : blocks_) {
        Out.insert(Out.end(), block.begin(), block.end());
        block = {};
      }
    } else {
      for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
        Out.insert(Out.end(), block->rbegin(), block->rend());
        *block = {};
      }
    }
    blocks_ = {};
    size_ = 0;
  }

 private:
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<std::vector<Item>> blocks_;
  std::size_t size_ = 0;
};

using PieceBuffer = BlockBuffer<T3p>;

// The source's part of one chunk of rows: the pieces its facets leave in the
// final list and the segments they offer to each cut, in that cut's walk.
struct ChunkPieces {
  int64_t sourceFacets = 0;
  PieceBuffer kept;
  BlockBuffer<uint32_t> keptWhole;  // per kept piece, when asked for (PlaneCutsResult)
  OfferedSegments offered[kMaxPlaneCuts];
};

// Appends what one facet offers, in walk order, or reversed for a walk that
// takes the source backward (its chunk's list is then reversed as a whole).
template <typename T>
void AppendOffers(std::vector<T>& out, const T* group, int n, bool forward) {
  if (forward) {
    out.insert(out.end(), group, group + n);
  } else {
    for (int i = n; i-- > 0;) out.push_back(group[i]);
  }
}

// What a node of a piece tree offers, to its list.
void TakeOffers(const PieceTree::Node& node, OfferedSegments& offered) {
  if (node.offers) offered.chain.push_back(node.offer);
  if (node.inPlane) offered.inPlane.push_back(node.inPlaneFacet);
}

// Calls Use(facet, id) for the facets of rows [First, End) in list order,
// with the source's ids when WithIds and the source has them, else with
// kNoFacetId.
template <typename Use>
void ForRowFacets(const FacetRows& source, int64_t First, int64_t End, bool WithIds, Use&& use) {
  std::vector<T3p> row;
  std::vector<uint32_t> ids;
  for (int64_t r = First; r < End; ++r) {
    const bool named = WithIds && source.RowFacetsWithIds(static_cast<int32_t>(r), row, ids);
    if (!WithIds) source.RowFacets(static_cast<int32_t>(r), row);
    for (std::size_t k = 0; k < row.size(); ++k) use(row[k], named ? ids[k] : kNoFacetId);
  }
}

bool SameBits(const T3p& a, const T3p& b) {
  for (int k = 0; k < 9; ++k) {
    if (std::bit_cast<uint32_t>(a.c[k]) != std::bit_cast<uint32_t>(b.c[k])) return false;
  }
  return true;
}

// Clips the facets of one chunk through every plane: keeps their pieces for
// the final list and gathers their offered segments. A walk that takes the
// source backward meets the chunk's facets in reverse: their pieces and
// offers are kept per facet reversed, and reversed as a whole when they are
// put together.
void ClipChunk(const FacetRows& source, int64_t First, int64_t End, std::span<const PlaneCut> cuts,
               const std::vector<Walk>& cutWalks, const Walk& final, bool KeptWhole,
               ChunkPieces& chunk) {
  const int m = static_cast<int>(cuts.size());
  Clippers clippers(cuts);
  PieceTree tree;
  CutSegment group[1 << kMaxPlaneCuts];
  T3p inPlane[1 << kMaxPlaneCuts];
  T3p pieces[1 << kMaxPlaneCuts];
  int64_t facets = 0;
  ForRowFacets(source, First, End, KeptWhole, [&](const T3p& f, uint32_t id) {
    ++facets;
    tree.Build(f, 0, m, clippers);
    if (tree.Size(m) > 0) {
      int n = 0;
      tree.VisitLevel(m, final.forward,
                      [&](const PieceTree::Node& node) { pieces[n++] = node.facet; });
      if (final.forward[0]) {
        for (int i = 0; i < n; ++i) chunk.kept.Push(pieces[i]);
      } else {
        for (int i = n; i-- > 0;) chunk.kept.Push(pieces[i]);
      }
      if (KeptWhole) {
        const uint32_t whole = (n == 1 && SameBits(pieces[0], f)) ? id : kNoFacetId;
        for (int i = 0; i < n; ++i) chunk.keptWhole.Push(whole);
      }
    }
    for (int j = 1; j <= m; ++j) {
      if (!tree.Offers(j - 1)) continue;
      const Walk& walk = cutWalks[static_cast<std::size_t>(j - 1)];
      int n = 0, nInPlane = 0;
      tree.VisitLevel(j - 1, walk.forward, [&](const PieceTree::Node& node) {
        if (node.offers) group[n++] = node.offer;
        if (node.inPlane) inPlane[nInPlane++] = node.inPlaneFacet;
      });
      OfferedSegments& out = chunk.offered[j - 1];
      AppendOffers(out.chain, group, n, walk.forward[0]);
      AppendOffers(out.inPlane, inPlane, nInPlane, walk.forward[0]);
    }
  });
  for (int j = 1; j <= m; ++j) {
    if (!cutWalks[static_cast<std::size_t>(j - 1)].forward[0]) {
      OfferedSegments& offered = chunk.offered[j - 1];
      std::reverse(offered.chain.begin(), offered.chain.end());
      std::reverse(offered.inPlane.begin(), offered.inPlane.end());
    }
  }
  chunk.sourceFacets = facets;
}

// Calls Use(node) for the pieces of level Level that a walk meets of the
// caps of cut Base, each clipped up to cut Upto (Level or Level + 1, for the
// segments the pieces offer to the next cut).
template <typename Use>
void WalkCaps(const arrayOfT3p& caps, int Base, int Level, int Upto, const Walk& walk,
              Clippers& clippers, Use&& use) {
  PieceTree tree;
  auto visit = [&](const T3p& f) {
    tree.Build(f, Base, Upto, clippers);
    tree.VisitLevel(Level, walk.forward, [&](const PieceTree::Node& node) { use(node); });
  };
  if (walk.forward[Base]) {
    for (const T3p& f : caps) visit(f);
  } else {
    for (std::size_t k = caps.size(); k-- > 0;) visit(caps[k]);
  }
}

}  // namespace

StatusOr<int32_t> CutMesh(EngineState& st, bool KeepLower, float Position, int RowOfX, int RowOfY,
                          int RowOfZ, std::vector<CutSegment>* Segments) {
  st.WorkTriangles.clear();
  if (st.TriangleLastIndex == -1) return -1;
  const PlaneCut cut{KeepLower, Position, RowOfX, RowOfY, RowOfZ};
  OfferedSegments offered =
      ClipTriangles(st.Triangles, st.TriangleLastIndex, cut, st.WorkTriangles);
  if (Status capped = CapCut(cut, offered, st.WorkTriangles, Segments); !capped.ok()) {
    st.WorkTriangles = {};
    return capped;
  }
  return static_cast<int32_t>(st.WorkTriangles.size()) - 1;
}

StatusOr<PlaneCutsResult> CutMeshAtPlanes(EngineState& st, const FacetRows& Source,
                                          std::span<const PlaneCut> Cuts, bool KeptWhole) {
  if (Cuts.size() > kMaxPlaneCuts) throw std::length_error("more cut planes than axes");
  const int m = static_cast<int>(Cuts.size());
  PlaneCutsResult result;

  // Cut j walks the list after cut j - 1 backward; the final list is walked
  // forward.
  std::vector<Walk> cutWalks;
  for (int j = 1; j <= m; ++j) cutWalks.emplace_back(j - 1, false);
  const Walk final(m, true);

  const int64_t rows = Source.Rows();
  const int64_t perChunk = Source.RowsPerChunk();
  const ChunkSplit split = SplitRange(0, rows, perChunk);
  const unsigned chunks = split.Chunks();
  std::vector<ChunkPieces> chunk(chunks);
  RunChunks(split, [&](unsigned k, int64_t first, int64_t end) {
    ClipChunk(Source, first, end, Cuts, cutWalks, final, KeptWhole, chunk[k]);
  });
  for (const ChunkPieces& c : chunk) result.SourceFacets += c.sourceFacets;

  // The caps, cut after cut: each takes the segments its walk meets, from the
  // source's facets and from the earlier caps as the cuts between left them.
  Clippers clippers(Cuts);
  std::vector<arrayOfT3p> caps(static_cast<std::size_t>(m) + 1);
  for (int j = 1; j <= m; ++j) {
    const Walk& walk = cutWalks[static_cast<std::size_t>(j - 1)];
    auto chunkOffers = [&](unsigned k) -> OfferedSegments& {
      return chunk[walk.forward[0] ? k : chunks - 1 - k].offered[j - 1];
    };
    OfferedSegments offered;
    std::vector<OfferedSegments> capsOffers(static_cast<std::size_t>(m) + 1);
    for (int block : walk.Blocks()) {
      if (block == 0) {
        for (unsigned k = 0; k < chunks; ++k) {
          const std::vector<CutSegment>& c = chunkOffers(k).chain;
          offered.chain.insert(offered.chain.end(), c.begin(), c.end());
        }
      } else {
        OfferedSegments& c = capsOffers[static_cast<std::size_t>(block)];
        WalkCaps(caps[static_cast<std::size_t>(block)], block, j - 1, j, walk, clippers,
                 [&](const PieceTree::Node& node) { TakeOffers(node, c); });
        offered.chain.insert(offered.chain.end(), c.chain.begin(), c.chain.end());
      }
    }
    // The facets in the plane, in the same order, where the cut may keep
    // some: without a segment to close, they all go (KeepFacetsInPlane),
    // however many there are (a flat body lying in the plane).
    if (!offered.chain.empty()) {
      for (int block : walk.Blocks()) {
        if (block == 0) {
          for (unsigned k = 0; k < chunks; ++k) {
            const arrayOfT3p& c = chunkOffers(k).inPlane;
            offered.inPlane.insert(offered.inPlane.end(), c.begin(), c.end());
          }
        } else {
          const arrayOfT3p& c = capsOffers[static_cast<std::size_t>(block)].inPlane;
          offered.inPlane.insert(offered.inPlane.end(), c.begin(), c.end());
        }
      }
    }
    // Each chunk's offers to this cut are taken once, and released.
    for (unsigned k = 0; k < chunks; ++k) chunkOffers(k) = {};
    if (Status capped = CapCut(Cuts[static_cast<std::size_t>(j - 1)], offered,
                               caps[static_cast<std::size_t>(j)]);
        !capped.ok()) {
      return capped;
    }
  }

  // The final list: the source's block and what is left of each cut's caps,
  // in the order of the final walk.
  std::vector<arrayOfT3p> capsLeft(static_cast<std::size_t>(m) + 1);
  std::size_t sourceKept = 0;
  for (const ChunkPieces& c : chunk) sourceKept += c.kept.Size();
  std::size_t total = sourceKept;
  for (int i = 1; i <= m; ++i) {
    arrayOfT3p& left = capsLeft[static_cast<std::size_t>(i)];
    WalkCaps(caps[static_cast<std::size_t>(i)], i, m, m, final, clippers,
             [&](const PieceTree::Node& node) { left.push_back(node.facet); });
    total += left.size();
  }
  // Appended block by block, each chunk's pieces released as they are
  // copied, so that the kept pieces and the list hardly coexist. A backward
  // walk takes the chunks from the last, each reversed.
  st.Triangles = {};
  st.Triangles.reserve(total);
  if (KeptWhole) result.KeptWhole.reserve(total);
  const bool forward = final.forward[0];
  for (int block : final.Blocks()) {
    if (block != 0) {
      const arrayOfT3p& left = capsLeft[static_cast<std::size_t>(block)];
      st.Triangles.insert(st.Triangles.end(), left.begin(), left.end());
      if (KeptWhole) result.KeptWhole.insert(result.KeptWhole.end(), left.size(), kNoFacetId);
      continue;
    }
    for (unsigned k = 0; k < chunks; ++k) {
      ChunkPieces& c = chunk[forward ? k : chunks - 1 - k];
      c.kept.MoveTo(st.Triangles, !forward);
      if (KeptWhole) c.keptWhole.MoveTo(result.KeptWhole, !forward);
    }
  }
  result.LastIndex = static_cast<int32_t>(total) - 1;
  return result;
}

void BuildCutPlaneNets(EngineState& st, const CutOutputs& Cuts, bool Mirror) {
  if (!(st.CutPresent[0] || st.CutPresent[1] || st.CutPresent[2])) return;
  double CutPositionX = Cuts.CutPositionX;
  double CutPositionY = Cuts.CutPositionY;
  double CutPositionZ = Cuts.CutPositionZ;
  // The writers export the nets beside the grid, so the planes go from the
  // mesh's final frame into the grid's. Under Mirror the mesh's y runs over
  // the whole mirrored body, from the far side of the mirrored half to that
  // of the kept half, twice the kept half's far side in the grid's frame: the
  // grid's plane lies at half the final position.
  if (Mirror) {
    CutPositionY = 0.5 * CutPositionY;
  } else {
    CutPositionY += Cuts.FrameShiftY;
  }
  CutPositionX += Cuts.FrameShiftX;
  CutPositionZ += Cuts.FrameShiftZ;

  struct Span {
    double start;
    double step;
  };
  auto span = [](double scale, double uncut, double offset) {
    const double s = -scale * offset;
    const double length = scale * uncut - s;
    const double s1 = s - 0.1 * length;
    const double e1 = scale * uncut + 0.1 * length;
    return Span{s1, (e1 - s1) * 0.3333333333333333};
  };
  const Span x = span(st.ScaleX, st.UncutExtentX, Cuts.CutOffsetX);
  const Span y = span(st.ScaleY, st.UncutExtentY, Cuts.CutOffsetY);
  const Span z = span(st.ScaleZ, st.UncutExtentZ, Cuts.CutOffsetZ);

  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (st.CutPresent[0]) {
        st.CutNetX[0][r][c] = CutPositionX;
        st.CutNetY[0][r][c] = y.start + c * y.step;
        st.CutNetZ[0][r][c] = z.start + r * z.step;
      }
      if (st.CutPresent[1]) {
        st.CutNetY[1][r][c] = CutPositionY;
        st.CutNetX[1][r][c] = x.start + c * x.step;
        st.CutNetZ[1][r][c] = z.start + r * z.step;
      }
      if (st.CutPresent[2]) {
        st.CutNetZ[2][r][c] = CutPositionZ;
        st.CutNetX[2][r][c] = x.start + c * x.step;
        st.CutNetY[2][r][c] = y.start + r * y.step;
      }
    }
  }
}

}  // namespace orvane
