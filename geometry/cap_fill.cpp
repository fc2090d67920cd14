// The fill of a cap that ear clipping cannot close.
//
// Algorithm: the segments are first netted, the segments between the same
// two points counted with their direction, so that a pair running both ways
// (two sheets of a flat or folded body meeting in the plane) cancels and
// repeats become one segment with a count. The points and the remaining
// segments go into a constrained Delaunay triangulation (CGAL's, with the
// segments as constraints, which it splits where they cross or pass through
// a point). Each face of the triangulation then gets its winding number:
// zero outside, and across a constrained edge it changes by the net count of
// the segments along that edge, found by a walk over the faces from the
// outside. A face is emitted as often as its winding number, turned against
// the segments: the triangles' edges along the segments run the other way,
// and all other edges cancel in pairs. A segment that the triangulation split
// into pieces gets a fan of thin triangles over those pieces, which turns
// the cap's piecewise edge back into the segment's own reversed edge.
//
// Numbers: the predicates are exact (CGAL's filtered exact predicates on the
// doubles that hold the single-precision points), so the triangulation is
// valid however close or collinear the points are. Every point of a segment
// appears in the triangles with its own bits; only crossing points are
// computed, in double, and rounded to single. A triangle whose corners
// coincide after that rounding is dropped: its two remaining edges are each
// other's reverse.
//
// Segments that all lie on one line (the cut of a flat body) enclose no area
// and need no triangulation: each closed path of them gets a fan of
// triangles without area from its first point, whose edges are the path's
// own reversed.
//
// Cost: the netting is linear in the number of segments, the line's fans as
// well. The triangulation takes expected O(n log n) in the number of points
// (they are inserted in Hilbert order), the windings and the emission time
// linear in its faces, plus the work of the crossings; the output grows with
// the windings. The output order depends only on the segments.
//
// Not guaranteed: segments that do not form closed paths cannot be closed;
// the windings are then those that the walk meets first, and some edges stay
// open. Where segments cross, the cap covers the overlap as often as the
// body does, and the thin triangles have next to no area.
#include "geometry/cap_fill.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/hilbert_sort.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace orvane {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

struct FaceWinding {
  int winding = 0;
  bool known = false;
};

// A vertex knows its point's position in the input, -1 for a crossing point.
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<
    Kernel, CGAL::Triangulation_face_base_with_info_2<FaceWinding, Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Triangulation = CGAL::Constrained_triangulation_plus_2<Cdt>;
using VertexHandle = Triangulation::Vertex_handle;
using FaceHandle = Triangulation::Face_handle;
using ConstraintId = Triangulation::Constraint_id;

// A point's bits, -0.0 taken as 0.0, as the key of the point.
uint64_t KeyOf(float b, float c) {
  return (static_cast<uint64_t>(std::bit_cast<uint32_t>(b + 0.0f)) << 32) |
         std::bit_cast<uint32_t>(c + 0.0f);
}

// The key of a segment's two points, the smaller first.
struct PointPair {
  uint64_t lo;
  uint64_t hi;
  bool operator==(const PointPair&) const = default;
};

// Multiplicative mixes whose top bits every bit of the key moves.
uint64_t Mix(uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }
uint64_t Mix(const PointPair& key) {
  return ((key.lo * 0x9E3779B97F4A7C15ull) ^ key.hi) * 0xC2B2AE3D27D4EB4Full;
}

// A table from keys to indices: open addressing with linear probing, doubled
// when half full, so no allocation per key.
template <typename Key>
class KeyIndex {
 public:
  KeyIndex() { Resize(10); }

  // The index stored for key, or Index, now stored for it, when the key is
  // new; the second value tells whether it was new.
  std::pair<int64_t, bool> Find(const Key& key, int64_t Index) {
    std::size_t k = Home(key);
    while (slots_[k].used) {
      if (slots_[k].key == key) return {slots_[k].index, false};
      k = (k + 1) & mask_;
    }
    slots_[k] = {key, Index, true};
    if (++count_ * 2 > slots_.size()) Resize(bits_ + 1);
    return {Index, true};
  }

 private:
  struct Slot {
    Key key{};
    int64_t index = 0;
    bool used = false;
  };

  std::size_t Home(const Key& key) const {
    return static_cast<std::size_t>(Mix(key) >> (64 - bits_));
  }

