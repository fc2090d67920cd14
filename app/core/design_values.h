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
// member of BuildInputs it fills (through its group, geometry/build_inputs.h).
// The table is the one place where a design value's member is named.
//
// Orders: the rows stand in the parameter file's key order, the rows that
// the file does not carry at the end. Record indices are carried by each
// row. design_values.cpp and model_file.cpp check at compile time that every
// slider, record, legacy entry and member of BuildInputs (but the view size)
// occurs once; the tests hold the record and entry orders against the model
// file's layouts, and the writer's tests the key order.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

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

// A member of BuildInputs, reached through its group: Of(in) is the member
// of in, for reading or, in a BuildInputs that is not const, for writing.
template <class T>
struct InputMember {
  T& (*Reach)(BuildInputs&) = nullptr;
  const T& (*ReachConst)(const BuildInputs&) = nullptr;

  constexpr T& Of(BuildInputs& in) const { return Reach(in); }
  constexpr const T& Of(const BuildInputs& in) const { return ReachConst(in); }
};

// The member at the end of a path of member pointers from object.
template <auto Member, auto... Rest, class Object>
constexpr auto& MemberAt(Object& object) {
  if constexpr (sizeof...(Rest) == 0) {
    return object.*Member;
  } else {
    return MemberAt<Rest...>(object.*Member);
  }
}

// The member of BuildInputs at the end of a path: a group and its member
// (Input<&BuildInputs::Shape, &SectionShape::x0>), or a member of BuildInputs
// itself (Input<&BuildInputs::AOA>).
template <auto... Path>
struct InputPath {
  static constexpr auto& Of(BuildInputs& in) { return MemberAt<Path...>(in); }
  static constexpr const auto& OfConst(const BuildInputs& in) { return MemberAt<Path...>(in); }
  using Type = std::remove_cvref_t<decltype(Of(std::declval<BuildInputs&>()))>;
};

template <auto... Path>
inline constexpr InputMember<typename InputPath<Path...>::Type> Input{&InputPath<Path...>::Of,
                                                                      &InputPath<Path...>::OfConst};

// The member of BuildInputs that a value fills, by its type; none for a
// value that the build does not read.
using EngineArg =
    std::variant<std::monostate, InputMember<int32_t>, InputMember<double>, InputMember<bool>>;

// One design value. A slider's row names its slider in Bar, a mode item's in
// Item; the other rows have a Name of their own.
struct DesignValue {
  Holder Where = Holder::SliderPosition;
  // Empty for sliders and mode items, which have their own names.
  std::string_view Name{};
  SliderSpec Bar{};  // SliderPosition: the slider; SliderMaximum: Bar.Id names it
  ModeItem Item{};   // ModeCheck
  // TangentFactor: its tag; DimensionOverride: 0 length, 1 width, 2 height.
  int32_t Index = 0;
  FileKey Key{};  // no Section: the parameter file does not carry the value
  ModelRecord Record{};
  EngineArg Arg{};

