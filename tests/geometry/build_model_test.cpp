/*
 * Tests BuildModel, which fills an EngineState from BuildInputs and, in the four-argument form,
 * draws through a ModelViews and appends to an info string. Most tests start from DefaultDesign,
 * or DefaultWing, and change a few fields. They cover several areas: how counts are rounded or
 * refused, with a refusal leaving the earlier model in place; 2D section builds against surface
 * builds; which drawing hook runs; closed meshes of positive volume in every orientation; and
 * identical results whatever build came before in the same state. The last tests cover the reset
 * of figures when the mesh is empty, and the reporting of non-finite geometry.
 */
#include "geometry/build_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/default_design.h"
#include "tests/support/mesh_checks.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;
using orvane::testing::DefaultWing;

using orvane::testing::UnmatchedDirectedEdges;

// A 2D build fills SectionX and leaves TriangleLastIndex at -1, unless CutSec is on, as the later
// tests show.
BuildInputs Default2D() {
  BuildInputs in = DefaultDesign();
  in.Modes.Mode3D = false;
  return in;
}

// Counts calls of each drawing hook and keeps the Cl and Cd it was handed. Each hook appends a
// line to InfoText, so an untouched info string proves that no hook ran.
class RecordingViews : public ModelViews {
 public:
  int sectionPlots = 0;
  int dimensionViews = 0;
  // -99 marks a figure that was never set, so a test can tell it apart from a reported 0.
  double cl = -99.0;
  double cd = -99.0;
  void DrawSectionPlot(EngineState&, ViewSize, const SectionFigures& Figures,
                       std::string& InfoText) override {
    ++sectionPlots;
    cl = Figures.Cl;
    cd = Figures.Cd;
    InfoText += "section\n";
  }
  void DrawDimensionViews(EngineState&, ViewSize, const DimensionCuts&,
                          std::string& InfoText) override {
    ++dimensionViews;
    InfoText += "dimensions\n";
  }
};

// A requested chordwise and spanwise count, and the counts BuildModel is expected to round them
// to.
struct CountCase {
  bool mode3D;
  int32_t chordwise;
  int32_t spanwise;
  int32_t expectChordwise;
  int32_t expectSpanwise;
};

TEST(BuildModel, RoundsTheCounts) {
  // The expectations fit chordwise rounded up to a multiple of 8, at least 16 for a 3D surface,
  // and spanwise rounded up to a multiple of 4: 3D 9 and 9 give 16 and 12, 3D 17 gives 24, 2D 13
  // gives 16. 10000 and 2000 are already multiples and stay as they are.
  const CountCase cases[] = {
      {true, 8, 8, 16, 8},  // a surface foil needs 16 columns at least
      {false, 8, 8, 8, 8},  // 2D keeps 8
      {true, 9, 9, 16, 12},    {true, 17, 12, 24, 12},
      {false, 17, 13, 24, 16}, {false, 10000, 2000, 10000, 2000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.mode3D << " " << k.chordwise << " " << k.spanwise);
    BuildInputs in = DefaultDesign();
    in.Modes.Mode3D = k.mode3D;
    in.Counts.ChordwisePosition = k.chordwise;
    in.Counts.SpanwisePosition = k.spanwise;
    EngineState st;
    ASSERT_TRUE(BuildModel(st, in).ok());
    EXPECT_EQ(st.ChordwiseCount, k.expectChordwise);
    EXPECT_EQ(st.SpanwiseCount, k.expectSpanwise);
    // The last section index equals the rounded chordwise count, so a section has count + 1
    // points.
    EXPECT_EQ(st.SectionLastIndex, k.expectChordwise);
  }
}

