// The designer's change handler: captions, the info text, the "Enable
// ScrollBar" switch, the build arguments taken from the state, and the
// rebuilds that record no undo step.
#include "app/core/designer.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/core/number_text.h"

namespace orvane {
namespace {

using enum SliderId;
using G = GroupBox;

// The three mode flags are set before StartUp, so the first build and the first captions already
// reflect them.
void StartIn(Designer& d, bool mode3D, bool section, bool wing) {
  d.Params.SetChecked(ModeItem::Act3D, mode3D);
  d.Params.SetChecked(ModeItem::ActCutSec, section);
  d.Params.SetChecked(ModeItem::ActWing, wing);
  d.StartUp();
}

TEST(Designer, CaptionsAtTheDefaults) {
  // These captions are the same in all six mode combinations. The points, thickness, stretch,
  // section and flip captions vary with the modes, so each row checks those.
  const std::map<G, std::string> common = {
      {G::BoxTeau, "Edge Angle Upper: 22° ; 0°"},
      {G::BoxTeal, "Edge Angle Lower: 22° ; 0°"},
      {G::BoxCamber, "Camber: 0"},
      {G::BoxMdlr, "Mdlr: 0 ; 0.004 ; 0.1 ; 0 ; 0 ; 0.5"},
      {G::BoxWingTip, "Wing Tip Y,X,Z: 0 ; 0 ; 0"},
      {G::BoxFold, "Fold X,Z: 0 ; 0"},
      {G::BoxCut, "Cut: 1"},
      {G::BoxAOA, "Angle of Attack: 0°"},
      {G::BoxSpanSection, "Span section: 1"},
      {G::BoxRotation, "Rotation: 0"},
  };
  // Only 3D without the wing shows four thickness figures; every other combination shows three.
  const std::string thick4 = "Thickness: 0.0575 ; 0.9815 ; 0.9815 ; 0.9815";
  const std::string thick3 = "Thickness: 0.0575 ; 0.9815 ; 0.9815";
  const std::string flip = "Flip Horizontal, Vertical: 0 ; 0";
  struct Row {
    bool mode3D, section, wing;
    std::string points, thickness, stretch, cutSec, flip;
  };
  // A caption that is just the group's name ("BoxCutSec", "BoxFlip") carries no values in that
  // mode. Flip values appear only with the wing, and the X, Y, Z section values appear only in 3D.
  const Row rows[] = {
      {false, false, false, "Panels: 40", thick3, "Stretch Y: 1", "BoxCutSec", "BoxFlip"},
      {false, false, true, "Panels: 40", thick3, "Stretch Y: 1", "BoxCutSec", flip},
      {true, false, false, "Subdivisions: 40x40", thick4, "Stretch Y,Z: 1 ; 1",
       "Section: X = 1 ; Y = 1 ; Z = 1", "BoxFlip"},
      {true, false, true, "Subdivisions: 40x40", thick3, "Stretch Y,Z: 1 ; 1",
       "Section: X = 1 ; Y = 1 ; Z = 1", flip},
      {true, true, false, "Subdivisions: 40x40", thick4, "Stretch Y,Z: 1 ; 1",
       "Section: X = 1 ; Y = 1 ; Z = 1", "BoxFlip"},
      {true, true, true, "Subdivisions: 40x40", thick3, "Stretch Y,Z: 1 ; 1",
       "Section: X = 1 ; Y = 1 ; Z = 1", flip},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "3D " << r.mode3D << " section " << r.section << " wing " << r.wing);
    // Each row gets a fresh Designer, so no state from an earlier row reaches its captions.
    Designer d;
    StartIn(d, r.mode3D, r.section, r.wing);
    for (const auto& [group, caption] : common)
      EXPECT_EQ(d.Window.Caption(group), caption) << GroupName(group);
    EXPECT_EQ(d.Window.Caption(G::BoxPoints), r.points);
    EXPECT_EQ(d.Window.Caption(G::BoxThick), r.thickness);
    EXPECT_EQ(d.Window.Caption(G::BoxStretch), r.stretch);
    EXPECT_EQ(d.Window.Caption(G::BoxCutSec), r.cutSec);
    EXPECT_EQ(d.Window.Caption(G::BoxFlip), r.flip);
  }
}

// Without 3D, the section group names the plane of the 2D view by where it
// lies along the whole body: the cut slider's fraction of the body's extent
// on that axis before any cut, whichever side the cut keeps. A dimension
// override scales the kept part, and the whole body with it: the plane of a
// cut that keeps the lower part is then the part's far face, at the
// override itself; with the upper part kept, the override is the part
// above the plane, f / (1 - f) times as long as the part below it.
TEST(Designer, SectionCaptionShowsWhereThePlaneLiesAlongTheWholeBody) {
  // The number after each prefix is parsed and compared with the expected position of the plane.
  const char* prefixes[] = {"YZ Section: X = ", "XZ Section: Y = ", "XY Section: Z = "};
  const std::array<double, 3> overrides = {2.0, 0.5, 0.25};
  // The whole body's extents: the default body, uncut.
  std::array<double, 3> whole{};
  {
    Designer d;
    // The whole body's extents are taken once from an uncut default 2D section build and reused
    // for every case.
    StartIn(d, false, true, false);
    ASSERT_TRUE(d.LastBuild.ok());
    GetDimensions(d.Engine, whole[0], whole[1], whole[2]);
    // The default body is 1 long in X, so on X the caption equals the slider fraction: a position
    // of 600 shows 0.6.
    ASSERT_EQ(whole[0], 1.0);
  }
  struct Case {
    int32_t axis;         // 0 x, 1 y, 2 z: the cut and the view across it
    int32_t side;         // 1 keeps the lower part, 2 the upper
    int32_t position;     // of the cut slider, 1000 = the whole extent
    bool overridden;      // the three dimension overrides set
    std::string caption;  // the exact caption, where it is known beforehand
  };
  // Exact captions are known only on X without overrides. A side of 1 or 2 gives the same value
  // there, because the plane's place along the whole body does not depend on which part is kept.
  std::vector<Case> cases = {
      {0, 1, 500, false, "YZ Section: X = 0.5"},
      {0, 2, 500, false, "YZ Section: X = 0.5"},
      {0, 1, 600, false, "YZ Section: X = 0.6"},
      {0, 2, 600, false, "YZ Section: X = 0.6"},
  };
  // On Y and Z the extent comes from the engine, so these cases are checked only numerically.
  for (int32_t axis : {1, 2}) {
    for (int32_t side : {1, 2}) cases.push_back({axis, side, 600, false, ""});
  }
  for (int32_t axis : {0, 1, 2}) {
    for (int32_t side : {1, 2}) cases.push_back({axis, side, 600, true, ""});
  }
  const std::array<SliderId, 3> sides = {BarTypeSecX, BarTypeSecY, BarTypeSecZ};
  const std::array<SliderId, 3> cuts = {BarCutSecX, BarCutSecY, BarCutSecZ};
  for (const Case& c : cases) {
    const auto a = static_cast<std::size_t>(c.axis);
    SCOPED_TRACE(::testing::Message() << prefixes[a] << " type " << c.side << " at " << c.position
                                      << (c.overridden ? " overridden" : ""));
    Designer d;
    StartIn(d, false, true, false);
    // The overrides are written straight into the engine, and DialogAccepted then rebuilds with
    // them.
    if (c.overridden) {
      d.Engine.LengthXOverride = overrides[0];
      d.Engine.WidthYOverride = overrides[1];
      d.Engine.HeightZOverride = overrides[2];
      d.DialogAccepted();
    }
    // The sliders are moved in order: the axis of the 2D view first, then the side to keep, then
    // the cut position.
    d.MoveSlider(BarTypeSec2D, c.axis);
    d.MoveSlider(sides[a], c.side);
    d.MoveSlider(cuts[a], c.position);
    ASSERT_TRUE(d.LastBuild.ok());
    // Worked example for position 600 on X: f is 0.6. Without overrides the plane is at 0.6 × 1 =
    // 0.6. With the override of 2.0 and the lower part kept, it is at 2.0. With the upper part
    // kept, it is at 2.0 × 0.6 / 0.4 = 3.0.
    const double f = c.position / 1000.0;
    double expected = f * whole[a];
    if (c.overridden) expected = c.side == 1 ? overrides[a] : overrides[a] * f / (1.0 - f);

    const std::string caption = d.Window.Caption(G::BoxCutSec);
    // rfind(prefix, 0) == 0 checks that the caption starts with the prefix.
    ASSERT_EQ(caption.rfind(prefixes[a], 0), 0u) << caption;
    if (!c.caption.empty()) {
      EXPECT_EQ(caption, c.caption);
    }
    double shown = 0.0;
    ASSERT_TRUE(TryTextToFloat(
        std::string_view(caption).substr(std::string_view(prefixes[a]).size()), shown))
        << caption;
    // The mesh is single precision: the cut part's extent, which the
    // override divides, carries its rounding.
    EXPECT_NEAR(shown, expected, 1e-6 * expected) << caption;
  }

  // A build that fails has no extents to show: the caption names the plane
  // alone until a build succeeds.
  Designer d;
  StartIn(d, false, true, false);
  // The cut is moved to 600 before the failing build, so undoing that build brings back a caption
  // with X = 0.6.
  d.MoveSlider(BarCutSecX, 600);
  d.Engine.LengthXOverride = 1e40;  // overflows the single-precision mesh
  d.Engine.WidthYOverride = 1.0;
  d.Engine.HeightZOverride = 1.0;
  d.DialogAccepted();
  ASSERT_EQ(d.LastBuild.code(), StatusCode::NonFiniteGeometry);
  // After a failed build the caption names the plane alone, with no position.
  EXPECT_EQ(d.Window.Caption(G::BoxCutSec), "YZ Section");
  // A single undo reverses the dialog's overrides, which brings back a good build with the cut at
  // 600.
  ASSERT_TRUE(d.UndoStep());
  EXPECT_EQ(d.Window.Caption(G::BoxCutSec), "YZ Section: X = 0.6");
}

TEST(Designer, CaptionsFollowModellerAndStretch) {
  Designer d;
  d.StartUp();
  // The modeller sliders are read in thousandths: 1500 shows 1.5 and 250 shows 0.25. Versus 1
  // appears as the fifth Mdlr figure.
  d.MoveSlider(BarTX, 1500);
  d.MoveSlider(BarTZ, 250);
  d.MoveSlider(BarVersus, 1);
  EXPECT_EQ(d.Window.Caption(G::BoxMdlr), "Mdlr: 1.5 ; 0.25 ; 0.1 ; 0 ; 1 ; 0.5");
  EXPECT_EQ(d.Window.Caption(G::BoxStretch), "Stretch Y,Z,Y: 1 ; 1 ; 1");
  // The angle of attack is read in hundredths: -1234 shows -12.34°.
  d.MoveSlider(BarAOA, -1234);
  EXPECT_EQ(d.Window.Caption(G::BoxAOA), "Angle of Attack: -12.34°");
}

TEST(Designer, InfoTextAndFigures) {
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.LastBuild.ok());
  // The default body's figures are rounded to three decimals and the lines are joined with CRLF.
  EXPECT_EQ(d.InfoText,
            "Length-X= 1\r\nWidth-Y= 0.173\r\nHeight-Z= 0.173\r\nSurface area= 0.389\r\n"
            "Volume= 0.013\r\nCenter Gravity= 0.511 ; 0.086 ; 0.086");
  EXPECT_EQ(d.Window.StatusText[1], " 3120 triangles");
  EXPECT_EQ(d.Window.LLength, " Length-X: 1 ");
  EXPECT_EQ(d.Window.LWidth, " Width-Y: 0.173 ");
  EXPECT_EQ(d.Window.LHeight, " Height-Z: 0.173 ");
  // S/V is 28.886 and not 0.389 / 0.013 (about 29.9). The ratio therefore uses figures from before
  // the rounding shown in the other fields.
  EXPECT_EQ(d.Window.LSurfVol,
            " Surface area: 0.389 - Volume: 0.013 - S/V: 28.886 - Center Gravity: 0.511 ; 0.086 ; "
            "0.086");
  // The default body is drawn at a view scale of 1.
  EXPECT_FLOAT_EQ(d.ViewScale, 1.0f);
}

