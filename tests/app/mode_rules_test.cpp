// Mode rules of the change handler: which groups, sliders and items the
// designer shows and enables in each mode, and the edge cases between modes.
#include <gtest/gtest.h>

#include "app/core/designer.h"

namespace orvane {
namespace {

using enum SliderId;
using G = GroupBox;

struct ModeRow {
  bool mode3D, section, wing;
  // Groups shown: camber, fold (with wing tip and span section), flip, AOA,
  // cut sections, rotation.
  bool camber, fold, flip, aoa, cutSec, rotation;
  // Items enabled: cut, wire frame and axes, span, tunnel, mirror.
  bool itemCut, itemView, span, tunnel, mirror;
  // Sliders enabled: BarRB1, BarStretchYF, BarTypeSec2D, BarMPX.
  bool rb1, stretchYF, typeSec2D, mpx;
  bool imgBox;  // the 2D paint box instead of the 3D view and its figure strip
};

// The default design reached by setting the modes before the first build.
// clang-format off
const ModeRow kRows[] = {
    // 3D, section, wing;  camber, fold, flip, AOA, cut sec, rotation;
    // items cut, view, span, tunnel, mirror;  RB1, StretchYF, TypeSec2D, MPX;  paint box
    {0, 0, 0,   1, 0, 0, 1, 0, 0,   0, 0, 0, 1, 0,   0, 0, 1, 0,   1},
    {0, 0, 1,   1, 0, 1, 1, 0, 0,   0, 0, 1, 1, 0,   0, 0, 1, 0,   1},
    {1, 0, 0,   0, 0, 0, 0, 0, 1,   1, 1, 0, 0, 0,   1, 1, 0, 1,   0},
    {1, 0, 1,   1, 1, 1, 0, 0, 1,   1, 1, 1, 0, 0,   0, 1, 0, 1,   0},
    {0, 1, 0,   0, 0, 0, 0, 1, 1,   1, 0, 0, 0, 0,   1, 1, 1, 1,   1},
    {0, 1, 1,   1, 1, 1, 0, 1, 1,   1, 0, 1, 0, 0,   0, 1, 1, 1,   1},
    {1, 1, 0,   0, 0, 0, 0, 1, 1,   1, 1, 0, 0, 1,   1, 1, 0, 1,   0},
    {1, 1, 1,   1, 1, 1, 0, 1, 1,   1, 1, 1, 0, 1,   0, 1, 0, 1,   0},
};
// clang-format on

void StartIn(Designer& d, bool mode3D, bool section, bool wing) {
  d.Params.SetChecked(ModeItem::Act3D, mode3D);
  d.Params.SetChecked(ModeItem::ActCutSec, section);
  d.Params.SetChecked(ModeItem::ActWing, wing);
  d.StartUp();
}

TEST(ModeRules, VisibleAndEnabledByMode) {
  for (const ModeRow& r : kRows) {
    SCOPED_TRACE(testing::Message()
                 << "3D " << r.mode3D << " section " << r.section << " wing " << r.wing);
    Designer d;
    StartIn(d, r.mode3D, r.section, r.wing);
    const WindowState& w = d.Window;
    for (G g : {G::BoxPoints, G::BoxTeau, G::BoxTeal, G::BoxThick, G::BoxMdlr, G::BoxStretch}) {
      EXPECT_TRUE(w.Visible(g)) << GroupName(g);
    }
    EXPECT_EQ(w.Visible(G::BoxCamber), r.camber);
    EXPECT_EQ(w.Visible(G::BoxFold), r.fold);
    EXPECT_EQ(w.Visible(G::BoxWingTip), r.fold);
    EXPECT_EQ(w.Visible(G::BoxSpanSection), r.fold);
    EXPECT_EQ(w.Visible(G::BoxFlip), r.flip);
    EXPECT_EQ(w.Visible(G::BoxAOA), r.aoa);
    EXPECT_EQ(w.Visible(G::BoxCutSec), r.cutSec);
    EXPECT_EQ(w.Visible(G::BoxRotation), r.rotation);
    EXPECT_FALSE(w.Visible(G::BoxCut));  // "Cut" is unchecked

    EXPECT_EQ(w.Enabled(ModeItem::ActCut), r.itemCut);
    EXPECT_EQ(w.Enabled(ModeItem::ActWireFrame), r.itemView);
    EXPECT_EQ(w.Enabled(ModeItem::ActAxes), r.itemView);
    EXPECT_EQ(d.Params.Span1Enabled, r.span);
    EXPECT_EQ(w.Enabled(ModeItem::ActTunnel), r.tunnel);
    EXPECT_EQ(w.Enabled(ModeItem::ActMirror), r.mirror);
    EXPECT_EQ(w.PanelWing23DEnabled, r.wing);

    EXPECT_EQ(d.Params.Bars.Enabled(BarRB1), r.rb1);
    EXPECT_EQ(d.Params.Bars.Enabled(BarStretchYF), r.stretchYF);
    EXPECT_EQ(d.Params.Bars.Enabled(BarTypeSec2D), r.typeSec2D);
    EXPECT_EQ(d.Params.Bars.Enabled(BarMPX), r.mpx);
    // tx at its minimum: the rest of the modeller set is off; the direction
    // stays on while the fold group shows.
    EXPECT_FALSE(d.Params.Bars.Enabled(BarKTc));
    EXPECT_FALSE(d.Params.Bars.Enabled(BarStretchYD));
    EXPECT_EQ(d.Params.Bars.Enabled(BarVersus), r.fold);

    EXPECT_EQ(w.ImgBoxVisible, r.imgBox);
    EXPECT_EQ(w.GLViewVisible, !r.imgBox);
    EXPECT_EQ(w.PanelGeoDatesVisible, !r.imgBox);
    EXPECT_EQ(d.Params.Bars.Max(BarNPX), r.mode3D || r.section ? 64 : 5000);
    EXPECT_EQ(d.BuildCount, 1);
  }
}

TEST(ModeRules, MirrorNeedsSectionIn3D) {
  Designer d;
  d.StartUp();
  d.ClickModeItem(ModeItem::ActMirror);  // disabled in 3D without section
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::ActMirror));
  d.ClickModeItem(ModeItem::ActCutSec);
  ASSERT_TRUE(d.Window.Enabled(ModeItem::ActMirror));
  d.ClickModeItem(ModeItem::ActMirror);
  EXPECT_TRUE(d.Params.IsChecked(ModeItem::ActMirror));
  d.ClickModeItem(ModeItem::ActCutSec);
  EXPECT_FALSE(d.Window.Enabled(ModeItem::ActMirror));
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::ActMirror));
}

