// The batch run of a parameter file: read, validate, build, write.
//
// Reading and validation are those of params_file.h. Only a valid file
// changes lasting state (dimension overrides, airfoil options) and builds;
// an invalid one changes nothing and writes nothing.
//
// The output file comes from a file that may not be trusted, so its path is
// checked before anything is written: a relative name resolves against the
// parameter file's folder (never the current folder); its extension must fit
// the format; an existing target that is not a regular file is refused; a
// Windows path (drive letter or backslashes) keeps only its last component,
// placed in the parameter file's folder, and a note says so. The writers
// replace the target atomically, so a failed write keeps the previous file.
//
// Memory that runs out, in reading, the build or the write, is a failure like
// any other: one message that says so, exit status 3, no temporary file, and
// an existing target untouched; no exception leaves the run, also when memory
// stays short while the failure is reported (the message is then just
// "memory ran out"). So is any other exception.
//
// Format "dat" writes the design's section, as the 2D mode builds it, after
// a build of any mode. Messages quote the file's values shortened
// (ShortenValue), so that each stays one readable line.
#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/airfoil_options.h"
#include "app/core/design_values.h"
#include "app/core/params_file.h"
#include "export/atomic_file.h"
#include "export/iges_layout.h"
#include "geometry/build_model.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"
#include "geometry/status.h"

namespace orvane {

// The outcome of a batch run: its status (ok when the output file was
// written, else the one line that names the reason), and what the run has
// to say besides.
struct BatchResult {
  Status status;
  std::vector<std::string> notes;  // informational lines (a Windows path that was adapted)
  std::string OutputPath;          // the resolved output file, when known
  std::optional<Status> Build;     // how the build ended, once the run got to it

  // The exit status, by the status's code alone: 0 when written; 1 for an
  // unreadable or invalid parameter file (NotFound, Unreadable, Empty,
  // Truncated, InvalidValue); 2 when the output section asks for nothing
  // this build can write (NothingToWrite, RefusedPath, NotRegularFile); 3
  // when the build or the write failed (every other code).
  int ExitStatus() const;
};

// The [Output] file value resolved.
struct ResolvedOutput {
  std::string path;
  std::string shown;  // the path as messages show it: the file value's part shortened
  std::string note;   // set when a Windows path was adapted
};

// Checks and resolves the [Output] file value. format is lower case. A path
// that names no file or does not fit the format is RefusedPath, an existing
// target that is not a regular file NotRegularFile; the message names the
// value ("[Output] file ...").
StatusOr<ResolvedOutput> ResolveOutputPath(std::string_view FileValue,
                                           std::string_view ParamsFileName,
                                           std::string_view format);

// A parameter file read and found valid: what the run step builds and writes.
struct ParamsJob {
  std::string FileName;  // the parameter file; a relative output name resolves beside it
  ParamsFileValues Values;
  // The paint box the 2D views of the build are drawn in: the window's, or
  // a default size when there is no window.
  ViewSize View{kDefaultViewWidth, kDefaultViewHeight};
};

// Reads and checks the file; changes nothing. The job, or why there is none:
// the file cannot be read or is no parameter file (NotFound, Unreadable), or
// a value is invalid (InvalidValue); the message is the batch run's line.
StatusOr<ParamsJob> ReadParamsJob(const std::string& FileName);

// The run step on the caller's engine state and options: commits the lasting
// state the file sets, builds and writes. An IGES output is written with the
// caller's IGES options and the airfoil options that the file sets.
BatchResult RunParamsJob(const ParamsJob& job, EngineState& st, AirfoilOptions& airfoil,
                         const IgesExportOptions& igesOptions, ModelViews& views,
                         std::string& InfoText);

// The whole batch run (ReadParamsJob, then RunParamsJob).
BatchResult RunParamsFile(const std::string& FileName, EngineState& st, AirfoilOptions& airfoil,
                          const IgesExportOptions& igesOptions, ModelViews& views,
                          std::string& InfoText);

// Headless: a fresh engine, the default IGES options, no views.
BatchResult RunParamsFile(const std::string& FileName);

// Runs Write, a writer of FileName, and returns its status. An exception
// that leaves the writer becomes a failure: OutOfMemory, "cannot write
// "<FileName>": memory ran out", for std::bad_alloc; Failed, "cannot write
// "<FileName>": <the exception's text>", for any other std::exception; and
// when that message finds no memory, MemoryRanOut(). The writer's AtomicFile
// has discarded its temporary file on the way out, so the target is as it
// was.
template <typename Writer>
Status WriteGuarded(std::string_view FileName, Writer&& Write) {
  try {
    return Write();
  } catch (const std::bad_alloc&) {
    return GuardedStatus(
        [&] { return RefuseWrite(StatusCode::OutOfMemory, FileName, kMemoryRanOutText); });
  } catch (const std::exception& e) {
    return GuardedStatus([&] { return RefuseWrite(StatusCode::Failed, FileName, e.what()); });
  }
}

}  // namespace orvane
