#include "geometry/cap_fill.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/child_process.h"

namespace orvane {
namespace {

using Loop = std::vector<CapPoint>;

// The segments of closed loops, each loop's points rounded to single.
std::vector<CutSegment> SegmentsOf(const std::vector<Loop>& loops) {
  std::vector<CutSegment> segs;
  for (const Loop& loop : loops) {
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const CapPoint& a = loop[k];
      const CapPoint& b = loop[(k + 1) % loop.size()];
      segs.push_back({a.b, a.c, b.b, b.c});
    }
  }
  return segs;
}

CapPoint At(double b, double c) { return {static_cast<float>(b), static_cast<float>(c)}; }

// A rectangle 1 long and Thickness thick about the origin, turned by Angle,
// counter-clockwise.
Loop Rectangle(double Thickness, double Angle) {
  Loop loop;
  const double cs = std::cos(Angle), sn = std::sin(Angle);
  for (const auto& [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}) {
    const double yt = y * Thickness;
    loop.push_back(At(x * cs - yt * sn, x * sn + yt * cs));
  }
  return loop;
}

// Count rectangles of one thickness, each turned 1e-7 rad further: their
// long sides cross at tiny angles.
std::vector<Loop> NearlyParallelRectangles(int Count, double Thickness) {
  std::vector<Loop> loops;
  for (int k = 0; k < Count; ++k) loops.push_back(Rectangle(Thickness, 1e-7 * k));
  return loops;
}

Loop Square(double x0, double y0, double size, bool ccw = true) {
  Loop loop{At(x0, y0), At(x0 + size, y0), At(x0 + size, y0 + size), At(x0, y0 + size)};
  if (!ccw) std::reverse(loop.begin(), loop.end());
  return loop;
}

// The star polygon {N/K}: N points on the unit circle, each joined to the
// K-th after it.
Loop Star(int N, int K) {
  Loop loop;
  for (int i = 0, j = 0; i < N; ++i, j = (j + K) % N) {
    const double a = 2.0 * std::numbers::pi * j / N;
    loop.push_back(At(std::cos(a), std::sin(a)));
  }
  return loop;
}

Loop RandomPolygon(int N, uint32_t Seed) {
  std::mt19937 rng(Seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Loop loop;
  for (int i = 0; i < N; ++i) loop.push_back(At(u(rng), u(rng)));
  return loop;
}

using Bits = std::pair<uint32_t, uint32_t>;
Bits BitsOf(const CapPoint& p) {
  return {std::bit_cast<uint32_t>(p.b), std::bit_cast<uint32_t>(p.c)};
}

// Directed edges that the segments and the triangles' edges leave unmatched
// by their reverse, points compared by their bits: 0 when the triangles close
// the segments.
int64_t UnbalancedEdges(const std::vector<CutSegment>& segs, const std::vector<CapTriangle>& tris) {
  std::map<std::pair<Bits, Bits>, int64_t> net;
  auto add = [&net](const CapPoint& a, const CapPoint& b) {
    const Bits A = BitsOf(a), B = BitsOf(b);
    if (A < B) {
      ++net[{A, B}];
    } else {
      --net[{B, A}];
    }
  };
  for (const CutSegment& s : segs) add(At(s.startB, s.startC), At(s.endB, s.endC));
  for (const CapTriangle& t : tris) {
    for (int k = 0; k < 3; ++k) add(t.v[k], t.v[(k + 1) % 3]);
  }
  int64_t open = 0;
  for (const auto& e : net) open += std::abs(e.second);
  return open;
}

// How often the segments wind round point (x, y), counter-clockwise positive.
int WindingOf(const std::vector<CutSegment>& segs, double x, double y) {
  int w = 0;
  for (const CutSegment& s : segs) {
    const double ax = s.startB - x, ay = s.startC - y, bx = s.endB - x, by = s.endC - y;
    if ((ay <= 0.0) != (by <= 0.0)) {
      const double cross = ax * by - ay * bx;
      if (ay <= 0.0 && cross > 0.0) ++w;
      if (by <= 0.0 && cross < 0.0) --w;
    }
  }
  return w;
}

// The triangles covering (x, y): the sum of their turns (+1
// counter-clockwise) and their number.
std::pair<int, int> CoverOf(const std::vector<CapTriangle>& tris, double x, double y) {
  int turns = 0, count = 0;
  for (const CapTriangle& t : tris) {
    double side[3];
    for (int k = 0; k < 3; ++k) {
      const CapPoint& a = t.v[k];
      const CapPoint& b = t.v[(k + 1) % 3];
      side[k] = (double(b.b) - a.b) * (y - a.c) - (double(b.c) - a.c) * (x - a.b);
    }
    if (side[0] > 0 && side[1] > 0 && side[2] > 0) ++turns, ++count;
    if (side[0] < 0 && side[1] < 0 && side[2] < 0) --turns, ++count;
  }
  return {turns, count};
}

// On a grid of sample points over the segments' box, the triangles cover
// each point as often as the segments wind round it, turned against them,
// and never both ways. Returns the points where they do not.
int CoverFaults(const std::vector<CutSegment>& segs, const std::vector<CapTriangle>& tris) {
  double lo[2] = {segs[0].startB, segs[0].startC}, hi[2] = {lo[0], lo[1]};
  for (const CutSegment& s : segs) {
    for (const auto& [b, c] : {std::pair{s.startB, s.startC}, {s.endB, s.endC}}) {
      lo[0] = std::min(lo[0], b), hi[0] = std::max(hi[0], b);
      lo[1] = std::min(lo[1], c), hi[1] = std::max(hi[1], c);
    }
  }
  int faults = 0;
  const int n = 61;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Offsets of an irrational fraction keep the samples off the edges.
      const double x = lo[0] + (hi[0] - lo[0]) * (i + 0.5 * std::numbers::sqrt2 - 0.2) / n;
      const double y = lo[1] + (hi[1] - lo[1]) * (j + 0.5 * std::numbers::sqrt3 - 0.4) / n;
      const int w = WindingOf(segs, x, y);
      const auto [turns, count] = CoverOf(tris, x, y);
      if (turns != -w || count != std::abs(w)) ++faults;
    }
  }
  return faults;
}