  void Resize(int bits) {
    std::vector<Slot> old = std::move(slots_);
    bits_ = bits;
    slots_.assign(std::size_t{1} << bits, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.used) continue;
      std::size_t k = Home(s.key);
      while (slots_[k].used) k = (k + 1) & mask_;
      slots_[k] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
  int bits_ = 0;
};

// The segments netted: per pair of points its net count from the first
// point to the second, the pairs whose count is not 0 in the order of their
// first appearance, and their points in the order of first appearance in
// those pairs.
struct NetSegments {
  std::vector<CapPoint> points;
  struct Pair {
    int32_t from;
    int32_t to;
    int count;
  };
  std::vector<Pair> pairs;
};

NetSegments NetOf(std::span<const CutSegment> Segments) {
  // One look-up per segment, by the bits of its two points.
  struct Counted {
    uint64_t from, to;
    CapPoint fromPoint, toPoint;
    int count;
  };
  std::vector<Counted> counted;
  KeyIndex<PointPair> pairIndex;
  for (const CutSegment& s : Segments) {
    const CapPoint a{static_cast<float>(s.startB), static_cast<float>(s.startC)};
    const CapPoint b{static_cast<float>(s.endB), static_cast<float>(s.endC)};
    const uint64_t ka = KeyOf(a.b, a.c);
    const uint64_t kb = KeyOf(b.b, b.c);
    if (ka == kb) continue;
    const auto [lo, hi] = std::minmax(ka, kb);
    const auto [index, added] =
        pairIndex.Find(PointPair{lo, hi}, static_cast<int64_t>(counted.size()));
    if (added) counted.push_back({ka, kb, a, b, 0});
    Counted& c = counted[static_cast<std::size_t>(index)];
    c.count += c.from == ka ? 1 : -1;
  }
  NetSegments net;
  KeyIndex<uint64_t> pointIndex;
  auto indexOf = [&](uint64_t key, const CapPoint& p) {
    const auto [index, added] = pointIndex.Find(key, static_cast<int64_t>(net.points.size()));
    if (added) net.points.push_back(p);
    return static_cast<int32_t>(index);
  };
  for (const Counted& c : counted) {
    if (c.count == 0) continue;
    const int32_t from = indexOf(c.from, c.fromPoint);
    net.pairs.push_back({from, indexOf(c.to, c.toPoint), c.count});
  }
  return net;
}

// The net count of the segments along the edge of f opposite corner i, from
// its first to its second end in f's own turn (f lies to its left).
int NetAlong(const Triangulation& t, FaceHandle f, int i,
             const std::map<ConstraintId, int>& count) {
  const VertexHandle u = f->vertex(Triangulation::ccw(i));
  const VertexHandle v = f->vertex(Triangulation::cw(i));
  int sum = 0;
  for (auto ctx = t.contexts_begin(u, v); ctx != t.contexts_end(u, v); ++ctx) {
    const int m = count.at(ctx->id());
    sum += *ctx->current() == u ? m : -m;
  }
  return sum;
}

// Every face's winding number, walking from the infinite faces (winding 0).
void SetWindings(Triangulation& t, const std::map<ConstraintId, int>& count) {
  std::vector<FaceHandle> todo;
  for (FaceHandle f : t.all_face_handles()) f->info() = {};
  auto outside = t.incident_faces(t.infinite_vertex()), done = outside;
  do {
    outside->info() = {0, true};
    todo.push_back(outside);
  } while (++outside != done);
  while (!todo.empty()) {
    const FaceHandle f = todo.back();
    todo.pop_back();
    for (int i = 0; i < 3; ++i) {
      const FaceHandle n = f->neighbor(i);
      if (n->info().known) continue;
      const int jump = f->is_constrained(i) ? NetAlong(t, f, i, count) : 0;
      n->info() = {f->info().winding - jump, true};
      todo.push_back(n);
    }
  }
}

// Whether every point lies on the line through the first two.
bool AllCollinear(const std::vector<CapPoint>& points) {
  if (points.size() < 3) return true;
  const Point p(points[0].b, points[0].c);
  const Point q(points[1].b, points[1].c);
  for (std::size_t k = 2; k < points.size(); ++k) {
    if (CGAL::orientation(p, q, Point(points[k].b, points[k].c)) != CGAL::COLLINEAR) return false;
  }
  return true;
}

// The cap of segments on one line: no area anywhere, so only edges to cancel.
// The segments are walked as closed paths, and each path v0 -> v1 -> ... ->
// v0 gets the fan (v0, v[i+1], v[i]): its edges are the path's own edges
// reversed, the inner ones cancelling. Linear in the number of segments,
// however they overlap.
void FanClosedPaths(const NetSegments& net, const std::vector<NetSegments::Pair>& pairs,
                    std::vector<CapTriangle>& out) {
  struct Edge {
    int32_t to;
    int left;
  };
  std::vector<Edge> edges;
  std::vector<std::vector<std::size_t>> leaving(net.points.size());
  for (const NetSegments::Pair& p : pairs) {
    const bool forward = p.count > 0;
    leaving[static_cast<std::size_t>(forward ? p.from : p.to)].push_back(edges.size());
    edges.push_back({forward ? p.to : p.from, std::abs(p.count)});
  }
  std::vector<std::size_t> next(net.points.size(), 0);
  // The next edge leaving v that is not used up; -1 when there is none.
  auto take = [&](int32_t v) -> int32_t {
    std::vector<std::size_t>& list = leaving[static_cast<std::size_t>(v)];
    std::size_t& k = next[static_cast<std::size_t>(v)];
    while (k < list.size() && edges[list[k]].left == 0) ++k;
    if (k == list.size()) return -1;
    Edge& e = edges[list[k]];
    --e.left;
    return e.to;
  };
  std::vector<int32_t> path;
  for (int32_t s = 0; s < static_cast<int32_t>(net.points.size()); ++s) {
    for (int32_t v = take(s); v >= 0; v = take(s)) {
      path.assign(1, s);
      while (v != s && v >= 0) {
        path.push_back(v);
        v = take(v);
      }
      for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        const CapTriangle tri{{net.points[static_cast<std::size_t>(path[0])],
                               net.points[static_cast<std::size_t>(path[i + 1])],
                               net.points[static_cast<std::size_t>(path[i])]}};
        // No corner repeats: a path meets its start only at its end, and no
        // segment has length zero.
        out.push_back(tri);
      }
    }
  }
}

}  // namespace