TEST(Designer, LabelsKeepTheLastFiguresWithoutAxes) {
  Designer d;
  d.StartUp();
  const std::string before = d.Window.LSurfVol;
  // This click turns the axes off. With the axes off, the labels keep the figures of the last
  // build.
  d.ClickModeItem(ModeItem::ActAxes);
  d.MoveSlider(BarX0, 1500);
  // Moving BarX0 changes the body, yet the label must stay as it was. The info text still carries
  // the dimensions.
  EXPECT_EQ(d.Window.LSurfVol, before);
  EXPECT_NE(d.InfoText.find("Height-Z= "), std::string::npos);
}

TEST(Designer, InfoTextIn2DFollowsTheSectionBlock) {
  Designer d;
  StartIn(d, false, false, false);
  // In 2D the dimensions follow other text, so the check starts at "Length-X= " and expects the
  // center-of-gravity line after it.
  const std::size_t at = d.InfoText.find("Length-X= ");
  ASSERT_NE(at, std::string::npos);
  const std::string tail = d.InfoText.substr(at);
  EXPECT_EQ(tail.rfind("Length-X= ", 0), 0u);
  EXPECT_NE(tail.find("\r\nCenter Gravity= "), std::string::npos);
  // A 2D build shows no triangle count.
  EXPECT_EQ(d.Window.StatusText[1], "");
}

