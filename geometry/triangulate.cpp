// Ear-clipping triangulation of the cap polygons that close a plane cut.
//
// Algorithm: every vertex carries an ear flag, true when the segment between
// its two neighbours is a diagonal (inside the cone at both ends and clear of
// every other edge of the ring). Each pass walks the ring from the current
// start to the first ear, emits (previous, tip, next), unlinks the tip, moves
// the start to one of the two neighbours (alternating with the parity of the
// passes still to come) and re-tests those two neighbours. The last three
// vertices form the final triangle.
//
// Numbers: the orientation tests run in single precision, every difference and
// product rounded to single, compared exactly, without tolerance. A left turn
// is convex, so the polygon must run counter-clockwise. Collinear points are
// never ears (Left is strict), and a diagonal that touches another edge, even
// at one point, is rejected.
//
// Edge index: the ring walk of ClearOfEdges makes each ear test linear and the
// whole clipping quadratic. TriangulatePolygon therefore asks a tree of edge
// boxes and a table of edges by direction and offset for the candidate edges,
// and runs the very same SegmentsMeet test on them only. The answer of
// ClearOfEdges is the same as the full walk (see EdgeIndex for why no
// blocking edge is missed), so the triangles are identical. Inputs outside
// the range of that argument (coordinates closer than 2^-63 yet distinct,
// huge or non-finite ones, repeated points, a broken ring, few vertices) use
// the full walk.
//
// Not guaranteed: no Delaunay or shape property. A polygon that is not simple,
// runs clockwise, or collapses in single precision yields fewer than N - 2
// triangles: the first pass that finds no ear ends the clipping (nothing has
// changed, so no later pass could find one), the final triangle follows, and
// the caller uses Count. A polygon without ears, all its points on one line
// say, so costs one walk round the ring, not one per pass.
#include "geometry/triangulate.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <unordered_set>

