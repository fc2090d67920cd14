#include "geometry/triangulate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "tests/support/reference_triangulation.h"

namespace orvane {
namespace {

using Point = std::array<float, 2>;
using Triple = std::array<int32_t, 3>;

arrayOfVertex Ring(const std::vector<Point>& pts) {
  const int32_t n = static_cast<int32_t>(pts.size());
  arrayOfVertex poly(pts.size());
  for (int32_t v = 0; v < n; ++v) {
    poly[v] = vertex{pts[v][0], pts[v][1], false, (v + 1) % n, (v + n - 1) % n, v};
  }
  return poly;
}

std::vector<Triple> Triangulated(const std::vector<Point>& pts, bool indexed = true) {
  arrayOfVertex poly = Ring(pts);
  const int32_t n = static_cast<int32_t>(pts.size());
  arrayOfLongInt a(n - 2), b(n - 2), c(n - 2);
  int32_t count = -1;
  if (indexed) {
    TriangulatePolygon(poly, n, count, a, b, c);
  } else {
    testing::TriangulatePolygonUnindexed(poly, n, count, a, b, c);
  }
  std::vector<Triple> out;
  for (int32_t t = 0; t < count; ++t) out.push_back({a[t], b[t], c[t]});
  return out;
}

double Cross(const std::vector<Point>& p, const Triple& t) {
  const double ax = p[t[1]][0] - p[t[0]][0], ay = p[t[1]][1] - p[t[0]][1];
  const double bx = p[t[2]][0] - p[t[0]][0], by = p[t[2]][1] - p[t[0]][1];
  return ax * by - ay * bx;
}

double Shoelace(const std::vector<Point>& p) {
  double s = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    s += static_cast<double>(a[0]) * b[1] - static_cast<double>(b[0]) * a[1];
  }
  return s;
}

std::vector<Point> RegularPolygon(int n, double radius = 1.0) {
  std::vector<Point> p;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * i / n;
    p.push_back(
        {static_cast<float>(radius * std::cos(t)), static_cast<float>(radius * std::sin(t))});
  }
  return p;
}

std::vector<Point> Reversed(std::vector<Point> p) { return {p.rbegin(), p.rend()}; }

TEST(TriangulatePolygon, SquareGivesTheKnownTriangles) {
  const std::vector<Point> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(Triangulated(square), (std::vector<Triple>{{3, 0, 1}, {3, 1, 2}}));
}

TEST(TriangulatePolygon, HeptagonGivesTheKnownTriangles) {
  EXPECT_EQ(Triangulated(RegularPolygon(7)),
            (std::vector<Triple>{{4, 5, 6}, {3, 4, 6}, {3, 6, 0}, {2, 3, 0}, {2, 0, 1}}));
}

TEST(TriangulatePolygon, TriangleIsTheStartVertexWithItsNeighbours) {
  // Wider than tall: the start is the smallest x, vertex 1.
  EXPECT_EQ(Triangulated({{2, 0}, {0, 0.5f}, {1, -0.5f}}), (std::vector<Triple>{{0, 1, 2}}));
}

TEST(TriangulatePolygon, ClockwiseFormsYieldOneTriangle) {
  const std::vector<Point> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(Triangulated(Reversed(square)).size(), 1u);
  EXPECT_EQ(Triangulated(Reversed(RegularPolygon(7))).size(), 1u);
}

std::vector<Point> Comb(int teeth) {
  std::vector<Point> p{{0, 0}, {static_cast<float>(2 * teeth), 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    p.push_back({static_cast<float>(2 * i + 2), 3});
    p.push_back({static_cast<float>(2 * i + 1), 3});
    p.push_back({static_cast<float>(2 * i + 1), 1});
    p.push_back({static_cast<float>(2 * i), 1});
  }
  return p;
}

TEST(TriangulatePolygon, ConcavePolygonsAreFullyCovered) {
  const std::vector<std::vector<Point>> cases{
      Comb(5),
      {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},                             // L shape
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {1.5f, 2}, {0, 2}, {0, 1}},  // runs
      {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},                                     // notch
  };
  for (const auto& pts : cases) {
    const auto tris = Triangulated(pts);
    ASSERT_EQ(tris.size(), pts.size() - 2);
    double sum = 0.0;
    for (const Triple& t : tris) {
      EXPECT_GT(Cross(pts, t), 0.0);
      sum += Cross(pts, t);
    }
    EXPECT_NEAR(sum, Shoelace(pts), 1e-9 * std::fabs(Shoelace(pts)));
  }
}

