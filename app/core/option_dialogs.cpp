// The designer's small dialogs as plain data; see option_dialogs.h.
//
// Every OK parses all its fields before it stores any of them: a field that
// fails leaves the dialog open and the stored values as they were.
#include "app/core/option_dialogs.h"

#include <charconv>
#include <cmath>

#include "app/core/number_text.h"

namespace orvane {

namespace {

// Shows a number with at most seven decimals, following FormatNumber's rules.
std::string F7(double v) { return FormatNumber(v, kDialogDecimals); }

// Reads a dialog's number; a text that does not read is the conversion error.
Status ReadNumber(std::string_view text, double& value) {
  // On failure value is left unchanged and the InvalidValue status is passed on.
  const StatusOr<double> read = TextToFloat(text);
  if (!read.ok()) return read.status();
  value = *read;
  return {};
}

}  // namespace

std::optional<int32_t> ReadIntegerText(std::string_view Text) {
  std::string_view t = TrimBlanks(Text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // The text must start with a digit after the one sign. Without this check, from_chars would take
  // its own '-' and "+-5" would read.
  if (t.empty() || t.front() < '0' || t.front() > '9') return std::nullopt;
  int64_t magnitude = 0;
  // Reading into int64 lets a magnitude just past Int32 be range-checked after the sign. A text
  // that overflows int64 fails with an error code.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  const int64_t v = negative ? -magnitude : magnitude;
  // "-2147483648" reads and "2147483648" does not.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string ShowInputBox(const InputBoxRunner& Runner, std::string_view Caption,
                         std::string_view Prompt, std::string_view Default) {
  std::string result(Default);
  // With no runner, or when the runner returns nothing (Cancel), the default text is the result.
  if (Runner) {
    if (std::optional<std::string> typed =
            Runner(InputBoxRequest{std::string(Caption), std::string(Prompt), result})) {
      result = std::move(*typed);
    }
  }
  return result;
}

// --- TForm3 ------------------------------------------------------------------

DimensionsDialog ShowDimensionsDialog(const EngineState& st) {
  DimensionsDialog d;
  GetDimensions(st, d.Working[0], d.Working[1], d.Working[2]);
  for (std::size_t i = 0; i < 3; ++i) d.Edits[i] = F7(d.Working[i]);
  d.KeepProportions = st.KeepProportions != 0;
  return d;
}

void EditDimension(DimensionsDialog& Dialog, int Tag, std::string_view Text) {
  // A tag outside 0..2 is ignored.
  if (Tag < 0 || Tag > 2) return;
  const auto self = static_cast<std::size_t>(Tag);
  // Clearing an edit leaves the other two as they are.
  if (Text.empty()) {
    Dialog.Edits[self].clear();
    return;
  }
  Dialog.Edits[self] = FilterNumericText(Text);
  double v = 0.0;
  // When filtering leaves nothing (for example "abc"), no proportion is applied.
  if (!Dialog.KeepProportions || Dialog.Edits[self].empty() ||
      !TryTextToFloat(Dialog.Edits[self], v)) {
    return;
  }
  // A model without extent along this axis gives no proportion to follow.
  const double divisor = Dialog.Working[self];
  if (divisor == 0.0 || !std::isfinite(divisor)) return;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i == self) continue;
    // The ratio uses the working dimensions from the moment of showing, not the other edits'
    // texts. For Working {2, 1, 0.5}, typing "4" in edit 0 shows 2 and 1 in edits 1 and 2.
    const double other = v * Dialog.Working[i] / divisor;
    // A result that is not finite leaves that edit's text as it was.
    if (std::isfinite(other)) Dialog.Edits[i] = F7(other);
  }
}

Status AcceptDimensions(const DimensionsDialog& Dialog, EngineState& st) {
  std::array<double, 3> overrides{};
  for (std::size_t i = 0; i < 3; ++i) {
    if (Dialog.Edits[i].empty()) {
      overrides[i] = -1.0;
      continue;
    }
    // The first edit that does not read returns before any override is stored.
    if (Status read = ReadNumber(Dialog.Edits[i], overrides[i]); !read.ok()) return read;
  }
  // Any dimension that is not positive (or not finite) drops all three: the
  // proportions of a partial override would be nobody's choice.
  bool valid = true;
  // The -1 of an empty edit is not positive, so one empty edit among filled ones resets all three.
  // A NaN also fails the v > 0.0 test.
  for (double v : overrides) valid = valid && v > 0.0 && std::isfinite(v);
  if (!valid) overrides = {-1.0, -1.0, -1.0};
  st.LengthXOverride = overrides[0];
  st.WidthYOverride = overrides[1];
  st.HeightZOverride = overrides[2];
  st.KeepProportions = Dialog.KeepProportions ? 1 : 0;
  return {};
}

// --- TForm6 ------------------------------------------------------------------

void ShowTangentFactors(TangentFactorsDialog& Dialog, const std::array<double, 4>& Factors) {
  Dialog.Factors = Factors;
  for (std::size_t i = 0; i < 4; ++i) Dialog.Edits[i] = F7(Factors[i]);
}

void EditTangentFactor(TangentFactorsDialog& Dialog, int Index, std::string_view Text) {
  if (Index < 0 || Index > 3) return;
  Dialog.Edits[static_cast<std::size_t>(Index)] = FilterNumericText(Text);
}

