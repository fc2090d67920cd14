// The slider and mode item table; see slider_table.h. The sliders' data
// stands in the rows of the design value table (design_values.h).
#include "app/core/slider_table.h"

#include "app/core/design_values.h"

namespace orvane {

namespace {

// The sliders in SliderId order, taken from their rows.
constexpr std::array<SliderSpec, kSliderCount> kSliders = [] {
  // The lambda runs at compile time, copying each row's Bar entry into the array. The index cast
  // relies on the SliderId values running 0..kSliderCount-1 without gaps, which the enum's default
  // numbering gives.
  std::array<SliderSpec, kSliderCount> sliders{};
  for (int id = 0; id < kSliderCount; ++id) {
    sliders[static_cast<std::size_t>(id)] = RowOf(static_cast<SliderId>(id)).Bar;
  }
  return sliders;
}();

using enum ModeItem;
// Rows must stay in ModeItem order, because ModeItemOf indexes this array by the enum's value;
// moving a row would make ModeItemOf return another item's spec. The fourth field is the window's
// tag, which is why several items share tag 0.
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

const std::array<SliderSpec, kSliderCount>& SliderTable() { return kSliders; }

// Expects one of the SliderId values; the cast value is the entry's position in kSliders and is
// used as it is.
const SliderSpec& Slider(SliderId id) { return kSliders[static_cast<std::size_t>(id)]; }

int32_t ScaleFactorOfTag(int32_t Tag) {
  // Tag 4 gets 1000 without the table search. The search would give 0 for a tag that no
  // real-valued slider carries.
  if (Tag == 4) return 1000;
  const std::optional<SliderId> id = RealSliderOfTag(Tag);
  return id ? Slider(*id).ScaleFactor : 0;
}

std::optional<SliderId> RealSliderOfTag(int32_t Tag) {
  for (const SliderSpec& s : kSliders) {
    // The scan runs in SliderId order and returns on the first match, so shared tag 40 resolves to
    // BarTEAL, which comes before BarRotation. A slider with a matching tag but factor 0 is passed
    // over.
    if (s.Tag == Tag && IsRealValued(s)) return s.Id;
  }
  return std::nullopt;
}

double SliderMinValue(SliderId id) {
  const SliderSpec& s = Slider(id);
  // For example, Min -500 with factor 100 gives -5.0. An integer slider divides by 1, so its value
  // range equals its position range.
  return static_cast<double>(s.Min) / (IsRealValued(s) ? s.ScaleFactor : 1);
}

double SliderMaxValue(SliderId id) {
  const SliderSpec& s = Slider(id);
  return static_cast<double>(s.Max) / (IsRealValued(s) ? s.ScaleFactor : 1);
}

const std::array<ModeItemSpec, kModeItemCount>& ModeItemTable() { return kModeItems; }

const ModeItemSpec& ModeItemOf(ModeItem item) { return kModeItems[static_cast<std::size_t>(item)]; }

}  // namespace orvane