  constexpr bool InParamsFile() const { return !Key.Section.empty(); }
  constexpr bool FillsArg() const { return !std::holds_alternative<std::monostate>(Arg); }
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

using enum SliderId;
using enum ModeItem;
using I = BuildInputs;

// Each row names its fields, its slider's as well: where the value is held,
// then the parameter file's key and the model file's record, then the member
// of BuildInputs. The key's helpers above give its range: Key(section, name,
// min, max, absent text), InSliderRange and UpToSliderMax (the row's slider),
// Flag, Dimension and Count.
// clang-format off
inline constexpr auto kRows = std::to_array<DesignValue>({
    // [Dimensions]
    {.Where = Holder::DimensionOverride, .Name = "LengthXOverride", .Index = 0,
     .Key = Dimension("LengthX"), .Record = {.Index = 50, .Legacy = 45}},
    {.Where = Holder::DimensionOverride, .Name = "WidthYOverride", .Index = 1,
     .Key = Dimension("WidthY"), .Record = {.Index = 51, .Legacy = 46}},
    {.Where = Holder::DimensionOverride, .Name = "HeightZOverride", .Index = 2,
     .Key = Dimension("HeightZ"), .Record = {.Index = 52, .Legacy = 47}},
    // [Mod]
    {.Where = Holder::ModeCheck, .Item = Act3D,
     .Key = Flag("Mod", "Mod3D", "1"), .Record = {.Index = 1, .Legacy = 38},
     .Arg = Input<&I::Modes, &BuildModes::Mode3D>},
    {.Where = Holder::ModeCheck, .Item = ActCut,
     .Key = Flag("Mod", "ModCut", "0"), .Record = {.Index = 2, .Legacy = 42},
     .Arg = Input<&I::Cuts, &CutSettings::CutMode>},
    {.Where = Holder::ModeCheck, .Item = ActMirror,
     .Key = Flag("Mod", "ModMirror", "0"), .Record = {.Index = 4, .Legacy = 40},
     .Arg = Input<&I::Orientation, &ModelOrientation::Mirror>},
    {.Where = Holder::ModeCheck, .Item = ActCutSec,
     .Key = Flag("Mod", "ModCutSection", "1"), .Record = {.Index = 3, .Legacy = 39},
     .Arg = Input<&I::Modes, &BuildModes::CutSec>},
    {.Where = Holder::ModeCheck, .Item = ActWing,
     .Key = Flag("Mod", "ModWing", "0"), .Record = {.Index = 0, .Legacy = 37},
     .Arg = Input<&I::Modes, &BuildModes::Wing>},
    {.Where = Holder::SpanLaw, .Name = "SpanLaw",
     .Key = Key("Mod", "ModSpan", 0, 2), .Record = {.Index = 5, .Legacy = 41},
     .Arg = Input<&I::Planform, &WingPlanform::Elliptical>},
    // [Flip]
    {.Bar = {.Id = BarFlipVertical, .Name = "BarFlipVertical", .Tag = 48, .Group = "BoxFlip",
             .Min = 0, .Max = 1, .Default = 0, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 1, .Popup = N},
     .Key = Key("Flip", "Vertical", 0, 1), .Record = {.Index = 48, .Legacy = 48},
     .Arg = Input<&I::Orientation, &ModelOrientation::FlipVertical>},
    {.Bar = {.Id = BarFlipHorizontal, .Name = "BarFlipHorizontal", .Tag = 49, .Group = "BoxFlip",
             .Min = 0, .Max = 1, .Default = 0, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 1, .Popup = N},
     .Key = Key("Flip", "Horizontal", 0, 1), .Record = {.Index = 47, .Legacy = 55},
     .Arg = Input<&I::Orientation, &ModelOrientation::FlipHorizontal>},
    // [Subdivisions]
    {.Bar = {.Id = BarNPX, .Name = "BarNPX", .Tag = 0, .Group = "BoxPoints",
             .Min = kMinSubdivisions, .Max = 64, .Default = 40, .ScaleFactor = 0,
             .SmallChange = 8, .LargeChange = 16, .Popup = M},
     .Key = Count("nX", KeyRange::Chordwise), .Record = {.Index = 8, .Legacy = 51},
     .Arg = Input<&I::Counts, &SubdivisionCounts::ChordwisePosition>},
    {.Bar = {.Id = BarMPX, .Name = "BarMPX", .Tag = 1, .Group = "BoxPoints",
             .Min = kMinSubdivisions, .Max = 64, .Default = 40, .ScaleFactor = 0,
             .SmallChange = 4, .LargeChange = 8, .Popup = M},
     .Key = Count("mYZ", KeyRange::Spanwise), .Record = {.Index = 9, .Legacy = 52},
     .Arg = Input<&I::Counts, &SubdivisionCounts::SpanwisePosition>},
    // [EdgeAngle]
    {.Bar = {.Id = BarTEAU, .Name = "BarTEAU", .Tag = 2, .Group = "BoxTeau",
             .Min = 0, .Max = 9000, .Default = 2200, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("EdgeAngle", "TeaUpper", 0, 180), .Record = {.Index = 15, .Legacy = 6},
     .Arg = Input<&I::Angles, &EdgeAngles::TeaUpper>},
    {.Bar = {.Id = BarLEAU, .Name = "BarLEAU", .Tag = 3, .Group = "BoxTeau",
             .Min = 0, .Max = 9000, .Default = 0, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("EdgeAngle", "LeaUpper", 0, 180), .Record = {.Index = 16, .Legacy = 7},
     .Arg = Input<&I::Angles, &EdgeAngles::LeaUpper>},
    {.Bar = {.Id = BarTEAL, .Name = "BarTEAL", .Tag = 40, .Group = "BoxTeal",
             .Min = 0, .Max = 9000, .Default = 2200, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("EdgeAngle", "TeaLower", 0, 180), .Record = {.Index = 61},
     .Arg = Input<&I::Angles, &EdgeAngles::TeaLower>},
    {.Bar = {.Id = BarLEAL, .Name = "BarLEAL", .Tag = 41, .Group = "BoxTeal",
             .Min = 0, .Max = 9000, .Default = 0, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("EdgeAngle", "LeaLower", 0, 180), .Record = {.Index = 62},
     .Arg = Input<&I::Angles, &EdgeAngles::LeaLower>},
    // [Thickness]
    {.Bar = {.Id = BarX0, .Name = "BarX0", .Tag = 5, .Group = "BoxThick",
             .Min = 1, .Max = 4900, .Default = 575, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Thickness", "x0"), .Record = {.Index = 10, .Legacy = 1},
     .Arg = Input<&I::Shape, &SectionShape::x0>},
    {.Bar = {.Id = BarRB1, .Name = "BarRB1", .Tag = 6, .Group = "BoxThick",
             .Min = 5100, .Max = 10000, .Default = 9815, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Thickness", "rb"), .Record = {.Index = 12, .Legacy = 3},
     .Arg = Input<&I::Shape, &SectionShape::rb>},
    {.Bar = {.Id = BarRC1, .Name = "BarRC1", .Tag = 7, .Group = "BoxThick",
             .Min = 5100, .Max = 10000, .Default = 9815, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Thickness", "rc1"), .Record = {.Index = 13, .Legacy = 4},
     .Arg = Input<&I::Shape, &SectionShape::rc1>},
    {.Bar = {.Id = BarRC2, .Name = "BarRC2", .Tag = 8, .Group = "BoxThick",
             .Min = 5100, .Max = 10000, .Default = 9815, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Thickness", "rc2"), .Record = {.Index = 14, .Legacy = 5},
     .Arg = Input<&I::Shape, &SectionShape::rc2>},
    // [Camber]
    {.Bar = {.Id = BarY0, .Name = "BarY0", .Tag = 9, .Group = "BoxCamber",
             .Min = -5000, .Max = 5000, .Default = 0, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("Camber", "y0"), .Record = {.Index = 11, .Legacy = 2},
     .Arg = Input<&I::Shape, &SectionShape::y0>},
    // [Mdlr]: modeller set 1 (keys ...3), then set 2 (keys ...2)
    {.Bar = {.Id = BarTX, .Name = "BarTX", .Tag = 10, .Group = "BoxMdlr",
             .Min = 0, .Max = 12000, .Default = 0, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Mdlr", "tx3"), .Record = {.Index = 18, .Legacy = 10},
     .Arg = Input<&I::Modeller3, &ModellerSet::tx>},
    {.Bar = {.Id = BarTZ, .Name = "BarTZ", .Tag = 11, .Group = "BoxMdlr",
             .Min = 4, .Max = 12000, .Default = 4, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Mdlr", "tz3"), .Record = {.Index = 19, .Legacy = 11},
     .Arg = Input<&I::Modeller3, &ModellerSet::tz>},
    {.Bar = {.Id = BarKTc, .Name = "BarKTc", .Tag = 12, .Group = "BoxMdlr",
             .Min = 100, .Max = 20000, .Default = 100, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("Mdlr", "kc3"), .Record = {.Index = 20, .Legacy = 12},
     .Arg = Input<&I::Modeller3, &ModellerSet::kc>},
    {.Bar = {.Id = BarKTt, .Name = "BarKTt", .Tag = 13, .Group = "BoxMdlr",
             .Min = 0, .Max = 36000, .Default = 0, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("Mdlr", "kt3", 0, 360), .Record = {.Index = 21, .Legacy = 13},
     .Arg = Input<&I::Modeller3, &ModellerSet::kt>},
    {.Bar = {.Id = BarVersus, .Name = "BarVersus", .Tag = 14, .Group = "BoxMdlr",
             .Min = 0, .Max = 1, .Default = 0, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 1, .Popup = N},
     .Key = Key("Mdlr", "vs3", 0, 1), .Record = {.Index = 23, .Legacy = 15},
     .Arg = Input<&I::Modeller3, &ModellerSet::Versus>},
    {.Bar = {.Id = BarNorm, .Name = "BarNorm", .Tag = 15, .Group = "BoxMdlr",
             .Min = 50, .Max = 150000, .Default = 5000, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Mdlr", "nm3"), .Record = {.Index = 22, .Legacy = 14},
     .Arg = Input<&I::Modeller3, &ModellerSet::nm>},
    {.Bar = {.Id = BarTX2, .Name = "BarTX2", .Tag = 32, .Group = "BoxMdlr",
             .Min = 0, .Max = 12000, .Default = 0, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Mdlr", "tx2"), .Record = {.Index = 24, .Legacy = 16},
     .Arg = Input<&I::Modeller2, &ModellerSet::tx>},
    {.Bar = {.Id = BarTZ2, .Name = "BarTZ2", .Tag = 33, .Group = "BoxMdlr",
             .Min = 4, .Max = 12000, .Default = 4, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Mdlr", "tz2"), .Record = {.Index = 25, .Legacy = 17},
     .Arg = Input<&I::Modeller2, &ModellerSet::tz>},
    {.Bar = {.Id = BarKTc2, .Name = "BarKTc2", .Tag = 34, .Group = "BoxMdlr",
             .Min = 100, .Max = 20000, .Default = 100, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("Mdlr", "kc2"), .Record = {.Index = 26, .Legacy = 18},
     .Arg = Input<&I::Modeller2, &ModellerSet::kc>},
    {.Bar = {.Id = BarKTt2, .Name = "BarKTt2", .Tag = 35, .Group = "BoxMdlr",
             .Min = 0, .Max = 36000, .Default = 0, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("Mdlr", "kt2", 0, 360), .Record = {.Index = 27, .Legacy = 19},
     .Arg = Input<&I::Modeller2, &ModellerSet::kt>},
    {.Bar = {.Id = BarVersus2, .Name = "BarVersus2", .Tag = 36, .Group = "BoxMdlr",
             .Min = 0, .Max = 1, .Default = 0, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 1, .Popup = N},
     .Key = Key("Mdlr", "vs2", 0, 1), .Record = {.Index = 29, .Legacy = 21},
     .Arg = Input<&I::Modeller2, &ModellerSet::Versus>},
    {.Bar = {.Id = BarNorm2, .Name = "BarNorm2", .Tag = 37, .Group = "BoxMdlr",
             .Min = 50, .Max = 150000, .Default = 5000, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = InSliderRange("Mdlr", "nm2"), .Record = {.Index = 28, .Legacy = 20},
     .Arg = Input<&I::Modeller2, &ModellerSet::nm>},
    // [Stretch]
    {.Bar = {.Id = BarStretchYF, .Name = "BarStretchYF", .Tag = 16, .Group = "BoxStretch",
             .Min = 0, .Max = 500000, .Default = 10000, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = UpToSliderMax("Stretch", "fY"), .Record = {.Index = 32, .Legacy = 24},
     .Arg = Input<&I::Stretch, &StretchFactors::fY>},
    {.Bar = {.Id = BarStretchZF, .Name = "BarStretchZF", .Tag = 17, .Group = "BoxStretch",
             .Min = 0, .Max = 10000, .Default = 1000, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = UpToSliderMax("Stretch", "fZ"), .Record = {.Index = 33, .Legacy = 25},
     .Arg = Input<&I::Stretch, &StretchFactors::fZ>},
    {.Bar = {.Id = BarStretchYD, .Name = "BarStretchYD", .Tag = 18, .Group = "BoxStretch",
             .Min = 0, .Max = 500000, .Default = 10000, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = UpToSliderMax("Stretch", "dY"), .Record = {.Index = 31, .Legacy = 23},
     .Arg = Input<&I::Stretch, &StretchFactors::dY>},
    // [Fold]
    {.Bar = {.Id = BarFoldX, .Name = "BarFoldX", .Tag = 20, .Group = "BoxFold",
             .Min = -50000, .Max = 50000, .Default = 0, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("Fold", "foldX"), .Record = {.Index = 34, .Legacy = 26},
     .Arg = Input<&I::Planform, &WingPlanform::foldX>},
    {.Bar = {.Id = BarFoldZ, .Name = "BarFoldZ", .Tag = 21, .Group = "BoxFold",
             .Min = -20000, .Max = 20000, .Default = 0, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("Fold", "foldZ"), .Record = {.Index = 35, .Legacy = 27},
     .Arg = Input<&I::Planform, &WingPlanform::foldZ>},
    // [SpanSection]
    {.Bar = {.Id = BarSS, .Name = "BarSS", .Tag = 31, .Group = "BoxSpanSection",
             .Min = 0, .Max = 50000, .Default = 10000, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = UpToSliderMax("SpanSection", "ss"), .Record = {.Index = 36, .Legacy = 28},
     .Arg = Input<&I::Planform, &WingPlanform::ss>},
    // [WingTip]
    {.Bar = {.Id = BarWTY, .Name = "BarWTY", .Tag = 19, .Group = "BoxWingTip",
             .Min = 0, .Max = 500000, .Default = 0, .ScaleFactor = 10000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = UpToSliderMax("WingTip", "wty"), .Record = {.Index = 45, .Legacy = 43},
     .Arg = Input<&I::Tip, &WingTip::wty>},
    {.Bar = {.Id = BarWTX, .Name = "BarWTX", .Tag = 38, .Group = "BoxWingTip",
             .Min = -10000, .Max = 10000, .Default = 0, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("WingTip", "wtx"), .Record = {.Index = 44, .Legacy = 56},
     .Arg = Input<&I::Tip, &WingTip::wtx>},
    {.Bar = {.Id = BarWTZ, .Name = "BarWTZ", .Tag = 39, .Group = "BoxWingTip",
             .Min = -10000, .Max = 10000, .Default = 0, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 100, .Popup = V},
     .Key = InSliderRange("WingTip", "wtz"), .Record = {.Index = 46, .Legacy = 57},
     .Arg = Input<&I::Tip, &WingTip::wtz>},
    // [Cut]
    {.Bar = {.Id = BarCut, .Name = "BarCut", .Tag = 22, .Group = "BoxCut",
             .Min = 1, .Max = 4, .Default = 1, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 1, .Popup = N},
     .Key = kCutChoice, .Record = {.Index = 30, .Legacy = 22},
     .Arg = Input<&I::Cuts, &CutSettings::Cut>},
    // [CutSection]
    {.Bar = {.Id = BarTypeSecX, .Name = "BarTypeSecX", .Tag = 23, .Group = "BoxCutSec",
             .Min = 1, .Max = 2, .Default = 1, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 10, .Popup = N},
     .Key = InSliderRange("CutSection", "tX"), .Record = {.Index = 37, .Legacy = 29},
     .Arg = Input<&I::Cuts, &CutSettings::TypeSecX>},
    {.Bar = {.Id = BarTypeSecY, .Name = "BarTypeSecY", .Tag = 24, .Group = "BoxCutSec",
             .Min = 1, .Max = 2, .Default = 1, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 10, .Popup = N},
     .Key = InSliderRange("CutSection", "tY"), .Record = {.Index = 39, .Legacy = 31},
     .Arg = Input<&I::Cuts, &CutSettings::TypeSecY>},
    {.Bar = {.Id = BarTypeSecZ, .Name = "BarTypeSecZ", .Tag = 25, .Group = "BoxCutSec",
             .Min = 1, .Max = 2, .Default = 1, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 10, .Popup = N},
     .Key = InSliderRange("CutSection", "tZ"), .Record = {.Index = 41, .Legacy = 33},
     .Arg = Input<&I::Cuts, &CutSettings::TypeSecZ>},
    {.Bar = {.Id = BarCutSecX, .Name = "BarCutSecX", .Tag = 27, .Group = "BoxCutSec",
             .Min = 0, .Max = 1000, .Default = 1000, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("CutSection", "csX", 0, 1), .Record = {.Index = 38, .Legacy = 30},
     .Arg = Input<&I::Cuts, &CutSettings::csX>},
    {.Bar = {.Id = BarCutSecY, .Name = "BarCutSecY", .Tag = 28, .Group = "BoxCutSec",
             .Min = 0, .Max = 1000, .Default = 1000, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("CutSection", "csY", 0, 1), .Record = {.Index = 40, .Legacy = 32},
     .Arg = Input<&I::Cuts, &CutSettings::csY>},
    {.Bar = {.Id = BarCutSecZ, .Name = "BarCutSecZ", .Tag = 29, .Group = "BoxCutSec",
             .Min = 0, .Max = 1000, .Default = 1000, .ScaleFactor = 1000,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Key = Key("CutSection", "csZ", 0, 1), .Record = {.Index = 42, .Legacy = 34},
     .Arg = Input<&I::Cuts, &CutSettings::csZ>},
    // [SurfaceTangentFactors]: no slider; their tags follow the sliders'
    {.Where = Holder::TangentFactor, .Name = "UpperLeadingEdge", .Index = kTagUpperLeadingEdge,
     .Key = Key("SurfaceTangentFactors", "UpperLeadingEdge", 0, 1, "0.65"), .Record = {.Index = 55},
     .Arg = Input<&I::TangentFactors, &SurfaceTangentFactors::UpperLeadingEdge>},
    {.Where = Holder::TangentFactor, .Name = "UpperRoundedTrailingEdge",
     .Index = kTagUpperRoundedTrailingEdge,
     .Key = Key("SurfaceTangentFactors", "UpperRoundedTrailingEdge", 0, 1, "0.65"),
     .Record = {.Index = 56},
     .Arg = Input<&I::TangentFactors, &SurfaceTangentFactors::UpperRoundedTrailingEdge>},
    {.Where = Holder::TangentFactor, .Name = "LowerLeadingEdge", .Index = kTagLowerLeadingEdge,
     .Key = Key("SurfaceTangentFactors", "LowerLeadingEdge", 0, 1, "0.65"), .Record = {.Index = 57},
     .Arg = Input<&I::TangentFactors, &SurfaceTangentFactors::LowerLeadingEdge>},
    {.Where = Holder::TangentFactor, .Name = "LowerRoundedTrailingEdge",
     .Index = kTagLowerRoundedTrailingEdge,
     .Key = Key("SurfaceTangentFactors", "LowerRoundedTrailingEdge", 0, 1, "0.65"),
     .Record = {.Index = 58},
     .Arg = Input<&I::TangentFactors, &SurfaceTangentFactors::LowerRoundedTrailingEdge>},
    // [Rotation]
    {.Bar = {.Id = BarRotation, .Name = "BarRotation", .Tag = 40, .Group = "BoxRotation",
             .Min = 0, .Max = 3, .Default = 0, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 1, .Popup = N},
     .Key = Key("Rotation", "r", 0, 3), .Record = {.Index = 60},
     .Arg = Input<&I::Orientation, &ModelOrientation::Rotation>},
    // [Output]: the airfoil export options (the key XYPlane carries XZPlane)
    {.Where = Holder::ChordLength, .Name = "ChordLength",
     .Key = Key("Output", "ChordLength", 0, 999999, "1"), .Record = {.Index = 53, .Legacy = 53}},
    {.Where = Holder::XZPlane, .Name = "XZPlane",
     .Key = Flag("Output", "XYPlane", "1"), .Record = {.Index = 54, .Legacy = 54}},
    {.Where = Holder::SplitSurface, .Name = "SplitSurface",
     .Key = Flag("Output", "SplitSurface", "0"), .Record = {.Index = 59},
     .Arg = Input<&I::SplitSurface>},
    // Not in the parameter file
    {.Bar = {.Id = BarTypeSec2D, .Name = "BarTypeSec2D", .Tag = 26, .Group = "BoxCutSec",
             .Min = 0, .Max = 2, .Default = 0, .ScaleFactor = 0,
             .SmallChange = 1, .LargeChange = 10, .Popup = N},
     .Record = {.Index = 43, .Legacy = 36},
     .Arg = Input<&I::Cuts, &CutSettings::TypeSec2D>},
    {.Bar = {.Id = BarAOA, .Name = "BarAOA", .Tag = 30, .Group = "BoxAOA",
             .Min = -9000, .Max = 9000, .Default = 0, .ScaleFactor = 100,
             .SmallChange = 1, .LargeChange = 10, .Popup = V},
     .Record = {.Index = 17, .Legacy = 8},
     .Arg = Input<&I::AOA>},
    {.Where = Holder::ModeCheck, .Item = ActTunnel,
     .Arg = Input<&I::Modes, &BuildModes::Tunnel>},
    {.Where = Holder::ModeCheck, .Item = ActAxes,
     .Arg = Input<&I::Modes, &BuildModes::Axes>},
    {.Where = Holder::SliderMaximum, .Name = "BarNPX.Max", .Bar = {.Id = BarNPX},
     .Record = {.Index = 6, .Legacy = 49}},
    {.Where = Holder::SliderMaximum, .Name = "BarMPX.Max", .Bar = {.Id = BarMPX},
     .Record = {.Index = 7, .Legacy = 50},
     .Arg = Input<&I::Counts, &SubdivisionCounts::SpanwiseMax>},
    {.Where = Holder::KeepProportions, .Name = "KeepProportions",
     .Record = {.Index = 49, .Legacy = 44}},
});
// clang-format on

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

// Sets the row's member of BuildInputs from the value; nothing for a row
// that fills none.
void FillArg(const DesignValue& row, RowValue value, BuildInputs& in);

// Every member of BuildInputs from the designer's state, with the default
// view size.
BuildInputs DesignerBuildInputs(const DesignerParams& params, const EngineState& st,
                                const AirfoilOptions& airfoil);

// The design that a new window starts with (the default 3D foil), with the
// default view size.
BuildInputs DefaultBuildInputs();

}  // namespace orvane