TEST(Designer, DisabledScrollBarsUpdateCaptionsOnly) {
  Designer d;
  d.StartUp();
  // With ActBars unchecked, slider and tag changes update only the captions: there is no build and
  // no undo step.
  d.ClickModeItem(ModeItem::ActBars);  // uncheck
  const int64_t builds = d.BuildCount;
  const int32_t undoIndex = d.Undo.UndoIndex();
  d.MoveSlider(BarTEAU, 3000);
  EXPECT_EQ(d.Window.Caption(G::BoxTeau), "Edge Angle Upper: 30° ; 0°");
  // Tag 3 is the upper leading-edge angle (the reals table below pairs it with LeaUpper), and it
  // shows as the second figure of the Teau caption.
  EXPECT_TRUE(d.SetParamByTag(3, 12.5));
  EXPECT_EQ(d.Window.Caption(G::BoxTeau), "Edge Angle Upper: 30° ; 12.5°");
  EXPECT_EQ(d.BuildCount, builds);
  EXPECT_EQ(d.Undo.UndoIndex(), undoIndex);
  // Checking ActBars again builds once, with every value changed in the meantime.
  d.ClickModeItem(ModeItem::ActBars);  // check again: one build with the new values
  EXPECT_EQ(d.BuildCount, builds + 1);
  EXPECT_EQ(d.CurrentBuildInputs().Angles.TeaUpper, 30.0);
  EXPECT_EQ(d.CurrentBuildInputs().Angles.LeaUpper, 12.5);
}