TEST(TriangulatePolygon, CollinearMiddleVertexIsNoEarAndTouchingIsNoDiagonal) {
  // Vertex 1 lies on the line 0-2: no ear. The segment 0-2 runs through vertex 1.
  const arrayOfVertex poly = Ring({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_FALSE(testing::Diagonal(poly, 0, 2, 0));
  EXPECT_TRUE(OnSegment(poly[0], poly[2], poly[1]));
  EXPECT_FALSE(Left(poly[0], poly[2], poly[1]));
  EXPECT_TRUE(LeftOn(poly[0], poly[2], poly[1]));
  EXPECT_TRUE(testing::Diagonal(poly, 1, 3, 0));
}

TEST(TriangulatePolygon, StartVertexTieRules) {
  // As wide as tall: smallest y; vertex 0 shares it and wins.
  EXPECT_EQ(StartVertex(Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 3), 0);
  // Vertex 0 not at the minimum: the highest index among the tied ones.
  EXPECT_EQ(StartVertex(Ring({{0, 1}, {0, 0}, {1, 0}, {1, 2}}), 3), 2);
}

// A lens 0.6 long and 0.17 at its widest, counter-clockwise: the lower side
// from (0, 0) to x = 0.6, a straight side of `side` points up at x = 0.6, and
// the upper side back at the lower side's x values. Unless exact, every other
// point of the straight side is one unit in the last place off the line.
std::vector<Point> ClosedLens(int stations, int side, bool exact) {
  auto half = [](double x) { return 0.17 * std::sqrt(x * (1.0 - x)); };
  std::vector<Point> p{{0.0f, 0.0f}};
  std::vector<float> xs;
  for (int i = 1; i < stations; ++i) {
    xs.push_back(static_cast<float>(0.6 * (1.0 - std::cos(0.5 * std::numbers::pi * i / stations))));
  }
  for (float x : xs) p.push_back({x, static_cast<float>(-half(x))});
  const float end = 0.6f;
  const double top = half(end);
  for (int k = 0; k <= side; ++k) {
    const float x = (exact || k % 2 == 0) ? end : std::nextafter(end, 1.0f);
    p.push_back({x, static_cast<float>(-top + 2.0 * top * k / side)});
  }
  for (auto x = xs.rbegin(); x != xs.rend(); ++x) p.push_back({*x, static_cast<float>(half(*x))});
  return p;
}

// The outline of a random polyomino of `cells` lattice cells, counter-clockwise,
// with `steps` vertices along every side of a cell (long straight runs on
// lines parallel to the axes), scaled by `unit`; empty when the outline is not
// one simple ring (a hole, or cells touching at a corner only).
std::vector<Point> PolyominoOutline(std::mt19937& rng, int cells, float unit, int steps) {
  std::set<std::pair<int, int>> shape{{0, 0}};
  std::vector<std::pair<int, int>> list{{0, 0}};
  const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (static_cast<int>(shape.size()) < cells) {
    const auto [x, y] = list[rng() % list.size()];
    const int* d = step[rng() % 4];
    if (shape.insert({x + d[0], y + d[1]}).second) list.push_back({x + d[0], y + d[1]});
  }
  // Unit edges with the shape on their left, by start point.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> next;
  for (const auto& [x, y] : shape) {
    if (!shape.count({x, y - 1})) next[{x, y}].push_back({x + 1, y});
    if (!shape.count({x + 1, y})) next[{x + 1, y}].push_back({x + 1, y + 1});
    if (!shape.count({x, y + 1})) next[{x + 1, y + 1}].push_back({x, y + 1});
    if (!shape.count({x - 1, y})) next[{x, y + 1}].push_back({x, y});
  }
  std::size_t edges = 0;
  for (const auto& [from, to] : next) {
    if (to.size() != 1) return {};
    edges += to.size();
  }
  std::vector<Point> ring;
  auto at = next.begin()->first;
  do {
    const auto to = next[at].front();
    for (int k = 0; k < steps; ++k) {
      const float x = static_cast<float>(at.first * steps + (to.first - at.first) * k);
      const float y = static_cast<float>(at.second * steps + (to.second - at.second) * k);
      ring.push_back({unit * x, unit * y});
    }
    at = to;
  } while (at != next.begin()->first);
  if (ring.size() != edges * static_cast<std::size_t>(steps)) return {};
  return ring;
}

// Wavy star-shaped polygons, many nearly collinear runs and random jitter:
// the edge index must answer every ear test exactly as the full ring walk.
TEST(TriangulatePolygon, IndexedMatchesTheRingWalk) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(-1.0, 1.0);
  for (int round = 0; round < 12; ++round) {
    const int n = 60 + round * 37;
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
      const double t = 2.0 * std::numbers::pi * i / n;
      double r = 1.0 + 0.3 * std::sin(7.0 * t + round) + 0.02 * jitter(rng);
      if (round % 3 == 2) r = 1.0 / std::max(std::fabs(std::cos(t)), std::fabs(std::sin(t)));
      pts.push_back({static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t))});
    }
    EXPECT_EQ(Triangulated(pts, true), Triangulated(pts, false)) << "round " << round;
  }
  const auto comb = Comb(40);
  EXPECT_EQ(Triangulated(comb, true), Triangulated(comb, false));
  EXPECT_EQ(Triangulated(comb).size(), comb.size() - 2);
  // The section a cut leaves of a slender body cut across first: pairs of
  // points at the same x along both sides, closed by a dense straight side
  // (exactly on one line, or off it by one unit in the last place). Ears are
  // clipped across the body, and the last fan runs along the straight side.
  for (const bool exact : {true, false}) {
    const auto lens = ClosedLens(150, 300, exact);
    EXPECT_EQ(Triangulated(lens, true), Triangulated(lens, false)) << "exact " << exact;
    EXPECT_EQ(Triangulated(lens).size(), lens.size() - 2);
  }
  // Outlines made of axis-parallel runs: many diagonals lie on the line of
  // other edges, and touching them is no diagonal.
  int outlines = 0;
  for (int round = 0; round < 600 && outlines < 40; ++round) {
    // Small and large outlines: the index works finer on large polygons.
    const int steps = round % 4 < 2 ? 1 : 8;
    const auto outline = PolyominoOutline(rng, 40 + round % 60, round % 2 ? 0.1f : 1.0f, steps);
    if (outline.size() < 60) continue;
    ++outlines;
    EXPECT_EQ(Triangulated(outline, true), Triangulated(outline, false)) << "outline " << round;
  }
  EXPECT_EQ(outlines, 40);
}

TEST(TriangulatePolygon, LargeCircleIsFullyCovered) {
  const auto pts = RegularPolygon(4000, 3.0);
  const auto tris = Triangulated(pts);
  ASSERT_EQ(tris.size(), pts.size() - 2);
  for (const Triple& t : tris) EXPECT_GT(Cross(pts, t), 0.0);
}

}  // namespace
}  // namespace orvane
