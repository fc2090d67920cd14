/*
 * Tests how a foil grid is built and what it must satisfy: exact sine and cosine tables, the rings
 * of the default design, closed rings with exact quarter columns, the ring shift and flat half a
 * cut brings, crease differences, the lower-side depth and the modeller's unit chord. BuildSurface
 * sets the counts and runs BuildFoilSurface alone; BuildGrid adds FinishFoilGrid, where the
 * flattening and the crease records show up. At reads the flat row-major GridX, GridY and GridZ.
 * Exact results are checked with EXPECT_EQ or SameBits, and derived sums get a tolerance.
 */
#include "geometry/foil_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace orvane {
namespace {

// The double nearest the square root of one half; the tables must hit it exactly at 45 degrees,
// not just come close.
constexpr double kRootHalf = 0.7071067811865476;

// The design values of one foil grid, defaults as the designer starts (edge
// angles already doubled, modeller inactive: Norm 1, Versus 0).
struct FoilDesign {
  // Cell counts: the grid gets s + 1 rows of c + 1 points.
  int32_t c = 40;
  int32_t s = 40;
  SectionShape Shape{.x0 = 0.0575, .rb = 0.9815, .rc1 = 0.9815, .rc2 = 0.9815};
  EdgeAngles Angles{.TeaUpper = 44.0, .LeaUpper = 0.0, .TeaLower = 44.0, .LeaLower = 0.0};
  StretchFactors Stretch{.fY = 1.0, .fZ = 1.0};
  Chord Body{.Norm = 1.0, .Versus = kTrailingEdgeAtZero};
  int Cut = 0;
};

void BuildSurface(EngineState& st, const FoilDesign& d) {
  st.ChordwiseCount = d.c;
  // One point more than cells, so each ring's last column repeats its first and the tests can
  // compare the two.
  st.ChordwisePoints = d.c + 1;
  st.SpanwiseCount = d.s;
  st.SpanwisePoints = d.s + 1;
  BuildFoilSurface(st, d.Shape, d.Angles, d.Stretch, d.Body, d.Cut);
}

EngineState BuildGrid(const FoilDesign& d) {
  EngineState st;
  BuildSurface(st, d);
  FinishFoilGrid(st, d.Cut, -1);
  return st;
}

// A foil whose halves differ: different edge angles and side extents.
FoilDesign Lopsided() {
  FoilDesign d;
  // The angles and extents differ between the halves, so a swap of upper and lower, or of the
  // sides, changes results that the symmetric default would hide.
  d.Angles.TeaUpper = 60.0;
  d.Angles.LeaUpper = 20.0;
  d.Angles.TeaLower = 30.0;
  d.Angles.LeaLower = 90.0;
  d.Shape.rc1 = 0.8;
  d.Shape.rc2 = 0.6;
  d.Shape.rb = 0.7;
  d.Stretch.fY = 1.3;
  return d;
}

struct GridPoint {
  double x, y, z;
};

GridPoint At(const EngineState& st, int row, int column) {
  // Row-major with ChordwisePoints per row: with c = 40, row 20 column 10 is k = 20 * 41 + 10 =
  // 830.
  const std::size_t k = static_cast<std::size_t>(row * st.ChordwisePoints + column);
  return {st.GridX[k], st.GridY[k], st.GridZ[k]};
}

// Compares bit patterns, so 0.0 and -0.0 count as different where EXPECT_EQ would pass them.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(AngleTables, HalfTurnHasExactQuarterPoints) {
  for (int32_t n : {4, 8, 40, 64}) {
    // sn starts with a stray entry and cs empty, to show the fill sets both to n + 1 entries
    // whatever they held.
    array1Df sn = {9.0}, cs;
    FillHalfTurnTable(sn, cs, n);
    ASSERT_EQ(sn.size(), static_cast<std::size_t>(n + 1));
    ASSERT_EQ(cs.size(), static_cast<std::size_t>(n + 1));
    // q indexes 45 degrees: for n = 40, q = 10, and 2q = 20 is the right angle where the sine must
    // be exactly 1.
    const int q = n / 4;
    EXPECT_EQ(sn[0], 0.0);
    EXPECT_EQ(sn[q], kRootHalf);
    EXPECT_EQ(sn[2 * q], 1.0);
    EXPECT_EQ(sn[3 * q], kRootHalf);
    EXPECT_EQ(sn[n], 0.0);
    EXPECT_EQ(cs[0], 1.0);
    EXPECT_EQ(cs[q], kRootHalf);
    EXPECT_EQ(cs[2 * q], 0.0);
    EXPECT_EQ(cs[3 * q], -kRootHalf);
    EXPECT_EQ(cs[n], -1.0);
    for (int m = 0; m <= n; ++m) {
      EXPECT_NEAR(sn[m], std::sin(m * std::numbers::pi / n), 1e-15) << n << " " << m;
      EXPECT_NEAR(cs[m], std::cos(m * std::numbers::pi / n), 1e-15) << n << " " << m;
    }
  }
}

