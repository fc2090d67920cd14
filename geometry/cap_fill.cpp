// The fill of a cap that ear clipping cannot close.
//
// Algorithm: the segments are first netted, the segments between the same
// two points counted with their direction, so that a pair running both ways
// (two sheets of a flat or folded body meeting in the plane) cancels and
// repeats become one segment with a count. Where netted segments cross (a
// body that passes through itself), they are snap rounded on the
// single-precision grid the mesh lives on: each crossing becomes a point of
// its own, the exact crossing rounded to the nearest single-precision point,
// and each segment runs as a path through every point whose pixel (the box
// of the values that round to it) it passes through, in their order along
// it. The points and the paths' pieces go into a constrained Delaunay
// triangulation (CGAL's, the pieces as constraints). Each face of the
// triangulation then gets its winding number: zero outside, and across a
// constrained edge it changes by the net count of the pieces along that edge,
// found by a walk over the faces from the outside. A face is emitted as often
// as its winding number, turned against the segments: the triangles' edges
// along the segments run the other way, and all other edges cancel in pairs.
// A segment whose path has more than one piece gets a fan of thin triangles
// over those pieces, which turns the cap's piecewise edge back into the
// segment's own reversed edge.
//
// Why it ends: every step works on a finite set of points and pieces that it
// never grows, and no point is ever made from a point that was itself made
// (what let inexact constructions cascade without end). The triangulation is
// told that its constraints never cross where a new point would have to be
// made (CGAL's No_constraint_intersection_requiring_constructions_tag):
// snap-rounded paths meet only in their points, and should rounding ever
// bring two pieces across each other all the same, the triangulation stops
// with an exception instead of making a point, and the fill starts over on
// the netted segments with exact constructions (every crossing an exact
// point, rounded to single only when it is emitted), which end as well.
//
// Closed whatever the rounding: the cap's triangles, fans included, have the
// segments reversed as their edges whatever points their corners stand for.
// A triangle whose corners coincide after rounding is dropped: its two
// remaining edges are each other's reverse.
//
// Numbers: the predicates are exact (CGAL's filtered exact predicates on the
// doubles that hold the single-precision points), so the triangulation is
// valid however close or collinear the points are. Every point of a segment
// appears in the triangles with its own bits; a crossing is the nearest
// single-precision point to the exact crossing.
//
// Segments that all lie on one line (the cut of a flat body) enclose no area
// and need no triangulation: each closed path of them gets a fan of
// triangles without area from its first point, whose edges are the path's
// own reversed.
//
// Cost: the netting is linear in the number of segments, the line's fans as
// well. The crossings, and the segments through each point's pixel, are
// found among the segments that share a cell of a grid over the points,
// which is linear for the segments of a cut, that are short and few per
// cell; each crossing costs a constant. The triangulation takes expected
// O(n log n) in the number of points and crossings (inserted in Hilbert
// order), the windings and the emission time linear in its faces; the output
// grows with the windings. A random polygon of a thousand sides, some
// quarter of a million crossings, takes about half a second. The exact start
// over costs some ten times as much where crossings are many. The output
// order depends only on the segments.
//
// Not guaranteed: segments that do not form closed paths cannot be closed;
// the windings are then those that the walk meets first, and some edges stay
// open. Where segments cross, the cap covers the overlap as often as the
// body does, and the thin triangles have next to no area.
#include "geometry/cap_fill.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Interval_nt.h>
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

using Fast = CGAL::Exact_predicates_inexact_constructions_kernel;
using Exact = CGAL::Exact_predicates_exact_constructions_kernel;

struct FaceWinding {
  int winding = 0;
  bool known = false;
};

// The position of a vertex's point among the fill's points; a point that
// the triangulation made itself (a crossing, with exact constructions) has
// none.
struct PointIndex {
  int32_t index = -1;
};

// The constrained triangulation over kernel K, whose constraints meet as
// Intersections tells.
template <typename K, typename Intersections>
struct CapTriangulation {
  using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<PointIndex, K>;
  using FaceBase = CGAL::Constrained_triangulation_face_base_2<
      K, CGAL::Triangulation_face_base_with_info_2<FaceWinding, K>>;
  using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
  using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, Intersections>;
  using Type = CGAL::Constrained_triangulation_plus_2<Cdt>;
};

