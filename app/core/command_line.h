// The program's command line, and the one place where the batch run's
// results become text on stderr.
//
//   orvane FILE.orvnp   runs the parameter file as a batch job, headless;
//                       the exit status follows the run's status code
//                       (BatchResult::ExitStatus()).
//   orvane FILE.orvn    opens a model file in the designer window.
//   orvane              starts the designer window.
//   orvane --help, -h   prints the usage to stdout; exit status 0.
//   orvane --version    prints the version of the About box; exit status 0.
//                       A usage or version text that cannot be written (a
//                       full disk, a closed stdout) ends with exit status
//                       kUnwrittenTextExitStatus and nothing further.
//
// Any other argument that starts with "-" is an error: a line naming it and
// the usage on stderr, exit status kUsageExitStatus. The extension test
// ignores letter case. Help, version and batch need no display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geometry/status.h"

namespace orvane {

enum class CommandLineAction {
  BatchRun,
  OpenModel,
  StartDesigner,
  ShowHelp,
  ShowVersion,
  UnknownOption,
};

inline constexpr int kUsageExitStatus = 2;
// The usage or version text could not be written to stdout.
inline constexpr int kUnwrittenTextExitStatus = 1;
// The designer window could not start for want of a display.
inline constexpr int kNoDisplayExitStatus = 1;
inline constexpr std::string_view kNoDisplayText =
    "orvane: cannot start the designer window: no usable display; "
    "a parameter file runs without one: orvane FILE.orvnp";

// Why the one argument (not an option) cannot be opened when it names no
// file that can be found: `cannot open "F": ` and the system's reason, as a
// NotFound status (Unreadable for another reason than a missing file). Ok
// for any other command line. The designer then starts from its sliders and
// shows this message.
Status MissingFileStatus(int argc, const char* const* argv);

// What the program says, one message a line, when the designer window cannot
// start for want of a display: kNoDisplayText, after the message of
// MissingFileStatus when there is one. For a parameter file that cannot be
// found that message is all: a parameter file needs no display.
std::string NoDisplayText(int argc, const char* const* argv);

// What the arguments ask for. The first argument that starts with "-" decides
// when there is one. Otherwise a single argument naming an existing file
// with the ".orvnp" extension is a batch run, with ".orvn" a model to open;
// anything else starts the designer with the default model.
CommandLineAction ClassifyCommandLine(int argc, const char* const* argv);

// The --help text; its last line ends in a line feed.
std::string UsageText();
// The --version line, without its line feed: "orvane" and the version that
// the About box shows.
std::string VersionText();

// Runs what needs no window (help, version, an unknown option, a batch run)
// and returns its exit status; nothing when the designer window is to start.
std::optional<int> RunWithoutWindow(int argc, const char* const* argv);

// Runs the batch job of argv[1]; prints its notes and, when it failed, its
// status's message (one line each, control characters escaped) to stderr;
// returns the exit status.
int RunBatchCommand(const char* FileName);

}  // namespace orvane
