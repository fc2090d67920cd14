#include "geometry/nurbs_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "tests/geometry/bspline_reference.h"

namespace orvane {
namespace {

using Vec = std::array<double, 3>;
using PointAt = std::function<Vec(int, int)>;

// The engine's six boundary tangent tables for c chordwise and s spanwise
// subdivisions, every component "not given".
struct Tables {
  Tables(int c, int s)
      : cx(2, array1Df(c + 2, kTangentNotGiven)),
        cy(cx),
        cz(cx),
        sx(12, array1Df(s + 2, kTangentNotGiven)),
        sy(sx),
        sz(sx) {}
  array2Df cx, cy, cz, sx, sy, sz;
  Vec Chord(int row, int entry) const { return {cx[row][entry], cy[row][entry], cz[row][entry]}; }
  Vec Span(int row, int entry) const { return {sx[row][entry], sy[row][entry], sz[row][entry]}; }
};

void Fill(TNurbs& f, int firstColumn, const PointAt& grid) {
  for (int i = 0; i <= f.LastU; ++i) {
    for (int j = 0; j <= f.LastV; ++j) {
      const Vec p = grid(i, firstColumn - 1 + j);
      f.DataX[i][j] = p[0];
      f.DataY[i][j] = p[1];
      f.DataZ[i][j] = p[2];
    }
  }
}

// Whole-grid parameters, the way the surface writers start an export.
void PrepareGrid(TNurbs& f, int n, int c, const PointAt& grid) {
  f.Degree = 3;
  f.LastU = n;
  f.LastV = c;
  f.Allocate();
  Fill(f, 1, grid);
  f.ComputeParameters();
}

void FitPatch(TNurbs& f, const Tables& t, int first, int last, int patch, const PointAt& grid) {
  f.Clear();
  f.Degree = 3;
  f.LastV = last - first;
  f.Allocate();
  Fill(f, first, grid);
  f.Interpolate(t.cx, t.cy, t.cz, t.sx, t.sy, t.sz, first, patch);
}

double Distance(const Vec& a, const Vec& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The unit direction from `from` to `to`, with the given components (those
// other than 2.0) in place of the computed ones; none between coincident points.
Vec Direction(const Vec& given, const Vec& from, const Vec& to) {
  const double d = Distance(from, to);
  if (d == 0.0) return {0.0, 0.0, 0.0};
  Vec r;
  for (int k = 0; k < 3; ++k)
    r[k] = given[k] != kTangentNotGiven ? given[k] : (to[k] - from[k]) / d;
  return r;
}

Vec Data(const TNurbs& f, int i, int j) { return {f.DataX[i][j], f.DataY[i][j], f.DataZ[i][j]}; }
Vec Stage(const TNurbs& f, int r, int j) {
  return {f.StageX[r][j], f.StageY[r][j], f.StageZ[r][j]};
}

Vec SurfaceAt(const TNurbs& f, double u, double v, bool du = false, bool dv = false) {
  return {reference::Surface(f.KnotU, f.KnotV, f.CtrlX, u, v, du, dv),
          reference::Surface(f.KnotU, f.KnotV, f.CtrlY, u, v, du, dv),
          reference::Surface(f.KnotU, f.KnotV, f.CtrlZ, u, v, du, dv)};
}

void ExpectNear(const Vec& a, const Vec& b, double tol, const char* what, int k, int l) {
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(a[c], b[c], tol) << what << " at " << k << ", " << l << ", component " << c;
  }
}

// Checks a fitted patch against the reference evaluator: it meets every data
// point at its knots; the u derivatives at both u ends of data column l are
// the column's polyline length times its end direction; the v derivatives at
// both v ends are, along u, the spline of the end derivatives of the Stage
// rows, each its length times its end direction.
void CheckFit(const TNurbs& f, const Tables& t, int firstColumn, int patch) {
  const int n = f.LastU;
  const int m = f.LastV;
  double size = 0.0;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= m; ++j) {
      for (double c : Data(f, i, j)) size = std::max(size, std::fabs(c));
    }
  }
  ASSERT_EQ(f.CtrlX.size(), static_cast<std::size_t>(n + 3));
  ASSERT_EQ(f.CtrlX[0].size(), static_cast<std::size_t>(m + 3));
  ASSERT_EQ(f.KnotU.size(), static_cast<std::size_t>(n + 7));
  ASSERT_EQ(f.KnotV.size(), static_cast<std::size_t>(m + 7));

