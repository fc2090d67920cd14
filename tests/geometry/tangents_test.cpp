/*
 * Tests tangent computation at several levels. DirectionComponents is tested on its own and
 * ComputeBoundaryTangents on a foil grid built directly. The span-edge (crease) and chord-edge
 * tangents that BuildModel writes for foils and wings are tested too, as is
 * ComputeSectionEndTangents on a nine-point hand-made section. Helpers read grid points by row and
 * column, apply the build's scale factors and gather tangent vectors from the per-component
 * tables. A tangent left with 2.0 in every component counts as not given. Most expectations are
 * recomputed from grid points with DirectionComponents and compared with what the build stored.
 */
#include "geometry/tangents.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "geometry/build_model.h"
#include "geometry/foil_grid.h"
#include "tests/support/default_design.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;
using orvane::testing::DefaultWing;

using Vec = Vec3;

// Passing 2 for a component lets it be computed from the points. The result points from b towards
// a: a = (3, 4, 7) and b = (3, 4, 5) give (0, 0, 1).
Vec Dir(double gx, double gy, double gz, Vec a, Vec b) {
  Vec t;
  DirectionComponents({gx, gy, gz}, a, b, t);
  return t;
}

double Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec GridAt(const EngineState& st, int row, int column) {
  // The grid is stored row by row with ChordwisePoints entries per row, and column is zero-based
  // here.
  const std::size_t k = static_cast<std::size_t>(row * st.ChordwisePoints + column);
  return {st.GridX[k], st.GridY[k], st.GridZ[k]};
}

// Scaling each axis by the state's factors reproduces the coordinates the tangents are computed
// from.
Vec Scaled(const EngineState& st, Vec p) {
  return {st.ScaleX * p.x, st.ScaleY * p.y, st.ScaleZ * p.z};
}

// Tables are indexed by row, then entry; the tests pair entry i + 1 with grid column i.
Vec ChordEdge(const EngineState& st, int row, int entry) {
  return {st.ChordEdgeTangentX[row][entry], st.ChordEdgeTangentY[row][entry],
          st.ChordEdgeTangentZ[row][entry]};
}

Vec SpanEdge(const EngineState& st, int row, int entry) {
  return {st.SpanEdgeTangentX[row][entry], st.SpanEdgeTangentY[row][entry],
          st.SpanEdgeTangentZ[row][entry]};
}

void ExpectNear(Vec a, Vec b, double tolerance, const std::string& where) {
  EXPECT_NEAR(a.x, b.x, tolerance) << where;
  EXPECT_NEAR(a.y, b.y, tolerance) << where;
  EXPECT_NEAR(a.z, b.z, tolerance) << where;
}

void ExpectNotGiven(Vec v, const std::string& where) {
  EXPECT_EQ(v.x, 2.0) << where;
  EXPECT_EQ(v.y, 2.0) << where;
  EXPECT_EQ(v.z, 2.0) << where;
}

