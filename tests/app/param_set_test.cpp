/*
 * Exercises DesignerParams, which keeps a per-tag array of real parameter values beside the slider
 * positions and the mode check items. Designer copies the application's wiring: ReadBarsToParams
 * fills the array from the slider defaults, then ChangeHandler sends each change back through
 * UpdateParamFromBar and counts rebuilds. SetParamByTag turns a typed value into a slider position
 * and fires the handler once when it accepts. A refused value changes no parameter, slider or
 * Saved flag. Saved falls whenever a stored setting changes, and ResetBars restores slider and
 * mode defaults without touching the parameter values.
 */
#include "app/core/param_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvane {
namespace {

using enum SliderId;

// The handler captures this, so a Designer must stay where it was built. Each test makes a fresh
// one rather than copying it.
struct Designer {
  Designer() {
    params.ReadBarsToParams();
    // Installed after the initial read, so rebuilds counts only the changes a test makes itself.
    params.ChangeHandler = [this](const ChangeSender& sender) {
      params.UpdateParamFromBar(sender);
      ++rebuilds;
    };
  }
  DesignerParams params;
  int rebuilds = 0;
};

TEST(ParamSet, DefaultsAfterReadBarsToParams) {
  DesignerParams params;
  params.ReadBarsToParams();
  // Tags not listed here are expected to stay 0 after the read.
  ParamArray expected{};
  for (int t : {2, 40}) expected[t] = 22.0;
  expected[5] = 0.0575;
  for (int t : {6, 7, 8}) expected[t] = 0.9815;
  for (int t : {11, 33}) expected[t] = 0.004;
  for (int t : {12, 34}) expected[t] = 0.1;
  for (int t : {15, 37}) expected[t] = 0.5;
  for (int t : {16, 17, 18, 27, 28, 29, 31}) expected[t] = 1.0;
  for (int t = 45; t <= 48; ++t) expected[t] = 0.6;
  for (int t = 0; t < kParamCount; ++t) EXPECT_EQ(params.ParamByTag[t], expected[t]) << "tag " << t;
}

TEST(ParamSet, SetParamByTag) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int tag;
    double value;
    bool accepted;
    SliderId slider;  // the slider that moves (when accepted)
    int position;
  };
  // Position is the value times the tag's scale, rounded half to even; with scale 100, 22.125
  // gives 2212 and 22.375 gives 2238. The value itself must also be in range, so 90.004 is refused
  // although 9000 fits. NaN, infinity, integer sliders, and tags below 0 or above 48 are refused.
  // The slider column is unused in refused rows.
  const Case cases[] = {
      {2, 22.125, true, BarTEAU, 2212},  // ties to even
      {2, 22.375, true, BarTEAU, 2238},
      {2, 90.0, true, BarTEAU, 9000},
      {40, 3.0, true, BarTEAL, 300},  // tag 40 is BarTEAL's, not BarRotation's
      {9, -0.5, true, BarY0, -5000},
      {2, 95.0, false, BarTEAU, 0},
      {2, 90.004, false, BarTEAU, 0},  // rounds into range, lies outside it
      {5, 0.00005, false, BarX0, 0},
      {2, kNaN, false, BarTEAU, 0},
      {2, std::numeric_limits<double>::infinity(), false, BarTEAU, 0},
      {14, 1.0, false, BarVersus, 0},  // integer sliders are not set by tag
      {49, 0.0, false, BarFlipHorizontal, 0},
      {50, 1.0, false, BarNPX, 0},
      {-1, 1.0, false, BarNPX, 0},
  };
  for (const Case& c : cases) {
    Designer d;
    // Snapshot used to prove that a refusal leaves every parameter and slider position unchanged.
    const DesignerParams before = d.params;
    const bool accepted =
        d.params.SetParamByTag(c.tag, c.value, ChangeSender::FromValueEdit(c.tag));
    EXPECT_EQ(accepted, c.accepted) << "tag " << c.tag << " value " << c.value;
    if (c.accepted) {
      EXPECT_EQ(d.params.Bars.Position(c.slider), c.position) << "tag " << c.tag;
      EXPECT_EQ(d.params.ParamByTag[c.tag], c.value);
      EXPECT_EQ(d.rebuilds, 1);
      EXPECT_FALSE(d.params.Saved);
      // BarRotation shares tag 40 but must stay at 0 in every accepted case.
      EXPECT_EQ(d.params.Bars.Position(BarRotation), 0);
    } else {
      EXPECT_EQ(d.rebuilds, 0) << "tag " << c.tag;
      EXPECT_TRUE(d.params.Saved);
      for (int t = 0; t < kParamCount; ++t) EXPECT_EQ(d.params.ParamByTag[t], before.ParamByTag[t]);
      for (const SliderSpec& s : SliderTable())
        EXPECT_EQ(d.params.Bars.Position(s.Id), before.Bars.Position(s.Id));
    }
    EXPECT_TRUE(d.params.UpdatingEnabled);
  }
}