TEST(BuildModel, WingSectionHasTwoPointsPerSpanwiseStep) {
  // The wing's section point count stays 81 while the chordwise count goes from 8 to 200.
  for (int32_t chordwise : {8, 40, 200}) {
    BuildInputs in = DefaultDesign();
    in.Modes.Wing = true;
    in.Counts.ChordwisePosition = chordwise;
    EngineState st;
    ASSERT_TRUE(BuildModel(st, in).ok());
    EXPECT_EQ(st.SectionPointCount, 81);
    EXPECT_TRUE(st.SectionX.empty());  // released after a surface build
  }
}

// Each case breaks exactly one limit. 5 and 7 are refused in 3D while 8 is accepted, and 2001 is
// refused in 3D while 2D accepts 10000 and refuses 10001. There are zero and INT_MAX spans, and
// SpanwiseMax values of 0 and 100000. INT_MAX must be refused rather than rounded up.
TEST(BuildModel, RefusesCountsOutOfRangeAndKeepsTheModel) {
  struct Case {
    bool mode3D;
    int32_t chordwise, spanwise, spanwiseMax;
  };
  const Case cases[] = {
      {true, -3, 40, 64}, {true, 0, 40, 64},          {true, 5, 40, 64},
      {true, 7, 40, 64},  {true, 2001, 40, 64},       {false, 10001, 40, 64},
      {true, 40, 0, 64},  {true, 40, 2147483647, 64}, {false, 2147483647, 40, 64},
      {true, 40, 40, 0},  {true, 40, 40, 100000},
  };
  EngineState st;
  // A good model is built first, so the refusals below can be seen to leave its facets and
  // chordwise count of 40 untouched.
  ASSERT_TRUE(BuildModel(st, DefaultDesign()).ok());
  const int32_t facets = st.TriangleLastIndex;
  ASSERT_GT(facets, 0);
  for (const auto& k : cases) {
    BuildInputs in = DefaultDesign();
    in.Modes.Mode3D = k.mode3D;
    in.Counts.ChordwisePosition = k.chordwise;
    in.Counts.SpanwisePosition = k.spanwise;
    in.Counts.SpanwiseMax = k.spanwiseMax;
    const Status r = BuildModel(st, in);
    EXPECT_EQ(r.code(), StatusCode::CountOutOfRange) << k.chordwise << " " << k.spanwise;
    EXPECT_FALSE(r.message().empty());
    // The refusal happens before anything in the state is replaced.
    EXPECT_EQ(st.TriangleLastIndex, facets);
    EXPECT_EQ(st.ChordwiseCount, 40);
  }
}

// A 10-pixel-wide paint box makes the 2D build draw nothing. It also leaves the info text as it
// was and keeps no section, yet it still returns ok.
TEST(BuildModel, SkipsA2DBuildInATinyPaintBox) {
  BuildInputs in = Default2D();
  in.View.Width = 10;
  in.View.Height = 500;
  EngineState st;
  // A surface is built first, so the -1 checked at the end shows that even a skipped 2D build
  // drops the earlier mesh.
  ASSERT_TRUE(BuildModel(st, DefaultDesign()).ok());
  RecordingViews views;
  std::string info = "before\n";
  ASSERT_TRUE(BuildModel(st, in, views, info).ok());
  EXPECT_EQ(views.sectionPlots, 0);
  EXPECT_EQ(info, "before\n");
  EXPECT_TRUE(st.SectionX.empty());
  EXPECT_EQ(st.TriangleLastIndex, -1);
}

// 632 and 640 are both multiples of 8, so they are kept as given. At 5 degrees in tunnel mode, 632
// points give Cl > 0.5 and a positive Cd. 640 points still plot, but with both figures 0.
TEST(BuildModel, FiguresOnlyBelow640Points) {
  for (int32_t n : {632, 640}) {
    BuildInputs in = Default2D();
    in.Modes.Tunnel = true;
    in.AOA = 5.0;
    in.Counts.ChordwisePosition = n;
    EngineState st;
    RecordingViews views;
    std::string info;
    ASSERT_TRUE(BuildModel(st, in, views, info).ok());
    ASSERT_EQ(views.sectionPlots, 1);
    if (n < 640) {
      EXPECT_GT(views.cl, 0.5);
      EXPECT_GT(views.cd, 0.0);
    } else {
      EXPECT_EQ(views.cl, 0.0);
      EXPECT_EQ(views.cd, 0.0);
    }
    EXPECT_EQ(st.TriangleLastIndex, -1);
    // n + 1 points, indices 0 through n.
    EXPECT_EQ(st.SectionX.size(), static_cast<std::size_t>(n + 1));
  }
}

