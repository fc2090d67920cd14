// The table of design values: its compile-time checks, its lookups, and the
// designer's side of a row; see design_values.h.
#include "app/core/design_values.h"

#include <algorithm>
#include <variant>

#include "app/core/airfoil_options.h"
#include "app/core/param_set.h"

namespace orvane {

namespace {

constexpr bool EverySliderHasOneRow() {
  for (int id = 0; id < kSliderCount; ++id) {
    int rows = 0;
    for (const DesignValue& row : kDesignValues) {
      rows += row.Where == Holder::SliderPosition && static_cast<int>(row.Bar.Id) == id ? 1 : 0;
    }
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EverySliderHasOneRow(), "every slider needs exactly one row");

// The member's type follows the value: a real-valued slider or a tangent
// factor gives its parameter value, a mode item a flag, the others integers.
constexpr bool ArgFitsValue(const DesignValue& row) {
  if (!row.FillsArg()) return true;
  switch (row.Where) {
    case Holder::SliderPosition:
      return IsRealValued(row.Bar) ? std::holds_alternative<InputMember<double>>(row.Arg)
                                   : std::holds_alternative<InputMember<int32_t>>(row.Arg);
    case Holder::TangentFactor:
      return std::holds_alternative<InputMember<double>>(row.Arg);
    case Holder::ModeCheck:
      return std::holds_alternative<InputMember<bool>>(row.Arg);
    case Holder::SpanLaw:
    case Holder::SliderMaximum:
    case Holder::SplitSurface:
      return std::holds_alternative<InputMember<int32_t>>(row.Arg);
    default:
      return false;
  }
}
static_assert(std::ranges::all_of(kDesignValues, ArgFitsValue),
              "a row's member has the type of its value");

// The rows that fill the member at `at` of in.
template <class T>
constexpr int RowsFilling(BuildInputs& in, const T* at) {
  int rows = 0;
  for (const DesignValue& row : kDesignValues) {
    if (std::holds_alternative<InputMember<T>>(row.Arg)) {
      rows += &std::get<InputMember<T>>(row.Arg).Of(in) == at ? 1 : 0;
    }
  }
  return rows;
}

template <class... T>
constexpr bool OneRowEach(BuildInputs& in, const T&... members) {
  return ((RowsFilling(in, &members) == 1) && ...);
}

// Every member of BuildInputs comes from exactly one row, but the view size,
// which the caller gives. The bindings name every group and every member: a
// member or a group added to BuildInputs stops this from compiling until it
// is listed here, and then until a row fills it.
constexpr bool EveryInputHasOneRow() {
  BuildInputs in;
  auto& [counts, modes, shape, angles, set3, set2, stretch, planform, tip, cuts, orientation,
         factors, aoa, split, view] = in;
  bool ok = OneRowEach(in, aoa, split) && RowsFilling(in, &view.Width) == 0 &&
            RowsFilling(in, &view.Height) == 0;
  {
    auto& [a, b, c] = counts;
    ok = ok && OneRowEach(in, a, b, c);
  }
  {
    auto& [a, b, c, d, e] = modes;
    ok = ok && OneRowEach(in, a, b, c, d, e);
  }
  {
    auto& [a, b, c, d, e] = shape;
    ok = ok && OneRowEach(in, a, b, c, d, e);
  }
  {
    auto& [a, b, c, d] = angles;
    ok = ok && OneRowEach(in, a, b, c, d);
  }
  for (ModellerSet* set : {&set3, &set2}) {
    auto& [a, b, c, d, e, f] = *set;
    ok = ok && OneRowEach(in, a, b, c, d, e, f);
  }
  {
    auto& [a, b, c] = stretch;
    ok = ok && OneRowEach(in, a, b, c);
  }
  {
    auto& [a, b, c, d] = planform;
    ok = ok && OneRowEach(in, a, b, c, d);
  }
  {
    auto& [a, b, c] = tip;
    ok = ok && OneRowEach(in, a, b, c);
  }
  {
    auto& [a, b, c, d, e, f, g, h, i] = cuts;
    ok = ok && OneRowEach(in, a, b, c, d, e, f, g, h, i);
  }
  {
    auto& [a, b, c, d] = orientation;
    ok = ok && OneRowEach(in, a, b, c, d);
  }
  {
    auto& [a, b, c, d] = factors;
    ok = ok && OneRowEach(in, a, b, c, d);
  }
  return ok;
}
static_assert(EveryInputHasOneRow(), "every member of BuildInputs needs exactly one row");

constexpr bool IndicesOnce(int32_t ModelRecord::*index, int32_t limit) {
  for (std::size_t i = 0; i < kDesignValues.size(); ++i) {
    const int32_t at = kDesignValues[i].Record.*index;
    if (at < -1 || at >= limit) return false;
    for (std::size_t j = 0; at >= 0 && j < i; ++j) {
      if (kDesignValues[j].Record.*index == at) return false;
    }
  }
  return true;
}
// The records of the 16-byte layout are checked where they are written
// (model_file.cpp); legacy entries from 100 on hold parameter values by tag.
static_assert(IndicesOnce(&ModelRecord::Legacy, 100), "a legacy entry holds one value");

// A section's keys stand together, the rows without a key come last, and a
// key occurs once in its section.
constexpr bool KeysInFileOrder() {
  bool ended = false;
  for (std::size_t i = 0; i < kDesignValues.size(); ++i) {
    const FileKey& key = kDesignValues[i].Key;
    if (!kDesignValues[i].InParamsFile()) {
      ended = true;
      continue;
    }
    if (ended) return false;
    for (std::size_t j = 0; j < i; ++j) {
      const FileKey& earlier = kDesignValues[j].Key;
      if (earlier.Section == key.Section && earlier.Name == key.Name) return false;
      if (earlier.Section == key.Section && kDesignValues[i - 1].Key.Section != key.Section)
        return false;
    }
  }
  return true;
}
static_assert(KeysInFileOrder(), "the rows stand in the parameter file's order");

// Every parameter value has its own tag (BarRotation shares 40 with BarTEAL
// and BarFlipVertical 48 with a tangent factor, but they are integer
// sliders, which have no parameter value).
constexpr bool ParameterTagsOnce() {
  std::array<int, kParamCount> owners{};
  for (const DesignValue& row : kDesignValues) {
    int32_t tag = -1;
    if (row.Where == Holder::SliderPosition && IsRealValued(row.Bar)) tag = row.Bar.Tag;
    if (row.Where == Holder::TangentFactor) tag = row.Index;
    if (tag < 0) continue;
    if (tag >= kParamCount || owners[static_cast<std::size_t>(tag)]++ != 0) return false;
  }
  return true;
}
static_assert(ParameterTagsOnce(), "a tag names one parameter value");

constexpr int32_t EndOf(int32_t ModelRecord::*index) {
  int32_t end = 0;
  for (const DesignValue& row : kDesignValues) {
    if (row.Record.*index + 1 > end) end = row.Record.*index + 1;
  }
  return end;
}

template <int32_t ModelRecord::*index>
constexpr auto RowsByIndex() {
  std::array<int, EndOf(index)> rows{};
  rows.fill(-1);
  for (std::size_t i = 0; i < kDesignValues.size(); ++i) {
    const int32_t at = kDesignValues[i].Record.*index;
    if (at >= 0) rows[static_cast<std::size_t>(at)] = static_cast<int>(i);
  }
  return rows;
}

constexpr auto kRecordRows = RowsByIndex<&ModelRecord::Index>();
constexpr auto kLegacyRows = RowsByIndex<&ModelRecord::Legacy>();

template <std::size_t Size>
const DesignValue* Lookup(const std::array<int, Size>& rows, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= Size) return nullptr;
  const int row = rows[static_cast<std::size_t>(index)];
  return row < 0 ? nullptr : &kDesignValues[static_cast<std::size_t>(row)];
}

}  // namespace

const DesignValue* RowOfRecord(int32_t index) { return Lookup(kRecordRows, index); }

const DesignValue* RowOfLegacyEntry(int32_t index) { return Lookup(kLegacyRows, index); }

std::string_view NameOf(const DesignValue& row) {
  switch (row.Where) {
    case Holder::SliderPosition:
      return row.Bar.Name;
    case Holder::ModeCheck:
      return ModeItemOf(row.Item).Name;
    default:
      return row.Name;
  }
}

RowValue ReadRow(const DesignValue& row, const DesignerParams& params, const EngineState& st,
                 const AirfoilOptions& airfoil) {
  const auto param = [&](int32_t tag) { return params.ParamByTag[static_cast<std::size_t>(tag)]; };
  switch (row.Where) {
    case Holder::SliderPosition:
      return {params.Bars.Position(row.Bar.Id), IsRealValued(row.Bar) ? param(row.Bar.Tag) : 0.0};
    case Holder::TangentFactor:
      return {0, param(row.Index)};
    case Holder::ModeCheck:
      return {params.IsChecked(row.Item) ? 1 : 0};
    case Holder::SpanLaw:
      return {params.IsChecked(ModeItem::ActLinear) ? 0 : 1};
    case Holder::SliderMaximum:
      return {params.Bars.Max(row.Bar.Id)};
    case Holder::KeepProportions:
      return {st.KeepProportions != 0 ? 1 : 0};
    case Holder::DimensionOverride:
      return {0, st.*kDimensionOverrides[static_cast<std::size_t>(row.Index)]};
    case Holder::ChordLength:
      return {0, airfoil.ChordLength};
    case Holder::XZPlane:
      return {airfoil.XZPlane ? 1 : 0};
    case Holder::SplitSurface:
      return {airfoil.SplitSurface ? 1 : 0};
  }
  return {};
}

void FillArg(const DesignValue& row, RowValue value, BuildInputs& in) {
  if (const auto* member = std::get_if<InputMember<int32_t>>(&row.Arg)) {
    member->Of(in) = value.Int;
  } else if (const auto* real = std::get_if<InputMember<double>>(&row.Arg)) {
    real->Of(in) = value.Real;
  } else if (const auto* flag = std::get_if<InputMember<bool>>(&row.Arg)) {
    flag->Of(in) = value.Int != 0;
  }
}

BuildInputs DesignerBuildInputs(const DesignerParams& params, const EngineState& st,
                                const AirfoilOptions& airfoil) {
  BuildInputs in;
  in.View = {kDefaultViewWidth, kDefaultViewHeight};
  for (const DesignValue& row : kDesignValues) {
    if (row.FillsArg()) FillArg(row, ReadRow(row, params, st, airfoil), in);
  }
  return in;
}

BuildInputs DefaultBuildInputs() {
  DesignerParams params;
  params.ReadBarsToParams();
  return DesignerBuildInputs(params, EngineState{}, AirfoilOptions{});
}

}  // namespace orvane
