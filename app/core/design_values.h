// The designer's design values as one table: one row per value. The slider
// table, the parameter file's keys, the model file's records, the default
// design and the two fills of BuildInputs (from the window's state and from
// a parameter file) are all derived from it.
//
// A row tells a value's whole story: where the designer holds it (a slider,
// a mode item, a tangent factor, an export option, ...), the slider itself
// (tag, range, default, scale, steps, popup), the parameter file's section
// and key with the text an absent key reads as and the accepted range, the
// record of the model file and the entry of its legacy layout, and the
// BuildModel argument it fills (its number in the argument list and the
// BuildInputs member).
//
// Orders: the rows stand in the parameter file's key order, the rows that
// the file does not carry at the end. Record indices and argument numbers
// are carried by each row. design_values.cpp and model_file.cpp check at
// compile time that every slider, argument, record and legacy entry occurs
// once; the tests hold the three orders against the file layouts and the
// argument list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "app/core/slider_table.h"
#include "geometry/build_model.h"
#include "geometry/engine_state.h"

namespace orvane {

class DesignerParams;
struct AirfoilOptions;

// Where the designer holds a value.
enum class Holder : uint8_t {
  SliderPosition,     // a slider's position; a real-valued slider's value is its ParamByTag entry
  TangentFactor,      // a ParamByTag entry without a slider (tags 45..48)
  ModeCheck,          // the check mark of a mode item
  SpanLaw,            // 0 (linear) while ActLinear is checked, else 1 (elliptical)
  SliderMaximum,      // the maximum of a subdivision slider
  KeepProportions,    // the engine's proportional-dimensions flag
  DimensionOverride,  // one of the engine's three dimension overrides (-1: computed)
  ChordLength,        // the three airfoil export options
  XZPlane,
  SplitSurface,
};

// How a parameter-file value is checked when it is read.
enum class KeyRange : uint8_t {
  None,           // flags, and the dimensions (which are not checked)
  Fixed,          // Min..Max
  SliderRange,    // the row's slider: Min..Max, divided by the scale for a real value
  UpToSliderMax,  // 0 .. the row's slider maximum divided by its scale
  CutChoice,      // BarCut.Min .. kMaxCutWithWing with a wing, .. BarCut.Max otherwise
  Chordwise,      // kMinSubdivisions .. kMaxSubdivisions, .. kMaxSubdivisions2D in 2D
  Spanwise,       // kMinSubdivisions .. kMaxSubdivisions
};

struct FileKey {
  std::string_view Section;  // empty: the parameter file does not carry the value
  std::string_view Name;
  std::string_view Default;  // the text that an absent key reads as
  KeyRange Range = KeyRange::None;
  double Min = 0.0;
  double Max = 0.0;
};

struct ModelRecord {
  int32_t Index = -1;   // record index of the 16-byte layout; -1: none
  int32_t Legacy = -1;  // entry index of the legacy layout; -1: none
};

// The BuildModel argument that a value fills: its 0-based number in the
// argument list and the BuildInputs member (exactly one of the three).
struct EngineArg {
  int32_t Number = -1;  // -1: none
  int32_t BuildInputs::*Int = nullptr;
  double BuildInputs::*Real = nullptr;
  bool BuildInputs::*Flag = nullptr;
};

struct DesignValue {
  std::string_view Name;  // empty for sliders and mode items, which have their own names
  Holder Where = Holder::SliderPosition;
  SliderSpec Bar{};   // SliderPosition: the slider; SliderMaximum: Bar.Id names it
  ModeItem Item{};    // ModeCheck
  int32_t Index = 0;  // TangentFactor: its tag; DimensionOverride: 0 length, 1 width, 2 height
  FileKey Key{};
  ModelRecord Record{};
  EngineArg Arg{};