// With CutSec on, a 2D build draws the dimension views instead of the section plot, and it does
// build a mesh.
TEST(BuildModel, CutSectionModeDrawsTheDimensionViews) {
  BuildInputs in = DefaultDesign();
  in.Modes.Mode3D = false;
  in.Modes.CutSec = true;
  in.Cuts.csX = 0.5;
  EngineState st;
  RecordingViews views;
  std::string info;
  ASSERT_TRUE(BuildModel(st, in, views, info).ok());
  EXPECT_EQ(views.dimensionViews, 1);
  EXPECT_EQ(views.sectionPlots, 0);
  EXPECT_GT(st.TriangleLastIndex, 0);
}

// Every Rotation x Versus x Cut, with the cut mode on and off, gives a
// closed, consistently oriented foil of positive volume.
TEST(BuildModel, DefaultFoilIsClosedInEveryOrientation) {
  // 4 rotations × 2 versus × 4 cuts × 2 cut modes give 64 builds.
  for (int rotation = 0; rotation <= 3; ++rotation) {
    for (int versus = 0; versus <= 1; ++versus) {
      for (int cut = 1; cut <= 4; ++cut) {
        for (bool cutMode : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "rotation " << rotation << " versus " << versus
                                            << " cut " << cut << " cutMode " << cutMode);
          BuildInputs in = DefaultDesign();
          in.Orientation.Rotation = rotation;
          in.Modeller3.Versus = versus;
          in.Cuts.Cut = cut;
          in.Cuts.CutMode = cutMode;
          EngineState st;
          ASSERT_TRUE(BuildModel(st, in).ok());
          ASSERT_GT(st.TriangleLastIndex, 0);
          EXPECT_EQ(UnmatchedDirectedEdges(st), 0);
          // A positive volume as well as zero unmatched edges rules out a closed mesh turned
          // inside out.
          EXPECT_GT(st.Volume, 0.0);
        }
      }
    }
  }
}

