// Parameter file writer and reader over one key table; see params_file.h.
#include "app/params_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/number_text.h"
#include "export/fixed_number.h"

namespace orvane {

namespace {

using V = ParamsFileValues;

// The kind of a key chooses both how FormatParamsFile writes its value and how ParseParamsFile
// reads it back.
enum class Kind {
  Dimension,  // real; a failed conversion leaves -1 and is no failure
  Flag,       // "1"/"0" written; read as a Boolean text
  Int,        // integer in a fixed range
  Count,      // subdivision count: 8 .. the Set Max Value limit
  Real,       // seven decimals written; read as a number in a range
  Text,       // taken as it stands
  LowerText,  // lower-cased on reading
};

// The range chooses the bounds the reader checks a value against. Fixed uses the key's own Min and
// Max; the other ranges are computed when the key is read.
enum class Range {
  None,
  Fixed,       // Min..Max
  Slider,      // the real slider of Tag: its Min..Max / factor
  SliderUpTo,  // 0 .. its Max / factor
  CutChoice,   // BarCut.Min .. 2 with a wing, .. 4 otherwise
  Chordwise,   // 8 .. 10000 in 2D, .. 2000 in a surface build
  Spanwise,    // 8 .. 2000
};

// One row of the key table. Which field pointer is set follows the kind: RealField for Dimension
// and Real, FlagField for Flag, IntField for Int and Count, TextField for Text and LowerText.
// Writer and reader both go through that pointer, so each value is bound to its field in one
// place.
struct Key {
  std::string_view Section;
  std::string_view Name;
  std::string_view Default;
  Kind KeyKind = Kind::Text;
  Range KeyRange = Range::None;
  double Min = 0.0;
  double Max = 0.0;
  int32_t Tag = -1;                  // Real: the ParamByTag entry it is written from
  std::optional<SliderId> Position;  // Int: the slider whose position it is written from
  double V::*RealField = nullptr;
  int32_t V::*IntField = nullptr;
  bool V::*FlagField = nullptr;
  std::string V::*TextField = nullptr;
};

// Leaves the range at None and every field pointer null; each caller sets the one pointer its kind
// uses.
Key Basic(std::string_view section, std::string_view name, std::string_view def, Kind kind) {
  Key k;
  k.Section = section;
  k.Name = name;
  k.Default = def;
  k.KeyKind = kind;
  return k;
}
// The default "-1" is the "no override" value. Tag -1 and an empty Position make the collecting
// loop skip these keys, which are filled from EngineState instead.
Key Dimension(std::string_view name, double V::*field) {
  return {"Dimensions", name, "-1", Kind::Dimension, Range::None, 0, 0, -1, {}, field};
}
Key Flag(std::string_view section, std::string_view name, std::string_view def, bool V::*field) {
  Key k = Basic(section, name, def, Kind::Flag);
  k.FlagField = field;
  return k;
}
// The integer bounds are stored as doubles; IntRange casts them back. With no Position (ModSpan),
// the collecting loop does not fill the field from a slider.
Key Int(std::string_view section, std::string_view name, std::string_view def, int32_t V::*field,
        int32_t min, int32_t max, std::optional<SliderId> position) {
  Key k{section, name, def, Kind::Int, Range::Fixed, double(min), double(max), -1, position};
  k.IntField = field;
  return k;
}
// Min and Max stay 0 because Chordwise and Spanwise bounds come from IntRange at read time.
Key Count(std::string_view name, int32_t V::*field, Range range, SliderId position) {
  Key k{"Subdivisions", name, "64", Kind::Count, range, 0, 0, -1, position};
  k.IntField = field;
  return k;
}
// A tag of -1 (ChordLength) keeps CollectParamsFileValues from reading ParamByTag for this key.
Key Real(std::string_view section, std::string_view name, double V::*field, int32_t tag,
         Range range, double min = 0.0, double max = 0.0, std::string_view def = "0") {
  return {section, name, def, Kind::Real, range, min, max, tag, {}, field};
}
Key Text(std::string_view name, std::string_view def, std::string V::*field, Kind kind) {
  Key k = Basic("Output", name, def, kind);
  k.TextField = field;
  return k;
}

using enum SliderId;

// The file's order. The [Output] keys come last for reading; the writer
// writes a fixed [Output] text instead.
const std::vector<Key>& KeyTable() {
  // Built once on first call. The writer starts a new section header whenever Section differs from
  // the previous key's, so keys of one section must stay adjacent. The reader walks the same
  // order, and IntRange looks at values already read (ModWing for the cut choice, SurfaceBuild()
  // for nX), so those keys must come first.
  static const std::vector<Key> keys = {
      Dimension("LengthX", &V::LengthX),
      Dimension("WidthY", &V::WidthY),
      Dimension("HeightZ", &V::HeightZ),
      Flag("Mod", "Mod3D", "1", &V::Mod3D),
      Flag("Mod", "ModCut", "0", &V::ModCut),
      Flag("Mod", "ModMirror", "0", &V::ModMirror),
      Flag("Mod", "ModCutSection", "1", &V::ModCutSection),
      Flag("Mod", "ModWing", "0", &V::ModWing),
      Int("Mod", "ModSpan", "0", &V::ModSpan, 0, 2, std::nullopt),
      Int("Flip", "Vertical", "0", &V::Vertical, 0, 1, BarFlipVertical),
      Int("Flip", "Horizontal", "0", &V::Horizontal, 0, 1, BarFlipHorizontal),
      Count("nX", &V::nX, Range::Chordwise, BarNPX),
      Count("mYZ", &V::mYZ, Range::Spanwise, BarMPX),
      Real("EdgeAngle", "TeaUpper", &V::TeaUpper, 2, Range::Fixed, 0, 180),
      Real("EdgeAngle", "LeaUpper", &V::LeaUpper, 3, Range::Fixed, 0, 180),
      Real("EdgeAngle", "TeaLower", &V::TeaLower, 40, Range::Fixed, 0, 180),
      Real("EdgeAngle", "LeaLower", &V::LeaLower, 41, Range::Fixed, 0, 180),
      Real("Thickness", "x0", &V::x0, 5, Range::Slider),
      Real("Thickness", "rb", &V::rb, 6, Range::Slider),
      Real("Thickness", "rc1", &V::rc1, 7, Range::Slider),
      Real("Thickness", "rc2", &V::rc2, 8, Range::Slider),
      Real("Camber", "y0", &V::y0, 9, Range::Slider),
      Real("Mdlr", "tx3", &V::tx3, 10, Range::Slider),
      Real("Mdlr", "tz3", &V::tz3, 11, Range::Slider),
      Real("Mdlr", "kc3", &V::kc3, 12, Range::Slider),
      Real("Mdlr", "kt3", &V::kt3, 13, Range::Fixed, 0, 360),
      Int("Mdlr", "vs3", "0", &V::vs3, 0, 1, BarVersus),
      Real("Mdlr", "nm3", &V::nm3, 15, Range::Slider),
      Real("Mdlr", "tx2", &V::tx2, 32, Range::Slider),
      Real("Mdlr", "tz2", &V::tz2, 33, Range::Slider),
      Real("Mdlr", "kc2", &V::kc2, 34, Range::Slider),
      Real("Mdlr", "kt2", &V::kt2, 35, Range::Fixed, 0, 360),
      Int("Mdlr", "vs2", "0", &V::vs2, 0, 1, BarVersus2),
      Real("Mdlr", "nm2", &V::nm2, 37, Range::Slider),
      Real("Stretch", "fY", &V::fY, 16, Range::SliderUpTo),
      Real("Stretch", "fZ", &V::fZ, 17, Range::SliderUpTo),
      Real("Stretch", "dY", &V::dY, 18, Range::SliderUpTo),
      Real("Fold", "foldX", &V::foldX, 20, Range::Slider),
      Real("Fold", "foldZ", &V::foldZ, 21, Range::Slider),
      Real("SpanSection", "ss", &V::ss, 31, Range::SliderUpTo),
      Real("WingTip", "wty", &V::wty, 19, Range::SliderUpTo),
      Real("WingTip", "wtx", &V::wtx, 38, Range::Slider),
      Real("WingTip", "wtz", &V::wtz, 39, Range::Slider),
      [] {
        // Min and Max of 0 are placeholders. CutChoice replaces them when the file is read, with
        // bounds that depend on the ModWing value.
        Key k = Int("Cut", "c", "0", &V::c, 0, 0, BarCut);
        k.KeyRange = Range::CutChoice;
        return k;
      }(),
      Int("CutSection", "tX", "0", &V::tX, Slider(BarTypeSecX).Min, Slider(BarTypeSecX).Max,
          BarTypeSecX),
      Int("CutSection", "tY", "0", &V::tY, Slider(BarTypeSecY).Min, Slider(BarTypeSecY).Max,
          BarTypeSecY),
      Int("CutSection", "tZ", "0", &V::tZ, Slider(BarTypeSecZ).Min, Slider(BarTypeSecZ).Max,
          BarTypeSecZ),
      Real("CutSection", "csX", &V::csX, 27, Range::Fixed, 0, 1),
      Real("CutSection", "csY", &V::csY, 28, Range::Fixed, 0, 1),
      Real("CutSection", "csZ", &V::csZ, 29, Range::Fixed, 0, 1),
      Real("SurfaceTangentFactors", "UpperLeadingEdge", &V::UpperLeadingEdge, 45, Range::Fixed, 0,
           1, "0.65"),
      Real("SurfaceTangentFactors", "UpperRoundedTrailingEdge", &V::UpperRoundedTrailingEdge, 46,
           Range::Fixed, 0, 1, "0.65"),
      Real("SurfaceTangentFactors", "LowerLeadingEdge", &V::LowerLeadingEdge, 47, Range::Fixed, 0,
           1, "0.65"),
      Real("SurfaceTangentFactors", "LowerRoundedTrailingEdge", &V::LowerRoundedTrailingEdge, 48,
           Range::Fixed, 0, 1, "0.65"),
      Int("Rotation", "r", "0", &V::r, 0, 3, BarRotation),
      Real("Output", "ChordLength", &V::ChordLength, -1, Range::Fixed, 0, 999999, "1"),
      Flag("Output", "XYPlane", "1", &V::XYPlane),
      Flag("Output", "SplitSurface", "0", &V::SplitSurface),
      Text("format", "stl", &V::format, Kind::LowerText),
      Text("file", "", &V::file, Kind::Text),
  };
  return keys;
}

// Sixteen bytes hold any 32-bit integer, the longest being "-2147483648" at 11 characters, so
// to_chars cannot run out of room and its error code is left unchecked.
void AppendInt(std::string& out, int32_t value) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

// Folds only ASCII A-Z; every other byte must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A decimal 32-bit integer with an optional sign.
bool TryTextToInt(std::string_view text, int32_t& value) {
  // from_chars does not accept a leading '+', so one is dropped here. The second check rejects
  // text like "++5". For example, " +42 " becomes "42" and gives 42.
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Fails on overflow (from_chars reports out of range) and on any trailing character, so "12x" is
  // rejected rather than read as 12.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

// Slider and SliderUpTo keys must carry a tag that RealSliderOfTag maps to a slider, since the
// result is dereferenced without a check.
std::pair<double, double> RealRange(const Key& key) {
  switch (key.KeyRange) {
    case Range::Slider: {
      const SliderId id = *RealSliderOfTag(key.Tag);
      return {SliderMinValue(id), SliderMaxValue(id)};
    }
    case Range::SliderUpTo:
      return {0.0, SliderMaxValue(*RealSliderOfTag(key.Tag))};
    default:
      return {key.Min, key.Max};
  }
}

// Depends on fields of values that were parsed earlier in the table walk. With ModWing set, c is
// limited to Slider(BarCut).Min..2 instead of ..Slider(BarCut).Max.
std::pair<int32_t, int32_t> IntRange(const Key& key, const V& values) {
  switch (key.KeyRange) {
    case Range::CutChoice:
      return {Slider(BarCut).Min, values.ModWing ? 2 : Slider(BarCut).Max};
    case Range::Chordwise:
      return {kMinSubdivisions, values.SurfaceBuild() ? kMaxSubdivisions : kMaxSubdivisions2D};
    case Range::Spanwise:
      return {kMinSubdivisions, kMaxSubdivisions};
    default:
      return {static_cast<int32_t>(key.Min), static_cast<int32_t>(key.Max)};
  }
}

}  // namespace

// --- Parsers ------------------------------------------------------------------

void ParseBoolValue(bool& Valid, std::string_view Text, bool& Value) {
  // Valid is only ever cleared, never set, so one flag can collect the outcome of several parses.
  // The value starts at false, so a failed parse leaves false.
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
  // On failure the value is 0 even when 0 lies outside Min..Max. For example, "3" against 0..2
  // leaves 0 and clears Valid.
  Value = 0;
  int32_t v = 0;
  if (TryTextToInt(Text, v) && v >= Min && v <= Max) {
    Value = v;
  } else {
    Valid = false;
  }
}

void ParseFloatInRange(bool& Valid, std::string_view Text, double Min, double Max, double& Value) {
  // As with the integer parse, a failed or out-of-range read leaves 0.0 and clears Valid.
  Value = 0.0;
  double v = 0.0;
  if (TryTextToFloat(Text, v) && v >= Min && v <= Max) {
    Value = v;
  } else {
    Valid = false;
  }
}

// --- Writing ------------------------------------------------------------------

ParamsFileValues CollectParamsFileValues(const DesignerParams& params, const EngineState& st) {
  // The table loop fills Real keys that have a tag from ParamByTag, and Int or Count keys that
  // have a Position from the slider bars. Every other field is set below or keeps its
  // ParamsFileValues default.
  V values;
  for (const Key& key : KeyTable()) {
    if (key.KeyKind == Kind::Real && key.Tag >= 0) {
      values.*key.RealField = params.ParamByTag[static_cast<std::size_t>(key.Tag)];
    } else if ((key.KeyKind == Kind::Int || key.KeyKind == Kind::Count) && key.Position) {
      values.*key.IntField = params.Bars.Position(*key.Position);
    }
  }
  values.LengthX = st.LengthXOverride;
  values.WidthY = st.WidthYOverride;
  values.HeightZ = st.HeightZOverride;
  values.Mod3D = params.IsChecked(ModeItem::Act3D);
  values.ModCut = params.IsChecked(ModeItem::ActCut);
  values.ModMirror = params.IsChecked(ModeItem::ActMirror);
  values.ModCutSection = params.IsChecked(ModeItem::ActCutSec);
  values.ModWing = params.IsChecked(ModeItem::ActWing);
  // ModSpan is 0 when the linear mode is checked and 1 otherwise; BatchBuildInputs passes it on as
  // Elliptical.
  values.ModSpan = params.IsChecked(ModeItem::ActLinear) ? 0 : 1;
  return values;
}

WriteResult FormatParamsFile(const ParamsFileValues& values, std::string_view DesktopFolder,
                             std::string& out) {
  // Clearing first means a failure below leaves out empty rather than half written. Lines end in
  // CRLF throughout.
  out.clear();
  out.reserve(2048);
  out += kParamsFileComment;
  out += "\r\n";
  std::string_view section;
  for (const Key& key : KeyTable()) {
    // This relies on every [Output] key coming last in the table. The [Output] section is written
    // by hand below.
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
        const double v = values.*key.RealField;
        // A single NaN or infinity refuses the whole file, naming the offending key in the error.
        if (!std::isfinite(v)) {
          out.clear();
          return WriteResult::Failure(WriteErrorKind::InvalidGeometry,
                                      "cannot write the parameter file: " + std::string(key.Name) +
                                          " is not a finite number");
        }
        AppendFixed(out, v, 7);
        break;
      }
      case Kind::Flag:
        out += (values.*key.FlagField) ? '1' : '0';
        break;
      case Kind::Int:
      case Kind::Count:
        AppendInt(out, values.*key.IntField);
        break;
      case Kind::Text:
      case Kind::LowerText:
        out += values.*key.TextField;
        break;
    }
    out += "\r\n";
  }
  // One '/' joins folder and name unless the folder is empty or already ends in '/'.
  // "/home/u/Desktop" becomes "/home/u/Desktop/" followed by the default name, and an empty folder
  // leaves the bare name.
  std::string file(DesktopFolder);
  if (!file.empty() && file.back() != '/') file += '/';
  out += "[Output]\r\n";
  // The [Output] section ignores format, file, ChordLength and the other output values held in
  // values. 3D writes stl, and 2D writes dat with fixed ChordLength, XYPlane and SplitSurface
  // lines.
  if (values.Mod3D) {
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

// The text is formatted in memory first, so a non-finite value returns the failure before the
// target file is touched.
WriteResult WriteParamsFile(const std::string& FileName, const DesignerParams& params,
                            const EngineState& st, std::string_view DesktopFolder) {
  std::string bytes;
  if (WriteResult formatted =
          FormatParamsFile(CollectParamsFileValues(params, st), DesktopFolder, bytes);
      !formatted.ok()) {
    return formatted;
  }
  return WriteFileAtomically(FileName, bytes);
}

// Falls back to $HOME. The config folder is XDG_CONFIG_HOME when it is set and non-empty, else
// $HOME/.config, else none, in which case the home folder is kept.
std::string DefaultDesktopFolder() {
  const char* homeEnv = std::getenv("HOME");
  const std::string home = homeEnv ? homeEnv : "";
  std::string folder = home;

  const char* configEnv = std::getenv("XDG_CONFIG_HOME");
  const std::string config =
      (configEnv && *configEnv) ? configEnv : (home.empty() ? "" : home + "/.config");
  std::string text, error;
  bool missing = false;
  if (!config.empty() && ReadParamsText(config + "/user-dirs.dirs", text, error, missing)) {
    // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop" (or an absolute path).
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = TrimBlanks(rest.substr(0, end));
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      constexpr std::string_view kPrefix = "XDG_DESKTOP_DIR=";
      // Only the first XDG_DESKTOP_DIR line is used: the loop breaks after it even when its value
      // is neither $HOME-relative nor absolute, leaving the home folder.
      if (!line.starts_with(kPrefix)) continue;
      line.remove_prefix(kPrefix.size());
      if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
      if (line.starts_with("$HOME")) {
        // With HOME=/home/u, "$HOME/Desktop" gives "/home/u/Desktop".
        folder = home + std::string(line.substr(5));
      } else if (line.starts_with("/")) {
        folder = std::string(line);
      }
      break;
    }
  }
  // A folder name with a line break would break the file's line structure.
  for (char c : folder) {
    // An empty result makes FormatParamsFile write just the default output name.
    if (static_cast<unsigned char>(c) < ' ') return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// --- Reading ------------------------------------------------------------------

ParamsReadResult ParseParamsFile(const IniFile& ini) {
  // Each key is read with its table default, so an absent key is never an error. fail records only
  // the first bad key's section, name and text, but parsing goes on, so Values is filled in for
  // every key.
  ParamsReadResult result;
  V& values = result.Values;
  const auto fail = [&](const Key& key, const std::string& text) {
    if (result.Valid) {
      result.InvalidSection = std::string(key.Section);
      result.InvalidKey = std::string(key.Name);
      result.InvalidText = text;
    }
    result.Valid = false;
  };

  for (const Key& key : KeyTable()) {
    const std::string text = ini.Get(key.Section, key.Name, key.Default);
    bool valid = true;
    switch (key.KeyKind) {
      case Kind::Dimension: {
        double v = 0.0;
        // Empty or non-numeric text becomes -1, "no override", without marking the file invalid.
        values.*key.RealField = (!TrimBlanks(text).empty() && TryTextToFloat(text, v)) ? v : -1.0;
        break;
      }
      case Kind::Flag:
        ParseBoolValue(valid, text, values.*key.FlagField);
        break;
      case Kind::Int:
      case Kind::Count: {
        const auto [min, max] = IntRange(key, values);
        ParseIntInRange(valid, text, min, max, values.*key.IntField);
        break;
      }
      case Kind::Real: {
        const auto [min, max] = RealRange(key);
        ParseFloatInRange(valid, text, min, max, values.*key.RealField);
        break;
      }
      case Kind::Text:
        values.*key.TextField = text;
        break;
      case Kind::LowerText: {
        // Lower-cases ASCII letters only.
        std::string lower = text;
        for (char& ch : lower) {
          if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        values.*key.TextField = lower;
        break;
      }
    }
    if (!valid) fail(key, text);
  }
  // Overrides act only when all three are given and positive.
  if (!(values.LengthX > 0.0 && values.WidthY > 0.0 && values.HeightZ > 0.0)) {
    // For example, LengthX=2, WidthY=3, HeightZ=0 resets all three to -1.
    values.LengthX = values.WidthY = values.HeightZ = -1.0;
  }
  return result;
}

ParamsReadResult ParseParamsText(std::string_view text) {
  return ParseParamsFile(IniFile::Parse(text));
}

bool IsParamsText(std::string_view text) {
  // A NUL byte marks the text as not a parameter file, as does text with no section.
  return text.find('\0') == std::string_view::npos && IniFile::Parse(text).HasSections();
}

bool ReadParamsText(const std::string& FileName, std::string& text, std::string& error,
                    bool& missing) {
  text.clear();
  error.clear();
  missing = false;
  // Non-blocking, so that opening a FIFO does not wait for a writer; the type
  // check below refuses it anyway.
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // missing is true only for ENOENT, so callers can tell an absent file from one that exists but
    // cannot be opened.
    missing = errno == ENOENT;
    error = FileErrorMessage("read", FileName, errno);
    return false;
  }
  struct stat info {};
  bool ok = true;
  // The type and size checks use fstat on the open descriptor, so they describe the same file that
  // is then read.
  if (::fstat(fd, &info) != 0) {
    error = FileErrorMessage("read", FileName, errno);
    ok = false;
  } else if (!S_ISREG(info.st_mode)) {
    error = "cannot read \"" + FileName + "\": not a regular file";
    ok = false;
  } else if (static_cast<std::size_t>(info.st_size) > kMaxParamsFileSize) {
    error = "cannot read \"" + FileName + "\": larger than a parameter file can be";
    ok = false;
  }
  if (ok) {
    // The loop re-checks the size as it reads, since the file can grow past the size fstat
    // reported.
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        // A read interrupted by a signal is retried rather than reported.
        if (errno == EINTR) continue;
        error = FileErrorMessage("read", FileName, errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.size() > kMaxParamsFileSize) {
        error = "cannot read \"" + FileName + "\": larger than a parameter file can be";
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  // On any failure the caller gets empty text, never a partial read.
  if (!ok) text.clear();
  return ok;
}

void CommitParamsFileState(const ParamsFileValues& values, EngineState& st,
                           AirfoilOptions& airfoil) {
  // The three overrides are assigned after ResetDimensionOverrides, so they end as the values
  // read. The XYPlane key feeds the airfoil's XZPlane option.
  ResetDimensionOverrides(st);
  st.LengthXOverride = values.LengthX;
  st.WidthYOverride = values.WidthY;
  st.HeightZOverride = values.HeightZ;
  airfoil.ChordLength = values.ChordLength;
  airfoil.XZPlane = values.XYPlane;
  airfoil.SplitSurface = values.SplitSurface;
}

// Fields not in the file are fixed here: an 800x600 view, axes on, tunnel off, an angle of attack
// of 0 and TypeSec2D 0. SpanwiseMax comes from the BarMPX slider limit. ChordLength is not passed
// here; CommitParamsFileState carries it.
BuildInputs BatchBuildInputs(const ParamsFileValues& v) {
  BuildInputs in;
  in.ChordwisePosition = v.nX;
  in.SpanwisePosition = v.mYZ;
  in.ViewWidth = 800;
  in.ViewHeight = 600;
  in.TypeSecX = v.tX;
  in.TypeSecY = v.tY;
  in.TypeSecZ = v.tZ;
  in.TypeSec2D = 0;
  in.Versus = v.vs3;
  in.Versus2 = v.vs2;
  in.Cut = v.c;
  in.Rotation = v.r;
  in.SpanwiseMax = Slider(BarMPX).Max;
  in.Elliptical = v.ModSpan;
  in.FlipVertical = v.Vertical;
  in.FlipHorizontal = v.Horizontal;
  in.SplitSurface = v.SplitSurface ? 1 : 0;
  in.CutSec = v.ModCutSection;
  in.CutMode = v.ModCut;
  in.Mirror = v.ModMirror;
  in.Tunnel = false;
  in.Mode3D = v.Mod3D;
  in.Wing = v.ModWing;
  in.Axes = true;
  in.csX = v.csX;
  in.csY = v.csY;
  in.csZ = v.csZ;
  in.x0 = v.x0;
  in.y0 = v.y0;
  in.TeaUpper = v.TeaUpper;
  in.LeaUpper = v.LeaUpper;
  in.TeaLower = v.TeaLower;
  in.LeaLower = v.LeaLower;
  in.tx3 = v.tx3;
  in.tz3 = v.tz3;
  in.kc3 = v.kc3;
  in.kt3 = v.kt3;
  in.nm3 = v.nm3;
  in.tx2 = v.tx2;
  in.tz2 = v.tz2;
  in.kc2 = v.kc2;
  in.kt2 = v.kt2;
  in.nm2 = v.nm2;
  in.rb = v.rb;
  in.rc1 = v.rc1;
  in.rc2 = v.rc2;
  in.fY = v.fY;
  in.fZ = v.fZ;
  in.dY = v.dY;
  in.foldX = v.foldX;
  in.foldZ = v.foldZ;
  in.ss = v.ss;
  in.wty = v.wty;
  in.wtx = v.wtx;
  in.wtz = v.wtz;
  in.AOA = 0.0;
  in.UpperLeadingEdge = v.UpperLeadingEdge;
  in.UpperRoundedTrailingEdge = v.UpperRoundedTrailingEdge;
  in.LowerLeadingEdge = v.LowerLeadingEdge;
  in.LowerRoundedTrailingEdge = v.LowerRoundedTrailingEdge;
  return in;
}

}  // namespace orvane