namespace orvane {

namespace {

// The two products of the orientation test, each step rounded to single.
inline void TurnProducts(const vertex& a, const vertex& b, const vertex& c, float& lhs,
                         float& rhs) {
  const float by = b.y - a.y;
  const float cx = c.x - a.x;
  const float cy = c.y - a.y;
  const float bx = b.x - a.x;
  lhs = by * cx;
  rhs = cy * bx;
}

}  // namespace

bool Left(const vertex& a, const vertex& b, const vertex& c) {
  float lhs, rhs;
  TurnProducts(a, b, c, lhs, rhs);
  return lhs < rhs;
}

bool LeftOn(const vertex& a, const vertex& b, const vertex& c) {
  float lhs, rhs;
  TurnProducts(a, b, c, lhs, rhs);
  return lhs <= rhs;
}

bool Collinear(const vertex& a, const vertex& b, const vertex& c) {
  float lhs, rhs;
  TurnProducts(a, b, c, lhs, rhs);
  return lhs == rhs;
}

bool OnSegment(const vertex& a, const vertex& b, const vertex& c) {
  if (!Collinear(a, b, c)) return false;
  if (a.x != b.x) return (a.x <= c.x && c.x <= b.x) || (a.x >= c.x && c.x >= b.x);
  return (a.y <= c.y && c.y <= b.y) || (a.y >= c.y && c.y >= b.y);
}

bool SegmentsCross(const vertex& a, const vertex& b, const vertex& c, const vertex& d) {
  if (Collinear(a, b, c) || Collinear(a, b, d) || Collinear(c, d, a) || Collinear(c, d, b)) {
    return false;
  }
  return (Left(a, b, c) != Left(a, b, d)) && (Left(c, d, a) != Left(c, d, b));
}

bool SegmentsMeet(const vertex& a, const vertex& b, const vertex& c, const vertex& d) {
  return SegmentsCross(a, b, c, d) || OnSegment(a, b, c) || OnSegment(a, b, d) ||
         OnSegment(c, d, a) || OnSegment(c, d, b);
}

namespace {

// The edge (c, c.next) blocks the segment a-b: it shares no endpoint index with
// a or b and meets the segment.
inline bool EdgeBlocks(const arrayOfVertex& poly, int32_t a, int32_t b, int32_t c) {
  const int32_t d = poly[c].next;
  const int32_t ia = poly[a].index;
  const int32_t ib = poly[b].index;
  if (poly[c].index == ia || poly[c].index == ib || poly[d].index == ia || poly[d].index == ib) {
    return false;
  }
  return SegmentsMeet(poly[a], poly[b], poly[c], poly[d]);
}

}  // namespace

bool ClearOfEdges(const arrayOfVertex& Poly, int32_t a, int32_t b, int32_t start) {
  int32_t c = start;
  do {
    if (EdgeBlocks(Poly, a, b, c)) return false;
    c = Poly[c].next;
  } while (c != start);
  return true;
}

bool InCone(const arrayOfVertex& Poly, int32_t a, int32_t b) {
  const vertex& va = Poly[a];
  const vertex& vb = Poly[b];
  const vertex& a0 = Poly[va.prev];
  const vertex& a1 = Poly[va.next];
  if (LeftOn(va, a1, a0)) return Left(va, vb, a0) && Left(vb, va, a1);
  return !(LeftOn(va, vb, a1) && LeftOn(vb, va, a0));
}

int32_t StartVertex(const arrayOfVertex& Poly, int32_t LastIndex) {
  double minX = Poly[0].x, maxX = Poly[0].x, minY = Poly[0].y, maxY = Poly[0].y;
  for (int32_t v = LastIndex; v >= 0; --v) {
    minX = std::min(minX, static_cast<double>(Poly[v].x));
    maxX = std::max(maxX, static_cast<double>(Poly[v].x));
    minY = std::min(minY, static_cast<double>(Poly[v].y));
    maxY = std::max(maxY, static_cast<double>(Poly[v].y));
  }
  const bool byX = (maxY - minY) < (maxX - minX);
  int32_t best = 0;
  for (int32_t v = LastIndex; v >= 0; --v) {
    if (byX ? Poly[v].x < Poly[best].x : Poly[v].y < Poly[best].y) best = v;
  }
  return best;
}

namespace {

// The largest float not above v, and the smallest float not below v.
float FloatAtMost(double v) {
  float f = static_cast<float>(v);
  if (f > v) f = std::nextafter(f, -INFINITY);
  return f;
}

float FloatAtLeast(double v) {
  float f = static_cast<float>(v);
  if (f < v) f = std::nextafter(f, INFINITY);
  return f;
}

// Candidate edges for ClearOfEdges, kept up to date while ears are clipped.
//
// Why no blocking edge is missed. Let D be the larger side of the polygon's
// bounding box and e = 2^-24. Each product of an orientation test carries a
// relative error below 3.0000002 e (two rounded differences, one rounded
// product; the guards below keep every nonzero difference of coordinates
// between 2^-63 and 2^41, so no product underflows or overflows). A test of
// point p against the line a-b can therefore only come out wrong, or
// collinear, when p lies within 3.0000002 e |p - a| <= w = 8 e D of that line.
// Let m = D / 1024. From this:
//  - OnSegment(a, b, c) needs c within about 6 e D of the segment a-b, and
//    OnSegment(c, d, a) needs a within that distance of the segment c-d; a
//    true crossing needs the segments to meet. All three put the box of the
//    edge c-d within m of the segment a-b, and the box tree returns every
//    such edge.
//  - Otherwise every point of c-d is farther than m from every point of a-b,
//    and a crossing can only be reported when one of the four side tests is
//    within w of its line. Working through the three ways this can happen
//    (an end of c-d near the line a-b, an end of a-b near the line c-d, or
//    both) shows that the two lines then meet at an angle whose sine is below
//    2 w / m = 16384 e. The direction table returns every edge within twice
//    that angle of a-b's direction, and of those only the edges that lie
//    nearly on one line with a-b: one of the two ways needs an end of c-d
//    within w of the line a-b, the other an end of a-b within w of the line
//    c-d. Measured across the direction phi of a bucket, a point within w of a
//    line whose direction is within A of phi lies within w + A L of that
//    line's points across phi, where L bounds the distance of the two points
//    (the box's diagonal). So the offsets across phi of c-d and of a-b come
//    within d = w + A L of each other, A being the largest angle between phi
//    and a-b's direction in a bucket taken (the spread plus half a bucket;
//    the edges of the bucket lie within half a bucket of phi). Each bucket
//    keeps its edges in cells of that offset, and a query takes the cells
//    within d of a-b's offsets. Edges parallel to an axis are kept apart, by
//    line: a query whose buckets take their direction takes the lines that
//    a-b reaches across them and, on each, only the edges near the point where
//    a-b's line crosses it (see AxisBoxMayBlock and LinesBlock for why no
//    other edge of such a line can meet a-b).
// The box tree is a complete binary tree over the ring positions, leaf c
// holding the box of the current edge (c, c.next); neighbouring edges share
// subtrees, so the boxes stay tight along the boundary. Clipping empties the
// tip's leaf and refits the previous vertex's leaf and their ancestors. In the
// direction table, entries are registered by start vertex; when clipping
// replaces a vertex's edge its old entry goes stale (its version no longer
// matches) and is dropped when next met.
class EdgeIndex {
 public:
  bool Build(const arrayOfVertex& poly, int32_t n) {
    if (n < kMinVertices) return false;
    if (!RingIsWhole(poly, n)) return false;
    for (int32_t v = 0; v < n; ++v) {
      if (!InRange(poly[v].x) || !InRange(poly[v].y)) return false;
    }
    if (!GapsAreWide(poly, n, &vertex::x) || !GapsAreWide(poly, n, &vertex::y)) return false;
    std::unordered_set<uint64_t> seen;
    seen.reserve(static_cast<std::size_t>(n) * 2);
    double minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    double largest = 0.0;
    for (int32_t v = 0; v < n; ++v) {
      const float x = poly[v].x;
      const float y = poly[v].y;
      const uint64_t key = (static_cast<uint64_t>(std::bit_cast<uint32_t>(x + 0.0f)) << 32) |
                           std::bit_cast<uint32_t>(y + 0.0f);
      if (!seen.insert(key).second) return false;
      minX = std::min(minX, static_cast<double>(x));
      maxX = std::max(maxX, static_cast<double>(x));
      minY = std::min(minY, static_cast<double>(y));
      maxY = std::max(maxY, static_cast<double>(y));
      largest =
          std::max({largest, std::fabs(static_cast<double>(x)), std::fabs(static_cast<double>(y))});
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    const double extent = std::max(width, height);
    if (!(extent > 0.0)) return false;
    margin_ = extent / 1024.0;
    tolerance_ = 1e-9 * (extent + largest);
    centreX_ = 0.5 * (minX + maxX);
    centreY_ = 0.5 * (minY + maxY);
    const double diagonal = std::sqrt(width * width + height * height);
    // w = 8 e D, A = the spread plus half a bucket, L = the diagonal.
    offLine_ = 8.0 * 0x1p-24 * extent;
    nearLine_ = offLine_ + (kAngleSpread + kPi / (2 * kDirectionBuckets)) * diagonal + tolerance_;
    // A small polygon keeps every edge in the direction buckets whole, and its
    // tree takes no notice of edges along one line: the finer index would
    // cost more than it saves. Otherwise cells of about d, yet few enough that
    // a cell of a bucket holds some edges on average.
    fine_ = n >= kFineIndexVertices;
    cells_ = fine_ ? static_cast<int32_t>(std::clamp(std::min(diagonal / nearLine_, n / 64.0), 1.0,
                                                     double(kMaxOffsetCells)))
                   : 1;
    cellSize_ = diagonal / cells_;
    offsetStart_ = -0.5 * diagonal;

    leaves_ = 1;
    while (leaves_ < n) leaves_ *= 2;
    boxes_.assign(static_cast<std::size_t>(2 * leaves_), Box{});
    byDirection_.assign(static_cast<std::size_t>(kDirectionBuckets) * cells_, {});
    lines_[0].Clear();
    lines_[1].Clear();
    onLine_.assign(static_cast<std::size_t>(n), LineSlot{});
    alive_.assign(static_cast<std::size_t>(n), 1);
    version_.assign(static_cast<std::size_t>(n), 0);
    stamp_.assign(static_cast<std::size_t>(n), 0);
    query_ = 0;
    for (int32_t c = 0; c < n; ++c) {
      boxes_[leaves_ + c] = EdgeBox(poly, c);
      Register(poly, c);
    }
    for (int32_t j = leaves_ - 1; j >= 1; --j) boxes_[j] = Union(boxes_[2 * j], boxes_[2 * j + 1]);
    return true;
  }

  // The edge of c is now (c, c.next).
  void Update(const arrayOfVertex& poly, int32_t c) {
    SetLeaf(c, EdgeBox(poly, c));
    Register(poly, c);
  }

  void Remove(int32_t v) {
    alive_[v] = 0;
    SetLeaf(v, Box{});
    if (fine_) Unregister(v);
  }

  // Same answer as ClearOfEdges(poly, a, b, start) for any start on the ring.
  bool Clear(const arrayOfVertex& poly, int32_t a, int32_t b) {
    ++query_;
    const vertex& va = poly[a];
    const vertex& vb = poly[b];
    const double ax = va.x, ay = va.y, bx = vb.x, by = vb.y;
    int32_t stack[64];
    int32_t depth = 0;
    stack[depth++] = 1;
    while (depth > 0) {
      const int32_t j = stack[--depth];
      if (!BoxNearSegment(boxes_[j], ax, ay, bx, by)) continue;
      if (fine_ && !AxisBoxMayBlock(boxes_[j], ax, ay, bx, by)) continue;
      if (j >= leaves_) {
        if (Blocks(poly, a, b, j - leaves_)) return false;
      } else {
        stack[depth++] = 2 * j + 1;
        stack[depth++] = 2 * j;
      }
    }
    const double theta = Direction(va, vb);
    const int32_t first =
        static_cast<int32_t>(std::floor((theta - kAngleSpread) / kPi * kDirectionBuckets));
    const int32_t last =
        static_cast<int32_t>(std::floor((theta + kAngleSpread) / kPi * kDirectionBuckets));
    for (int32_t k = first; k <= last; ++k) {
      const int32_t bucket = ((k % kDirectionBuckets) + kDirectionBuckets) % kDirectionBuckets;
      if (fine_ && bucket == kVerticalBucket && LinesBlock(poly, a, b, 0)) return false;
      if (fine_ && bucket == kHorizontalBucket && LinesBlock(poly, a, b, 1)) return false;
      if (!fine_) {
        if (ScanBucket(poly, a, b, byDirection_[Key(bucket, 0)])) return false;
        continue;
      }
      const double oa = Offset(bucket, va);
      const double ob = Offset(bucket, vb);
      const int32_t from = Cell(std::min(oa, ob) - nearLine_);
      const int32_t to = Cell(std::max(oa, ob) + nearLine_);
      for (int32_t cell = from; cell <= to; ++cell) {
        if (ScanBucket(poly, a, b, byDirection_[Key(bucket, cell)])) return false;
      }
    }
    return true;
  }

 private:
  struct Entry {
    int32_t vertex;
    uint32_t version;
  };

  static constexpr int32_t kMinVertices = 48;
  static constexpr int32_t kDirectionBuckets = 1024;
  static constexpr int32_t kMaxOffsetCells = 256;
  // Polygons from this size on take the offset cells and the line tables.
  static constexpr int32_t kFineIndexVertices = 256;
  // The buckets of edges parallel to the y axis and to the x axis.
  static constexpr int32_t kVerticalBucket = kDirectionBuckets / 2;
  static constexpr int32_t kHorizontalBucket = 0;
  static constexpr double kPi = std::numbers::pi;
  // Twice the bound 16384 e on the sine of the angle, plus room for atan2.
  static constexpr double kAngleSpread = 2.0 * 16384.0 / 16777216.0 + 1e-9;

  // Finite coordinates of at most 2^40: differences stay below 2^41 and no
  // product overflows.
  static bool InRange(float v) { return std::isfinite(v) && std::fabs(v) <= 0x1p40f; }

  // Distinct values of one coordinate differ by at least 2^-63, so a product
  // of two nonzero differences is at least 2^-126 and never underflows.
  static bool GapsAreWide(const arrayOfVertex& poly, int32_t n, float vertex::*field) {
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int32_t v = 0; v < n; ++v) values[v] = poly[v].*field;
    std::sort(values.begin(), values.end());
    for (std::size_t k = 1; k < values.size(); ++k) {
      const double gap = static_cast<double>(values[k]) - values[k - 1];
      if (gap != 0.0 && gap < 0x1p-63) return false;
    }
    return true;
  }