TEST(Designer, AFailedBuildSaysWhyUntilTheNextGoodBuild) {
  const std::string why = "The build failed: the design produces coordinates that are not finite";
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.LastBuild.ok());
  EXPECT_EQ(d.Window.StatusText[0], "");
  // A length of 1e40 overflows the single-precision mesh.
  d.Engine.LengthXOverride = 1e40;
  d.Engine.WidthYOverride = 1.0;
  d.Engine.HeightZOverride = 1.0;
  // DialogAccepted builds with the 1e40 override, which fails with NonFiniteGeometry and puts the
  // reason in the first status field.
  d.DialogAccepted();
  ASSERT_EQ(d.LastBuild.code(), StatusCode::NonFiniteGeometry);
  EXPECT_EQ(d.Window.StatusText[0], why);
  EXPECT_EQ(d.Window.StatusText[1], "");  // no model shown, no count
  // The slider move builds again with the same override, fails again, and the reason stays.
  d.MoveSlider(BarTEAU, 3000);            // still not finite: the reason stays
  EXPECT_EQ(d.Window.StatusText[0], why);
  EXPECT_EQ(d.Window.StatusText[1], "");

  // The first undo drops the slider move and the second drops the dialog's change, which leads
  // back to the first good build.
  ASSERT_TRUE(d.UndoStep());
  ASSERT_TRUE(d.UndoStep());  // back to the start: a good build
  ASSERT_TRUE(d.LastBuild.ok());
  EXPECT_EQ(d.Window.StatusText[0], "");
  EXPECT_EQ(d.Window.StatusText[1], " 3120 triangles");
  // Redo reapplies the overrides, so the build fails again and the reason returns.
  ASSERT_TRUE(d.RedoStep());
  EXPECT_EQ(d.Window.StatusText[0], why);
  // NewModel builds the defaults, and the good build clears the reason.
  d.NewModel();
  ASSERT_TRUE(d.LastBuild.ok());
  EXPECT_EQ(d.Window.StatusText[0], "");
}