  for (int k = 0; k <= n; ++k) {
    for (int l = 0; l <= m; ++l) {
      ExpectNear(SurfaceAt(f, f.KnotU[k + 3], f.KnotV[l + 3]), Data(f, k, l), 1e-12 * size, "point",
                 k, l);
    }
  }

  for (int l = 0; l <= m; ++l) {
    double length = 0.0;
    for (int i = 1; i <= n; ++i) length += Distance(Data(f, i, l), Data(f, i - 1, l));
    const double tol = 1e-12 * std::max(size, length);
    const int entry = firstColumn + l;
    const Vec d0 = Direction(t.Chord(0, entry), Data(f, 0, l), Data(f, 1, l));
    const Vec d1 = Direction(t.Chord(1, entry), Data(f, n - 1, l), Data(f, n, l));
    const double v = f.KnotV[l + 3];
    ExpectNear(SurfaceAt(f, 0.0, v, true), {length * d0[0], length * d0[1], length * d0[2]}, tol,
               "du at u = 0", 0, l);
    ExpectNear(SurfaceAt(f, 1.0, v, true), {length * d1[0], length * d1[1], length * d1[2]}, tol,
               "du at u = 1", n, l);
  }

  std::vector<double> rowLength(n + 1, 0.0);
  for (int i = 0; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) rowLength[i] += Distance(Data(f, i, j), Data(f, i, j - 1));
  }
  std::array<std::vector<double>, 3> start, end;
  double largest = size;
  for (int r = 0; r <= n + 2; ++r) {
    const bool between = r == 1 || r == n + 1;
    const int entry = r == 0 ? 1 : (r == n + 2 ? n + 1 : r);
    const double length = r == 1       ? (rowLength[0] + rowLength[1]) * 0.5
                          : r == n + 1 ? (rowLength[n - 1] + rowLength[n]) * 0.5
                                       : rowLength[entry - 1];
    const Vec none{kTangentNotGiven, kTangentNotGiven, kTangentNotGiven};
    const Vec d0 =
        Direction(between ? none : t.Span(2 * patch, entry), Stage(f, r, 0), Stage(f, r, 1));
    const Vec d1 = Direction(between ? none : t.Span(2 * patch + 1, entry), Stage(f, r, m - 1),
                             Stage(f, r, m));
    for (int c = 0; c < 3; ++c) {
      start[c].push_back(length * d0[c]);
      end[c].push_back(length * d1[c]);
    }
    largest = std::max(largest, length);
  }
  for (int k = 0; k <= n; ++k) {
    const double u = f.KnotU[k + 3];
    Vec e0, e1;
    for (int c = 0; c < 3; ++c) {
      e0[c] = reference::DeBoor(f.KnotU, 3, start[c], u);
      e1[c] = reference::DeBoor(f.KnotU, 3, end[c], u);
    }
    ExpectNear(SurfaceAt(f, u, 0.0, false, true), e0, 1e-12 * largest, "dv at v = 0", k, 0);
    ExpectNear(SurfaceAt(f, u, 1.0, false, true), e1, 1e-12 * largest, "dv at v = 1", k, m);
  }
}