// What a surface build makes current, compared exactly.
void ExpectSameSurfaceModel(const EngineState& a, const EngineState& b, bool withAreaVolume) {
  EXPECT_EQ(a.ChordwiseCount, b.ChordwiseCount);
  EXPECT_EQ(a.SpanwiseCount, b.SpanwiseCount);
  EXPECT_EQ(a.GridX, b.GridX);
  EXPECT_EQ(a.GridY, b.GridY);
  EXPECT_EQ(a.GridZ, b.GridZ);
  EXPECT_EQ(a.ChordEdgeTangentX, b.ChordEdgeTangentX);
  EXPECT_EQ(a.ChordEdgeTangentY, b.ChordEdgeTangentY);
  EXPECT_EQ(a.ChordEdgeTangentZ, b.ChordEdgeTangentZ);
  EXPECT_EQ(a.SpanEdgeTangentX, b.SpanEdgeTangentX);
  EXPECT_EQ(a.SpanEdgeTangentY, b.SpanEdgeTangentY);
  EXPECT_EQ(a.SpanEdgeTangentZ, b.SpanEdgeTangentZ);
  EXPECT_EQ(a.PatchFirstColumn, b.PatchFirstColumn);
  EXPECT_EQ(a.PatchLastColumn, b.PatchLastColumn);
  // ASSERT here, so the loop below never indexes past the end of b's triangles.
  ASSERT_EQ(a.TriangleLastIndex, b.TriangleLastIndex);
  for (int32_t t = 0; t <= a.TriangleLastIndex; ++t) {
    // Every one of the nine entries c[0..8] of each triangle must match bit for bit.
    for (int k = 0; k < 9; ++k) {
      ASSERT_EQ(a.Triangles[static_cast<std::size_t>(t)].c[k],
                b.Triangles[static_cast<std::size_t>(t)].c[k]);
    }
  }
  EXPECT_EQ(a.CutPresent, b.CutPresent);
  for (int plane = 0; plane < 3; ++plane) {
    // CutPresent was already compared whole, so a's flag is enough to pick the planes whose nets
    // exist.
    if (!a.CutPresent[static_cast<std::size_t>(plane)]) continue;
    EXPECT_EQ(a.CutNetX[static_cast<std::size_t>(plane)],
              b.CutNetX[static_cast<std::size_t>(plane)]);
    EXPECT_EQ(a.CutNetY[static_cast<std::size_t>(plane)],
              b.CutNetY[static_cast<std::size_t>(plane)]);
    EXPECT_EQ(a.CutNetZ[static_cast<std::size_t>(plane)],
              b.CutNetZ[static_cast<std::size_t>(plane)]);
  }
  EXPECT_EQ(a.ExtentX, b.ExtentX);
  EXPECT_EQ(a.ExtentY, b.ExtentY);
  EXPECT_EQ(a.ExtentZ, b.ExtentZ);
  EXPECT_EQ(a.ScaleX, b.ScaleX);
  EXPECT_EQ(a.ScaleY, b.ScaleY);
  EXPECT_EQ(a.ScaleZ, b.ScaleZ);
  EXPECT_EQ(a.CentreOfGravity, b.CentreOfGravity);
  // Area and volume are compared only when the caller asks, which it does from the target's
  // Modes.Axes.
  if (withAreaVolume) {
    EXPECT_EQ(a.SurfaceArea, b.SurfaceArea);
    EXPECT_EQ(a.Volume, b.Volume);
  }
}

// Six designs used as earlier builds: the default; a cut-section design with rotation 2; modeller
// settings with cut mode 3; a mirrored wing; a coarse 16 × 8 design with rotation 3; and the 2D
// default.
std::vector<BuildInputs> HistoryDesigns() {
  std::vector<BuildInputs> designs;
  designs.push_back(DefaultDesign());
  BuildInputs cut = DefaultDesign();
  cut.Modes.CutSec = true;
  cut.Cuts.csX = 0.4;
  cut.Cuts.csY = 0.6;
  cut.Cuts.TypeSecY = 2;
  cut.Orientation.Rotation = 2;
  designs.push_back(cut);
  BuildInputs modeller = DefaultDesign();
  modeller.Modeller3.tx = 0.5;
  modeller.Modeller3.tz = 0.3;
  modeller.Modeller3.kc = 1.0;
  modeller.Modeller3.kt = 20.0;
  modeller.Modeller3.Versus = 1;
  modeller.Cuts.CutMode = true;
  modeller.Cuts.Cut = 3;
  designs.push_back(modeller);
  BuildInputs wing = DefaultWing();
  wing.Orientation.Mirror = true;
  designs.push_back(wing);
  BuildInputs coarse = DefaultDesign();
  coarse.Counts.ChordwisePosition = 16;
  coarse.Counts.SpanwisePosition = 8;
  coarse.Orientation.Rotation = 3;
  designs.push_back(coarse);
  designs.push_back(Default2D());
  return designs;
}

