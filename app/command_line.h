// The program's command line, and the one place where the batch run's
// results become text on stderr.
//
//   orvane FILE.orvnp   runs the parameter file as a batch job, headless;
//                       the exit status is BatchResult::ExitStatus().
//   orvane FILE.orvn    opens a model file in the designer window.
//   orvane              starts the designer window.
//
// The extension test ignores letter case.
#pragma once

namespace orvane {

enum class CommandLineAction { BatchRun, OpenModel, StartDesigner };

// What the arguments ask for. A single argument naming an existing file with
// the ".orvnp" extension is a batch run, with ".orvn" a model to open;
// anything else starts the designer with the default model.
CommandLineAction ClassifyCommandLine(int argc, const char* const* argv);

// Runs the batch job of argv[1]; prints notes and the failure reason (one
// line each, control characters escaped) to stderr; returns the exit status.
int RunBatchCommand(const char* FileName);

}  // namespace orvane