  static bool RingIsWhole(const arrayOfVertex& poly, int32_t n) {
    int32_t v = 0;
    for (int32_t steps = 0; steps < n; ++steps) {
      const int32_t next = poly[v].next;
      if (next < 0 || next >= n || poly[next].prev != v) return false;
      v = next;
      if (v == 0 && steps + 1 < n) return false;
    }
    return v == 0;
  }

  // Direction of a-b modulo a half-turn, in [0, pi).
  static double Direction(const vertex& a, const vertex& b) {
    double t = std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x);
    if (t < 0.0) t += kPi;
    if (t >= kPi) t -= kPi;
    return t;
  }

  int32_t Bucket(double theta) const {
    const int32_t k = static_cast<int32_t>(std::floor(theta / kPi * kDirectionBuckets));
    return std::clamp(k, 0, kDirectionBuckets - 1);
  }

  // An empty box has its low corner above its high corner.
  struct Box {
    double x0 = 1.0, y0 = 1.0, x1 = -1.0, y1 = -1.0;
  };

  static Box Union(const Box& p, const Box& q) {
    if (p.x0 > p.x1) return q;
    if (q.x0 > q.x1) return p;
    return {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)};
  }

  static Box EdgeBox(const arrayOfVertex& poly, int32_t c) {
    const vertex& p = poly[c];
    const vertex& q = poly[p.next];
    return {std::min<double>(p.x, q.x), std::min<double>(p.y, q.y), std::max<double>(p.x, q.x),
            std::max<double>(p.y, q.y)};
  }