// The pieces meet only at points of the fill: no crossing is made.
using RoundedTriangulation =
    CapTriangulation<Fast, CGAL::No_constraint_intersection_requiring_constructions_tag>::Cdt;
// The segments as they are, each crossing made exactly.
using ExactTriangulation = CapTriangulation<Exact, CGAL::Exact_intersections_tag>::Type;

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

  // The index stored for key; or, when the key is new, Index, which is then
  // stored for it. The second value tells whether the key was new.
  // The index stored for key, -1 when there is none.
  int64_t Find(const Key& key) const {
    for (std::size_t k = Home(key); slots_[k].used; k = (k + 1) & mask_) {
      if (slots_[k].key == key) return slots_[k].index;
    }
    return -1;
  }

  std::pair<int64_t, bool> FindOrAdd(const Key& key, int64_t Index) {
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

// The points of the fill, each once by its bits.
class CapPoints {
 public:
  // The index of p, added when it is new.
  int32_t IndexOf(const CapPoint& p) { return IndexOf(KeyOf(p.b, p.c), p); }
  int32_t IndexOf(uint64_t key, const CapPoint& p) {
    const auto [index, added] = index_.FindOrAdd(key, static_cast<int64_t>(points_.size()));
    if (added) points_.push_back(p);
    return static_cast<int32_t>(index);
  }
  const std::vector<CapPoint>& Points() const { return points_; }
  const CapPoint& operator[](int32_t k) const { return points_[static_cast<std::size_t>(k)]; }

 private:
  KeyIndex<uint64_t> index_;
  std::vector<CapPoint> points_;
};

// A segment of the fill from its first point to its last, through the
// points on it in their order along it, Count times over.
struct CapPath {
  std::vector<int32_t> points;
  int count;
};

// The segments netted: per pair of points the net count of its segments
// from the first point to the second; a pair whose count is not 0 becomes a
// path in the direction of its count, in the order of the pairs' first
// appearance, and its points are numbered in the order of first appearance
// in those paths.
struct NetSegments {
  CapPoints points;
  std::vector<CapPath> paths;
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
        pairIndex.FindOrAdd(PointPair{lo, hi}, static_cast<int64_t>(counted.size()));
    if (added) counted.push_back({ka, kb, a, b, 0});
    Counted& c = counted[static_cast<std::size_t>(index)];
    c.count += c.from == ka ? 1 : -1;
  }
  NetSegments net;
  for (const Counted& c : counted) {
    if (c.count == 0) continue;
    const int32_t from = net.points.IndexOf(c.from, c.fromPoint);
    const int32_t to = net.points.IndexOf(c.to, c.toPoint);
    net.paths.push_back(c.count > 0 ? CapPath{{from, to}, c.count} : CapPath{{to, from}, -c.count});
  }
  return net;
}

Fast::Point_2 FastPoint(const CapPoint& p) {
  return {static_cast<double>(p.b), static_cast<double>(p.c)};
}

// Whether segments pq and rs cross at one point inside both, at an end of
// neither.
bool CrossProperly(const CapPoint& p, const CapPoint& q, const CapPoint& r, const CapPoint& s) {
  const Fast::Point_2 P = FastPoint(p), Q = FastPoint(q), R = FastPoint(r), S = FastPoint(s);
  const CGAL::Orientation r1 = CGAL::orientation(P, Q, R);
  const CGAL::Orientation s1 = CGAL::orientation(P, Q, S);
  if (r1 == CGAL::COLLINEAR || s1 == CGAL::COLLINEAR || r1 == s1) return false;
  const CGAL::Orientation p2 = CGAL::orientation(R, S, P);
  const CGAL::Orientation q2 = CGAL::orientation(R, S, Q);
  return p2 != CGAL::COLLINEAR && q2 != CGAL::COLLINEAR && p2 != q2;
}