TEST(NurbsSurface, EvenPlanarFourByFourNetGivesThirdsAndThePlaneItself) {
  const Vec o{1.0, -2.0, 0.5}, a{1.0, 0.0, 0.5}, b{0.0, 2.0, 1.0};
  const PointAt net = [&](int i, int j) -> Vec {
    return {o[0] + i * a[0] + j * b[0], o[1] + i * a[1] + j * b[1], o[2] + i * a[2] + j * b[2]};
  };
  const Tables t(8, 8);
  TNurbs f;
  f.Clear();
  f.ClearParameters();
  f.Degree = 3;
  f.LastU = 3;
  f.LastV = 3;
  f.Allocate();
  Fill(f, 1, net);
  f.ComputeParameters();
  f.Interpolate(t.cx, t.cy, t.cz, t.sx, t.sy, t.sz, 0, 0);

  const double third = 1.0 / 3.0;
  const std::vector<double> param{0, third, 2 * third, 1};
  const std::vector<double> knots{0, 0, 0, 0, third, 2 * third, 1, 1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(f.ParamU[k], param[k], 1e-15);
    EXPECT_NEAR(f.ParamV[k], param[k], 1e-15);
  }
  for (int k = 0; k < 10; ++k) {
    EXPECT_NEAR(f.KnotU[k], knots[k], 1e-15);
    EXPECT_NEAR(f.KnotV[k], knots[k], 1e-15);
  }
  // A linear net is reproduced exactly: control point (i, j) sits at the
  // Greville abscissae, 3 x (0, 1/9, 1/3, 2/3, 8/9, 1) steps along a and b.
  const double g[6] = {0, third, 1, 2, 8 * third, 3};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const Vec expected{o[0] + g[i] * a[0] + g[j] * b[0], o[1] + g[i] * a[1] + g[j] * b[1],
                         o[2] + g[i] * a[2] + g[j] * b[2]};
      ExpectNear({f.CtrlX[i][j], f.CtrlY[i][j], f.CtrlZ[i][j]}, expected, 1e-13, "control", i, j);
    }
  }
  CheckFit(f, t, 0, 0);

  f.Clear();
  EXPECT_EQ(f.KnotU.size(), 10u);
  EXPECT_EQ(f.ParamU.size(), 4u);
  EXPECT_TRUE(f.KnotV.empty());
  f.ClearParameters();
  EXPECT_TRUE(f.KnotU.empty());
  EXPECT_TRUE(f.ParamU.empty());
}

// Random smooth grids, fitted patch by patch in the writers' order: the u
// parameters come from the whole grid and are shared by every patch; the
// tangent tables mix given, partly given and computed directions.
TEST(NurbsSurface, PatchesOfRandomGridsMeetTheDataAndTheirEndDerivatives) {
  struct Case {
    int s, c;
    std::vector<std::array<int, 2>> patches;  // 1-based first and last grid column
  };
  const std::vector<Case> cases = {
      {3, 3, {{1, 4}}},           {4, 7, {{1, 8}}},
      {8, 16, {{1, 9}, {9, 17}}}, {12, 24, {{1, 7}, {7, 19}, {19, 25}}},
      {40, 6, {{1, 4}, {4, 7}}},
  };
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.s << " x " << cs.c);
    std::vector<double> span(cs.s + 1), angle(cs.c + 1);
    for (int i = 1; i <= cs.s; ++i) span[i] = span[i - 1] + 0.5 + unit(rng);
    for (int j = 1; j <= cs.c; ++j) angle[j] = angle[j - 1] + (0.5 + unit(rng)) * 3.0 / cs.c;
    const PointAt grid = [&](int i, int j) -> Vec {
      const double r = 2.0 + std::sin(0.3 * span[i]);
      return {10.0 * span[i] / span[cs.s] + 0.1 * std::cos(angle[j]), r * std::cos(angle[j]),
              0.4 * r * std::sin(angle[j]) + 0.05 * span[i] * span[i]};
    };
    Tables t(cs.c, cs.s);
    auto randomise = [&](array2Df& x, array2Df& y, array2Df& z) {
      for (std::size_t row = 0; row < x.size(); ++row) {
        for (std::size_t e = 0; e < x[row].size(); ++e) {
          const double pick = unit(rng);
          if (pick < 0.4) {
            Vec d{unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5};
            const double len = std::hypot(d[0], d[1], d[2]);
            x[row][e] = d[0] / len;
            y[row][e] = d[1] / len;
            z[row][e] = d[2] / len;
          } else if (pick < 0.6) {
            (pick < 0.5 ? y : z)[row][e] = unit(rng) - 0.5;
          }
        }
      }
    };
    randomise(t.cx, t.cy, t.cz);
    randomise(t.sx, t.sy, t.sz);

    TNurbs f;
    PrepareGrid(f, cs.s, cs.c, grid);
    const array1Df gridKnots = f.KnotU;
    for (std::size_t p = 0; p < cs.patches.size(); ++p) {
      SCOPED_TRACE(testing::Message() << "patch " << p);
      FitPatch(f, t, cs.patches[p][0], cs.patches[p][1], static_cast<int>(p), grid);
      EXPECT_EQ(f.KnotU, gridKnots);
      CheckFit(f, t, cs.patches[p][0], static_cast<int>(p));
    }
  }
}

