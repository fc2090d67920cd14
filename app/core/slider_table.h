// The designer's sliders and mode items: names, tags, ranges, defaults,
// scales and steps. Each slider's data stands in its row of the design value
// table (design_values.h), beside its file key, model record and member of
// BuildInputs; SliderTable() lists them in SliderId order.
//
// A real-valued slider's value is its integer position divided by its scale
// factor (100, 1000 or 10000): the division is correctly rounded, so the
// value is the double nearest to the decimal the position stands for, and a
// value written with seven decimals reads back bit for bit. Integer sliders
// (factor 0) are choices whose position is the value.
//
// Tags are part of the behaviour: BarRotation shares tag 40 with BarTEAL and
// BarFlipVertical tag 48 with the fourth tangent factor. Whatever goes by tag
// means BarTEAL for 40 (it comes first in the table) and the tangent factor
// for 48.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

// In the order the window creates them.
enum class SliderId : int {
  BarNPX,
  BarMPX,
  BarTEAU,
  BarLEAU,
  BarTEAL,
  BarLEAL,
  BarX0,
  BarRB1,
  BarRC1,
  BarRC2,
  BarY0,
  BarTX,
  BarTZ,
  BarKTc,
  BarKTt,
  BarVersus,
  BarNorm,
  BarTX2,
  BarTZ2,
  BarKTc2,
  BarKTt2,
  BarVersus2,
  BarNorm2,
  BarStretchYF,
  BarStretchZF,
  BarStretchYD,
  BarWTY,
  BarWTX,
  BarWTZ,
  BarFoldX,
  BarFoldZ,
  BarCut,
  BarTypeSecX,
  BarTypeSecY,
  BarTypeSecZ,
  BarTypeSec2D,
  BarCutSecX,
  BarCutSecY,
  BarCutSecZ,
  BarAOA,
  BarSS,
  BarRotation,
  BarFlipHorizontal,
  BarFlipVertical,
};
inline constexpr int kSliderCount = 44;

enum class SliderPopup { None, Value, MaxValue };

struct SliderSpec {
  SliderId Id{};
  std::string_view Name{};
  int32_t Tag = 0;
  std::string_view Group{};
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Default = 0;
  int32_t ScaleFactor = 0;  // position = value x ScaleFactor; 0 for an integer slider
  int32_t SmallChange = 0;
  int32_t LargeChange = 0;
  SliderPopup Popup = SliderPopup::None;
};

const std::array<SliderSpec, kSliderCount>& SliderTable();
const SliderSpec& Slider(SliderId id);
constexpr bool IsRealValued(const SliderSpec& s) { return s.ScaleFactor != 0; }

// The parameter set: one double per tag, 0..48. Tags 45..48 are the surface
// tangent factors, which have no slider.
inline constexpr int kParamCount = 49;
inline constexpr int kTagUpperLeadingEdge = 45;
inline constexpr int kTagUpperRoundedTrailingEdge = 46;
inline constexpr int kTagLowerLeadingEdge = 47;
inline constexpr int kTagLowerRoundedTrailingEdge = 48;
inline constexpr double kDefaultTangentFactor = 0.6;
using ParamArray = std::array<double, kParamCount>;

// 100, 1000 or 10000 for a real-valued tag (and 1000 for tag 4, which has no
// slider); 0 for every other tag.
int32_t ScaleFactorOfTag(int32_t Tag);

// The real-valued slider that owns a tag (BarTEAL for 40); none for integer
// and unknown tags.
std::optional<SliderId> RealSliderOfTag(int32_t Tag);

// Exact value range of a real-valued slider: Min / factor .. Max / factor
// (Min .. Max for an integer slider).
double SliderMinValue(SliderId id);
double SliderMaxValue(SliderId id);

// The checkable mode items. Tag as the window gives it.
enum class ModeItem : int {
  Act3D,
  ActWing,
  ActCut,
  ActMirror,
  ActCutSec,
  ActLinear,
  ActElliptical,
  ActBars,
  ActTunnel,
  ActWireFrame,
  ActAxes,
};
inline constexpr int kModeItemCount = 11;

struct ModeItemSpec {
  ModeItem Item;
  std::string_view Name;
  std::string_view Caption;
  int32_t Tag;
  bool CheckedAtStart;
  // The model file stores the item's state, so changing it modifies the model.
  bool StoredInModel;
};

const std::array<ModeItemSpec, kModeItemCount>& ModeItemTable();
const ModeItemSpec& ModeItemOf(ModeItem item);

}  // namespace orvane