Status AcceptTangentFactors(TangentFactorsDialog& Dialog) {
  // Starting from the held factors is what lets an empty edit keep its factor.
  std::array<double, 4> read = Dialog.Factors;
  for (std::size_t i = 0; i < 4; ++i) {
    if (Dialog.Edits[i].empty()) continue;
    if (Status number = ReadNumber(Dialog.Edits[i], read[i]); !number.ok()) return number;
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(read[i] >= kTangentFactorMin && read[i] <= kTangentFactorMax)) {
      return {StatusCode::InvalidValue,
              "\"" + Dialog.Edits[i] + "\": a tangent factor lies between 0 and 1"};
    }
  }
  // Stored only after all four edits passed.
  Dialog.Factors = read;
  return {};
}

// --- TForm4 ------------------------------------------------------------------

std::optional<int> IgesUnitIndexOfFlag(std::string_view Flag) {
  // Flags are compared by integer value, so " 02 " finds millimetres at index 1. A flag that does
  // not read as an integer finds nothing.
  const std::optional<int32_t> flag = ReadIntegerText(Flag);
  if (!flag) return std::nullopt;
  for (std::size_t i = 0; i < kIgesUnits.size(); ++i) {
    if (ReadIntegerText(kIgesUnits[i].Flag) == flag) return static_cast<int>(i);
  }
  return std::nullopt;
}

void SetIgesExportDefaults(IgesExportOptions& Options) {
  // Only these five fields are reset, taken from a default-constructed IgesExportOptions.
  const IgesExportOptions defaults;
  Options.IgesAuthor = defaults.IgesAuthor;
  Options.IgesOrganization = defaults.IgesOrganization;
  Options.IgesUnitName = defaults.IgesUnitName;
  Options.IgesUnitFlag = defaults.IgesUnitFlag;
  Options.IgesResolution = defaults.IgesResolution;
}

void ShowIgesOptions(IgesOptionsDialog& Dialog, const IgesExportOptions& Options) {
  Dialog.Author = Options.IgesAuthor;
  Dialog.Organization = Options.IgesOrganization;
  Dialog.Resolution = Options.IgesResolution;
  // An unknown flag leaves UnitIndex as it was from an earlier showing.
  if (const std::optional<int> index = IgesUnitIndexOfFlag(Options.IgesUnitFlag)) {
    Dialog.UnitIndex = index;
  }
}

void EditIgesResolution(IgesOptionsDialog& Dialog, std::string_view Text) {
  Dialog.Resolution = FilterNumericText(Text);
}

Status AcceptIgesOptions(const IgesOptionsDialog& Dialog, IgesExportOptions& Options) {
  Options.IgesAuthor = std::string(TrimBlanks(Dialog.Author));
  Options.IgesOrganization = std::string(TrimBlanks(Dialog.Organization));
  // The resolution is stored as filtered text and is not parsed here.
  Options.IgesResolution = Dialog.Resolution;
  // A missing or out-of-range index keeps the stored flag and name. This OK never refuses.
  if (Dialog.UnitIndex && *Dialog.UnitIndex >= 0 &&
      *Dialog.UnitIndex < static_cast<int>(kIgesUnits.size())) {
    const IgesUnit& unit = kIgesUnits[static_cast<std::size_t>(*Dialog.UnitIndex)];
    Options.IgesUnitFlag = std::string(unit.Flag);
    Options.IgesUnitName = std::string(unit.Name);
  }
  return {};
}

// --- TForm5 ------------------------------------------------------------------

void SetAirfoilExportDefaults(AirfoilOptions& Options) { Options = AirfoilOptions{}; }

AirfoilOptionsDialog ShowAirfoilOptions(const AirfoilOptions& Options) {
  AirfoilOptionsDialog d;
  d.ChordLength = F7(Options.ChordLength);
  d.XZPlane = Options.XZPlane;
  d.SplitSurface = Options.SplitSurface;
  return d;
}

void EditChordLength(AirfoilOptionsDialog& Dialog, std::string_view Text) {
  Dialog.ChordLength = FilterNumericText(Text);
}

Status AcceptAirfoilOptions(const AirfoilOptionsDialog& Dialog, AirfoilOptions& Options) {
  // An empty chord edit stores 1.
  double chord = 1.0;
  if (!Dialog.ChordLength.empty()) {
    if (Status read = ReadNumber(Dialog.ChordLength, chord); !read.ok()) return read;
  }
  Options.ChordLength = chord;
  Options.XZPlane = Dialog.XZPlane;
  Options.SplitSurface = Dialog.SplitSurface;
  return {};
}

// --- TForm2 ------------------------------------------------------------------

int32_t CentredLeft(int32_t FormWidth, int32_t ControlWidth) {
  // The difference is taken in int64, so extreme widths cannot overflow Int32.
  const int64_t space = static_cast<int64_t>(FormWidth) - ControlWidth;
  // Integer division truncates toward zero, so negative space is rounded down by hand: space 5
  // gives 2, and space -5 gives -((5 + 1) / 2) = -3.
  return static_cast<int32_t>(space >= 0 ? space / 2 : -((-space + 1) / 2));
}

}  // namespace orvane