// Each target that makes a surface is built once into a fresh state. It is then built again after
// each of the six designs, itself included, into a reused state, and the two results must match
// exactly. 5 targets × 6 earlier builds × 2 override settings give 60 comparisons.
TEST(BuildModel, SameInputsGiveTheSameModelWhateverCameBefore) {
  const std::vector<BuildInputs> designs = HistoryDesigns();
  for (bool override : {false, true}) {
    for (std::size_t target = 0; target < designs.size(); ++target) {
      // Only Default2D is skipped: it is neither 3D nor a cut section, so it makes no surface. The
      // section test below covers it.
      if (!designs[target].Modes.Mode3D && !designs[target].Modes.CutSec) continue;
      EngineState fresh;
      // LengthXOverride lives in EngineState, not in the inputs, so it is set on both states
      // alike, leaving history as their only difference.
      if (override) fresh.LengthXOverride = 3.0;
      ASSERT_TRUE(BuildModel(fresh, designs[target]).ok());
      for (std::size_t before = 0; before < designs.size(); ++before) {
        SCOPED_TRACE(::testing::Message()
                     << "override " << override << " target " << target << " after " << before);
        EngineState st;
        if (override) st.LengthXOverride = 3.0;
        ASSERT_TRUE(BuildModel(st, designs[before]).ok());
        ASSERT_TRUE(BuildModel(st, designs[target]).ok());
        ExpectSameSurfaceModel(fresh, st, designs[target].Modes.Axes);
      }
    }
  }
}

// The section counterpart: a 2D tunnel section must come out the same after every history design.
// No mesh from an earlier surface build may survive.
TEST(BuildModel, SameInputsGiveTheSameSectionWhateverCameBefore) {
  const std::vector<BuildInputs> designs = HistoryDesigns();
  BuildInputs target = Default2D();
  target.Modes.Tunnel = true;
  EngineState fresh;
  ASSERT_TRUE(BuildModel(fresh, target).ok());
  for (const auto& before : designs) {
    EngineState st;
    ASSERT_TRUE(BuildModel(st, before).ok());
    ASSERT_TRUE(BuildModel(st, target).ok());
    EXPECT_EQ(st.SectionX, fresh.SectionX);
    EXPECT_EQ(st.SectionY, fresh.SectionY);
    EXPECT_EQ(st.LeadingEdgeIndex, fresh.LeadingEdgeIndex);
    EXPECT_EQ(st.SectionEndTangents, fresh.SectionEndTangents);
    EXPECT_EQ(st.TriangleLastIndex, -1);
  }
}

TEST(BuildModel, AnEmptyMeshLeavesNoStaleFigures) {
  EngineState st;
  st.LengthXOverride = 5.0;
  ASSERT_TRUE(BuildModel(st, DefaultDesign()).ok());
  // These preconditions make the resets below meaningful, since stale values would differ from 1
  // and 0.
  ASSERT_NE(st.ScaleX, 1.0);
  ASSERT_GT(st.Volume, 0.0);
  // No stretch across the axis: every ring collapses onto it, no facet is left.
  BuildInputs flat = DefaultDesign();
  flat.Stretch.fY = 0.0;
  flat.Stretch.fZ = 0.0;
  ASSERT_TRUE(BuildModel(st, flat).ok());
  // With fY and fZ at 0, no facet is made.
  EXPECT_EQ(st.TriangleLastIndex, -1);
  EXPECT_EQ(st.ScaleX, 1.0);
  EXPECT_EQ(st.ScaleY, 1.0);
  EXPECT_EQ(st.ScaleZ, 1.0);
  EXPECT_EQ(st.SurfaceArea, 0.0);
  EXPECT_EQ(st.Volume, 0.0);
  // The x extent follows the override, so the centre sits at 0.5 × 5.0 = 2.5. The other two sit at
  // half of the extents the build reports.
  EXPECT_EQ(st.CentreOfGravity[0], 0.5 * 5.0);
  EXPECT_EQ(st.CentreOfGravity[1], 0.5 * st.ExtentY);
  EXPECT_EQ(st.CentreOfGravity[2], 0.5 * st.ExtentZ);
}

