// The slider and mode item table; see slider_table.h.
#include "app/slider_table.h"

namespace orvane {

namespace {

using enum SliderId;
// V, M and N only shorten the popup column of the table below, where every row ends in one of
// them.
constexpr SliderPopup V = SliderPopup::Value;
constexpr SliderPopup M = SliderPopup::MaxValue;
constexpr SliderPopup N = SliderPopup::None;

// Id, name, tag, group, min, max, default, scale factor, step, page, popup.
constexpr std::array<SliderSpec, kSliderCount> kSliders{{
    {BarNPX, "BarNPX", 0, "BoxPoints", 8, 64, 40, 0, 8, 16, M},
    {BarMPX, "BarMPX", 1, "BoxPoints", 8, 64, 40, 0, 4, 8, M},
    {BarTEAU, "BarTEAU", 2, "BoxTeau", 0, 9000, 2200, 100, 1, 10, V},
    {BarLEAU, "BarLEAU", 3, "BoxTeau", 0, 9000, 0, 100, 1, 10, V},
    {BarTEAL, "BarTEAL", 40, "BoxTeal", 0, 9000, 2200, 100, 1, 10, V},
    {BarLEAL, "BarLEAL", 41, "BoxTeal", 0, 9000, 0, 100, 1, 10, V},
    {BarX0, "BarX0", 5, "BoxThick", 1, 4900, 575, 10000, 1, 10, V},
    {BarRB1, "BarRB1", 6, "BoxThick", 5100, 10000, 9815, 10000, 1, 10, V},
    {BarRC1, "BarRC1", 7, "BoxThick", 5100, 10000, 9815, 10000, 1, 10, V},
    {BarRC2, "BarRC2", 8, "BoxThick", 5100, 10000, 9815, 10000, 1, 10, V},
    {BarY0, "BarY0", 9, "BoxCamber", -5000, 5000, 0, 10000, 1, 100, V},
    {BarTX, "BarTX", 10, "BoxMdlr", 0, 12000, 0, 1000, 1, 10, V},
    {BarTZ, "BarTZ", 11, "BoxMdlr", 4, 12000, 4, 1000, 1, 10, V},
    {BarKTc, "BarKTc", 12, "BoxMdlr", 100, 20000, 100, 1000, 1, 100, V},
    {BarKTt, "BarKTt", 13, "BoxMdlr", 0, 36000, 0, 100, 1, 10, V},
    {BarVersus, "BarVersus", 14, "BoxMdlr", 0, 1, 0, 0, 1, 1, N},
    {BarNorm, "BarNorm", 15, "BoxMdlr", 50, 150000, 5000, 10000, 1, 10, V},
    {BarTX2, "BarTX2", 32, "BoxMdlr", 0, 12000, 0, 1000, 1, 10, V},
    {BarTZ2, "BarTZ2", 33, "BoxMdlr", 4, 12000, 4, 1000, 1, 10, V},
    {BarKTc2, "BarKTc2", 34, "BoxMdlr", 100, 20000, 100, 1000, 1, 100, V},
    {BarKTt2, "BarKTt2", 35, "BoxMdlr", 0, 36000, 0, 100, 1, 10, V},
    {BarVersus2, "BarVersus2", 36, "BoxMdlr", 0, 1, 0, 0, 1, 1, N},
    {BarNorm2, "BarNorm2", 37, "BoxMdlr", 50, 150000, 5000, 10000, 1, 10, V},
    {BarStretchYF, "BarStretchYF", 16, "BoxStretch", 0, 500000, 10000, 10000, 1, 100, V},
    {BarStretchZF, "BarStretchZF", 17, "BoxStretch", 0, 10000, 1000, 1000, 1, 100, V},
    {BarStretchYD, "BarStretchYD", 18, "BoxStretch", 0, 500000, 10000, 10000, 1, 100, V},
    {BarWTY, "BarWTY", 19, "BoxWingTip", 0, 500000, 0, 10000, 1, 100, V},
    {BarWTX, "BarWTX", 38, "BoxWingTip", -10000, 10000, 0, 1000, 1, 100, V},
    {BarWTZ, "BarWTZ", 39, "BoxWingTip", -10000, 10000, 0, 1000, 1, 100, V},
    {BarFoldX, "BarFoldX", 20, "BoxFold", -50000, 50000, 0, 1000, 1, 100, V},
    {BarFoldZ, "BarFoldZ", 21, "BoxFold", -20000, 20000, 0, 1000, 1, 100, V},
    {BarCut, "BarCut", 22, "BoxCut", 1, 4, 1, 0, 1, 1, N},
    {BarTypeSecX, "BarTypeSecX", 23, "BoxCutSec", 1, 2, 1, 0, 1, 10, N},
    {BarTypeSecY, "BarTypeSecY", 24, "BoxCutSec", 1, 2, 1, 0, 1, 10, N},
    {BarTypeSecZ, "BarTypeSecZ", 25, "BoxCutSec", 1, 2, 1, 0, 1, 10, N},
    {BarTypeSec2D, "BarTypeSec2D", 26, "BoxCutSec", 0, 2, 0, 0, 1, 10, N},
    {BarCutSecX, "BarCutSecX", 27, "BoxCutSec", 0, 1000, 1000, 1000, 1, 10, V},
    {BarCutSecY, "BarCutSecY", 28, "BoxCutSec", 0, 1000, 1000, 1000, 1, 10, V},
    {BarCutSecZ, "BarCutSecZ", 29, "BoxCutSec", 0, 1000, 1000, 1000, 1, 10, V},
    {BarAOA, "BarAOA", 30, "BoxAOA", -9000, 9000, 0, 100, 1, 10, V},
    {BarSS, "BarSS", 31, "BoxSpanSection", 0, 50000, 10000, 10000, 1, 100, V},
    {BarRotation, "BarRotation", 40, "BoxRotation", 0, 3, 0, 0, 1, 1, N},
    {BarFlipHorizontal, "BarFlipHorizontal", 49, "BoxFlip", 0, 1, 0, 0, 1, 1, N},
    {BarFlipVertical, "BarFlipVertical", 48, "BoxFlip", 0, 1, 0, 0, 1, 1, N},
}};

// Slider() indexes kSliders by the numeric value of a SliderId, so each row must sit at the index
// equal to its Id; a row moved out of place would make Slider() return another slider's spec.
constexpr bool TableInIdOrder() {
  for (int i = 0; i < kSliderCount; ++i) {
    if (static_cast<int>(kSliders[i].Id) != i) return false;
  }
  return true;
}
// The check runs at compile time, so a table out of order stops the build instead of mixing
// sliders up at run time.
static_assert(TableInIdOrder(), "the slider table must list the sliders in SliderId order");

using enum ModeItem;
// ModeItemOf() indexes this array by the numeric value of a ModeItem, so the rows must stay in
// ModeItem order.
constexpr std::array<ModeItemSpec, kModeItemCount> kModeItems{{
    {Act3D, "Act3D", "3D", 3, true, true},
    {ActWing, "ActWing", "Wing", 4, false, true},
    {ActCut, "ActCut", "Cut", 1, false, true},
    {ActMirror, "ActMirror", "Mirror", 2, false, true},
    {ActCutSec, "ActCutSec", "Section", 0, false, true},
    {ActLinear, "ActLinear", "Linear", 5, true, true},
    {ActElliptical, "ActElliptical", "Elliptical", 6, false, true},
    {ActBars, "ActBars", "Enable ScrollBar", 0, true, false},
    {ActTunnel, "ActTunnel", "Tunnel", 0, false, false},
    {ActWireFrame, "ActWireFrame", "WireFrame", 0, false, false},
    {ActAxes, "ActAxes", "Show Axes", 0, true, false},
}};

}  // namespace

// The table is a constant with static storage, so the returned reference stays valid for the whole
// run.
const std::array<SliderSpec, kSliderCount>& SliderTable() { return kSliders; }

// Precondition: id must be a SliderId below kSliderCount, because the index is not checked.
const SliderSpec& Slider(SliderId id) { return kSliders[static_cast<std::size_t>(id)]; }

// No slider row carries tag 4, so that tag answers 1000 directly. Any other tag takes the scale
// factor of its real-valued slider, or 0 when it has none.
int32_t ScaleFactorOfTag(int32_t Tag) {
  if (Tag == 4) return 1000;
  const std::optional<SliderId> id = RealSliderOfTag(Tag);
  return id ? Slider(*id).ScaleFactor : 0;
}

// The table is searched in row order, so when several sliders share a tag, the first real-valued
// one wins.
std::optional<SliderId> RealSliderOfTag(int32_t Tag) {
  for (const SliderSpec& s : kSliders) {
    if (s.Tag == Tag && IsRealValued(s)) return s.Id;
  }
  return std::nullopt;
}

// A real-valued slider's bounds are divided by its scale factor, and any other slider's bounds are
// returned as they stand. Example: if BarX0 counts as real-valued, its 1..4900 at 10000 gives
// 0.0001..0.49. By the same scaling, BarTEAU's default of 2200 at 100 is 22.0.
double SliderMinValue(SliderId id) {
  const SliderSpec& s = Slider(id);
  return static_cast<double>(s.Min) / (IsRealValued(s) ? s.ScaleFactor : 1);
}

// The maximum uses the same division as SliderMinValue. For example, a real-valued BarNorm gives
// 150000 / 10000 = 15.0.
double SliderMaxValue(SliderId id) {
  const SliderSpec& s = Slider(id);
  return static_cast<double>(s.Max) / (IsRealValued(s) ? s.ScaleFactor : 1);
}

const std::array<ModeItemSpec, kModeItemCount>& ModeItemTable() { return kModeItems; }

// Precondition: item must be a ModeItem below kModeItemCount, because the index is not checked.
const ModeItemSpec& ModeItemOf(ModeItem item) { return kModeItems[static_cast<std::size_t>(item)]; }

}  // namespace orvane