  void SetLeaf(int32_t c, const Box& box) {
    int32_t j = leaves_ + c;
    boxes_[j] = box;
    for (j /= 2; j >= 1; j /= 2) boxes_[j] = Union(boxes_[2 * j], boxes_[2 * j + 1]);
  }

  // The edges on lines parallel to one axis (kind 0: x = line, kind 1: y =
  // line), by line and by their low end along it.
  class AxisLines {
   public:
    void Clear() {
      lines_.clear();
      longest_ = 0.0;
    }
    void Insert(float line, float lo, float hi, int32_t c) {
      lines_[line].insert({lo, c});
      longest_ = std::max(longest_, static_cast<double>(hi) - lo);
    }
    void Erase(float line, float lo, int32_t c) {
      const auto it = lines_.find(line);
      it->second.erase({lo, c});
      if (it->second.empty()) lines_.erase(it);
    }
    // Calls Visit(c) for the edges on lines from lineLo to lineHi whose low
    // end lies within the longest edge below Window(line)'s interval, until
    // it returns true; the caller tests them.
    template <typename Window, typename Visit>
    bool Any(float lineLo, float lineHi, Window&& window, Visit&& visit) const {
      for (auto it = lines_.lower_bound(lineLo); it != lines_.end() && it->first <= lineHi; ++it) {
        double lo, hi;
        if (!window(static_cast<double>(it->first), lo, hi)) continue;
        const auto& edges = it->second;
        // No edge that starts below this reaches lo.
        auto e = edges.lower_bound({FloatAtMost(lo - longest_), INT32_MIN});
        for (; e != edges.end() && e->first <= hi; ++e) {
          if (visit(e->second)) return true;
        }
      }
      return false;
    }