// The single-precision number nearest to v, ties to even.
float NearestSingle(const Exact::FT& v) {
  float f = static_cast<float>(CGAL::to_double(v));
  // The double nearest to v may round to a neighbour of the single nearest
  // to v: step to the single whose rounding interval holds v.
  for (;;) {
    const float up = std::nextafter(f, std::numeric_limits<float>::infinity());
    const float down = std::nextafter(f, -std::numeric_limits<float>::infinity());
    const bool even = (std::bit_cast<uint32_t>(f) & 1u) == 0;
    if (std::isfinite(up)) {
      const Exact::FT mid(0.5 * (static_cast<double>(f) + static_cast<double>(up)));
      if (v > mid || (v == mid && !even)) {
        f = up;
        continue;
      }
    }
    if (std::isfinite(down)) {
      const Exact::FT mid(0.5 * (static_cast<double>(f) + static_cast<double>(down)));
      if (v < mid || (v == mid && !even)) {
        f = down;
        continue;
      }
    }
    return f;
  }
}

// The crossing of pq and rs, which cross properly, rounded to the nearest
// single-precision point. It lies between the segments' points, so it is
// finite. An interval computation settles nearly every crossing; the
// exact one the rest.
CapPoint CrossingPoint(const CapPoint& p, const CapPoint& q, const CapPoint& r, const CapPoint& s) {
  {
    using I = CGAL::Interval_nt<false>;
    double xs[2], ys[2];
    {
      CGAL::Protect_FPU_rounding<true> rounding;
      const I px(p.b), py(p.c), rx(r.b), ry(r.c);
      const I ux = I(q.b) - px, uy = I(q.c) - py;
      const I vx = I(s.b) - rx, vy = I(s.c) - ry;
      const I t = ((rx - px) * vy - (ry - py) * vx) / (ux * vy - uy * vx);
      const I x = px + t * ux, y = py + t * uy;
      xs[0] = x.inf(), xs[1] = x.sup(), ys[0] = y.inf(), ys[1] = y.sup();
    }
    const float x0 = static_cast<float>(xs[0]), x1 = static_cast<float>(xs[1]);
    const float y0 = static_cast<float>(ys[0]), y1 = static_cast<float>(ys[1]);
    if (std::isfinite(x0) && x0 == x1 && std::isfinite(y0) && y0 == y1) return {x0, y0};
  }
  // An exact number is made from a double: CGAL's lazy number takes a float
  // for its approximation alone.
  using FT = Exact::FT;
  auto exact = [](float v) { return FT(static_cast<double>(v)); };
  const FT px = exact(p.b), py = exact(p.c), rx = exact(r.b), ry = exact(r.c);
  const FT ux = exact(q.b) - px, uy = exact(q.c) - py;
  const FT vx = exact(s.b) - rx, vy = exact(s.c) - ry;
  const FT t = ((rx - px) * vy - (ry - py) * vx) / (ux * vy - uy * vx);
  return {NearestSingle(px + t * ux), NearestSingle(py + t * uy)};
}