  constexpr bool InParamsFile() const { return !Key.Section.empty(); }
  constexpr bool FillsArg() const { return Arg.Number >= 0; }
};

// The largest count of a subdivision slider (BarNPX chordwise, BarMPX
// spanwise), and the largest maximum "Set Max Value" or a file may give it:
// the chordwise count of a 2D build goes up to kMaxSubdivisions2D, every
// other count up to kMaxSubdivisions. The smallest is kMinSubdivisions.
constexpr int32_t SubdivisionLimit(SliderId id, bool surface) {
  return id == SliderId::BarNPX && !surface ? kMaxSubdivisions2D : kMaxSubdivisions;
}

// The widest cut choice with a wing (BarCut's own maximum without one).
inline constexpr int32_t kMaxCutWithWing = 2;

// The size of the 2D paint box that a build assumes when no window gives one.
inline constexpr int32_t kDefaultViewWidth = 800;
inline constexpr int32_t kDefaultViewHeight = 600;

// The engine's three dimension overrides by DimensionOverride index.
inline constexpr std::array<double EngineState::*, 3> kDimensionOverrides = {
    &EngineState::LengthXOverride, &EngineState::WidthYOverride, &EngineState::HeightZOverride};

namespace design_table {

constexpr SliderPopup V = SliderPopup::Value;
constexpr SliderPopup M = SliderPopup::MaxValue;
constexpr SliderPopup N = SliderPopup::None;

constexpr DesignValue Bar(SliderSpec bar, FileKey key, ModelRecord record, EngineArg arg) {
  return {{}, Holder::SliderPosition, bar, {}, 0, key, record, arg};
}
constexpr DesignValue Item(ModeItem item, FileKey key, ModelRecord record, EngineArg arg) {
  return {{}, Holder::ModeCheck, {}, item, 0, key, record, arg};
}
constexpr DesignValue Maximum(SliderId id, std::string_view name, ModelRecord record,
                              EngineArg arg) {
  SliderSpec bar{};
  bar.Id = id;
  return {name, Holder::SliderMaximum, bar, {}, 0, {}, record, arg};
}
constexpr DesignValue Value(Holder where, std::string_view name, int32_t index, FileKey key,
                            ModelRecord record, EngineArg arg) {
  return {name, where, {}, {}, index, key, record, arg};
}

constexpr FileKey Key(std::string_view section, std::string_view name, double min, double max,
                      std::string_view absent = "0") {
  return {section, name, absent, KeyRange::Fixed, min, max};
}
constexpr FileKey InSliderRange(std::string_view section, std::string_view name) {
  return {section, name, "0", KeyRange::SliderRange};
}
constexpr FileKey UpToSliderMax(std::string_view section, std::string_view name) {
  return {section, name, "0", KeyRange::UpToSliderMax};
}
constexpr FileKey Flag(std::string_view section, std::string_view name, std::string_view absent) {
  return {section, name, absent};
}
constexpr FileKey Dimension(std::string_view name) { return {"Dimensions", name, "-1"}; }
constexpr FileKey Count(std::string_view name, KeyRange range) {
  return {"Subdivisions", name, "64", range};
}
constexpr FileKey kCutChoice{"Cut", "c", "0", KeyRange::CutChoice};
constexpr FileKey kNoKey{};

constexpr ModelRecord Record(int32_t index, int32_t legacy = -1) { return {index, legacy}; }
constexpr ModelRecord kNoRecord{};

constexpr EngineArg Arg(int32_t number, int32_t BuildInputs::*member) {
  return {number, member, nullptr, nullptr};
}
constexpr EngineArg Arg(int32_t number, double BuildInputs::*member) {
  return {number, nullptr, member, nullptr};
}
constexpr EngineArg Arg(int32_t number, bool BuildInputs::*member) {
  return {number, nullptr, nullptr, member};
}
constexpr EngineArg kNoArg{};

using enum SliderId;
using enum ModeItem;
using I = BuildInputs;

// Slider: id, name, tag, group, min, max, default, scale factor (0: integer),
// step, page, popup. Then the parameter file's key, the model file's record
// (16-byte index, legacy index) and the BuildModel argument.
inline constexpr auto kRows = std::to_array<DesignValue>({
    // [Dimensions]
    Value(Holder::DimensionOverride, "LengthXOverride", 0, Dimension("LengthX"), Record(50, 45),
          kNoArg),
    Value(Holder::DimensionOverride, "WidthYOverride", 1, Dimension("WidthY"), Record(51, 46),
          kNoArg),
    Value(Holder::DimensionOverride, "HeightZOverride", 2, Dimension("HeightZ"), Record(52, 47),
          kNoArg),
    // [Mod]
    Item(Act3D, Flag("Mod", "Mod3D", "1"), Record(1, 38), Arg(22, &I::Mode3D)),
    Item(ActCut, Flag("Mod", "ModCut", "0"), Record(2, 42), Arg(19, &I::CutMode)),
    Item(ActMirror, Flag("Mod", "ModMirror", "0"), Record(4, 40), Arg(20, &I::Mirror)),
    Item(ActCutSec, Flag("Mod", "ModCutSection", "1"), Record(3, 39), Arg(18, &I::CutSec)),
    Item(ActWing, Flag("Mod", "ModWing", "0"), Record(0, 37), Arg(23, &I::Wing)),
    Value(Holder::SpanLaw, "SpanLaw", 0, Key("Mod", "ModSpan", 0, 2), Record(5, 41),
          Arg(14, &I::Elliptical)),
    // [Flip]
    Bar({BarFlipVertical, "BarFlipVertical", 48, "BoxFlip", 0, 1, 0, 0, 1, 1, N},
        Key("Flip", "Vertical", 0, 1), Record(48, 48), Arg(15, &I::FlipVertical)),
    Bar({BarFlipHorizontal, "BarFlipHorizontal", 49, "BoxFlip", 0, 1, 0, 0, 1, 1, N},
        Key("Flip", "Horizontal", 0, 1), Record(47, 55), Arg(16, &I::FlipHorizontal)),
    // [Subdivisions]
    Bar({BarNPX, "BarNPX", 0, "BoxPoints", kMinSubdivisions, 64, 40, 0, 8, 16, M},
        Count("nX", KeyRange::Chordwise), Record(8, 51), Arg(0, &I::ChordwisePosition)),
    Bar({BarMPX, "BarMPX", 1, "BoxPoints", kMinSubdivisions, 64, 40, 0, 4, 8, M},
        Count("mYZ", KeyRange::Spanwise), Record(9, 52), Arg(1, &I::SpanwisePosition)),
    // [EdgeAngle]
    Bar({BarTEAU, "BarTEAU", 2, "BoxTeau", 0, 9000, 2200, 100, 1, 10, V},
        Key("EdgeAngle", "TeaUpper", 0, 180), Record(15, 6), Arg(30, &I::TeaUpper)),
    Bar({BarLEAU, "BarLEAU", 3, "BoxTeau", 0, 9000, 0, 100, 1, 10, V},
        Key("EdgeAngle", "LeaUpper", 0, 180), Record(16, 7), Arg(31, &I::LeaUpper)),
    Bar({BarTEAL, "BarTEAL", 40, "BoxTeal", 0, 9000, 2200, 100, 1, 10, V},
        Key("EdgeAngle", "TeaLower", 0, 180), Record(61), Arg(32, &I::TeaLower)),
    Bar({BarLEAL, "BarLEAL", 41, "BoxTeal", 0, 9000, 0, 100, 1, 10, V},
        Key("EdgeAngle", "LeaLower", 0, 180), Record(62), Arg(33, &I::LeaLower)),
    // [Thickness]
    Bar({BarX0, "BarX0", 5, "BoxThick", 1, 4900, 575, 10000, 1, 10, V},
        InSliderRange("Thickness", "x0"), Record(10, 1), Arg(28, &I::x0)),
    Bar({BarRB1, "BarRB1", 6, "BoxThick", 5100, 10000, 9815, 10000, 1, 10, V},
        InSliderRange("Thickness", "rb"), Record(12, 3), Arg(44, &I::rb)),
    Bar({BarRC1, "BarRC1", 7, "BoxThick", 5100, 10000, 9815, 10000, 1, 10, V},
        InSliderRange("Thickness", "rc1"), Record(13, 4), Arg(45, &I::rc1)),
    Bar({BarRC2, "BarRC2", 8, "BoxThick", 5100, 10000, 9815, 10000, 1, 10, V},
        InSliderRange("Thickness", "rc2"), Record(14, 5), Arg(46, &I::rc2)),
    // [Camber]
    Bar({BarY0, "BarY0", 9, "BoxCamber", -5000, 5000, 0, 10000, 1, 100, V},
        InSliderRange("Camber", "y0"), Record(11, 2), Arg(29, &I::y0)),
    // [Mdlr]: modeller set 1 (keys ...3), then set 2 (keys ...2)
    Bar({BarTX, "BarTX", 10, "BoxMdlr", 0, 12000, 0, 1000, 1, 10, V}, InSliderRange("Mdlr", "tx3"),
        Record(18, 10), Arg(34, &I::tx3)),
    Bar({BarTZ, "BarTZ", 11, "BoxMdlr", 4, 12000, 4, 1000, 1, 10, V}, InSliderRange("Mdlr", "tz3"),
        Record(19, 11), Arg(35, &I::tz3)),
    Bar({BarKTc, "BarKTc", 12, "BoxMdlr", 100, 20000, 100, 1000, 1, 100, V},
        InSliderRange("Mdlr", "kc3"), Record(20, 12), Arg(36, &I::kc3)),
    Bar({BarKTt, "BarKTt", 13, "BoxMdlr", 0, 36000, 0, 100, 1, 10, V}, Key("Mdlr", "kt3", 0, 360),
        Record(21, 13), Arg(37, &I::kt3)),
    Bar({BarVersus, "BarVersus", 14, "BoxMdlr", 0, 1, 0, 0, 1, 1, N}, Key("Mdlr", "vs3", 0, 1),
        Record(23, 15), Arg(9, &I::Versus)),
    Bar({BarNorm, "BarNorm", 15, "BoxMdlr", 50, 150000, 5000, 10000, 1, 10, V},
        InSliderRange("Mdlr", "nm3"), Record(22, 14), Arg(38, &I::nm3)),
    Bar({BarTX2, "BarTX2", 32, "BoxMdlr", 0, 12000, 0, 1000, 1, 10, V},
        InSliderRange("Mdlr", "tx2"), Record(24, 16), Arg(39, &I::tx2)),
    Bar({BarTZ2, "BarTZ2", 33, "BoxMdlr", 4, 12000, 4, 1000, 1, 10, V},
        InSliderRange("Mdlr", "tz2"), Record(25, 17), Arg(40, &I::tz2)),
    Bar({BarKTc2, "BarKTc2", 34, "BoxMdlr", 100, 20000, 100, 1000, 1, 100, V},
        InSliderRange("Mdlr", "kc2"), Record(26, 18), Arg(41, &I::kc2)),
    Bar({BarKTt2, "BarKTt2", 35, "BoxMdlr", 0, 36000, 0, 100, 1, 10, V}, Key("Mdlr", "kt2", 0, 360),
        Record(27, 19), Arg(42, &I::kt2)),
    Bar({BarVersus2, "BarVersus2", 36, "BoxMdlr", 0, 1, 0, 0, 1, 1, N}, Key("Mdlr", "vs2", 0, 1),
        Record(29, 21), Arg(10, &I::Versus2)),
    Bar({BarNorm2, "BarNorm2", 37, "BoxMdlr", 50, 150000, 5000, 10000, 1, 10, V},
        InSliderRange("Mdlr", "nm2"), Record(28, 20), Arg(43, &I::nm2)),
    // [Stretch]
    Bar({BarStretchYF, "BarStretchYF", 16, "BoxStretch", 0, 500000, 10000, 10000, 1, 100, V},
        UpToSliderMax("Stretch", "fY"), Record(32, 24), Arg(47, &I::fY)),
    Bar({BarStretchZF, "BarStretchZF", 17, "BoxStretch", 0, 10000, 1000, 1000, 1, 100, V},
        UpToSliderMax("Stretch", "fZ"), Record(33, 25), Arg(48, &I::fZ)),
    Bar({BarStretchYD, "BarStretchYD", 18, "BoxStretch", 0, 500000, 10000, 10000, 1, 100, V},
        UpToSliderMax("Stretch", "dY"), Record(31, 23), Arg(49, &I::dY)),
    // [Fold]
    Bar({BarFoldX, "BarFoldX", 20, "BoxFold", -50000, 50000, 0, 1000, 1, 100, V},
        InSliderRange("Fold", "foldX"), Record(34, 26), Arg(50, &I::foldX)),
    Bar({BarFoldZ, "BarFoldZ", 21, "BoxFold", -20000, 20000, 0, 1000, 1, 100, V},
        InSliderRange("Fold", "foldZ"), Record(35, 27), Arg(51, &I::foldZ)),
    // [SpanSection]
    Bar({BarSS, "BarSS", 31, "BoxSpanSection", 0, 50000, 10000, 10000, 1, 100, V},
        UpToSliderMax("SpanSection", "ss"), Record(36, 28), Arg(52, &I::ss)),
    // [WingTip]
    Bar({BarWTY, "BarWTY", 19, "BoxWingTip", 0, 500000, 0, 10000, 1, 100, V},
        UpToSliderMax("WingTip", "wty"), Record(45, 43), Arg(53, &I::wty)),
    Bar({BarWTX, "BarWTX", 38, "BoxWingTip", -10000, 10000, 0, 1000, 1, 100, V},
        InSliderRange("WingTip", "wtx"), Record(44, 56), Arg(54, &I::wtx)),
    Bar({BarWTZ, "BarWTZ", 39, "BoxWingTip", -10000, 10000, 0, 1000, 1, 100, V},
        InSliderRange("WingTip", "wtz"), Record(46, 57), Arg(55, &I::wtz)),
    // [Cut]
    Bar({BarCut, "BarCut", 22, "BoxCut", 1, 4, 1, 0, 1, 1, N}, kCutChoice, Record(30, 22),
        Arg(11, &I::Cut)),
    // [CutSection]
    Bar({BarTypeSecX, "BarTypeSecX", 23, "BoxCutSec", 1, 2, 1, 0, 1, 10, N},
        InSliderRange("CutSection", "tX"), Record(37, 29), Arg(5, &I::TypeSecX)),
    Bar({BarTypeSecY, "BarTypeSecY", 24, "BoxCutSec", 1, 2, 1, 0, 1, 10, N},
        InSliderRange("CutSection", "tY"), Record(39, 31), Arg(6, &I::TypeSecY)),
    Bar({BarTypeSecZ, "BarTypeSecZ", 25, "BoxCutSec", 1, 2, 1, 0, 1, 10, N},
        InSliderRange("CutSection", "tZ"), Record(41, 33), Arg(7, &I::TypeSecZ)),
    Bar({BarCutSecX, "BarCutSecX", 27, "BoxCutSec", 0, 1000, 1000, 1000, 1, 10, V},
        Key("CutSection", "csX", 0, 1), Record(38, 30), Arg(25, &I::csX)),
    Bar({BarCutSecY, "BarCutSecY", 28, "BoxCutSec", 0, 1000, 1000, 1000, 1, 10, V},
        Key("CutSection", "csY", 0, 1), Record(40, 32), Arg(26, &I::csY)),
    Bar({BarCutSecZ, "BarCutSecZ", 29, "BoxCutSec", 0, 1000, 1000, 1000, 1, 10, V},
        Key("CutSection", "csZ", 0, 1), Record(42, 34), Arg(27, &I::csZ)),
    // [SurfaceTangentFactors]: no slider; their tags follow the sliders'
    Value(Holder::TangentFactor, "UpperLeadingEdge", kTagUpperLeadingEdge,
          Key("SurfaceTangentFactors", "UpperLeadingEdge", 0, 1, "0.65"), Record(55),
          Arg(57, &I::UpperLeadingEdge)),
    Value(Holder::TangentFactor, "UpperRoundedTrailingEdge", kTagUpperRoundedTrailingEdge,
          Key("SurfaceTangentFactors", "UpperRoundedTrailingEdge", 0, 1, "0.65"), Record(56),
          Arg(58, &I::UpperRoundedTrailingEdge)),
    Value(Holder::TangentFactor, "LowerLeadingEdge", kTagLowerLeadingEdge,
          Key("SurfaceTangentFactors", "LowerLeadingEdge", 0, 1, "0.65"), Record(57),
          Arg(59, &I::LowerLeadingEdge)),
    Value(Holder::TangentFactor, "LowerRoundedTrailingEdge", kTagLowerRoundedTrailingEdge,
          Key("SurfaceTangentFactors", "LowerRoundedTrailingEdge", 0, 1, "0.65"), Record(58),
          Arg(60, &I::LowerRoundedTrailingEdge)),
    // [Rotation]
    Bar({BarRotation, "BarRotation", 40, "BoxRotation", 0, 3, 0, 0, 1, 1, N},
        Key("Rotation", "r", 0, 3), Record(60), Arg(12, &I::Rotation)),
    // [Output]: the airfoil export options (the key XYPlane carries XZPlane)
    Value(Holder::ChordLength, "ChordLength", 0, Key("Output", "ChordLength", 0, 999999, "1"),
          Record(53, 53), kNoArg),
    Value(Holder::XZPlane, "XZPlane", 0, Flag("Output", "XYPlane", "1"), Record(54, 54), kNoArg),
    Value(Holder::SplitSurface, "SplitSurface", 0, Flag("Output", "SplitSurface", "0"), Record(59),
          Arg(17, &I::SplitSurface)),
    // Not in the parameter file
    Bar({BarTypeSec2D, "BarTypeSec2D", 26, "BoxCutSec", 0, 2, 0, 0, 1, 10, N}, kNoKey,
        Record(43, 36), Arg(8, &I::TypeSec2D)),
    Bar({BarAOA, "BarAOA", 30, "BoxAOA", -9000, 9000, 0, 100, 1, 10, V}, kNoKey, Record(17, 8),
        Arg(56, &I::AOA)),
    Item(ActTunnel, kNoKey, kNoRecord, Arg(21, &I::Tunnel)),
    Item(ActAxes, kNoKey, kNoRecord, Arg(24, &I::Axes)),
    Maximum(BarNPX, "BarNPX.Max", Record(6, 49), kNoArg),
    Maximum(BarMPX, "BarMPX.Max", Record(7, 50), Arg(13, &I::SpanwiseMax)),
    Value(Holder::KeepProportions, "KeepProportions", 0, kNoKey, Record(49, 44), kNoArg),
});

// Row of each slider, by SliderId.
inline constexpr auto kSliderRows = [] {
  std::array<int, kSliderCount> rows{};
  rows.fill(-1);
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (kRows[i].Where == Holder::SliderPosition) {
      rows[static_cast<std::size_t>(kRows[i].Bar.Id)] = static_cast<int>(i);
    }
  }
  return rows;
}();

}  // namespace design_table