TEST(AngleTables, FullTurnHasExactEighthPoints) {
  for (int32_t n : {8, 16, 40, 96}) {
    array1Df sn, cs = {3.0, 4.0};
    FillFullTurnTable(sn, cs, n);
    ASSERT_EQ(sn.size(), static_cast<std::size_t>(n + 1));
    ASSERT_EQ(cs.size(), static_cast<std::size_t>(n + 1));
    // e indexes each 45 degree step; for n = 40, e = 5 and sn[10] must be exactly 1.
    const int e = n / 8;
    const double sinAt[9] = {0, kRootHalf, 1, kRootHalf, 0, -kRootHalf, -1, -kRootHalf, 0};
    const double cosAt[9] = {1, kRootHalf, 0, -kRootHalf, -1, -kRootHalf, 0, kRootHalf, 1};
    for (int k = 0; k <= 8; ++k) {
      EXPECT_EQ(sn[k * e], sinAt[k]) << n << " " << k;
      EXPECT_EQ(cs[k * e], cosAt[k]) << n << " " << k;
    }
    for (int m = 0; m <= n; ++m) {
      EXPECT_NEAR(sn[m], std::sin(2.0 * m * std::numbers::pi / n), 1e-15) << n << " " << m;
      EXPECT_NEAR(cs[m], std::cos(2.0 * m * std::numbers::pi / n), 1e-15) << n << " " << m;
    }
  }
}

TEST(FoilGrid, DefaultDesignGivesKnownRings) {
  const EngineState st = BuildGrid(FoilDesign{});
  auto radius = [&](int row, int column) {
    const GridPoint p = At(st, row, column);
    return std::sqrt(p.y * p.y + p.z * p.z);
  };

  // Row 20: a circle of radius 0.086211 about the x axis.
  EXPECT_NEAR(At(st, 20, 0).x, 0.468430, 5e-7);
  // Every column of row 20 shares x and radius, so the ring is a circle about the x axis.
  for (int i = 0; i <= 40; ++i) {
    EXPECT_NEAR(At(st, 20, i).x, 0.468430, 5e-7);
    EXPECT_NEAR(radius(20, i), 0.086211, 5e-7) << i;
  }
  // Columns 0, 10, 20 and 30 are the quarter points, going -y, -z, +y, +z, with the other
  // coordinate exactly zero.
  EXPECT_NEAR(At(st, 20, 0).y, -0.086211, 5e-7);
  EXPECT_EQ(At(st, 20, 0).z, 0.0);
  EXPECT_NEAR(At(st, 20, 10).z, -0.086211, 5e-7);
  EXPECT_EQ(At(st, 20, 10).y, 0.0);
  EXPECT_NEAR(At(st, 20, 20).y, 0.086211, 5e-7);
  EXPECT_EQ(At(st, 20, 20).z, 0.0);
  EXPECT_NEAR(At(st, 20, 30).z, 0.086211, 5e-7);
  EXPECT_EQ(At(st, 20, 30).y, 0.0);

  EXPECT_NEAR(At(st, 10, 7).x, 0.144348, 5e-7);
  EXPECT_NEAR(radius(10, 7), 0.046211, 5e-7);

  // The widest row, judged by column 0, is 21, one past the middle row.
  int widest = 0;
  for (int j = 0; j <= 40; ++j) {
    if (radius(j, 0) > radius(widest, 0)) widest = j;
  }
  EXPECT_EQ(widest, 21);
  EXPECT_NEAR(At(st, 21, 0).x, 0.506702, 5e-7);
  EXPECT_NEAR(radius(21, 0), 0.086410, 5e-7);

  const GridPoint p = At(st, 1, 1);
  EXPECT_NEAR(p.x, 0.002731, 5e-7);
  EXPECT_NEAR(p.y, -0.001106, 5e-7);
  EXPECT_NEAR(p.z, -0.000175, 5e-7);

  // The tips: trailing edge at x = 0, leading edge at x = 1, on the axis.
  for (int i = 0; i <= 40; ++i) {
    // With Versus at kTrailingEdgeAtZero, row 0 sits at x = 0 and row 40 at x = 1.
    EXPECT_EQ(At(st, 0, i).x, 0.0);
    EXPECT_EQ(At(st, 40, i).x, 1.0);
    EXPECT_EQ(At(st, 0, i).y, 0.0);
    EXPECT_EQ(At(st, 40, i).z, 0.0);
  }

  // Four patches of c / 4 = 10 columns, counted from 1. Each patch's last column is the next one's
  // first, the fourth ends at 41 (the final point of a 41-point ring), and the two trailing
  // entries stay 0.
  const std::array<int32_t, 6> first{1, 11, 21, 31, 0, 0};
  const std::array<int32_t, 6> last{11, 21, 31, 41, 0, 0};
  EXPECT_EQ(st.PatchFirstColumn, first);
  EXPECT_EQ(st.PatchLastColumn, last);
}