// A grid of cells over the points, each listing the paths that may pass
// through it: the paths of a cell are a superset of those that do, and of
// those that pass through the pixel of a point in it (PixelOf). About
// Items cells, none narrower than two pixels of the largest coordinate.
class PathCells {
 public:
  PathCells(const NetSegments& net, std::size_t Items) {
    const std::vector<CapPoint>& pts = net.points.Points();
    lo_[0] = hi_[0] = pts[0].b;
    lo_[1] = hi_[1] = pts[0].c;
    for (const CapPoint& p : pts) {
      lo_[0] = std::min<double>(lo_[0], p.b), hi_[0] = std::max<double>(hi_[0], p.b);
      lo_[1] = std::min<double>(lo_[1], p.c), hi_[1] = std::max<double>(hi_[1], p.c);
    }
    // The widest pixel is that of the largest coordinate: the gap from it to
    // the next single-precision number further from zero (or the gap below
    // the largest finite number).
    const float largest = static_cast<float>(std::max({-lo_[0], hi_[0], -lo_[1], hi_[1]}));
    const float next = std::nextafter(largest, std::numeric_limits<float>::infinity());
    const double pixel = std::isfinite(next)
                             ? static_cast<double>(next) - largest
                             : largest - static_cast<double>(std::nextafter(largest, 0.0f));
    const double widest = std::max(hi_[0] - lo_[0], hi_[1] - lo_[1]);
    const double most = std::max(1.0, std::floor(widest / (4.0 * pixel)));
    n_ = static_cast<int32_t>(
        std::clamp(std::ceil(std::sqrt(static_cast<double>(Items))), 1.0, std::min(1024.0, most)));
    for (int a = 0; a < 2; ++a) {
      size_[a] = (hi_[a] - lo_[a]) / n_;
      if (!(size_[a] > 0.0)) size_[a] = 1.0;
    }
    std::vector<std::pair<int32_t, int32_t>> entries;  // (cell, path)
    for (std::size_t k = 0; k < net.paths.size(); ++k) {
      const CapPath& path = net.paths[k];
      AddCells(net.points[path.points.front()], net.points[path.points.back()],
               static_cast<int32_t>(k), entries);
    }
    // The entries by cell, each cell's paths in their order (a counting sort).
    first_.assign(static_cast<std::size_t>(n_) * n_ + 1, 0);
    for (const auto& [cell, path] : entries) ++first_[static_cast<std::size_t>(cell) + 1];
    for (std::size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
    std::vector<std::size_t> slot(first_.begin(), first_.end() - 1);
    paths_.resize(entries.size());
    for (const auto& [cell, path] : entries) paths_[slot[static_cast<std::size_t>(cell)]++] = path;
  }

  int32_t Cells() const { return n_ * n_; }
  int32_t CellOf(const CapPoint& p) const { return Cell(1, p.c) * n_ + Cell(0, p.b); }
  // The paths listed in cell c.
  std::span<const int32_t> Paths(int32_t c) const {
    return {paths_.data() + first_[static_cast<std::size_t>(c)],
            paths_.data() + first_[static_cast<std::size_t>(c) + 1]};
  }

 private:
  int32_t Cell(int a, double v) const {
    const double k = std::floor((v - lo_[a]) / size_[a]);
    return static_cast<int32_t>(std::clamp(k, 0.0, static_cast<double>(n_ - 1)));
  }

  // The cells of segment pq, column by column: the rows its line takes
  // within the column, one more on every side, so that no rounding of
  // these doubles can leave out a cell the segment passes through.
  void AddCells(const CapPoint& p, const CapPoint& q, int32_t path,
                std::vector<std::pair<int32_t, int32_t>>& entries) const {
    const double x0 = std::min<double>(p.b, q.b), x1 = std::max<double>(p.b, q.b);
    const int32_t c0 = std::max(Cell(0, x0) - 1, 0), c1 = std::min(Cell(0, x1) + 1, n_ - 1);
    for (int32_t col = c0; col <= c1; ++col) {
      double ya, yb;
      if (p.b == q.b) {
        ya = p.c, yb = q.c;
      } else {
        // The line at the column's sides, by its parameter in [0, 1].
        const double dx = static_cast<double>(q.b) - p.b, dy = static_cast<double>(q.c) - p.c;
        const double ta = (std::clamp(lo_[0] + col * size_[0], x0, x1) - p.b) / dx;
        const double tb = (std::clamp(lo_[0] + (col + 1) * size_[0], x0, x1) - p.b) / dx;
        ya = p.c + ta * dy;
        yb = p.c + tb * dy;
      }
      const int32_t r0 = std::max(Cell(1, std::min(ya, yb)) - 1, 0);
      const int32_t r1 = std::min(Cell(1, std::max(ya, yb)) + 1, n_ - 1);
      for (int32_t row = r0; row <= r1; ++row) entries.emplace_back(row * n_ + col, path);
    }
  }

  double lo_[2], hi_[2], size_[2];
  int32_t n_ = 1;
  std::vector<int32_t> first_;
  std::vector<int32_t> paths_;
};

// The box of the points that round to p, the pixel of p: from halfway to
// the next single-precision number below to halfway to the next above, on
// each axis (each half-way point a double, exactly).
struct Pixel {
  double lo[2];
  double hi[2];
};

Pixel PixelOf(const CapPoint& p) {
  Pixel box;
  const float v[2] = {p.b, p.c};
  for (int a = 0; a < 2; ++a) {
    const float below = std::nextafter(v[a], -std::numeric_limits<float>::infinity());
    const float above = std::nextafter(v[a], std::numeric_limits<float>::infinity());
    box.lo[a] = std::isfinite(below) ? 0.5 * (static_cast<double>(below) + v[a]) : v[a];
    box.hi[a] = std::isfinite(above) ? 0.5 * (static_cast<double>(above) + v[a]) : v[a];
  }
  return box;
}

// Whether segment pq meets the closed box: their boxes overlap and the box's
// corners are not all on one side of the line (exact predicates).
bool MeetsPixel(const CapPoint& p, const CapPoint& q, const Pixel& box) {
  if (std::max<double>(p.b, q.b) < box.lo[0] || std::min<double>(p.b, q.b) > box.hi[0] ||
      std::max<double>(p.c, q.c) < box.lo[1] || std::min<double>(p.c, q.c) > box.hi[1]) {
    return false;
  }
  const Fast::Point_2 P = FastPoint(p), Q = FastPoint(q);
  bool left = false, right = false;
  for (const double x : {box.lo[0], box.hi[0]}) {
    for (const double y : {box.lo[1], box.hi[1]}) {
      const CGAL::Orientation o = CGAL::orientation(P, Q, Fast::Point_2(x, y));
      if (o == CGAL::COLLINEAR) return true;
      (o == CGAL::LEFT_TURN ? left : right) = true;
    }
  }
  return left && right;
}

// Snap rounding on the single-precision grid. Each crossing of two segments
// becomes a point of its own, the exact crossing rounded to single precision;
// then every segment runs as a path through the points whose pixels it
// passes through, in their order along it: its own crossings, and the points
// it passes within half a unit of the last place. So rounded, the paths meet
// only in their points, which the triangulation can take as they are.
// Where nothing crosses, the paths stay as they are. The order along a
// segment from p to q: a point's x the further the more it lies towards q.x,
// then its y likewise (the segment is monotone in both, and the pixels it
// passes through are cells of one grid).
void SnapRound(NetSegments& net) {
  const std::size_t inputs = net.points.Points().size();
  {
    const PathCells cells(net, net.paths.size());
    KeyIndex<uint64_t> found;  // the pairs of paths whose crossing is taken
    for (int32_t c = 0; c < cells.Cells(); ++c) {
      const std::span<const int32_t> here = cells.Paths(c);
      for (std::size_t i = 0; i < here.size(); ++i) {
        const CapPath& a = net.paths[static_cast<std::size_t>(here[i])];
        const CapPoint p = net.points[a.points.front()], q = net.points[a.points.back()];
        for (std::size_t j = i + 1; j < here.size(); ++j) {
          const CapPath& b = net.paths[static_cast<std::size_t>(here[j])];
          const CapPoint r = net.points[b.points.front()], s = net.points[b.points.back()];
          if (std::max(p.b, q.b) < std::min(r.b, s.b) || std::max(r.b, s.b) < std::min(p.b, q.b) ||
              std::max(p.c, q.c) < std::min(r.c, s.c) || std::max(r.c, s.c) < std::min(p.c, q.c) ||
              !CrossProperly(p, q, r, s)) {
            continue;
          }
          const auto [lo, hi] = std::minmax(here[i], here[j]);
          if (!found.FindOrAdd((static_cast<uint64_t>(lo) << 32) | static_cast<uint32_t>(hi), 0)
                   .second) {
            continue;
          }
          (void)net.points.IndexOf(CrossingPoint(p, q, r, s));
        }
      }
    }
  }
  const std::size_t points = net.points.Points().size();
  if (points == inputs) return;
  // Every point's pixel, against the segments that may pass through it.
  const PathCells cells(net, std::max(net.paths.size(), points));
  std::vector<std::vector<int32_t>> on(net.paths.size());
  for (std::size_t k = 0; k < points; ++k) {
    const CapPoint& h = net.points[static_cast<int32_t>(k)];
    const Pixel box = PixelOf(h);
    for (const int32_t path : cells.Paths(cells.CellOf(h))) {
      const CapPath& seg = net.paths[static_cast<std::size_t>(path)];
      const int32_t x = static_cast<int32_t>(k);
      if (x == seg.points.front() || x == seg.points.back()) continue;
      if (MeetsPixel(net.points[seg.points.front()], net.points[seg.points.back()], box)) {
        on[static_cast<std::size_t>(path)].push_back(x);
      }
    }
  }
  for (std::size_t k = 0; k < net.paths.size(); ++k) {
    std::vector<int32_t>& inner = on[k];
    if (inner.empty()) continue;
    CapPath& path = net.paths[k];
    const int32_t from = path.points.front(), to = path.points.back();
    const CapPoint p = net.points[from], q = net.points[to];
    const float sx = q.b > p.b ? 1.0f : -1.0f, sy = q.c > p.c ? 1.0f : -1.0f;
    std::sort(inner.begin(), inner.end(), [&](int32_t u, int32_t v) {
      const CapPoint& U = net.points[u];
      const CapPoint& V = net.points[v];
      if (U.b != V.b) return sx * U.b < sx * V.b;
      return sy * U.c < sy * V.c;
    });
    path.points.assign(1, from);
    path.points.insert(path.points.end(), inner.begin(), inner.end());
    path.points.push_back(to);
  }
}

// Every face's winding number, walking from the infinite faces (winding 0):
// across the edge of f opposite corner i, the winding drops by
// NetAlong(f, i), the net count of the segments along that edge from its
// first to its second end in f's own turn (f lies to its left).
template <typename Tri, typename NetAlongFn>
void SetWindings(Tri& t, NetAlongFn&& NetAlong) {
  std::vector<typename Tri::Face_handle> todo;
  for (auto f : t.all_face_handles()) f->info() = {};
  auto outside = t.incident_faces(t.infinite_vertex()), done = outside;
  do {
    outside->info() = {0, true};
    todo.push_back(outside);
  } while (++outside != done);
  while (!todo.empty()) {
    const auto f = todo.back();
    todo.pop_back();
    for (int i = 0; i < 3; ++i) {
      const auto n = f->neighbor(i);
      if (n->info().known) continue;
      const int jump = f->is_constrained(i) ? NetAlong(f, i) : 0;
      n->info() = {f->info().winding - jump, true};
      todo.push_back(n);
    }
  }
}

// The points in Hilbert order, each inserted next to the one before;
// returns the vertex of each point.
template <typename Tri>
std::vector<typename Tri::Vertex_handle> InsertPoints(Tri& t, const std::vector<CapPoint>& points) {
  using Point = typename Tri::Point;
  std::vector<std::pair<Point, int32_t>> order;
  order.reserve(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    order.emplace_back(Point(static_cast<double>(points[k].b), static_cast<double>(points[k].c)),
                       static_cast<int32_t>(k));
  }
  using SortTraits = CGAL::Spatial_sort_traits_adapter_2<
      typename Tri::Geom_traits, CGAL::First_of_pair_property_map<std::pair<Point, int32_t>>>;
  CGAL::hilbert_sort(order.begin(), order.end(), SortTraits());
  std::vector<typename Tri::Vertex_handle> vertexOf(points.size());
  typename Tri::Face_handle hint;
  for (const auto& [p, k] : order) {
    const auto v = t.insert(p, hint);
    v->info().index = k;
    vertexOf[static_cast<std::size_t>(k)] = v;
    hint = v->face();
  }
  return vertexOf;
}

// Emits the cap of a triangulation with windings: each face as often as its
// winding, turned against the segments, then over every path the fan from
// its first vertex (Along[k]: path k's vertices in the triangulation), which
// has the pieces forward and the segment's reverse as its edges.
template <typename Tri>
void EmitCap(const Tri& t, const std::vector<CapPoint>& points,
             const std::vector<std::vector<typename Tri::Vertex_handle>>& Along,
             const std::vector<CapPath>& paths, std::vector<CapTriangle>& out) {
  using VertexHandle = typename Tri::Vertex_handle;
  auto pointOf = [&](VertexHandle v) {
    if (v->info().index >= 0) return points[static_cast<std::size_t>(v->info().index)];
    return CapPoint{static_cast<float>(CGAL::to_double(v->point().x())),
                    static_cast<float>(CGAL::to_double(v->point().y()))};
  };
  auto emit = [&](VertexHandle a, VertexHandle b, VertexHandle c, int times) {
    const CapTriangle tri{{pointOf(a), pointOf(b), pointOf(c)}};
    auto same = [](const CapPoint& p, const CapPoint& q) { return p.b == q.b && p.c == q.c; };
    if (same(tri.v[0], tri.v[1]) || same(tri.v[1], tri.v[2]) || same(tri.v[0], tri.v[2])) return;
    for (int k = 0; k < times; ++k) out.push_back(tri);
  };
  if (t.dimension() == 2) {
    for (auto f : t.finite_face_handles()) {
      const int w = f->info().winding;
      if (w > 0) {
        emit(f->vertex(0), f->vertex(2), f->vertex(1), w);
      } else if (w < 0) {
        emit(f->vertex(0), f->vertex(1), f->vertex(2), -w);
      }
    }
  }
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const std::vector<VertexHandle>& along = Along[k];
    for (std::size_t i = 1; i + 1 < along.size(); ++i) {
      emit(along[0], along[i], along[i + 1], paths[k].count);
    }
  }
}