TEST(Designer, BuildInputsTakeEveryValueFromItsPlace) {
  Designer d;
  d.StartUp();
  // Tag t holds t + 0.5, so a field that reads the wrong tag is off by a whole number. For
  // example, LeaUpper must read 3.5 from tag 3. Tags missing from the list below are not checked.
  for (int t = 0; t < kParamCount; ++t) d.Params.ParamByTag[static_cast<std::size_t>(t)] = t + 0.5;
  const BuildInputs in = d.CurrentBuildInputs();
  const std::pair<double, int> reals[] = {
      {in.Cuts.csX, 27},
      {in.Cuts.csY, 28},
      {in.Cuts.csZ, 29},
      {in.Shape.x0, 5},
      {in.Shape.y0, 9},
      {in.Angles.TeaUpper, 2},
      {in.Angles.LeaUpper, 3},
      {in.Angles.TeaLower, 40},
      {in.Angles.LeaLower, 41},
      {in.Modeller3.tx, 10},
      {in.Modeller3.tz, 11},
      {in.Modeller3.kc, 12},
      {in.Modeller3.kt, 13},
      {in.Modeller3.nm, 15},
      {in.Modeller2.tx, 32},
      {in.Modeller2.tz, 33},
      {in.Modeller2.kc, 34},
      {in.Modeller2.kt, 35},
      {in.Modeller2.nm, 37},
      {in.Shape.rb, 6},
      {in.Shape.rc1, 7},
      {in.Shape.rc2, 8},
      {in.Stretch.fY, 16},
      {in.Stretch.fZ, 17},
      {in.Stretch.dY, 18},
      {in.Planform.foldX, 20},
      {in.Planform.foldZ, 21},
      {in.Planform.ss, 31},
      {in.Tip.wty, 19},
      {in.Tip.wtx, 38},
      {in.Tip.wtz, 39},
      {in.AOA, 30},
      {in.TangentFactors.UpperLeadingEdge, 45},
      {in.TangentFactors.UpperRoundedTrailingEdge, 46},
      {in.TangentFactors.LowerLeadingEdge, 47},
      {in.TangentFactors.LowerRoundedTrailingEdge, 48},
  };
  for (const auto& [value, tag] : reals) EXPECT_EQ(value, tag + 0.5) << "tag " << tag;
}

