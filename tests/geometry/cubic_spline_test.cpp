/*
 * Checks TCubicSpline interpolation against the separate de Boor reference, which evaluates its
 * knots and control points. n + 1 points give chord-length parameters from 0 to 1, n + 7 clamped
 * cubic knots and n + 3 control points. Point k lies at knot k + 3, and the end derivatives equal
 * the given tangents times the polyline length. Coincident points and a refit after Clear are also
 * covered.
 */
#include "geometry/cubic_spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/geometry/bspline_reference.h"

namespace orvane {
namespace {

using reference::DeBoor;
using reference::DeBoorDerivative;

struct Tangents {
  double sx, sy, ex, ey;
};

// LastPoint is set before Allocate, and the data are assigned after it. Interpolate takes the
// start tangent, then the end tangent.
void Fit(TCubicSpline& c, const std::vector<double>& x, const std::vector<double>& y,
         const Tangents& t) {
  c.LastPoint = static_cast<int32_t>(x.size()) - 1;
  c.Allocate();
  c.DataX = x;
  c.DataY = y;
  c.Interpolate(t.sx, t.sy, t.ex, t.ey);
}

TEST(CubicSpline, StraightFourPointsGiveThirdsAndEvenControlPoints) {
  TCubicSpline c;
  // Worked case: length 3, start tangent (1, 0), so the start derivative is 3. A clamped cubic has
  // derivative 3 (P1 - P0) / (1/3) = 9 P1 there, giving P1 = 1/3. The end works the same way, 9 (3
  // - P4) = 3, giving P4 = 8/3.
  Fit(c, {0, 1, 2, 3}, {0, 0, 0, 0}, {1, 0, 1, 0});
  const double third = 1.0 / 3.0;
  const std::vector<double> param{0, third, 2 * third, 1};
  const std::vector<double> knots{0, 0, 0, 0, third, 2 * third, 1, 1, 1, 1};
  const std::vector<double> ctrl{0, third, 1, 2, 8 * third, 3};
  ASSERT_EQ(c.Knot.size(), knots.size());
  ASSERT_EQ(c.CtrlX.size(), ctrl.size());
  for (std::size_t k = 0; k < param.size(); ++k) EXPECT_NEAR(c.Param[k], param[k], 1e-15);
  for (std::size_t k = 0; k < knots.size(); ++k) EXPECT_NEAR(c.Knot[k], knots[k], 1e-15);
  for (std::size_t k = 0; k < ctrl.size(); ++k) {
    EXPECT_NEAR(c.CtrlX[k], ctrl[k], 1e-14);
    EXPECT_EQ(c.CtrlY[k], 0.0);
  }
  // At the interior knots 1/3 and 2/3, the curve passes through x = 1 and x = 2.
  EXPECT_NEAR(DeBoor(c.Knot, 3, c.CtrlX, third), 1.0, 1e-14);
  EXPECT_NEAR(DeBoor(c.Knot, 3, c.CtrlX, 2 * third), 2.0, 1e-14);
}

// Random smooth polylines: a wavy arc with uneven spacing and arbitrary end
// tangents. The curve meets point k at knot k + 3 and its end derivatives are
// the tangents times the polyline length.
TEST(CubicSpline, MeetsEveryPointAndTakesScaledEndTangents) {
  // A fixed seed keeps the random polylines the same on every run.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int n : {3, 4, 5, 9, 40, 257}) {
    SCOPED_TRACE(n);
    std::vector<double> x(n + 1), y(n + 1);
    double s = 0.0;
    for (int k = 0; k <= n; ++k) {
      s += 0.2 + unit(rng);
      x[k] = 50.0 * std::cos(0.05 * s) + 3.0 * unit(rng) / n;
      y[k] = 20.0 * std::sin(0.07 * s) + 3.0 * unit(rng) / n;
    }
    const Tangents t{unit(rng) - 0.5, unit(rng) - 0.5, 2.0 * unit(rng) - 1.0, unit(rng)};
    TCubicSpline c;
    Fit(c, x, y, t);

    double length = 0.0, size = 0.0;
    for (int k = 1; k <= n; ++k) length += std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
    for (int k = 0; k <= n; ++k) size = std::max({size, std::fabs(x[k]), std::fabs(y[k])});
    // The tolerance scales with the largest coordinate, about 50, since the curve's errors grow
    // with its size.
    const double tol = 1e-12 * size;

    ASSERT_EQ(c.CtrlX.size(), static_cast<std::size_t>(n + 3));
    ASSERT_EQ(c.Knot.size(), static_cast<std::size_t>(n + 7));
    EXPECT_EQ(c.Param[0], 0.0);
    EXPECT_EQ(c.Param[n], 1.0);
    for (int k = 1; k <= n; ++k) {
      EXPECT_NEAR(c.Param[k] - c.Param[k - 1],
                  std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]) / length, 1e-14);
    }
    for (int k = 0; k <= n; ++k) {
      // Knot k + 3 is point k's parameter: the first three knots repeat 0 before Param[0].
      EXPECT_NEAR(DeBoor(c.Knot, 3, c.CtrlX, c.Knot[k + 3]), x[k], tol) << k;
      EXPECT_NEAR(DeBoor(c.Knot, 3, c.CtrlY, c.Knot[k + 3]), y[k], tol) << k;
    }
    // The parameter runs over [0, 1] while the curve runs over its whole length, so each
    // derivative is the length times the unit tangent.
    EXPECT_NEAR(DeBoorDerivative(c.Knot, 3, c.CtrlX, 0.0), length * t.sx, 1e-12 * length);
    EXPECT_NEAR(DeBoorDerivative(c.Knot, 3, c.CtrlY, 0.0), length * t.sy, 1e-12 * length);
    EXPECT_NEAR(DeBoorDerivative(c.Knot, 3, c.CtrlX, 1.0), length * t.ex, 1e-12 * length);
    EXPECT_NEAR(DeBoorDerivative(c.Knot, 3, c.CtrlY, 1.0), length * t.ey, 1e-12 * length);
  }
}