// Lines of coincident points have no direction. A direction in which every
// line has collapsed gets uniform parameters; the fit stays finite and still
// meets the data.
TEST(NurbsSurface, CollapsedDirectionsGiveUniformParametersAndFiniteNets) {
  struct Case {
    const char* name;
    PointAt grid;
    bool uniformU, uniformV;
  };
  const std::vector<Case> cases = {
      {"rows are points",
       [](int i, int) -> Vec {
         return {1.0 * i, 0.5 * i * i, 2.0};
       },
       false, true},
      {"columns are points",
       [](int, int j) -> Vec {
         return {3.0, std::cos(0.4 * j), std::sin(0.4 * j)};
       },
       true, false},
      {"one point",
       [](int, int) -> Vec {
         return {-1.0, 4.0, 0.25};
       },
       true, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const int n = 5, m = 6;
    const Tables t(m, n);
    TNurbs f;
    PrepareGrid(f, n, m, cs.grid);
    FitPatch(f, t, 1, m + 1, 0, cs.grid);
    if (cs.uniformU) {
      for (int i = 0; i <= n; ++i) EXPECT_DOUBLE_EQ(f.ParamU[i], static_cast<double>(i) / n);
    }
    if (cs.uniformV) {
      for (int j = 0; j <= m; ++j) EXPECT_DOUBLE_EQ(f.ParamV[j], static_cast<double>(j) / m);
    }
    for (const array2Df* net : {&f.CtrlX, &f.CtrlY, &f.CtrlZ}) {
      for (const auto& row : *net) {
        for (double c : row) ASSERT_TRUE(std::isfinite(c));
      }
    }
    CheckFit(f, t, 1, 0);
  }
}

// One column shrunk to a point keeps its place in the fit but does not vote
// for the u parameters, and its u end derivatives are zero.
TEST(NurbsSurface, CollapsedColumnDoesNotVoteAndHasNoUDerivative) {
  const int n = 4, m = 5, flat = 2;
  const PointAt grid = [&](int i, int j) -> Vec {
    if (j == flat) return {0.0, 1.0, 1.0};
    return {i * (1.0 + 0.1 * j) + 0.05 * i * i, 1.0 + j, 1.0 + 0.3 * i * j};
  };
  const Tables t(m, n);
  TNurbs f;
  PrepareGrid(f, n, m, grid);
  for (int i = 1; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j <= m; ++j) {
      if (j == flat) continue;
      double part = 0.0, whole = 0.0;
      for (int k = 1; k <= n; ++k) {
        const double d = Distance(grid(k, j), grid(k - 1, j));
        whole += d;
        if (k <= i) part += d;
      }
      sum += part / whole;
    }
    EXPECT_NEAR(f.ParamU[i], sum / m, 1e-15) << i;
  }
  FitPatch(f, t, 1, m + 1, 0, grid);
  ExpectNear(SurfaceAt(f, 0.0, f.KnotV[flat + 3], true), {0, 0, 0}, 1e-12, "du", 0, flat);
  ExpectNear(SurfaceAt(f, 1.0, f.KnotV[flat + 3], true), {0, 0, 0}, 1e-12, "du", n, flat);
  CheckFit(f, t, 1, 0);
}

}  // namespace
}  // namespace orvane