// Before the modeller and the cut, every ring is closed bit for bit and its
// quarter columns lie exactly on their planes, whatever the design and cut.
TEST(FoilGrid, RingsClosedAndQuarterColumnsExact) {
  // c = 24 puts the quarter columns at 6, 12 and 18; each cut runs on both designs.
  for (int cut : {0, 1, 2, 3, 4}) {
    for (const FoilDesign& base : {FoilDesign{}, Lopsided()}) {
      FoilDesign d = base;
      d.Cut = cut;
      d.c = 24;
      d.s = 12;
      EngineState st;
      BuildSurface(st, d);
      // Cuts 1 and 2 swap the planes: their columns 0 and 12 lie on y = 0 and columns 6 and 18 on
      // z = 0, while the other cuts have the reverse.
      const bool ySplit = cut == 1 || cut == 2;
      for (int j = 0; j <= d.s; ++j) {
        for (int column : {0, 12}) {
          EXPECT_EQ(ySplit ? At(st, j, column).y : At(st, j, column).z, 0.0) << cut << " " << j;
        }
        for (int column : {6, 18}) {
          EXPECT_EQ(ySplit ? At(st, j, column).z : At(st, j, column).y, 0.0) << cut << " " << j;
        }
        const GridPoint a = At(st, j, 0);
        const GridPoint b = At(st, j, d.c);
        // Closure is checked bit for bit, so any rounding difference in the last column fails.
        EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z));
      }
    }
  }
}

// Cut 1, 2 and 3 only move the start of every ring by 3c/4, c/4 and c/2.
TEST(FoilGrid, CutShiftsTheRingStart) {
  const FoilDesign plain = Lopsided();
  EngineState reference;
  BuildSurface(reference, plain);
  const int c = plain.c;
  // With c = 40 the shifts are 30, 10 and 20; cut 1 moves reference column 15 to column (15 + 30)
  // % 40 = 5.
  for (const auto& [cut, shift] : {std::pair{1, 3 * c / 4}, {2, c / 4}, {3, c / 2}}) {
    FoilDesign d = plain;
    d.Cut = cut;
    EngineState st;
    BuildSurface(st, d);
    for (int j = 1; j < plain.s; ++j) {
      for (int i = 0; i < c; ++i) {
        const GridPoint a = At(reference, j, i);
        const GridPoint b = At(st, j, (i + shift) % c);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y) << cut << " " << j << " " << i;
        EXPECT_EQ(a.z, b.z) << cut << " " << j << " " << i;
      }
    }
  }
}

// x of the body built towards +x and towards -x adds up to the length.
TEST(FoilGrid, VersusMirrorsTheChord) {
  FoilDesign d = Lopsided();
  d.Body.Norm = 0.75;
  EngineState forward;
  BuildSurface(forward, d);
  d.Body.Versus = 1;
  EngineState backward;
  BuildSurface(backward, d);
  EXPECT_EQ(backward.FoilStartX, 0.75);
  EXPECT_EQ(backward.FoilEndX, 0.0);
  for (std::size_t k = 0; k < forward.GridX.size(); ++k) {
    // Only x flips: y and z must match exactly, while the sum may round and so gets a tolerance.
    EXPECT_NEAR(forward.GridX[k] + backward.GridX[k], 0.75, 1e-12);
    EXPECT_EQ(forward.GridY[k], backward.GridY[k]);
    EXPECT_EQ(forward.GridZ[k], backward.GridZ[k]);
  }
}

