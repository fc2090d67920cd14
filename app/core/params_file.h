// The parameter file (".orvnp"): an INI text with one section per group of
// design values and an [Output] section naming a format and a file.
//
// One key table serves the writer and the reader. It is derived from the
// design value table (design_values.h), whose rows stand in the file's order
// and carry each key's section, name, default text for reading and accepted
// range; the [Output] keys format and file follow them.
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

#include "app/core/airfoil_options.h"
#include "app/core/ini_reader.h"
#include "app/core/param_set.h"
#include "export/atomic_file.h"
#include "geometry/build_model.h"
#include "geometry/engine_state.h"
#include "geometry/status.h"

namespace orvane {

// What a parameter file holds: the members of BuildInputs that it carries
// (each key fills its design value's member; the others stay zero until
// BatchBuildInputs), the dimension overrides and the [Output] values.
struct ParamsFileValues {
  BuildInputs Inputs;
  double LengthX = -1.0;  // -1: the computed extent
  double WidthY = -1.0;
  double HeightZ = -1.0;
  // [Output], besides SplitSurface (Inputs.SplitSurface)
  double ChordLength = 0.0;
  bool XYPlane = false;  // carries the XZPlane option: 1 chooses the XZ plane
  std::string format;    // lower-cased on reading
  std::string file;

  bool SurfaceBuild() const { return Inputs.Modes.Mode3D || Inputs.Modes.CutSec; }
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
// parameter file). Refuses non-finite values (InvalidGeometry).
Status FormatParamsFile(const ParamsFileValues& values, std::string_view DesktopFolder,
                        std::string& out);

// Writes the file atomically; changes nothing in the designer or the engine.
Status WriteParamsFile(const std::string& FileName, const DesignerParams& params,
                       const EngineState& st, std::string_view DesktopFolder);

// The user's desktop: the XDG desktop folder (from user-dirs.dirs), else the
// home folder, else "".
std::string DefaultDesktopFolder();

// --- Reading -----------------------------------------------------------------

// The values read, and whether they all were valid: a file with a value
// that fails is InvalidValue, "invalid value in [<section>] <key>=<text>"
// (the text shortened, ShortenValue), and the first key that failed and its
// text are kept apart as well.
struct ParamsReadResult {
  ParamsFileValues Values;
  Status status;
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

// Reads a regular file of at most kMaxParamsFileSize bytes (ReadWholeFile,
// file_reader.h): without blocking on a FIFO or a device, which are refused.
// A file that does not exist is NotFound, any other failure Unreadable; text
// is empty then.
Status ReadParamsText(const std::string& FileName, std::string& text);

// The seven pieces of lasting state that a valid file sets: the three
// dimension overrides and KeepProportions, and the airfoil options.
void CommitParamsFileState(const ParamsFileValues& values, EngineState& st,
                           AirfoilOptions& airfoil);

// The inputs of a batch build: the file's values, and for the values that
// the file does not carry the section type 0, no tunnel, axes on, angle of
// attack 0, the spanwise slider's default maximum and the default view size
// (above the 10-pixel limit).
BuildInputs BatchBuildInputs(const ParamsFileValues& values);

// --- Parsers (they only ever clear Valid) -------------------------------------

void ParseBoolValue(bool& Valid, std::string_view Text, bool& Value);
void ParseIntInRange(bool& Valid, std::string_view Text, int32_t Min, int32_t Max, int32_t& Value);
void ParseFloatInRange(bool& Valid, std::string_view Text, double Min, double Max, double& Value);

}  // namespace orvane
