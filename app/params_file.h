// The parameter file (".orvnp"): an INI text with one section per group of
// design values and an [Output] section naming a format and a file.
//
// One key table serves the writer and the reader: its order is the file's
// order, and each key carries its kind, its default text for reading, its
// accepted range and where its value comes from in the designer.
//
// Writing: lines end in CR LF, no blank lines, no blanks around "=", reals
// with exactly seven decimals and "." whatever the locale. The [Output]
// section is a fixed text by the 3D mode (stl in 3D, dat otherwise) naming a
// file on the user's desktop.
//
// Reading: every key is converted and checked; the first failure makes the
// file invalid, and the caller then changes nothing (the values are only a
// struct until the caller commits them). [Dimensions] values that do not
// convert are no failure: the overrides then stay -1 (computed extent), and
// they take effect only when all three are positive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/airfoil_options.h"
#include "app/ini_reader.h"
#include "app/param_set.h"
#include "export/atomic_file.h"
#include "geometry/build_model.h"
#include "geometry/engine_state.h"

namespace orvane {

// One value per key, named as the keys. The member defaults are the
// designer's default 3D design.
struct ParamsFileValues {
  double LengthX = -1.0;
  double WidthY = -1.0;
  double HeightZ = -1.0;
  bool Mod3D = true;
  bool ModCut = false;
  bool ModMirror = false;
  bool ModCutSection = false;
  bool ModWing = false;
  int32_t ModSpan = 0;
  int32_t Vertical = 0;
  int32_t Horizontal = 0;
  int32_t nX = 40;
  int32_t mYZ = 40;
  double TeaUpper = 22.0;
  double LeaUpper = 0.0;
  double TeaLower = 22.0;
  double LeaLower = 0.0;
  double x0 = 0.0575;
  double rb = 0.9815;
  double rc1 = 0.9815;
  double rc2 = 0.9815;
  double y0 = 0.0;
  double tx3 = 0.0;
  double tz3 = 0.004;
  double kc3 = 0.1;
  double kt3 = 0.0;
  int32_t vs3 = 0;
  double nm3 = 0.5;
  double tx2 = 0.0;
  double tz2 = 0.004;
  double kc2 = 0.1;
  double kt2 = 0.0;
  int32_t vs2 = 0;
  double nm2 = 0.5;
  double fY = 1.0;
  double fZ = 1.0;
  double dY = 1.0;
  double foldX = 0.0;
  double foldZ = 0.0;
  double ss = 1.0;
  double wty = 0.0;
  double wtx = 0.0;
  double wtz = 0.0;
  int32_t c = 1;
  int32_t tX = 1;
  int32_t tY = 1;
  int32_t tZ = 1;
  double csX = 1.0;
  double csY = 1.0;
  double csZ = 1.0;
  double UpperLeadingEdge = 0.6;
  double UpperRoundedTrailingEdge = 0.6;
  double LowerLeadingEdge = 0.6;
  double LowerRoundedTrailingEdge = 0.6;
  int32_t r = 0;
  // [Output]
  double ChordLength = 1.0;
  bool XYPlane = true;  // carries the XZPlane option: 1 chooses the XZ plane
  bool SplitSurface = false;
  std::string format = "stl";  // lower-cased on reading
  std::string file;

  bool SurfaceBuild() const { return Mod3D || ModCutSection; }
};

inline constexpr std::string_view kParamsFileComment = "; ORVANE https://orvane.example";
inline constexpr std::string_view kDefaultOutputName3D = "orvane3D00.stl";
inline constexpr std::string_view kDefaultOutputName2D = "orvane2D00.dat";
// Parameter files are a few kilobytes; anything far larger is not one.
inline constexpr std::size_t kMaxParamsFileSize = std::size_t{1} << 20;

// --- Writing -----------------------------------------------------------------

// The values as the designer holds them: mode items, slider positions,
// ParamByTag and the engine's dimension overrides.
ParamsFileValues CollectParamsFileValues(const DesignerParams& params, const EngineState& st);

// The file's bytes. DesktopFolder names the folder of the default output file
// ("" for none: the bare file name, which a reader resolves beside the
// parameter file). Refuses non-finite values.
WriteResult FormatParamsFile(const ParamsFileValues& values, std::string_view DesktopFolder,
                             std::string& out);

// Writes the file atomically; changes nothing in the designer or the engine.
WriteResult WriteParamsFile(const std::string& FileName, const DesignerParams& params,
                            const EngineState& st, std::string_view DesktopFolder);

// The user's desktop: the XDG desktop folder (from user-dirs.dirs), else the
// home folder, else "".
std::string DefaultDesktopFolder();

// --- Reading -----------------------------------------------------------------

struct ParamsReadResult {
  ParamsFileValues Values;
  bool Valid = true;
  // The first key that failed, and its text.
  std::string InvalidSection;
  std::string InvalidKey;
  std::string InvalidText;
};

ParamsReadResult ParseParamsFile(const IniFile& ini);
ParamsReadResult ParseParamsText(std::string_view text);

// Whether a text can be a parameter file at all: it holds no NUL byte and at
// least one section line. Anything else (a model file renamed, any binary
// file) is refused as a whole rather than read as a file of defaults.
bool IsParamsText(std::string_view text);

// Reads a regular file of at most kMaxParamsFileSize bytes. Without blocking
// on a FIFO or a device: those are refused. On failure error holds the
// message and missing tells a file that does not exist.
bool ReadParamsText(const std::string& FileName, std::string& text, std::string& error,
                    bool& missing);

// The seven pieces of lasting state that a valid file sets: the three
// dimension overrides and KeepProportions, and the airfoil options.
void CommitParamsFileState(const ParamsFileValues& values, EngineState& st,
                           AirfoilOptions& airfoil);

// The BuildModel arguments of a batch build: the file's values, the section
// type 0, no tunnel, axes on, angle of attack 0, the spanwise slider's
// default maximum and a nominal view size above the 10-pixel limit.
BuildInputs BatchBuildInputs(const ParamsFileValues& values);

// --- Parsers (they only ever clear Valid) -------------------------------------

void ParseBoolValue(bool& Valid, std::string_view Text, bool& Value);
void ParseIntInRange(bool& Valid, std::string_view Text, int32_t Min, int32_t Max, int32_t& Value);
void ParseFloatInRange(bool& Valid, std::string_view Text, double Min, double Max, double& Value);

}  // namespace orvane