TEST(FoilGrid, CutFlattensHalfOfEveryRing) {
  for (int cut : {1, 2, 3, 4}) {
    FoilDesign d = Lopsided();
    d.Cut = cut;
    const EngineState st = BuildGrid(d);
    const int c = d.c;
    for (int j = 1; j < d.s; ++j) {
      const GridPoint start = At(st, j, 0);
      const GridPoint mid = At(st, j, c / 2);
      for (int i = c / 2; i <= c; ++i) {
        const GridPoint p = At(st, j, i);
        // f runs from 0 at the middle column to 1 at column c; with c = 40, column 30 gives f =
        // 0.5, halfway from the middle point to the start.
        const double f = (i - c / 2) / static_cast<double>(c / 2);
        // Cuts 1 and 2 lay the half on y = 0 and draw z straight from the middle to the start.
        // Cuts 3 and 4 hold z at the start's value between the ends and draw y straight.
        if (cut <= 2) {
          EXPECT_EQ(p.y, 0.0);
          EXPECT_NEAR(p.z, mid.z + f * (start.z - mid.z), 1e-15);
        } else {
          if (i > c / 2 && i < c) {
            EXPECT_EQ(p.z, start.z);
          }
          EXPECT_NEAR(p.y, mid.y + f * (start.y - mid.y), 1e-15);
        }
      }
    }
    // The flat half's creases carry no tangent.
    for (int row = 4; row <= 7; ++row) {
      // 2.0 is the value ClearTangents writes, so table rows 4 to 7 keep no tangent in any of
      // their s + 2 entries.
      for (int r = 0; r <= d.s + 1; ++r) {
        EXPECT_EQ(st.SpanEdgeTangentX[row][r], 2.0);
        EXPECT_EQ(st.SpanEdgeTangentY[row][r], 2.0);
        EXPECT_EQ(st.SpanEdgeTangentZ[row][r], 2.0);
      }
    }
    // Only table rows 0 to 3 remain: four records per inner row, instead of the eight made without
    // a cut.
    ASSERT_EQ(st.PendingCreaseTangents.size(), static_cast<std::size_t>(4 * (d.s - 1)));
    for (const PendingCrease& p : st.PendingCreaseTangents) EXPECT_LT(p.TableRow, 4);
  }
}

// Without a cut, each row between the tips records one crease per table row
// 0..7; the crease differences are taken from the rings as built.
TEST(FoilGrid, CreaseDifferencesOfEveryInnerRow) {
  const FoilDesign d = Lopsided();
  const EngineState st = BuildGrid(d);
  ASSERT_EQ(st.PendingCreaseTangents.size(), static_cast<std::size_t>(8 * (d.s - 1)));
  const int c = d.c;
  // Table row -> (column after, column before) of the crease, 0-based.
  const std::pair<int, int> across[8] = {{1, c - 1},
                                         {c / 4 + 1, c / 4 - 1},
                                         {c / 4 + 1, c / 4 - 1},
                                         {c / 2 + 1, c / 2 - 1},
                                         {c / 2 + 1, c / 2 - 1},
                                         {3 * c / 4 + 1, 3 * c / 4 - 1},
                                         {3 * c / 4 + 1, 3 * c / 4 - 1},
                                         {1, c - 1}};
  int seen[8] = {};
  for (const PendingCrease& p : st.PendingCreaseTangents) {
    ASSERT_GE(p.RowNumber, 2);
    ASSERT_LE(p.RowNumber, d.s);
    ++seen[p.TableRow];
    // RowNumber counts from 1, so the grid row is RowNumber - 1. With c = 40, table row 0 takes
    // column 1 minus column 39, across the ring seam.
    const GridPoint a = At(st, p.RowNumber - 1, across[p.TableRow].first);
    const GridPoint b = At(st, p.RowNumber - 1, across[p.TableRow].second);
    EXPECT_EQ(p.dx, a.x - b.x);
    EXPECT_EQ(p.dy, a.y - b.y);
    EXPECT_EQ(p.dz, a.z - b.z);
  }
  for (int n : seen) EXPECT_EQ(n, d.s - 1);
}