TEST(DirectionComponents, Cases) {
  struct Case {
    const char* name;
    double gx, gy, gz;
    Vec a, b;
    Vec expected;
  };
  const double third = 1.0 / 3.0;
  // Offsets of at most 9e-16 count as coincident and give zeros. (1, 2, 2) has length 3, so it
  // gives thirds. Given x and z are kept as they are while y is still computed as 2/3. A purely
  // vertical direction discards the given x and y. A component of 1e-16 becomes exactly 0.
  const Case cases[] = {
      {"coincident", 2, 2, 2, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
      {"coincident, given", 0.5, 0.5, 0.5, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
      {"below threshold", 2, 2, 2, {1e-16, -5e-16, 9e-16}, {0, 0, 0}, {0, 0, 0}},
      {"up", 2, 2, 2, {3, 4, 7}, {3, 4, 5}, {0, 0, 1}},
      {"down", 2, 2, 2, {3, 4, 5}, {3, 4, 7}, {0, 0, -1}},
      {"vertical ignores given x and y", 0.3, 0.4, 2, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}},
      {"along x", 2, 2, 2, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}},
      {"along -y", 2, 2, 2, {0, 0, 0}, {0, 3, 0}, {0, -1, 0}},
      {"diagonal", 2, 2, 2, {1, 2, 2}, {0, 0, 0}, {third, 2 * third, 2 * third}},
      {"given components", 0.25, 2, -0.5, {1, 2, 2}, {0, 0, 0}, {0.25, 2 * third, -0.5}},
      {"tiny component", 2, 2, 2, {1, 1e-16, 0}, {0, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vec t = Dir(c.gx, c.gy, c.gz, c.a, c.b);
    ExpectNear(t, c.expected, 1e-15, c.name);
  }
  // Exact zeros, not small numbers.
  for (const Case& c : cases) {
    const Vec t = Dir(c.gx, c.gy, c.gz, c.a, c.b);
    // A case that expects zero in a component must get an exact zero there.
    EXPECT_TRUE(c.expected.x != 0.0 || t.x == 0.0) << c.name;
    EXPECT_TRUE(c.expected.y != 0.0 || t.y == 0.0) << c.name;
    EXPECT_TRUE(c.expected.z != 0.0 || t.z == 0.0) << c.name;
  }
}

// A foil grid built directly (no placement): tip tangents lie in the tip's
// cross plane (x = 0), are no longer than their factor and point towards the
// axis at the leading-edge tip and away from it at the trailing-edge tip.
TEST(FoilEndTangents, LieInTheTipPlaneAndPointAlongTheRing) {
  EngineState st;
  st.ChordwiseCount = 24;
  st.ChordwisePoints = 25;
  st.SpanwiseCount = 16;
  st.SpanwisePoints = 17;
  BuildFoilSurface(st, {.x0 = 0.08, .rb = 0.8, .rc1 = 0.9, .rc2 = 0.7}, {70.0, 30.0, 50.0, 10.0},
                   {.fY = 1.2, .fZ = 1.0}, {1.0, kTrailingEdgeAtZero}, 0);
  FinishFoilGrid(st, 0, -1);
  const double f0 = 0.6;
  const double f1 = 0.45;
  // Row 1 holds the leading-edge tip tangents, bounded by f0, and row 0 the trailing-edge tip
  // tangents, bounded by f1.
  ComputeBoundaryTangents(st, false, 0, 0.0, {f0, f1, 0.3, 0.2});
  for (int i = 0; i <= 24; ++i) {
    const Vec lead = ChordEdge(st, 1, i + 1);
    const Vec trail = ChordEdge(st, 0, i + 1);
    EXPECT_EQ(lead.x, 0.0);
    EXPECT_EQ(trail.x, 0.0);
    EXPECT_LE(Length(lead), f0 + 1e-15);
    EXPECT_LE(Length(trail), f1 + 1e-15);
    // Grid rows 15 and 1 are the rows next to each tip of this 17-row grid.
    const Vec nearLead = GridAt(st, 15, i);
    const Vec nearTrail = GridAt(st, 1, i);
    // The sign of the dot product of the tangent's (y, z) with the grid point's (y, z) tells
    // whether the tangent points towards the axis or away from it.
    EXPECT_LT(lead.y * nearLead.y + lead.z * nearLead.z, 0.0) << i;
    EXPECT_GT(trail.y * nearTrail.y + trail.z * nearTrail.z, 0.0) << i;
    // A zero cross product in the tip plane means the tangent is parallel to the point's radius.
    EXPECT_NEAR(lead.y * nearLead.z - lead.z * nearLead.y, 0.0, 1e-15) << i;
    EXPECT_NEAR(trail.y * nearTrail.z - trail.z * nearTrail.y, 0.0, 1e-15) << i;
  }

  // A sharp trailing edge (f1 = 0) leaves its row not given, whatever f3 is.
  ClearTangents(st);
  ComputeBoundaryTangents(st, false, 0, 0.0, {f0, 0.0, 0.3, 0.9});
  // Entries 0 to 25 of row 0 are checked, including the entries either side of columns 0 to 24.
  for (int e = 0; e <= 25; ++e) ExpectNotGiven(ChordEdge(st, 0, e), "trail " + std::to_string(e));
  EXPECT_EQ(ChordEdge(st, 1, 1).x, 0.0);
}

// A lopsided foil: no crease tangent is trivially an axis direction.
BuildInputs LopsidedFoil() {
  BuildInputs in = DefaultDesign();
  // Uneven counts, angles, radii and stretch keep every crease direction off the coordinate axes.
  in.Counts.ChordwisePosition = 32;
  in.Counts.SpanwisePosition = 24;
  in.Angles.TeaUpper = 35.0;
  in.Angles.LeaUpper = 5.0;
  in.Angles.TeaLower = 15.0;
  in.Angles.LeaLower = 40.0;
  in.Shape.rb = 0.75;
  in.Shape.rc1 = 0.9;
  in.Shape.rc2 = 0.6;
  in.Stretch.fY = 1.4;
  return in;
}

// The crease tangents follow the grid as the mesh places it (rotation and
// orientation sign) and as the writers scale it (this build's factors), even
// after a build with other overrides: each is the direction from the column
// before the crease to the column after it.
TEST(CreaseTangents, FollowThePlacedAndScaledGrid) {
  struct Case {
    int rotation;
    double lengthX, widthY, heightZ;
  };
  // The first four cases vary only the rotation with no overrides (-1). The last two add
  // overrides, which makes `scaled` true.
  const Case cases[] = {{0, -1, -1, -1}, {1, -1, -1, -1},   {2, -1, -1, -1},
                        {3, -1, -1, -1}, {0, 3.0, -1, 0.5}, {2, -1, 0.7, 2.0}};
  // Per-axis signs for rotations 0 to 3. Without scaling, each placed tangent is expected to be
  // the base tangent with these signs applied, for example y and z negated for rotation 1.
  const std::array<std::array<double, 3>, 4> rotationSigns = {
      {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}};

  EngineState base;
  ASSERT_TRUE(BuildModel(base, LopsidedFoil()).ok());

  for (const Case& c : cases) {
    BuildInputs in = LopsidedFoil();
    in.Orientation.Rotation = c.rotation;
    EngineState st;
    // An earlier build with other overrides must leave no trace.
    st.LengthXOverride = 0.2;
    st.WidthYOverride = 5.0;
    st.HeightZOverride = 9.0;
    ASSERT_TRUE(BuildModel(st, in).ok());
    st.LengthXOverride = c.lengthX;
    st.WidthYOverride = c.widthY;
    st.HeightZOverride = c.heightZ;
    ASSERT_TRUE(BuildModel(st, in).ok());

    const int cc = st.ChordwiseCount;
    const int s = st.SpanwiseCount;
    // For each of the 8 crease rows, this pairs the grid columns after and before its crease. Rows
    // 0 and 7 use columns 1 and cc - 1 around column 0. Rows 1 to 6 use pairs around cc/4, cc/2
    // and 3cc/4, two rows to each. With cc = 32 those pairs are (9, 7), (17, 15) and (25, 23).
    const std::pair<int, int> across[8] = {{1, cc - 1},
                                           {cc / 4 + 1, cc / 4 - 1},
                                           {cc / 4 + 1, cc / 4 - 1},
                                           {cc / 2 + 1, cc / 2 - 1},
                                           {cc / 2 + 1, cc / 2 - 1},
                                           {3 * cc / 4 + 1, 3 * cc / 4 - 1},
                                           {3 * cc / 4 + 1, 3 * cc / 4 - 1},
                                           {1, cc - 1}};
    const bool scaled = c.lengthX > -1 || c.widthY > -1 || c.heightZ > -1;
    for (int row = 0; row < 8; ++row) {
      const std::string where =
          "rotation " + std::to_string(c.rotation) + " row " + std::to_string(row);
      // Entries 0, 1 and s + 1 stay not given; only entries 2 to s carry tangents.
      ExpectNotGiven(SpanEdge(st, row, 0), where);
      ExpectNotGiven(SpanEdge(st, row, 1), where);
      ExpectNotGiven(SpanEdge(st, row, s + 1), where);
      for (int r = 2; r <= s; ++r) {
        // Entry r is compared with grid row r - 1, scaled the way the writers scale it.
        const Vec a = Scaled(st, GridAt(st, r - 1, across[row].first));
        const Vec b = Scaled(st, GridAt(st, r - 1, across[row].second));
        const Vec t = SpanEdge(st, row, r);
        ExpectNear(t, Dir(2, 2, 2, a, b), 1e-12, where);
        EXPECT_NEAR(Length(t), 1.0, 1e-12) << where;
        // Only unscaled builds are compared with the base build, because per-axis scaling changes
        // the ratios between components, so sign flips alone no longer predict the result.
        if (!scaled) {
          const auto& sg = rotationSigns[c.rotation];
          const Vec t0 = SpanEdge(base, row, r);
          ExpectNear(t, {sg[0] * t0.x, sg[1] * t0.y, sg[2] * t0.z}, 1e-14, where);
        }
      }
    }
  }
}

TEST(CreaseTangents, ScaleFactorsAreThoseOfTheSameBuild) {
  BuildInputs in = LopsidedFoil();
  EngineState fresh;
  fresh.LengthXOverride = 2.5;
  fresh.HeightZOverride = 0.4;
  ASSERT_TRUE(BuildModel(fresh, in).ok());

  EngineState reused;
  ASSERT_TRUE(BuildModel(reused, in).ok());
  reused.LengthXOverride = 2.5;
  reused.HeightZOverride = 0.4;
  // The reused state carries an unscaled build before the scaled one. Bit-identical tangents show
  // each build uses its own scale factors.
  ASSERT_TRUE(BuildModel(reused, in).ok());

  EngineState plain;
  ASSERT_TRUE(BuildModel(plain, in).ok());

  bool differsFromUnscaled = false;
  for (int row = 0; row < 8; ++row) {
    for (int r = 0; r <= fresh.SpanwiseCount + 1; ++r) {
      const Vec a = SpanEdge(fresh, row, r);
      const Vec b = SpanEdge(reused, row, r);
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
      EXPECT_EQ(a.z, b.z);
      const Vec u = SpanEdge(plain, row, r);
      // Only x and z are compared because only the x and z overrides are set; any gap over 1e-6
      // counts as a real difference.
      if (std::fabs(a.x - u.x) > 1e-6 || std::fabs(a.z - u.z) > 1e-6) differsFromUnscaled = true;
    }
  }
  EXPECT_TRUE(differsFromUnscaled);
}

// Cut mode: the flat half's crease rows stay not given; the others are written.
TEST(CreaseTangents, CutLeavesTheFlatHalfNotGiven) {
  for (int cut : {1, 3}) {
    BuildInputs in = LopsidedFoil();
    in.Cuts.CutMode = true;
    in.Cuts.Cut = cut;
    EngineState st;
    ASSERT_TRUE(BuildModel(st, in).ok());
    for (int r = 2; r <= st.SpanwiseCount; ++r) {
      // With cut 1 or 3, crease rows 0 to 3 hold unit tangents and rows 4 to 7 stay not given.
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(Length(SpanEdge(st, row, r)), 1.0, 1e-12);
      for (int row = 4; row < 8; ++row) ExpectNotGiven(SpanEdge(st, row, r), "cut");
    }
  }
}

// A sharp trailing edge (slider angle below 90) zeroes the rounded-edge
// factors: the trailing-edge row stays not given in the foil.
TEST(FoilEndTangents, SharpTrailingEdgeThroughTheDriver) {
  EngineState st;
  ASSERT_TRUE(BuildModel(st, DefaultDesign()).ok());
  // Row 0 is checked from entry 0 to ChordwisePoints, one past the last grid column.
  for (int e = 0; e <= st.ChordwisePoints; ++e) ExpectNotGiven(ChordEdge(st, 0, e), "sharp");
  for (int e = 1; e <= st.ChordwisePoints; ++e) {
    EXPECT_EQ(ChordEdge(st, 1, e).x, 0.0);
    EXPECT_LE(Length(ChordEdge(st, 1, e)), 0.6 + 1e-15);
  }

  BuildInputs rounded = DefaultDesign();
  // Angles of 90 are no longer below 90, so the trailing edge counts as rounded and row 0 is
  // written with lengths up to the 0.35 factor.
  rounded.Angles.TeaUpper = 90.0;
  rounded.Angles.TeaLower = 90.0;
  rounded.TangentFactors.UpperRoundedTrailingEdge = 0.35;
  // The same state is rebuilt from the sharp build, so row 0 must be overwritten.
  ASSERT_TRUE(BuildModel(st, rounded).ok());
  for (int e = 1; e <= st.ChordwisePoints; ++e) {
    const Vec t = ChordEdge(st, 0, e);
    EXPECT_EQ(t.x, 0.0);
    EXPECT_GT(Length(t), 0.0);
    EXPECT_LE(Length(t), 0.35 + 1e-15);
  }
}

BuildInputs RoundTippedWing(int cut) {
  BuildInputs in = DefaultWing();
  in.Counts.ChordwisePosition = 48;
  in.Counts.SpanwisePosition = 16;
  in.Planform.ss = 0.6;
  in.Cuts.CutMode = cut != 0;
  // Cut 0 turns cut mode off while Cut itself stays 1.
  in.Cuts.Cut = cut == 0 ? 1 : cut;
  // The two leading-edge factors differ, 0.8 and 0.5, so the tip's end columns can be told apart
  // by length.
  in.TangentFactors.UpperLeadingEdge = 0.8;
  in.TangentFactors.LowerLeadingEdge = 0.5;
  return in;
}

// Across a rounded tip the leading-edge tangents blend from the side values to
// M, the side tangent scaled by the factor squared, at the tip's middle.
TEST(WingTangents, RoundedTipTakesMAtItsMiddle) {
  struct Case {
    int cut;
    int patch;   // the tip's patch
    bool first;  // first tip (next to side one's end) or second
  };
  for (const Case c : {Case{0, 2, true}, Case{0, 5, false}, Case{1, 1, true}, Case{2, 3, false}}) {
    const BuildInputs in = RoundTippedWing(c.cut);
    EngineState st;
    ASSERT_TRUE(BuildModel(st, in).ok());
    const int s = st.SpanwiseCount;
    const int F = st.PatchFirstColumn[c.patch];
    const int G = st.PatchLastColumn[c.patch];
    ASSERT_GT(G, F) << c.cut;
    const double f0 = in.TangentFactors.UpperLeadingEdge;
    // P takes a one-based column, unlike GridAt.
    auto P = [&](int row, int column) { return Scaled(st, GridAt(st, row, column - 1)); };
    Vec d;
    if (c.first) {
      // For a first tip, the side direction comes from the last column of the previous patch at
      // grid row s. A value of 1 is raised to 2 so that a - 1 stays a valid one-based column.
      int a = st.PatchLastColumn[c.patch - 1];
      if (a == 1) a = 2;
      d = Dir(2, 2, 2, P(s, a - 1), P(s, a));
    } else {
      d = Dir(2, 2, 2, P(s, 2), P(s, 1));
    }
    // M is the side direction scaled by f0 squared; with f0 = 0.8 its length is 0.64.
    const Vec M = {d.x * f0 * f0, d.y * f0 * f0, d.z * f0 * f0};
    const std::string where = "cut " + std::to_string(c.cut);
    // (F + G) / 2 is the tip's middle column, using integer division.
    ExpectNear(ChordEdge(st, 1, (F + G) / 2), M, 1e-15, where);
    EXPECT_NEAR(Length(M), f0 * f0, 1e-12) << where;

    // The tip's end columns keep the side values: unit directions times a factor.
    if (c.first) {
      EXPECT_NEAR(Length(ChordEdge(st, 1, F)), f0, 1e-12) << where;
      EXPECT_NEAR(Length(ChordEdge(st, 1, G)), in.TangentFactors.LowerLeadingEdge, 1e-12) << where;
    }
    // Sharp trailing edge: row 0 not given, but the tip's span-edge rows are written.
    for (int e = 0; e < static_cast<int>(st.ChordEdgeTangentX[0].size()); ++e) {
      ExpectNotGiven(ChordEdge(st, 0, e), where);
    }
    for (int r = 1; r <= s + 1; ++r) {
      // A patch's span-edge rows are 2 * patch and 2 * patch + 1, and each of their entries 1 to s
      // + 1 is expected to be a unit vector.
      EXPECT_NEAR(Length(SpanEdge(st, 2 * c.patch, r)), 1.0, 1e-12) << where << " " << r;
      EXPECT_NEAR(Length(SpanEdge(st, 2 * c.patch + 1, r)), 1.0, 1e-12) << where << " " << r;
    }
  }
}

// A small section fixture: trailing edge at index 0 and 8, leading edge at 4.
EngineState SectionFixture() {
  EngineState st;
  st.SectionLastIndex = 8;
  st.SectionPointCount = 9;
  st.LeadingEdgeIndex = 4;
  st.SectionX = {1.0, 0.75, 0.5, 0.2, 0.0, 0.15, 0.45, 0.7, 1.0};
  st.SectionY = {0.0, -0.05, -0.08, -0.06, 0.0, 0.07, 0.09, 0.06, 0.0};
  return st;
}

// The table holds the four tangents' x at 0 to 3, y at 4 to 7 and z at 8 to 11.
Vec Tangent(const EngineState& st, int k) {
  return {st.SectionEndTangents[k], st.SectionEndTangents[4 + k], st.SectionEndTangents[8 + k]};
}

Vec Unit(double x, double y) {
  const double l = std::sqrt(x * x + y * y);
  return {x / l, y / l, 0.0};
}

TEST(SectionEndTangents, RoundedTrailingEdge) {
  const double f0 = 0.7, f1 = 0.4, f2 = 0.9, f3 = 0.3;
  for (int split : {0, 1}) {
    EngineState st = SectionFixture();
    // Both trailing-edge angles at 180 give a rounded trailing edge. Tangents 3 and 1 run along
    // the chord from point 7 to point 1, scaled by f3 and f1, and tangent 1 is negated when split
    // is non-zero.
    ComputeSectionEndTangents(st, 0, split, {.TeaUpper = 180.0, .TeaLower = 180.0},
                              {f0, f1, f2, f3});
    const Vec d = Unit(0.75 - 0.7, -0.05 - 0.06);  // from point 7 to point 1
    const double sign1 = split != 0 ? -1.0 : 1.0;
    ExpectNear(Tangent(st, 3), {d.x * f3, d.y * f3, 0}, 1e-15, "tangent 3");
    ExpectNear(Tangent(st, 1), {sign1 * d.x * f1, sign1 * d.y * f1, 0}, 1e-15, "tangent 1");
    // Leading-edge tangents 0 and 2 point in opposite directions along the chord from point 5 to
    // point 3, scaled by f0 and f2.
    const Vec lead = Unit(0.2 - 0.15, -0.06 - 0.07);  // from point 5 to point 3
    ExpectNear(Tangent(st, 0), {lead.x * f0, lead.y * f0, 0}, 1e-15, "tangent 0");
    ExpectNear(Tangent(st, 2), {-lead.x * f2, -lead.y * f2, 0}, 1e-15, "tangent 2");
    // The section is planar, so every z component is exactly 0.
    for (int k = 8; k < 12; ++k) EXPECT_EQ(st.SectionEndTangents[k], 0.0);
  }
}

TEST(SectionEndTangents, SharpEdgesAreUnitChords) {
  for (int split : {0, 1}) {
    EngineState st = SectionFixture();
    ComputeSectionEndTangents(st, 0, split, {.TeaUpper = 120.0, .TeaLower = 180.0},
                              {0.7, 0.4, 0.9, 0.3});
    // A sharp trailing edge gives unit chords with no factor: tangent 3 runs from point 0 to point
    // 1, which is (0.75 - 1, -0.05 - 0).
    ExpectNear(Tangent(st, 3), Unit(-0.25, -0.05), 1e-15, "tangent 3");
    const Vec toEnd = Unit(0.3, -0.06);  // from point 7 to point 8
    const double sign1 = split != 0 ? -1.0 : 1.0;
    ExpectNear(Tangent(st, 1), {sign1 * toEnd.x, sign1 * toEnd.y, 0}, 1e-15, "tangent 1");
  }
  // Mirrored chord with sharp edges: the leading edge is the sharp end.
  EngineState st = SectionFixture();
  // With the chord mirrored, tangent 2 runs from point 3 to point 4 and tangent 0 from point 5 to
  // point 4, both as unit chords.
  ComputeSectionEndTangents(st, 1, 0, {.TeaUpper = 120.0, .TeaLower = 120.0}, {0.7, 0.4, 0.9, 0.3});
  ExpectNear(Tangent(st, 2), Unit(-0.2, 0.06), 1e-15, "tangent 2");
  ExpectNear(Tangent(st, 0), Unit(-0.15, -0.07), 1e-15, "tangent 0");
  // The trailing end is treated as rounded here: tangent 3 is the point 7 to point 1 direction,
  // (0.05, -0.11), scaled by f3 = 0.3.
  const Vec d = Unit(0.05, -0.11);
  ExpectNear(Tangent(st, 3), {d.x * 0.3, d.y * 0.3, 0}, 1e-15, "tangent 3");
}

}  // namespace
}  // namespace orvane