TEST(FillCap, RefusesPointsThatAreNotFiniteAtOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const CutSegment& bad :
       {CutSegment{0, 0, nan, 1}, CutSegment{0, inf, 1, 1}, CutSegment{1e39, 0, 1, 1}}) {
    std::vector<CutSegment> segs = SegmentsOf({Square(0, 0, 1)});
    segs.push_back(bad);
    const StatusOr<std::vector<CapTriangle>> cap = FillCap(segs);
    EXPECT_EQ(cap.status().code(), StatusCode::NonFiniteGeometry);
  }
}

// Closed loops of every kind: the cap closes them by exact bits, covers each
// region as often as they wind round it, turned against them, and never both
// ways. Each case runs in a child process with a time limit, so that one that
// never finishes fails rather than hangs.
TEST(FillCap, ClosesEveryKindOfLoopAndCoversItOneWay) {
  const struct {
    const char* name;
    std::vector<Loop> loops;
  } cases[] = {
      {"five nearly parallel rectangles 1e-6 thick", NearlyParallelRectangles(5, 1e-6)},
      {"five nearly parallel rectangles 1e-4 thick", NearlyParallelRectangles(5, 1e-4)},
      {"five nearly parallel rectangles 0.01 thick", NearlyParallelRectangles(5, 0.01)},
      {"ten nearly parallel rectangles 1e-6 thick", NearlyParallelRectangles(10, 1e-6)},
      {"ten nearly parallel rectangles 0.01 thick", NearlyParallelRectangles(10, 0.01)},
      {"a loop with a hole", {Square(0, 0, 3), Square(1, 1, 1, false)}},
      {"two overlapping loops", {Square(0, 0, 2), Square(1, 1, 2)}},
      {"a star polygon {7/3}", {Star(7, 3)}},
      {"a random 60-gon", {RandomPolygon(60, 7)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CutSegment> segs = SegmentsOf(c.loops);
    EXPECT_TRUE(testing::FinishesInChildProcess(20, [&segs] {
      const StatusOr<std::vector<CapTriangle>> cap = FillCap(segs);
      return cap.ok() && UnbalancedEdges(segs, *cap) == 0 && CoverFaults(segs, *cap) == 0;
    }));
  }
}

}  // namespace
}  // namespace orvane