// The cap of paths whose pieces meet only at their points: a plain
// constrained triangulation that refuses to make a point, and the net count
// of the pieces along each of its edges, found by walking every piece along
// the triangulation's vertices on it. Throws the triangulation's
// Intersection_of_constraints_exception where two pieces cross.
void FillRoundedPaths(const std::vector<CapPoint>& points, const std::vector<CapPath>& paths,
                      std::vector<CapTriangle>& out) {
  using Tri = RoundedTriangulation;
  using VertexHandle = Tri::Vertex_handle;
  Tri t;
  const std::vector<VertexHandle> vertexOf = InsertPoints(t, points);
  for (const CapPath& path : paths) {
    for (std::size_t i = 0; i + 1 < path.points.size(); ++i) {
      t.insert_constraint(vertexOf[static_cast<std::size_t>(path.points[i])],
                          vertexOf[static_cast<std::size_t>(path.points[i + 1])]);
    }
  }
  // Net counts per edge, by the points of its two ends, from the smaller.
  KeyIndex<uint64_t> edgeIndex;
  std::vector<int> netCount;
  auto edgeKey = [](VertexHandle u, VertexHandle v) {
    const auto [lo, hi] = std::minmax(u->info().index, v->info().index);
    return (static_cast<uint64_t>(lo) << 32) | static_cast<uint32_t>(hi);
  };
  std::vector<std::vector<VertexHandle>> along(paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const CapPath& path = paths[k];
    std::vector<VertexHandle>& chain = along[k];
    chain.push_back(vertexOf[static_cast<std::size_t>(path.points.front())]);
    for (std::size_t i = 0; i + 1 < path.points.size(); ++i) {
      const VertexHandle end = vertexOf[static_cast<std::size_t>(path.points[i + 1])];
      while (chain.back() != end) {
        VertexHandle next;
        Tri::Face_handle f;
        int j = 0;
        // The piece is a constrained edge or a run of them through the
        // vertices that lie on it.
        if (!t.includes_edge(chain.back(), end, next, f, j)) break;
        const VertexHandle from = chain.back();
        const auto [slot, added] =
            edgeIndex.FindOrAdd(edgeKey(from, next), static_cast<int64_t>(netCount.size()));
        if (added) netCount.push_back(0);
        netCount[static_cast<std::size_t>(slot)] +=
            from->info().index < next->info().index ? path.count : -path.count;
        chain.push_back(next);
      }
    }
  }
  SetWindings(t, [&](Tri::Face_handle f, int i) {
    const VertexHandle u = f->vertex(Tri::ccw(i));
    const VertexHandle v = f->vertex(Tri::cw(i));
    const int64_t slot = edgeIndex.Find(edgeKey(u, v));
    if (slot < 0) return 0;
    const int m = netCount[static_cast<std::size_t>(slot)];
    return u->info().index < v->info().index ? m : -m;
  });
  EmitCap(t, points, along, paths, out);
}