TEST(ModeRules, WingNarrowsTheCutSlider) {
  Designer d;
  d.StartUp();
  d.ClickModeItem(ModeItem::ActCut);
  EXPECT_TRUE(d.Window.Visible(G::BoxCut));
  d.MoveSlider(BarCut, 3);
  EXPECT_EQ(d.Window.Caption(G::BoxCut), "Cut: 3");
  d.ClickModeItem(ModeItem::ActWing);
  EXPECT_EQ(d.Params.Bars.Max(BarCut), 2);
  EXPECT_EQ(d.Params.Bars.Position(BarCut), 2);
  EXPECT_EQ(d.Window.Caption(G::BoxCut), "Cut: 2");
  d.ClickModeItem(ModeItem::ActWing);
  EXPECT_EQ(d.Params.Bars.Max(BarCut), 4);
  EXPECT_EQ(d.Params.Bars.Position(BarCut), 2);
}

TEST(ModeRules, ModellerSetFollowsTxAndTz) {
  struct Case {
    int tx, tz;
    bool wing;
    bool kc, versus;
  };
  const Case cases[] = {
      {0, 4, false, false, false}, {1, 5, false, true, true}, {1, 4, false, false, false},
      {0, 5, false, false, false}, {0, 4, true, false, true}, {1, 5, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tx " << c.tx << " tz " << c.tz << " wing " << c.wing);
    Designer d;
    StartIn(d, true, false, c.wing);
    d.MoveSlider(BarTX, c.tx);
    d.MoveSlider(BarTZ, c.tz);
    for (SliderId id : {BarKTc, BarKTt, BarNorm}) EXPECT_EQ(d.Params.Bars.Enabled(id), c.kc);
    EXPECT_EQ(d.Params.Bars.Enabled(BarVersus), c.versus);
    EXPECT_EQ(d.Params.Bars.Enabled(BarStretchYD), c.kc);
  }
}

TEST(ModeRules, WingIn2DSelectsTheSecondModellerSet) {
  Designer d;
  StartIn(d, true, false, true);
  const auto visible = [&](SliderId id) {
    return d.Window.SliderVisible[static_cast<std::size_t>(id)];
  };
  EXPECT_TRUE(visible(BarTX));
  EXPECT_FALSE(visible(BarTX2));
  d.SetRB2DChecked(true);
  EXPECT_FALSE(visible(BarTX));
  EXPECT_TRUE(visible(BarNorm2));
  EXPECT_EQ(d.BuildCount, 1);          // the radio buttons do not rebuild
  d.ClickModeItem(ModeItem::ActWing);  // wing off: back to set 1
  EXPECT_TRUE(visible(BarTX));
  EXPECT_FALSE(visible(BarTX2));
}

TEST(ModeRules, ALoweredMaximumDoesNotStartASecondRun) {
  Designer d;
  StartIn(d, false, false, false);
  d.MoveSlider(BarNPX, 300);
  ASSERT_EQ(d.Params.Bars.Position(BarNPX), 300);
  const int64_t builds = d.BuildCount;
  const int32_t undoIndex = d.Undo.UndoIndex();
  d.ClickModeItem(ModeItem::Act3D);
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 64);
  EXPECT_EQ(d.BuildCount, builds + 1);
  EXPECT_EQ(d.Undo.UndoIndex(), undoIndex + 1);
  EXPECT_EQ(d.Window.Caption(G::BoxPoints), "Subdivisions: 64x40");
}

TEST(ModeRules, SpanItemsNeedTheWing) {
  Designer d;
  d.StartUp();
  d.ClickModeItem(ModeItem::ActElliptical);  // "Span" is disabled without the wing
  EXPECT_TRUE(d.Params.IsChecked(ModeItem::ActLinear));
  d.ClickModeItem(ModeItem::ActWing);
  d.ClickModeItem(ModeItem::ActElliptical);
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::ActLinear));
  EXPECT_FALSE(d.Params.pmiLChecked);
  EXPECT_EQ(d.CurrentBuildInputs().Planform.Elliptical, 1);
}

}  // namespace
}  // namespace orvane