// Tags 45 to 48 have no slider. Setting an unchanged value or one outside 0 to 1 returns false,
// fires no rebuild and keeps Saved true.
TEST(ParamSet, TangentFactorsChangeOnlyWhenTheValueDoes) {
  Designer d;
  EXPECT_FALSE(d.params.SetParamByTag(46, 0.6, ChangeSender::FromValueEdit(46)));
  EXPECT_TRUE(d.params.Saved);
  EXPECT_EQ(d.rebuilds, 0);
  EXPECT_FALSE(d.params.SetParamByTag(46, 1.5, ChangeSender::FromValueEdit(46)));
  EXPECT_FALSE(d.params.SetParamByTag(46, -0.1, ChangeSender::FromValueEdit(46)));
  EXPECT_EQ(d.params.ParamByTag[46], 0.6);
  EXPECT_TRUE(d.params.SetParamByTag(46, 0.7, ChangeSender::FromValueEdit(46)));
  EXPECT_EQ(d.params.ParamByTag[46], 0.7);
  EXPECT_FALSE(d.params.Saved);
  EXPECT_EQ(d.rebuilds, 1);
  // Tag 48 is the fourth tangent factor, not BarFlipVertical.
  EXPECT_TRUE(d.params.SetParamByTag(48, 1.0, ChangeSender::FromValueEdit(48)));
  EXPECT_EQ(d.params.ParamByTag[48], 1.0);
  EXPECT_EQ(d.params.Bars.Position(BarFlipVertical), 0);
}

// The parameter keeps the exact typed 22.125 while the slider holds the rounded 2212. When BarTEAL
// moves, the value is recomputed as 2300/100 = 23.
TEST(ParamSet, ATypedValueKeepsItsPrecisionUntilTheSliderMoves) {
  Designer d;
  ASSERT_TRUE(d.params.SetParamByTag(40, 22.125, ChangeSender::FromValueEdit(40)));
  // BarRotation shares tag 40; moving it must not touch BarTEAL's value.
  d.params.Bars.SetPosition(BarRotation, 2);
  d.params.UpdateParamFromBar(ChangeSender::FromSlider(BarRotation));
  EXPECT_EQ(d.params.ParamByTag[40], 22.125);
  d.params.Bars.SetPosition(BarTEAL, 2300);
  d.params.UpdateParamFromBar(ChangeSender::FromSlider(BarTEAL));
  EXPECT_EQ(d.params.ParamByTag[40], 23.0);
}