StatusOr<std::vector<CapTriangle>> FillCap(std::span<const CutSegment> Segments) {
  // The exact predicates below never finish on a point that is not finite.
  // The points are single precision: a value beyond its range is none.
  auto finite = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
  for (const CutSegment& s : Segments) {
    if (!(finite(s.startB) && finite(s.startC) && finite(s.endB) && finite(s.endC))) {
      return NonFiniteCoordinates();
    }
  }
  std::vector<CapTriangle> out;
  const NetSegments net = NetOf(Segments);
  const std::vector<NetSegments::Pair>& pairs = net.pairs;
  if (pairs.empty()) return out;
  if (AllCollinear(net.points)) {
    FanClosedPaths(net, pairs, out);
    return out;
  }

  // The points in Hilbert order, each inserted next to the one before.
  std::vector<std::pair<Point, int32_t>> order;
  order.reserve(net.points.size());
  for (std::size_t k = 0; k < net.points.size(); ++k) {
    order.emplace_back(Point(net.points[k].b, net.points[k].c), static_cast<int32_t>(k));
  }
  using SortTraits = CGAL::Spatial_sort_traits_adapter_2<
      Kernel, CGAL::First_of_pair_property_map<std::pair<Point, int32_t>>>;
  CGAL::hilbert_sort(order.begin(), order.end(), SortTraits());
  Triangulation t;
  std::vector<VertexHandle> vertexOf(net.points.size());
  FaceHandle hint;
  for (const auto& [p, k] : order) {
    const VertexHandle v = t.insert(p, hint);
    v->info() = k;
    vertexOf[static_cast<std::size_t>(k)] = v;
    hint = v->face();
  }

  // Each pair a constraint in the direction of its net count.
  std::vector<std::pair<ConstraintId, int>> constraints;
  std::map<ConstraintId, int> count;
  for (const NetSegments::Pair& p : pairs) {
    const bool forward = p.count > 0;
    const VertexHandle a = vertexOf[static_cast<std::size_t>(forward ? p.from : p.to)];
    const VertexHandle b = vertexOf[static_cast<std::size_t>(forward ? p.to : p.from)];
    const ConstraintId id = t.insert_constraint(a, b);
    const int m = std::abs(p.count);
    constraints.emplace_back(id, m);
    count[id] = m;
  }
  // Points added where constraints cross.
  for (VertexHandle v : t.finite_vertex_handles()) {
    if (v->info() < 0 || v->info() >= static_cast<int32_t>(net.points.size()) ||
        vertexOf[static_cast<std::size_t>(v->info())] != v) {
      v->info() = -1;
    }
  }

  auto pointOf = [&](VertexHandle v) {
    if (v->info() >= 0) return net.points[static_cast<std::size_t>(v->info())];
    return CapPoint{static_cast<float>(v->point().x()), static_cast<float>(v->point().y())};
  };
  auto emit = [&](VertexHandle a, VertexHandle b, VertexHandle c, int times) {
    const CapTriangle tri{{pointOf(a), pointOf(b), pointOf(c)}};
    auto same = [](const CapPoint& p, const CapPoint& q) { return p.b == q.b && p.c == q.c; };
    if (same(tri.v[0], tri.v[1]) || same(tri.v[1], tri.v[2]) || same(tri.v[0], tri.v[2])) return;
    for (int k = 0; k < times; ++k) out.push_back(tri);
  };

  if (t.dimension() == 2) {
    SetWindings(t, count);
    for (FaceHandle f : t.finite_face_handles()) {
      const int w = f->info().winding;
      if (w > 0) {
        emit(f->vertex(0), f->vertex(2), f->vertex(1), w);
      } else if (w < 0) {
        emit(f->vertex(0), f->vertex(1), f->vertex(2), -w);
      }
    }
  }
  // A segment split into pieces: the fan from its first point over the
  // pieces has the pieces forward and the segment's reverse as its edges.
  for (const auto& [id, m] : constraints) {
    std::vector<VertexHandle> path(t.vertices_in_constraint_begin(id),
                                   t.vertices_in_constraint_end(id));
    for (std::size_t k = 1; k + 1 < path.size(); ++k) emit(path[0], path[k], path[k + 1], m);
  }
  return out;
}

}  // namespace orvane