// The cap of the netted segments as they are, every crossing made exactly by
// the triangulation (its points have no index), with the net count along an
// edge read from the constraints through it.
void FillExactPaths(const std::vector<CapPoint>& points, const std::vector<CapPath>& paths,
                    std::vector<CapTriangle>& out) {
  using Tri = ExactTriangulation;
  using VertexHandle = Tri::Vertex_handle;
  using ConstraintId = Tri::Constraint_id;
  Tri t;
  const std::vector<VertexHandle> vertexOf = InsertPoints(t, points);
  std::vector<ConstraintId> ids;
  std::map<ConstraintId, int> count;
  for (const CapPath& path : paths) {
    const ConstraintId id =
        t.insert_constraint(vertexOf[static_cast<std::size_t>(path.points.front())],
                            vertexOf[static_cast<std::size_t>(path.points.back())]);
    ids.push_back(id);
    count[id] = path.count;
  }
  SetWindings(t, [&](Tri::Face_handle f, int i) {
    const VertexHandle u = f->vertex(Tri::ccw(i));
    const VertexHandle v = f->vertex(Tri::cw(i));
    int sum = 0;
    for (auto ctx = t.contexts_begin(u, v); ctx != t.contexts_end(u, v); ++ctx) {
      const int m = count.at(ctx->id());
      sum += *ctx->current() == u ? m : -m;
    }
    return sum;
  });
  std::vector<std::vector<VertexHandle>> along;
  for (const ConstraintId& id : ids) {
    along.emplace_back(t.vertices_in_constraint_begin(id), t.vertices_in_constraint_end(id));
  }
  EmitCap(t, points, along, paths, out);
}