// The sender alone decides: each slider, the seven listed mode items and a value edit clear Saved
// on fresh params even though no value differs.
TEST(ParamSet, EveryChangeOfAStoredSettingMarksTheModelModified) {
  std::vector<ChangeSender> modifying;
  for (const SliderSpec& s : SliderTable()) modifying.push_back(ChangeSender::FromSlider(s.Id));
  for (ModeItem item : {ModeItem::Act3D, ModeItem::ActWing, ModeItem::ActCut, ModeItem::ActMirror,
                        ModeItem::ActCutSec, ModeItem::ActLinear, ModeItem::ActElliptical}) {
    modifying.push_back(ChangeSender::FromModeItem(item));
  }
  modifying.push_back(ChangeSender::FromValueEdit(2));
  for (const ChangeSender& sender : modifying) {
    DesignerParams params;
    params.UpdateParamFromBar(sender);
    EXPECT_FALSE(params.Saved) << "slider " << static_cast<int>(sender.slider) << " item "
                               << static_cast<int>(sender.item);
  }
  // These senders leave Saved true.
  const ChangeSender keeping[] = {ChangeSender::Nobody(),
                                  ChangeSender::FromModeItem(ModeItem::ActBars),
                                  ChangeSender::FromModeItem(ModeItem::ActTunnel),
                                  ChangeSender::FromModeItem(ModeItem::ActWireFrame),
                                  ChangeSender::FromModeItem(ModeItem::ActAxes),
                                  ChangeSender{ChangeSender::Kind::Other}};
  for (const ChangeSender& sender : keeping) {
    DesignerParams params;
    params.UpdateParamFromBar(sender);
    EXPECT_TRUE(params.Saved) << "item " << static_cast<int>(sender.item);
  }
}

// ResetBars returns every slider to its default except BarNPX and BarMPX, which keep their
// position (here Max). It re-enables BarNorm, sets ActWing off, Act3D and ActLinear on and
// ActElliptical off, and clears Span1Enabled. ActTunnel, the parameters and Saved are left alone.
TEST(ParamSet, ResetBarsRestoresEverythingButTheCountsAndLeavesTheParametersAlone) {
  DesignerParams params;
  for (const SliderSpec& s : SliderTable()) params.Bars.SetPosition(s.Id, s.Max);
  params.Bars.SetEnabled(BarNorm, false);
  params.SetChecked(ModeItem::ActWing, true);
  params.SetChecked(ModeItem::Act3D, false);
  params.SetChecked(ModeItem::ActElliptical, true);
  params.SetChecked(ModeItem::ActTunnel, true);
  params.ParamByTag[2] = 33.0;
  params.Saved = false;

  params.ResetBars();
  for (const SliderSpec& s : SliderTable()) {
    const int expected = (s.Id == BarNPX || s.Id == BarMPX) ? s.Max : s.Default;
    EXPECT_EQ(params.Bars.Position(s.Id), expected) << s.Name;
  }
  EXPECT_TRUE(params.Bars.Enabled(BarNorm));
  EXPECT_FALSE(params.IsChecked(ModeItem::ActWing));
  EXPECT_TRUE(params.IsChecked(ModeItem::Act3D));
  EXPECT_TRUE(params.IsChecked(ModeItem::ActLinear));
  EXPECT_FALSE(params.IsChecked(ModeItem::ActElliptical));
  EXPECT_TRUE(params.IsChecked(ModeItem::ActTunnel));  // not touched
  EXPECT_FALSE(params.Span1Enabled);
  EXPECT_EQ(params.ParamByTag[2], 33.0);
  EXPECT_FALSE(params.Saved);
}

// Every slider satisfies Min ≤ Default ≤ Max. Real-valued sliders agree with ScaleFactorOfTag and
// use the value popup. Tag 40 resolves to BarTEAL even though BarRotation shares it, and tag 48
// has no slider.
TEST(SliderTable, RangesAndDefaultsAreConsistent) {
  for (const SliderSpec& s : SliderTable()) {
    EXPECT_LE(s.Min, s.Default) << s.Name;
    EXPECT_LE(s.Default, s.Max) << s.Name;
    if (IsRealValued(s)) {
      EXPECT_EQ(ScaleFactorOfTag(s.Tag), s.ScaleFactor) << s.Name;
      EXPECT_EQ(s.Popup, SliderPopup::Value) << s.Name;
    }
  }
  EXPECT_EQ(*RealSliderOfTag(40), BarTEAL);
  EXPECT_EQ(ScaleFactorOfTag(4), 1000);
  EXPECT_FALSE(RealSliderOfTag(48).has_value());
}

}  // namespace
}  // namespace orvane