   private:
    std::map<float, std::set<std::pair<float, int32_t>>> lines_;
    double longest_ = 0.0;
  };

  // Where a vertex's edge is kept in a line table; kind -1 for none.
  struct LineSlot {
    int8_t kind = -1;
    float line = 0.0f;
    float lo = 0.0f;
  };

  void Unregister(int32_t c) {
    LineSlot& slot = onLine_[c];
    if (slot.kind < 0) return;
    lines_[slot.kind].Erase(slot.line, slot.lo, c);
    slot = LineSlot{};
  }

  // The edges of the line table of kind that may meet a-b, each tested: on
  // the lines that a-b reaches across them, the edges that reach into the
  // line's window (LineWindow). An edge on x = X needs X within a-b's range
  // of x (see AxisBoxMayBlock). On y = Y, OnSegment(a, b, c) tests the range
  // of x when a.x != b.x, so c may lie beyond a-b's range of y by as much as
  // a point within w of the line a-b can: w |ab| / |b.x - a.x|. Both tables
  // take that margin.
  bool LinesBlock(const arrayOfVertex& poly, int32_t a, int32_t b, int kind) {
    const vertex& va = poly[a];
    const vertex& vb = poly[b];
    const double au = kind == 0 ? va.x : va.y, av = kind == 0 ? va.y : va.x;
    const double bu = kind == 0 ? vb.x : vb.y, bv = kind == 0 ? vb.y : vb.x;
    double beyond = 0.0;
    if (av != bv) {
      const double du = bu - au, dv = bv - av;
      beyond = offLine_ * std::sqrt(du * du + dv * dv) / std::fabs(dv) + tolerance_;
    }
    // Float bounds that hold the range with its margin.
    const float first = FloatAtMost(std::min(au, bu) - beyond);
    const float last = FloatAtLeast(std::max(au, bu) + beyond);
    auto window = [&](double line, double& lo, double& hi) {
      return LineWindow(line, au, av, bu, bv, lo, hi);
    };
    return lines_[kind].Any(first, last, window, [&](int32_t c) { return Blocks(poly, a, b, c); });
  }