// Whether every point lies on the line through the first two.
bool AllCollinear(const std::vector<CapPoint>& points) {
  if (points.size() < 3) return true;
  const Fast::Point_2 p = FastPoint(points[0]);
  const Fast::Point_2 q = FastPoint(points[1]);
  for (std::size_t k = 2; k < points.size(); ++k) {
    if (CGAL::orientation(p, q, FastPoint(points[k])) != CGAL::COLLINEAR) return false;
  }
  return true;
}

// The cap of segments on one line: no area anywhere, so only edges to cancel.
// The segments are walked as closed paths, and each path v0 -> v1 -> ... ->
// v0 gets the fan (v0, v[i+1], v[i]): its edges are the path's own edges
// reversed, the inner ones cancelling. Linear in the number of segments,
// however they overlap.
void FanClosedPaths(const NetSegments& net, std::vector<CapTriangle>& out) {
  struct Edge {
    int32_t to;
    int left;
  };
  const std::size_t n = net.points.Points().size();
  std::vector<Edge> edges;
  std::vector<std::vector<std::size_t>> leaving(n);
  for (const CapPath& p : net.paths) {
    leaving[static_cast<std::size_t>(p.points.front())].push_back(edges.size());
    edges.push_back({p.points.back(), p.count});
  }
  std::vector<std::size_t> next(n, 0);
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
  for (int32_t s = 0; s < static_cast<int32_t>(n); ++s) {
    for (int32_t v = take(s); v >= 0; v = take(s)) {
      path.assign(1, s);
      while (v != s && v >= 0) {
        path.push_back(v);
        v = take(v);
      }
      for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        // No corner repeats: a path meets its start only at its end, and no
        // segment has length zero.
        out.push_back(
            CapTriangle{{net.points[path[0]], net.points[path[i + 1]], net.points[path[i]]}});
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
  NetSegments net = NetOf(Segments);
  if (net.paths.empty()) return out;
  if (AllCollinear(net.points.Points())) {
    FanClosedPaths(net, out);
    return out;
  }
  std::vector<CapPath> segments = net.paths;
  const std::size_t netted = net.points.Points().size();
  SnapRound(net);
  try {
    FillRoundedPaths(net.points.Points(), net.paths, out);
  } catch (const RoundedTriangulation::Intersection_of_constraints_exception&) {
    // A rounded crossing fell across another segment: start over with the
    // segments as they are, every crossing made exactly.
    out.clear();
    const std::vector<CapPoint> points(
        net.points.Points().begin(),
        net.points.Points().begin() + static_cast<std::ptrdiff_t>(netted));
    FillExactPaths(points, segments, out);
  }
  return out;
}

}  // namespace orvane