inline constexpr const auto& kDesignValues = design_table::kRows;

// The row of a slider.
constexpr const DesignValue& RowOf(SliderId id) {
  return kDesignValues[static_cast<std::size_t>(
      design_table::kSliderRows[static_cast<std::size_t>(id)])];
}

// The ParamByTag entry of a real-valued slider.
constexpr int32_t TagOf(SliderId id) { return RowOf(id).Bar.Tag; }

// The row of a record of the 16-byte layout, or of an entry of the legacy
// layout; nullptr when no value has that index.
const DesignValue* RowOfRecord(int32_t index);
const DesignValue* RowOfLegacyEntry(int32_t index);

// The slider's, the mode item's or the row's own name.
std::string_view NameOf(const DesignValue& row);

// One value as the designer holds it, in the shape of a model-file record:
// an integer (a position, a maximum, a flag as 1 or 0) and a real (the
// parameter value of a real-valued slider, a tangent factor, an override,
// the chord length; 0.0 where the value has none).
struct RowValue {
  int32_t Int = 0;
  double Real = 0.0;
};

RowValue ReadRow(const DesignValue& row, const DesignerParams& params, const EngineState& st,
                 const AirfoilOptions& airfoil);

// Sets the row's BuildInputs member from the value; nothing for a row that
// fills no argument.
void FillArg(const DesignValue& row, RowValue value, BuildInputs& in);

// Every argument from the designer's state, with the default view size.
BuildInputs DesignerBuildInputs(const DesignerParams& params, const EngineState& st,
                                const AirfoilOptions& airfoil);

// The design that a new window starts with (the default 3D foil), with the
// default view size.
BuildInputs DefaultBuildInputs();

}  // namespace orvane