  // Sine and cosine of each bucket's middle direction, made once.
  struct BucketDirections {
    double sin[kDirectionBuckets];
    double cos[kDirectionBuckets];
    BucketDirections() {
      for (int32_t k = 0; k < kDirectionBuckets; ++k) {
        const double phi = (k + 0.5) * kPi / kDirectionBuckets;
        sin[k] = std::sin(phi);
        cos[k] = std::cos(phi);
      }
    }
  };

  static const BucketDirections& Directions() {
    static const BucketDirections directions;
    return directions;
  }

  // The offset of point p across the direction of the bucket, from the centre.
  double Offset(int32_t bucket, const vertex& p) const {
    return directions_.cos[bucket] * (static_cast<double>(p.y) - centreY_) -
           directions_.sin[bucket] * (static_cast<double>(p.x) - centreX_);
  }

  // The cell of an offset; offsets beyond the ends fall in the end cells.
  int32_t Cell(double offset) const {
    const double k = std::floor((offset - offsetStart_) / cellSize_);
    if (!(k > 0.0)) return 0;
    return k >= cells_ - 1 ? cells_ - 1 : static_cast<int32_t>(k);
  }

  std::size_t Key(int32_t bucket, int32_t cell) const {
    return static_cast<std::size_t>(bucket) * static_cast<std::size_t>(cells_) +
           static_cast<std::size_t>(cell);
  }

  void Register(const arrayOfVertex& poly, int32_t c) {
    const vertex& p = poly[c];
    const vertex& q = poly[p.next];
    if (fine_) Unregister(c);
    // Edges parallel to an axis go to their line's table instead.
    if (fine_ && (p.x == q.x || p.y == q.y)) {
      const int kind = p.x == q.x ? 0 : 1;
      const float line = kind == 0 ? p.x : p.y;
      const float lo = kind == 0 ? std::min(p.y, q.y) : std::min(p.x, q.x);
      const float hi = kind == 0 ? std::max(p.y, q.y) : std::max(p.x, q.x);
      lines_[kind].Insert(line, lo, hi, c);
      onLine_[c] = LineSlot{static_cast<int8_t>(kind), line, lo};
      return;
    }
    const int32_t bucket = Bucket(Direction(p, q));
    const Entry entry{c, ++version_[c]};
    if (!fine_) {
      byDirection_[Key(bucket, 0)].push_back(entry);
      return;
    }
    const double op = Offset(bucket, p);
    const double oq = Offset(bucket, q);
    const int32_t to = Cell(std::max(op, oq));
    for (int32_t cell = Cell(std::min(op, oq)); cell <= to; ++cell) {
      byDirection_[Key(bucket, cell)].push_back(entry);
    }
  }