// With all points equal, the total length is 0 and the parameters fall back to k / n. The nonzero
// tangents are scaled by that zero length, so every control point collapses onto the point.
TEST(CubicSpline, CoincidentPointsGiveUniformParametersAndCollapse) {
  for (int n : {3, 6}) {
    TCubicSpline c;
    Fit(c, std::vector<double>(n + 1, 1.5), std::vector<double>(n + 1, -2.0), {1, 0, 0, 1});
    for (int k = 0; k <= n; ++k) EXPECT_DOUBLE_EQ(c.Param[k], static_cast<double>(k) / n);
    for (int k = 0; k <= n + 2; ++k) {
      EXPECT_NEAR(c.CtrlX[k], 1.5, 1e-14) << k;
      EXPECT_NEAR(c.CtrlY[k], -2.0, 1e-14) << k;
    }
  }
}

// A 4-point fit, then Clear, then a 6-point fit must give exactly what a fresh object gives. For 6
// points, n is 5, so there are 12 knots and LastKnot is 5 + 3 + 3 = 11.
TEST(CubicSpline, RefitAfterClearMatchesAFreshObject) {
  const std::vector<double> x{0, 1, 3, 4, 6, 7}, y{0, 2, 3, 1, 0, 2};
  const Tangents t{0.6, 0.8, 1, 0};
  TCubicSpline reused;
  Fit(reused, {5, 4, 3, 2}, {1, 1, 2, 2}, {1, 0, 1, 0});
  reused.Clear();
  Fit(reused, x, y, t);
  TCubicSpline fresh;
  Fit(fresh, x, y, t);
  EXPECT_EQ(reused.Degree, 3);
  EXPECT_EQ(reused.LastKnot, 5 + 3 + 3);
  EXPECT_EQ(reused.Knot, fresh.Knot);
  EXPECT_EQ(reused.CtrlX, fresh.CtrlX);
  EXPECT_EQ(reused.CtrlY, fresh.CtrlY);
}

}  // namespace
}  // namespace orvane