// With equal edge angles the exponent is the same in every row, and the depth
// sampled at s steps is the lowest z of the lower quarter column.
TEST(FoilDepth, IsTheLowestPointOfTheLowerSide) {
  FoilDesign d = Lopsided();
  // Norm and fZ also differ from the defaults, so a scale error in either would move the depth.
  d.Angles.TeaLower = 50.0;
  d.Angles.LeaLower = 50.0;
  d.Body.Norm = 0.8;
  d.Stretch.fZ = 1.4;
  EngineState st;
  BuildSurface(st, d);
  double lowest = 0.0;
  // Starting at 0 ignores any positive z; column c / 4 is the lower quarter, at -z in the default
  // ring.
  for (int j = 0; j <= d.s; ++j) lowest = std::min(lowest, At(st, j, d.c / 4).z);
  const double depth = FoilDepth(st, d.Shape, d.Angles.Lower(), d.Body.Norm, d.Stretch.fZ, d.s);
  EXPECT_LT(depth, 0.0);
  EXPECT_NEAR(depth, lowest, 1e-12);
}

// A step count that is not a multiple of 4 is sampled directly; the depth
// hardly moves with the count.
TEST(FoilDepth, AnyStepCount) {
  const FoilDesign d = Lopsided();
  EngineState st;
  // 64 is the reference; the counts tried around it include some that are not multiples of 4.
  const double at64 = FoilDepth(st, d.Shape, d.Angles.Lower(), d.Body.Norm, d.Stretch.fZ, 64);
  for (int32_t n : {61, 62, 63, 65, 66, 68}) {
    const double depth = FoilDepth(st, d.Shape, d.Angles.Lower(), d.Body.Norm, d.Stretch.fZ, n);
    EXPECT_NEAR(depth, at64, 1e-3 * std::fabs(at64)) << n;
    // FoilDepth also leaves RingSin and RingCos in st as half-turn tables of n + 1 entries.
    ASSERT_EQ(st.RingSin.size(), static_cast<std::size_t>(n + 1));
    for (int m = 0; m <= n; ++m) {
      EXPECT_NEAR(st.RingSin[m], std::sin(m * std::numbers::pi / n), 1e-15) << n << " " << m;
      EXPECT_NEAR(st.RingCos[m], std::cos(m * std::numbers::pi / n), 1e-15) << n << " " << m;
    }
  }
}

// The modeller brings the tips to (0, 0, 0) and (1, 0, 0), whatever the
// length before, and keeps exact zeros of y.
TEST(Modeller, PutsTheTipsOnTheUnitChord) {
  for (int versus : {0, 1}) {
    FoilDesign d = Lopsided();
    d.Body.Norm = 0.6;
    d.Body.Versus = versus;
    EngineState st;
    BuildSurface(st, d);
    // Records which y values are exactly zero before the modeller, to check that it keeps them.
    std::vector<bool> yZero(st.GridY.size());
    for (std::size_t k = 0; k < st.GridY.size(); ++k) yZero[k] = st.GridY[k] == 0.0;
    const double depth = FoilDepth(st, d.Shape, d.Angles.Lower(), d.Body.Norm, d.Stretch.fZ, 64);
    ApplyModeller(st, 0.3, 20.0, 0.2, 0.05 - depth, 1.5);
    for (int i = 0; i <= d.c; ++i) {
      EXPECT_NEAR(At(st, 0, i).x, 0.0, 1e-12);
      EXPECT_EQ(At(st, 0, i).y, 0.0);
      EXPECT_NEAR(At(st, 0, i).z, 0.0, 1e-12);
      EXPECT_NEAR(At(st, d.s, i).x, 1.0, 1e-12);
      EXPECT_EQ(At(st, d.s, i).y, 0.0);
      EXPECT_NEAR(At(st, d.s, i).z, 0.0, 1e-12);
    }
    for (std::size_t k = 0; k < st.GridY.size(); ++k) {
      ASSERT_TRUE(std::isfinite(st.GridX[k]) && std::isfinite(st.GridY[k]) &&
                  std::isfinite(st.GridZ[k]));
      if (yZero[k]) {
        EXPECT_EQ(st.GridY[k], 0.0);
      }
    }
    // The modeller must move a ring's first and last columns identically, keeping each ring closed
    // bit for bit.
    for (int j = 0; j <= d.s; ++j) {
      const GridPoint a = At(st, j, 0);
      const GridPoint b = At(st, j, d.c);
      EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z));
    }
  }
}

}  // namespace
}  // namespace orvane
