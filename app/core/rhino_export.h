// Handing the model to a running Rhinoceros: find the program, wait until it
// is ready, adopt its unit system into the IGES options, write a temporary
// IGES file (section curves or surfaces), tell Rhinoceros to import it, and
// remove the file.
//
// The program is reached through RhinoAutomation, a small interface of our
// own: its process lookup, its connection, its readiness, its unit system and
// its command line. On Linux the process lookup scans /proc; there is no
// automation bridge, so connecting fails and a running Rhinoceros still ends
// in "Rhinoceros export failed!".
//
// The temporary file lives in a private folder of its own (mode 0700, made by
// mkdtemp in $TMPDIR or /tmp), and the file and its folder are removed on
// every path, also when the import throws. A path that holds a double quote
// cannot be quoted in the import command and is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/airfoil_options.h"
#include "app/core/option_dialogs.h"
#include "export/iges_layout.h"
#include "geometry/engine_state.h"
#include "geometry/status.h"

namespace orvane {

inline constexpr std::string_view kRhinoProcessName = "rhino.exe";
inline constexpr std::string_view kRhinoProgramId = "Rhino.Interface";
inline constexpr std::string_view kRhinoTempFileName = "orvane4rhino.igs";
inline constexpr int kRhinoReadinessTries = 10;
inline constexpr int kRhinoReadinessWaitMs = 500;

// Rhinoceros as this program sees it. Connect, IsInitialized, UnitSystem and
// Command throw on failure; the export catches what they throw.
class RhinoAutomation {
 public:
  virtual ~RhinoAutomation() = default;
  // Whether a process of the program runs.
  virtual bool FindProcess() = 0;
  // Reaches the program's automation object.
  virtual void Connect() = 0;
  virtual bool IsInitialized() = 0;
  // The program's unit system code.
  virtual int32_t UnitSystem() = 0;
  // Runs one command line of the program.
  virtual void Command(const std::string& Text) = 0;
};

// The lookup of this system: /proc, no automation bridge.
std::unique_ptr<RhinoAutomation> MakeSystemRhinoAutomation();

// Whether a process's executable name (or path, "/" or "\" separated) names
// Rhinoceros: "rhino.exe" in any ASCII letter case.
bool IsRhinoProcessName(std::string_view Name);

// Whether a process listed in the /proc folder ProcRoot runs Rhinoceros, by
// its comm name or the file name of its first argument.
bool FindRhinoProcess(const std::string& ProcRoot = "/proc");

// Rhinoceros' unit system as IGES unit flag and name (Item is left empty):
// 2 mm, 3 cm, 4 m, 8 inch, 9 foot; none for any other.
std::optional<IgesUnit> RhinoUnitToIges(int32_t UnitSystem);

// `_Import "<path>"`; none for a path that holds a double quote.
std::optional<std::string> RhinoImportCommand(std::string_view Path);

struct RhinoMessage {
  enum class Kind { Warning, Error };
  Kind kind = Kind::Error;
  std::string_view Text;
  static constexpr std::string_view Caption = "orvane";
};

inline constexpr std::string_view kRhinoNotRunningText = "Please run first Rhinoceros.";
inline constexpr std::string_view kRhinoFailedText = "Rhinoceros export failed!";

// The words the window shows for an export's status, which are the same
// whatever failed: kRhinoNotRunningText, a warning, for NotRunning, and
// kRhinoFailedText, an error, for any other failure; none for a done export.
std::optional<RhinoMessage> MessageForRhinoExport(const Status& Exported);

// Waits between readiness checks; tests inject one that only counts.
using RhinoSleeper = std::function<void(int Milliseconds)>;
void SleepMilliseconds(int Milliseconds);

struct RhinoExportContext {
  const EngineState* Engine = nullptr;
  const AirfoilOptions* Airfoil = nullptr;  // chord, plane and split of the curves
  IgesExportOptions* Iges = nullptr;        // takes Rhinoceros' units
  RhinoSleeper Sleep = SleepMilliseconds;
  IgesClock Clock = IgesLocalNow;
  // Folder in which the private temporary folder is made; empty: $TMPDIR or /tmp.
  std::string TempRoot;
};

// ExportToRhino: Curves writes the 2D section curves, otherwise the surfaces.
// The unit flag and name stay changed after the export. The status says how
// it ended: NotRunning (no process found), NotReady (never reported ready
// after the ten tries) or Failed (anything else went wrong); its message
// says what failed, for a log or a test (the window shows
// MessageForRhinoExport).
Status ExportToRhino(RhinoAutomation& Rhino, const RhinoExportContext& Context, bool Curves);

}  // namespace orvane