TEST(Designer, BuildInputsTakeEveryPositionAndFlagFromItsPlace) {
  // Each integer and flag field gets a code; three patterns (the code's bits)
  // tell every field from every other one.
  using enum ModeItem;
  const ModeItem flags[] = {ActCutSec, ActCut, ActMirror, ActTunnel, Act3D, ActWing, ActAxes};
  for (int bit = 0; bit < 3; ++bit) {
    SCOPED_TRACE(bit);
    Designer d;
    d.StartUp();
    // on(code) tests bit `bit` of the code. Field i gets code i + 1, and the codes 1 to 7 have
    // distinct three-bit patterns, so over the three passes no field can stand in for another. For
    // example, ActTunnel has code 4 (binary 100) and is on only when bit is 2.
    const auto on = [bit](int code) { return ((code >> bit) & 1) != 0; };
    for (int i = 0; i < 7; ++i) d.Params.SetChecked(flags[i], on(i + 1));
    SliderBank& b = d.Params.Bars;
    b.SetPosition(BarTypeSecX, on(1) ? 2 : 1);
    b.SetPosition(BarTypeSecY, on(2) ? 2 : 1);
    b.SetPosition(BarTypeSecZ, on(3) ? 2 : 1);
    b.SetPosition(BarVersus, on(4) ? 1 : 0);
    b.SetPosition(BarVersus2, on(5) ? 1 : 0);
    b.SetPosition(BarFlipVertical, on(6) ? 1 : 0);
    b.SetPosition(BarFlipHorizontal, on(7) ? 1 : 0);
    // ActLinear is set opposite to code 3, and Elliptical is expected to equal on(3): the
    // elliptical planform is the negation of the linear check.
    d.Params.SetChecked(ActLinear, !on(3));
    // SplitSurface is taken from the airfoil, not from Params.
    d.Airfoil.SplitSurface = on(5);
    // The remaining values are fixed and distinct from one another, and they are checked the same
    // way in every pass.
    b.SetPosition(BarNPX, 17);
    b.SetPosition(BarMPX, 19);
    b.SetPosition(BarTypeSec2D, 2);
    b.SetPosition(BarCut, 3);
    b.SetPosition(BarRotation, 1);
    b.SetMax(BarMPX, 123);
    // The view size comes from ViewWidth and ViewHeight, not from any slider.
    d.ViewWidth = 321;
    d.ViewHeight = 234;
    const BuildInputs in = d.CurrentBuildInputs();
    const bool got[] = {in.Modes.CutSec, in.Cuts.CutMode, in.Orientation.Mirror, in.Modes.Tunnel,
                        in.Modes.Mode3D, in.Modes.Wing,   in.Modes.Axes};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], on(i + 1)) << "flag " << i;
    EXPECT_EQ(in.Cuts.TypeSecX, on(1) ? 2 : 1);
    EXPECT_EQ(in.Cuts.TypeSecY, on(2) ? 2 : 1);
    EXPECT_EQ(in.Cuts.TypeSecZ, on(3) ? 2 : 1);
    EXPECT_EQ(in.Modeller3.Versus, on(4) ? 1 : 0);
    EXPECT_EQ(in.Modeller2.Versus, on(5) ? 1 : 0);
    EXPECT_EQ(in.Orientation.FlipVertical, on(6) ? 1 : 0);
    EXPECT_EQ(in.Orientation.FlipHorizontal, on(7) ? 1 : 0);
    EXPECT_EQ(in.Planform.Elliptical, on(3) ? 1 : 0);
    EXPECT_EQ(in.SplitSurface, on(5) ? 1 : 0);
    EXPECT_EQ(in.Counts.ChordwisePosition, 17);
    EXPECT_EQ(in.Counts.SpanwisePosition, 19);
    EXPECT_EQ(in.Cuts.TypeSec2D, 2);
    EXPECT_EQ(in.Cuts.Cut, 3);
    EXPECT_EQ(in.Orientation.Rotation, 1);
    EXPECT_EQ(in.Counts.SpanwiseMax, 123);
    EXPECT_EQ(in.View.Width, 321);
    EXPECT_EQ(in.View.Height, 234);
  }
}