  // The box widened by the margin meets the segment a-b, or nearly so: the
  // tolerance only lets more boxes through.
  bool BoxNearSegment(const Box& box, double ax, double ay, double bx, double by) const {
    if (box.x0 > box.x1) return false;
    const double pad = margin_ + tolerance_;
    const double x0 = box.x0 - pad, y0 = box.y0 - pad, x1 = box.x1 + pad, y1 = box.y1 + pad;
    if (std::max(ax, bx) < x0 || std::min(ax, bx) > x1) return false;
    if (std::max(ay, by) < y0 || std::min(ay, by) > y1) return false;
    const double dx = bx - ax, dy = by - ay;
    const double tol = tolerance_ * (std::fabs(dx) + std::fabs(dy));
    const double f00 = dx * (y0 - ay) - dy * (x0 - ax);
    const double f01 = dx * (y1 - ay) - dy * (x0 - ax);
    const double f10 = dx * (y0 - ay) - dy * (x1 - ax);
    const double f11 = dx * (y1 - ay) - dy * (x1 - ax);
    if (f00 > tol && f01 > tol && f10 > tol && f11 > tol) return false;
    if (f00 < -tol && f01 < -tol && f10 < -tol && f11 < -tol) return false;
    return true;
  }

  bool Blocks(const arrayOfVertex& poly, int32_t a, int32_t b, int32_t c) {
    if (!alive_[c] || stamp_[c] == query_) return false;
    stamp_[c] = query_;
    return EdgeBlocks(poly, a, b, c);
  }

  // True when an edge of the bucket blocks a-b; drops stale entries on the way.
  bool ScanBucket(const arrayOfVertex& poly, int32_t a, int32_t b, std::vector<Entry>& list) {
    for (std::size_t i = 0; i < list.size();) {
      const Entry e = list[i];
      if (!alive_[e.vertex] || version_[e.vertex] != e.version) {
        list[i] = list.back();
        list.pop_back();
        continue;
      }
      ++i;
      if (Blocks(poly, a, b, e.vertex)) return true;
    }
    return false;
  }

  // Edges on one line parallel to an axis: along the dense straight sides that
  // earlier cuts leave in a cap, the box tree offers every edge of the side
  // to a diagonal that runs along it. For an edge c-d
  // with c.x = d.x = X the orientation tests against it are exact (one factor
  // of each product is 0, the other's sign is exact), so SegmentsMeet(a, b,
  // c, d) holds only when:
  //  - a.x = b.x: a.x = X and [c.y, d.y] meets [a.y, b.y] (the range tests of
  //    OnSegment; both other ways need a collinear test against x = X);
  //  - a.x != b.x: c or d lies within w of the line a-b (Collinear, or a
  //    Left test that comes out wrong), or c-d holds the point Y* where the
  //    line a-b crosses x = X (a true crossing, or a or b on c-d, whose
  //    OnSegment needs a.x = X or b.x = X, and then Y* is a.y or b.y). A
  //    point (X, y) within w of the line a-b has |y - Y*| <= w |ab| / |b.x -
  //    a.x|, so [c.y, d.y] meets Y* widened by that much.
  // Edges with c.y = d.y are the same with x and y exchanged. This holds for
  // every edge in a box that is flat in x (or y): all its edges lie on that
  // line. False when no edge of the box can meet a-b.
  bool AxisBoxMayBlock(const Box& box, double ax, double ay, double bx, double by) const {
    if (box.x0 == box.x1) return LineMayBlock(box.x0, box.y0, box.y1, ax, ay, bx, by);
    if (box.y0 == box.y1) return LineMayBlock(box.y0, box.x0, box.x1, ay, ax, by, bx);
    return true;
  }

  // Edges on the line u = U with v in [v0, v1], against the segment from
  // (au, av) to (bu, bv).
  bool LineMayBlock(double U, double v0, double v1, double au, double av, double bu,
                    double bv) const {
    double lo, hi;
    return LineWindow(U, au, av, bu, bv, lo, hi) && v1 >= lo && v0 <= hi;
  }