// The 2D section's end tangents must match the unflipped reference for all four combinations of
// FlipVertical and FlipHorizontal.
TEST(BuildModel, EndTangentsOfA2DSectionIgnoreHiddenFlips) {
  BuildInputs in = Default2D();
  in.Angles.TeaUpper = 90.0;  // rounded trailing edge: the flip-dependent branches matter
  in.Angles.TeaLower = 90.0;
  in.Angles.LeaUpper = 10.0;
  EngineState reference;
  ASSERT_TRUE(BuildModel(reference, in).ok());
  for (int v = 0; v <= 1; ++v) {
    for (int h = 0; h <= 1; ++h) {
      in.Orientation.FlipVertical = v;
      in.Orientation.FlipHorizontal = h;
      EngineState st;
      ASSERT_TRUE(BuildModel(st, in).ok());
      EXPECT_EQ(st.SectionEndTangents, reference.SectionEndTangents) << v << " " << h;
    }
  }
}

// Five designs with non-finite geometry must each return NonFiniteGeometry, clear GeometryFinite,
// call no drawing hook and leave the info text empty.
TEST(BuildModel, ReportsNonFiniteGeometryWithoutCrashing) {
  struct Case {
    const char* name;
    BuildInputs in;
  };
  std::vector<Case> cases;
  // Every edge angle at a parameter file's 180 (360 doubled): the maps of
  // both sides have the exponent 0 throughout, and no finite value.
  BuildInputs angles180 = DefaultDesign();
  angles180.Modeller3.tx = 0.5;
  angles180.Modeller3.tz = 0.3;
  // Sets all four edge angles to 180, whatever their order in the struct.
  angles180.Angles = {180.0, 180.0, 180.0, 180.0};
  cases.push_back({"edge angles 180", angles180});
  // The wing case copies the modeller settings of angles180 as well as its angles.
  BuildInputs wing = angles180;
  wing.Modes.Wing = true;
  wing.Modes.CutSec = true;
  wing.Cuts.csX = 0.5;
  wing.Cuts.csZ = 0.5;
  cases.push_back({"wing, edge angles 180, cut", wing});
  BuildInputs section = angles180;
  section.Modes.Mode3D = false;
  cases.push_back({"2D, edge angles 180", section});
  BuildInputs cutView = angles180;
  cutView.Modes.Mode3D = false;
  cutView.Modes.CutSec = true;
  cutView.Cuts.csX = 0.5;
  cases.push_back({"cut-section view, edge angles 180", cutView});
  // A foil's trailing-edge angle of 180 (360 doubled): its first ring lies
  // at infinity, the limit of the angles below.
  BuildInputs pole = DefaultDesign();
  pole.Angles.TeaLower = 180.0;
  cases.push_back({"foil, lower trailing-edge angle 180", pole});
  for (const auto& k : cases) {
    EngineState st;
    RecordingViews views;
    std::string info;
    // The four-argument form lets the test see that nothing was drawn.
    const Status r = BuildModel(st, k.in, views, info);
    EXPECT_EQ(r.code(), StatusCode::NonFiniteGeometry) << k.name;
    EXPECT_FALSE(st.GeometryFinite) << k.name;
    // Nothing is drawn from coordinates that are not finite.
    EXPECT_EQ(views.sectionPlots + views.dimensionViews, 0) << k.name;
    EXPECT_TRUE(info.empty()) << k.name;
  }
  // Extreme but valid edge angles build, finite or not, without a crash.
  for (double lea : {0.0, 90.0}) {
    for (bool mode3D : {true, false}) {
      BuildInputs in = DefaultDesign();
      in.Modes.Mode3D = mode3D;
      in.Angles.LeaUpper = lea;
      in.Angles.LeaLower = lea;
      in.Angles.TeaUpper = 90.0;
      EngineState st;
      const Status r = BuildModel(st, in);
      // Success is not required here, only that the status and GeometryFinite agree and that the
      // build returns.
      EXPECT_EQ(r.ok(), st.GeometryFinite);
    }
  }
}

}  // namespace
}  // namespace orvane