TEST(Designer, ResizesAndPanelHidingRecordNoUndoStep) {
  Designer d;
  StartIn(d, false, false, false);
  d.MoveSlider(BarTEAU, 2500);
  const int32_t undoIndex = d.Undo.UndoIndex();
  const int64_t builds = d.BuildCount;
  // In 2D, a resize and hiding the panel bars each rebuild once, but neither records an undo step,
  // so the undo index is unchanged and redo stays disabled.
  d.ViewResized(640, 480);
  d.SetHidePanelBars(true);
  EXPECT_EQ(d.BuildCount, builds + 2);
  EXPECT_EQ(d.Undo.UndoIndex(), undoIndex);
  EXPECT_FALSE(d.Window.RedoEnabled);
  EXPECT_EQ(d.CurrentBuildInputs().View.Width, 640);
  d.ClickModeItem(ModeItem::Act3D);
  const int64_t builds3D = d.BuildCount;
  // The 3D view adapts to its size without a build, so the build count does not move.
  d.ViewResized(800, 600);  // the 3D view adapts itself
  EXPECT_EQ(d.BuildCount, builds3D);
}

TEST(Designer, SavedFlagFollowsTheSender) {
  Designer d;
  d.StartUp();
  EXPECT_TRUE(d.Params.Saved);
  // ActTunnel is not stored in the model file, so toggling it leaves the saved flag set.
  d.ClickModeItem(ModeItem::ActTunnel);  // not stored in the model file
  EXPECT_TRUE(d.Params.Saved);
  d.ClickModeItem(ModeItem::ActTunnel);
  // ActCut is stored in the model file, so toggling it clears the saved flag.
  d.ClickModeItem(ModeItem::ActCut);
  EXPECT_FALSE(d.Params.Saved);
  // NewModel sets the saved flag again and clears both cut flags.
  d.NewModel();
  EXPECT_TRUE(d.Params.Saved);
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::ActCut));
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::ActCutSec));
}

TEST(Designer, SetMaxValueLimitsByMode) {
  struct Case {
    bool mode3D;
    SliderId id;
    int32_t value;
    bool accepted;
  };
  // The accepted limits differ by mode. For BarNPX, 2D accepts up to 10000 but rejects 8, and 3D
  // accepts up to 2000. For BarMPX, 2D accepts up to 2000, and 3D accepts 9 and 64.
  const Case cases[] = {
      {false, BarNPX, 10000, true}, {false, BarNPX, 10001, false}, {false, BarNPX, 8, false},
      {true, BarNPX, 2000, true},   {true, BarNPX, 2001, false},   {false, BarMPX, 2000, true},
      {false, BarMPX, 2001, false}, {true, BarMPX, 9, true},       {true, BarMPX, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.mode3D << " " << static_cast<int>(c.id) << " " << c.value);
    Designer d;
    StartIn(d, c.mode3D, false, false);
    // A rejected value must leave the old maximum in place.
    const int32_t before = d.Params.Bars.Max(c.id);
    EXPECT_EQ(d.SetMaxValue(c.id, c.value), c.accepted);
    EXPECT_EQ(d.Params.Bars.Max(c.id), c.accepted ? c.value : before);
    // A new maximum is stored in the model file: closing must ask to save it.
    EXPECT_EQ(d.Params.Saved, d.Params.Bars.Max(c.id) == before);
  }
  Designer d;
  StartIn(d, false, false, false);
  // A 2D maximum of 300 is not carried into 3D, where BarNPX shows 64. The 300 comes back when 2D
  // is switched on again.
  ASSERT_TRUE(d.SetMaxValue(BarNPX, 300));
  d.ClickModeItem(ModeItem::Act3D);
  EXPECT_EQ(d.Params.Bars.Max(BarNPX), 64);  // remembered for 2D only
  d.ClickModeItem(ModeItem::Act3D);
  EXPECT_EQ(d.Params.Bars.Max(BarNPX), 300);
}

}  // namespace
}  // namespace orvane