  // The interval [Lo, Hi] of v that an edge on the line u = U must reach into
  // to meet the segment from (au, av) to (bu, bv); false when none can meet it.
  bool LineWindow(double U, double au, double av, double bu, double bv, double& Lo,
                  double& Hi) const {
    if (au == bu) {
      Lo = std::min(av, bv);
      Hi = std::max(av, bv);
      return au == U;
    }
    const double du = bu - au;
    const double dv = bv - av;
    const double crossing = av + (U - au) * dv / du;
    const double reach = offLine_ * std::sqrt(du * du + dv * dv) / std::fabs(du) + tolerance_;
    Lo = crossing - reach;
    Hi = crossing + reach;
    return true;
  }

  double margin_ = 0.0;
  double tolerance_ = 0.0;
  int32_t leaves_ = 1;
  std::vector<Box> boxes_;
  // Edges by direction bucket and offset cell (Key).
  std::vector<std::vector<Entry>> byDirection_;
  AxisLines lines_[2];  // edges parallel to the y axis (0) and to the x axis (1)
  std::vector<LineSlot> onLine_;
  double centreX_ = 0.0;
  double centreY_ = 0.0;
  bool fine_ = false;
  double offLine_ = 0.0;   // w, how far off a line a point can test collinear or wrong
  double nearLine_ = 0.0;  // d, the offset distance a blocking far edge can have
  double offsetStart_ = 0.0;
  double cellSize_ = 1.0;
  int32_t cells_ = 1;
  const BucketDirections& directions_ = Directions();
  std::vector<uint8_t> alive_;
  std::vector<uint32_t> version_;
  std::vector<uint32_t> stamp_;
  uint32_t query_ = 0;
};

// Whether a-b is a diagonal: inside the cones at both ends and clear of the
// other edges, the edge test answered by the index when there is one.
bool TestDiagonal(const arrayOfVertex& poly, int32_t a, int32_t b, int32_t start,
                  EdgeIndex* index) {
  if (!(InCone(poly, a, b) && InCone(poly, b, a))) return false;
  return index ? index->Clear(poly, a, b) : ClearOfEdges(poly, a, b, start);
}

void Triangulate(arrayOfVertex& Poly, int32_t N, int32_t& Count, arrayOfLongInt& A,
                 arrayOfLongInt& B, arrayOfLongInt& C) {
  EdgeIndex edgeIndex;
  EdgeIndex* index = edgeIndex.Build(Poly, N) ? &edgeIndex : nullptr;

  for (int32_t v = N - 1; v >= 0; --v) {
    Poly[v].ear = TestDiagonal(Poly, Poly[v].prev, Poly[v].next, 0, index);
  }
  Count = 0;
  int32_t s = StartVertex(Poly, N - 1);

  for (int32_t pass = 0; pass < N - 3; ++pass) {
    const int32_t k = N - 4 - pass;
    int32_t v = s;
    bool found = false;
    do {
      if (Poly[v].ear) {
        found = true;
        break;
      }
      v = Poly[v].next;
    } while (v != s);
    // A pass that finds no ear changes nothing, so no later pass can find
    // one: the rest of the passes would only walk the ring again.
    if (!found) break;

    const int32_t p = Poly[v].prev;
    const int32_t q = Poly[v].next;
    const int32_t pp = Poly[p].prev;
    const int32_t qq = Poly[q].next;
    A[Count] = p;
    B[Count] = v;
    C[Count] = q;
    Poly[p].next = q;
    Poly[q].prev = p;
    if (index) {
      index->Remove(v);
      index->Update(Poly, p);
    }
    s = (k % 2 != 0) ? p : q;
    ++Count;
    Poly[p].ear = TestDiagonal(Poly, pp, q, s, index);
    Poly[q].ear = TestDiagonal(Poly, p, qq, s, index);
  }

  A[Count] = Poly[s].prev;
  B[Count] = s;
  C[Count] = Poly[s].next;
  ++Count;
}

}  // namespace

void TriangulatePolygon(arrayOfVertex& Poly, int32_t N, int32_t& Count, arrayOfLongInt& A,
                        arrayOfLongInt& B, arrayOfLongInt& C) {
  Triangulate(Poly, N, Count, A, B, C);
}

}  // namespace orvane
