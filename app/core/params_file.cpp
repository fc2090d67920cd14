// Parameter file writer and reader over one key table; see params_file.h.
#include "app/core/params_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

#include "app/core/design_values.h"
#include "app/core/file_reader.h"
#include "app/core/message_text.h"
#include "app/core/number_text.h"
#include "export/fixed_number.h"

namespace orvane {

namespace {

using V = ParamsFileValues;

// Each key's Kind decides both how the writer formats it and how the reader converts and checks
// it.
enum class Kind {
  Dimension,  // real; a failed conversion leaves -1 and is no failure
  Flag,       // "1"/"0" written; read as a Boolean text
  Int,        // integer in a range
  Real,       // seven decimals written; read as a number in a range
  Text,       // taken as it stands
  LowerText,  // lower-cased on reading
};

// Slider positions are real or integer by their bar. TangentFactor and ChordLength are reals,
// overrides are dimensions, and SpanLaw and SliderMaximum are integers. Every other holder,
// XZPlane among them, is a Flag.
Kind KindOf(const DesignValue& row) {
  switch (row.Where) {
    case Holder::SliderPosition:
      return IsRealValued(row.Bar) ? Kind::Real : Kind::Int;
    case Holder::TangentFactor:
    case Holder::ChordLength:
      return Kind::Real;
    case Holder::DimensionOverride:
      return Kind::Dimension;
    case Holder::SpanLaw:
    case Holder::SliderMaximum:
      return Kind::Int;
    default:
      return Kind::Flag;
  }
}

// Design-value keys set Row and leave TextField null. The two [Output] keys set TextField instead.
// Writer and reader choose which one to use from KeyKind: Text and LowerText use TextField, every
// other kind dereferences Row.
struct Key {
  std::string_view Section;
  std::string_view Name;
  std::string_view Default;
  Kind KeyKind = Kind::Text;
  const DesignValue* Row = nullptr;     // none for the [Output] format and file
  std::string V::*TextField = nullptr;  // format and file
};

// The file's order: the design values' keys, then the [Output] format and
// file. The writer writes a fixed [Output] text instead of its keys.
const std::vector<Key>& KeyTable() {
  // The table is built once, on the first call, and kept for the program's life. Row points into
  // kDesignValues, so those rows must stay alive as long as the table.
  static const std::vector<Key> keys = [] {
    std::vector<Key> table;
    for (const DesignValue& row : kDesignValues) {
      if (row.InParamsFile()) {
        table.push_back({row.Key.Section, row.Key.Name, row.Key.Default, KindOf(row), &row});
      }
    }
    table.push_back({"Output", "format", "stl", Kind::LowerText, nullptr, &V::format});
    table.push_back({"Output", "file", "", Kind::Text, nullptr, &V::file});
    return table;
  }();
  return keys;
}

// A DimensionOverride row's Index picks the field: 0 LengthX, 1 WidthY, 2 HeightZ. Any other Index
// falls outside the array.
constexpr std::array<double V::*, 3> kOverrideFields = {&V::LengthX, &V::WidthY, &V::HeightZ};

// Where a design value's key lives in values (const or not): its member of
// BuildInputs, or one of the file's own fields. Exactly one pointer is set.
template <class Values>
auto SlotOf(const DesignValue& row, Values& values) {
  // The pointer types are deduced from values, so a const ParamsFileValues yields const pointers.
  // That lets the writer (const) and the reader (mutable) share this lookup.
  struct {
    decltype(&values.ChordLength) Real = nullptr;
    decltype(&values.Inputs.SplitSurface) Int = nullptr;
    decltype(&values.XYPlane) Flag = nullptr;
  } slot;
  // The row's InputMember alternative is tried first; only rows without one fall through to the
  // holder checks below.
  if (const auto* real = std::get_if<InputMember<double>>(&row.Arg)) {
    slot.Real = &real->Of(values.Inputs);
  } else if (const auto* integer = std::get_if<InputMember<int32_t>>(&row.Arg)) {
    slot.Int = &integer->Of(values.Inputs);
  } else if (const auto* flag = std::get_if<InputMember<bool>>(&row.Arg)) {
    slot.Flag = &flag->Of(values.Inputs);
  } else if (row.Where == Holder::DimensionOverride) {
    // For example, an override row with Index 1 points Real at values.WidthY.
    slot.Real = &(values.*kOverrideFields[static_cast<std::size_t>(row.Index)]);
  } else if (row.Where == Holder::ChordLength) {
    slot.Real = &values.ChordLength;
  } else if (row.Where == Holder::XZPlane) {
    // The XZPlane holder is stored in the field named XYPlane.
    slot.Flag = &values.XYPlane;
  }
  return slot;
}

// Sixteen chars hold any int32_t, the longest being "-2147483648" at eleven, so the conversion
// always fits.
void AppendInt(std::string& out, int32_t value) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

// ASCII only, so the result does not depend on the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Sizes are compared first, so a text that is only a prefix of the other never matches.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A decimal 32-bit integer with an optional sign.
bool TryTextToInt(std::string_view text, int32_t& value) {
  // from_chars does not accept a leading '+', so one is removed here. " +42 " gives 42, while
  // "++42" still starts with '+' and fails. Trailing text such as "42x", or a value outside
  // int32_t, also fails.
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

// A number in [Min, Max]; anything else leaves 0 and clears Valid.
template <class Number, class Convert>
void ParseInRange(Convert convert, bool& Valid, std::string_view Text, Number Min, Number Max,
                  Number& Value) {
  // Value is reset before converting, so a failure leaves 0 and not the value held before the
  // call.
  Value = Number{};
  Number v{};
  // Both bounds are inclusive: with Min 1 and Max 10, "10" is kept, while "11" leaves 0 and clears
  // Valid. Valid is never set to true, so one flag can collect the result of several calls.
  if (convert(Text, v) && v >= Min && v <= Max) {
    Value = v;
  } else {
    Valid = false;
  }
}

// Slider-ranged keys take their bounds from the slider of the row's bar. UpToSliderMax starts at
// 0, and every other key uses its own Min and Max.
std::pair<double, double> RealRange(const DesignValue& row) {
  switch (row.Key.Range) {
    case KeyRange::SliderRange:
      return {SliderMinValue(row.Bar.Id), SliderMaxValue(row.Bar.Id)};
    case KeyRange::UpToSliderMax:
      return {0.0, SliderMaxValue(row.Bar.Id)};
    default:
      return {row.Key.Min, row.Key.Max};
  }
}

// The CutChoice and subdivision bounds read modes from values, that is, whatever the reader has
// stored so far. Keys later in the table still hold their initial values at that point.
std::pair<int32_t, int32_t> IntRange(const DesignValue& row, const V& values) {
  switch (row.Key.Range) {
    case KeyRange::CutChoice:
      return {row.Bar.Min, values.Inputs.Modes.Wing ? kMaxCutWithWing : row.Bar.Max};
    case KeyRange::Chordwise:
    case KeyRange::Spanwise:
      return {kMinSubdivisions, SubdivisionLimit(row.Bar.Id, values.SurfaceBuild())};
    case KeyRange::SliderRange:
      return {row.Bar.Min, row.Bar.Max};
    default:
      // The key's real bounds are truncated toward zero to make integer bounds.
      return {static_cast<int32_t>(row.Key.Min), static_cast<int32_t>(row.Key.Max)};
  }
}

}  // namespace

// --- Parsers ------------------------------------------------------------------

void ParseBoolValue(bool& Valid, std::string_view Text, bool& Value) {
  // "TRUE" and "false" are matched in any case, and numbers count as true when nonzero ("0.0"
  // false, "2" true). An empty text or "yes" clears Valid and leaves Value false.
  Value = false;
  const std::string_view t = TrimBlanks(Text);
  double number = 0.0;
  if (EqualsIgnoringCase(t, "true")) {
    Value = true;
  } else if (EqualsIgnoringCase(t, "false")) {
    Value = false;
  } else if (!t.empty() && TryTextToFloat(t, number)) {
    Value = number != 0.0;
  } else {
    Valid = false;
  }
}

void ParseIntInRange(bool& Valid, std::string_view Text, int32_t Min, int32_t Max, int32_t& Value) {
  ParseInRange(TryTextToInt, Valid, Text, Min, Max, Value);
}

void ParseFloatInRange(bool& Valid, std::string_view Text, double Min, double Max, double& Value) {
  ParseInRange(TryTextToFloat, Valid, Text, Min, Max, Value);
}

// --- Writing ------------------------------------------------------------------

ParamsFileValues CollectParamsFileValues(const DesignerParams& params, const EngineState& st) {
  // The [Output] section is written as a fixed text: the airfoil options
  // that its keys carry do not matter here.
  const AirfoilOptions airfoil;
  // Each design-value row is read from the designer and stored in its one slot. Flags are stored
  // as value.Int != 0, and the [Output] text fields stay empty.
  V values;
  for (const DesignValue& row : kDesignValues) {
    if (!row.InParamsFile()) continue;
    const RowValue value = ReadRow(row, params, st, airfoil);
    const auto slot = SlotOf(row, values);
    if (slot.Real) {
      *slot.Real = value.Real;
    } else if (slot.Int) {
      *slot.Int = value.Int;
    } else {
      *slot.Flag = value.Int != 0;
    }
  }
  return values;
}

Status FormatParamsFile(const ParamsFileValues& values, std::string_view DesktopFolder,
                        std::string& out) {
  // The output is cleared first, so a refused file leaves out empty rather than partly written.
  out.clear();
  out.reserve(2048);
  out += kParamsFileComment;
  out += "\r\n";
  std::string_view section;
  // A section line is written whenever the section differs from the previous key's. Keys of one
  // section must therefore be adjacent in the table, or that section's header repeats.
  for (const Key& key : KeyTable()) {
    // The two [Output] keys are last in the table, so everything before them is a design value;
    // the fixed [Output] text below replaces them.
    if (key.Section == "Output") break;
    if (key.Section != section) {
      section = key.Section;
      out += '[';
      out += section;
      out += "]\r\n";
    }
    out += key.Name;
    out += '=';
    switch (key.KeyKind) {
      case Kind::Dimension:
      case Kind::Real: {
        const double v = *SlotOf(*key.Row, values).Real;
        // A NaN or infinite value refuses the whole file rather than writing text that no reader
        // could convert.
        if (!std::isfinite(v)) {
          out.clear();
          return {StatusCode::InvalidGeometry,
                  "cannot write the parameter file: " + std::string(key.Name) +
                      " is not a finite number"};
        }
        // Written with seven decimals: 0.5 becomes "0.5000000".
        AppendFixed(out, v, 7);
        break;
      }
      case Kind::Flag: {
        const auto slot = SlotOf(*key.Row, values);
        // A flag kept as a bool is written directly; one kept as an integer writes '1' when
        // nonzero.
        out += (slot.Flag ? *slot.Flag : *slot.Int != 0) ? '1' : '0';
        break;
      }
      case Kind::Int:
        AppendInt(out, *SlotOf(*key.Row, values).Int);
        break;
      case Kind::Text:
      case Kind::LowerText:
        out += values.*key.TextField;
        break;
    }
    out += "\r\n";
  }
  // An empty folder gives the bare file name, and a trailing '/' is not doubled. "/home/u/Desktop"
  // gives "/home/u/Desktop/orvane3D00.stl".
  std::string file(DesktopFolder);
  if (!file.empty() && file.back() != '/') file += '/';
  out += "[Output]\r\n";
  // Only Mode3D chooses the text. The 2D text also fixes ChordLength=1, XYPlane=1 and
  // SplitSurface=0 whatever values holds.
  if (values.Inputs.Modes.Mode3D) {
    out += "format=stl\r\n";
    file += kDefaultOutputName3D;
  } else {
    out += "format=dat\r\nChordLength=1\r\nXYPlane=1\r\nSplitSurface=0\r\n";
    file += kDefaultOutputName2D;
  }
  out += "file=";
  out += file;
  out += "\r\n";
  return {};
}

Status WriteParamsFile(const std::string& FileName, const DesignerParams& params,
                       const EngineState& st, std::string_view DesktopFolder) {
  // The whole text is built before anything touches the disk, so a non-finite value leaves the
  // existing file untouched.
  std::string bytes;
  if (Status formatted =
          FormatParamsFile(CollectParamsFileValues(params, st), DesktopFolder, bytes);
      !formatted.ok()) {
    return formatted;
  }
  return WriteFileAtomically(FileName, bytes);
}

std::string DefaultDesktopFolder() {
  // With HOME unset, home is empty and so is the fallback folder.
  const char* homeEnv = std::getenv("HOME");
  const std::string home = homeEnv ? homeEnv : "";
  std::string folder = home;

  const char* configEnv = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset. Without it and without HOME, the dirs file is not
  // read at all.
  const std::string config =
      (configEnv && *configEnv) ? configEnv : (home.empty() ? "" : home + "/.config");
  std::string text;
  // Going through ReadParamsText applies its size limit and its refusal of FIFOs and devices to
  // this file too.
  if (!config.empty() && ReadParamsText(config + "/user-dirs.dirs", text).ok()) {
    // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop" (or an absolute path).
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = TrimBlanks(rest.substr(0, end));
      // When no '\n' is left, the final line is taken and rest becomes empty, which ends the loop.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      constexpr std::string_view kPrefix = "XDG_DESKTOP_DIR=";
      // Only the first XDG_DESKTOP_DIR line counts. If its value is neither "$HOME..." nor
      // absolute, the folder stays the home folder.
      if (!line.starts_with(kPrefix)) continue;
      line.remove_prefix(kPrefix.size());
      if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
      if (line.starts_with("$HOME")) {
        // "$HOME/Desktop" with home "/home/u" gives "/home/u/Desktop".
        folder = home + std::string(line.substr(5));
      } else if (line.starts_with("/")) {
        folder = std::string(line);
      }
      break;
    }
  }
  // A folder name with a line break would break the file's line structure.
  for (char c : folder) {
    // Any byte below a blank, tab and CR included, makes the result "" rather than the home
    // folder.
    if (static_cast<unsigned char>(c) < ' ') return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing slashes are trimmed except for a lone "/", which stays.
  return folder;
}

// --- Reading ------------------------------------------------------------------

ParamsReadResult ParseParamsFile(const IniFile& ini) {
  // The status starts ok and changes only at the first invalid key.
  ParamsReadResult result;
  V& values = result.Values;

  for (const Key& key : KeyTable()) {
    // A key missing from the file yields its Default text, which is then checked like any other
    // text, so each default must pass its own range.
    const std::string text = ini.Get(key.Section, key.Name, key.Default);
    bool valid = true;
    switch (key.KeyKind) {
      case Kind::Dimension: {
        double v = 0.0;
        *SlotOf(*key.Row, values).Real =
            (!TrimBlanks(text).empty() && TryTextToFloat(text, v)) ? v : -1.0;
        break;
      }
      case Kind::Flag: {
        const auto slot = SlotOf(*key.Row, values);
        bool flag = false;
        // On failure the flag is false and is still stored; only the status records the failure.
        ParseBoolValue(valid, text, flag);
        if (slot.Flag) {
          *slot.Flag = flag;
        } else {
          *slot.Int = flag ? 1 : 0;
        }
        break;
      }
      case Kind::Int: {
        // The bounds are computed before the slot is written, from the values read so far.
        const auto [min, max] = IntRange(*key.Row, values);
        ParseIntInRange(valid, text, min, max, *SlotOf(*key.Row, values).Int);
        break;
      }
      case Kind::Real: {
        const auto [min, max] = RealRange(*key.Row);
        ParseFloatInRange(valid, text, min, max, *SlotOf(*key.Row, values).Real);
        break;
      }
      case Kind::Text:
        values.*key.TextField = text;
        break;
      case Kind::LowerText: {
        std::string& lower = values.*key.TextField;
        lower = text;
        // "STL" becomes "stl".
        for (char& ch : lower) ch = LowerAscii(ch);
        break;
      }
    }
    // The first failure is the one reported.
    if (!valid && result.status.ok()) {
      // Later failures are still parsed and stored, but only this first one is recorded.
      result.InvalidSection = std::string(key.Section);
      result.InvalidKey = std::string(key.Name);
      result.InvalidText = text;
      result.status = {StatusCode::InvalidValue, "invalid value in [" + result.InvalidSection +
                                                     "] " + result.InvalidKey + "=" +
                                                     ShortenValue(text)};
    }
  }
  // Overrides act only when all three are given and positive.
  if (!(values.LengthX > 0.0 && values.WidthY > 0.0 && values.HeightZ > 0.0)) {
    // With LengthX 10, WidthY 0 and HeightZ 5, all three become -1, so the computed extent is used
    // for every axis.
    values.LengthX = values.WidthY = values.HeightZ = -1.0;
  }
  return result;
}

ParamsReadResult ParseParamsText(std::string_view text) {
  // The IsParamsText check is not applied here.
  return ParseParamsFile(IniFile::Parse(text));
}

bool IsParamsText(std::string_view text) {
  // The NUL check runs first and refuses binary text before it is parsed.
  return text.find('\0') == std::string_view::npos && IniFile::Parse(text).HasSections();
}

Status ReadParamsText(const std::string& FileName, std::string& text) {
  return ReadWholeFile(FileName, "parameter file", kMaxParamsFileSize, text);
}

void CommitParamsFileState(const ParamsFileValues& values, EngineState& st,
                           AirfoilOptions& airfoil) {
  // The reset comes first, so the three assignments below are the final overrides, -1 meaning the
  // computed extent.
  ResetDimensionOverrides(st);
  st.LengthXOverride = values.LengthX;
  st.WidthYOverride = values.WidthY;
  st.HeightZOverride = values.HeightZ;
  airfoil.ChordLength = values.ChordLength;
  // The XZPlane option is read from the field named XYPlane.
  airfoil.XZPlane = values.XYPlane;
  // Any nonzero SplitSurface counts as true.
  airfoil.SplitSurface = values.Inputs.SplitSurface != 0;
}

BuildInputs BatchBuildInputs(const ParamsFileValues& values) {
  // The file's values are copied, then the values the file does not carry are overwritten with
  // fixed batch settings.
  BuildInputs in = values.Inputs;
  in.View = {kDefaultViewWidth, kDefaultViewHeight};
  in.Cuts.TypeSec2D = 0;
  in.Modes.Tunnel = false;
  in.Modes.Axes = true;
  in.AOA = 0.0;
  // The spanwise maximum is taken from the BarMPX slider's maximum.
  in.Counts.SpanwiseMax = Slider(SliderId::BarMPX).Max;
  return in;
}

}  // namespace orvane
