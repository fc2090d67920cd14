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
// Memory that runs out, in the build or in the write, is a failure like any
// other: one message that says so, exit status 3, no temporary file, and an
// existing target untouched. So is any other exception.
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
#include "app/core/params_file.h"
#include "export/atomic_file.h"
#include "export/iges_layout.h"
#include "geometry/build_model.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"

namespace orvane {

enum class BatchStatus {
  Written,         // the output file was written
  Unreadable,      // the parameter file could not be read, or is not one
  Invalid,         // a value failed; nothing built or written
  BuildFailed,     // the engine refused the build
  NothingToWrite,  // the format has nothing to write for this model, or is unknown
  Refused,         // the output path is unsafe or does not fit the format
  WriteFailed,     // the writer failed; the previous file is kept
};

struct BatchResult {
  BatchStatus status = BatchStatus::Written;
  std::string message;             // one line naming the reason, empty when written
  std::vector<std::string> notes;  // informational lines (a Windows path that was adapted)
  std::string OutputPath;          // the resolved output file, when known

  // 0 when written; 1 for an unreadable or invalid parameter file; 2 when the
  // output section asks for nothing this build can write (nothing to write,
  // not available, refused path); 3 when the build or the write failed.
  int ExitStatus() const;
};

struct OutputPathResult {
  bool ok = false;
  std::string path;
  std::string shown;  // the path as messages show it: the file value's part shortened
  std::string note;   // set when a Windows path was adapted
  std::string error;  // set when refused
};

// Checks and resolves the [Output] file value. format is lower case.
OutputPathResult ResolveOutputPath(std::string_view FileValue, std::string_view ParamsFileName,
                                   std::string_view format);

// A parameter file read and found valid: what the run step builds and writes.
struct ParamsJob {
  std::string FileName;  // the parameter file; a relative output name resolves beside it
  ParamsFileValues Values;
};

// The read step's outcome: the job, or (Unreadable or Invalid) why there is none.
struct ParamsJobRead {
  std::optional<ParamsJob> Job;
  BatchResult Failure;
};

// Reads and checks the file; changes nothing.
ParamsJobRead ReadParamsJob(const std::string& FileName);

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

// Runs Write, a writer of FileName, and returns its result. An exception
// that leaves the writer becomes a failure of kind Io: "cannot write
// "<FileName>": memory ran out" for std::bad_alloc, the exception's own text
// for any other std::exception. The writer's AtomicFile has discarded its
// temporary file on the way out, so the target is as it was.
template <typename Writer>
WriteResult WriteGuarded(std::string_view FileName, Writer&& Write) {
  try {
    return Write();
  } catch (const std::bad_alloc&) {
    return RefuseWrite(WriteErrorKind::Io, FileName, kMemoryRanOutText);
  } catch (const std::exception& e) {
    return RefuseWrite(WriteErrorKind::Io, FileName, e.what());
  }
}

}  // namespace orvane
