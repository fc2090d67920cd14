// The batch run; see batch_run.h.
#include "app/core/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "app/core/message_text.h"
#include "app/core/number_text.h"
#include "export/dat_writer.h"
#include "export/iges_curves.h"
#include "export/iges_surfaces.h"
#include "export/step_curves.h"
#include "export/step_surfaces.h"
#include "export/stl_writer.h"
#include "geometry/build_model.h"

namespace orvane {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

bool IsWindowsPath(std::string_view path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || path.find('\\') != std::string_view::npos;
}

bool ExtensionFits(std::string_view path, std::string_view format) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return false;
  const std::string ext = Lower(path.substr(dot));
  if (format == "stl") return ext == ".stl";
  if (format == "iges" || format == "igs") return ext == ".igs" || ext == ".iges";
  if (format == "step" || format == "stp") return ext == ".stp" || ext == ".step";
  if (format == "dat") return ext == ".dat";
  return false;
}

BatchResult Fail(Status status) {
  BatchResult result;
  result.status = std::move(status);
  return result;
}

// A failure of the run, on its own line: "<file>": <reason><what became of it>.
Status FailureOf(StatusCode code, std::string_view FileName, std::string_view reason,
                 std::string_view outcome) {
  std::string message = "\"";
  message += FileName;
  message += "\": ";
  message += reason;
  message += outcome;
  return {code, std::move(message)};
}

BatchResult Fail(StatusCode code, const ParamsJob& job, std::string_view reason,
                 std::string_view outcome) {
  return Fail(FailureOf(code, job.FileName, reason, outcome));
}

constexpr std::string_view kNothingWritten = "; nothing written";

}  // namespace

int BatchResult::ExitStatus() const {
  switch (status.code()) {
    case StatusCode::Ok:
      return 0;
    case StatusCode::NotFound:
    case StatusCode::Unreadable:
    case StatusCode::Empty:
    case StatusCode::Truncated:
    case StatusCode::InvalidValue:
      return 1;
    case StatusCode::NothingToWrite:
    case StatusCode::RefusedPath:
    case StatusCode::NotRegularFile:
      return 2;
    default:
      return 3;
  }
}

StatusOr<ResolvedOutput> ResolveOutputPath(std::string_view FileValue,
                                           std::string_view ParamsFileName,
                                           std::string_view format) {
  ResolvedOutput result;
  const std::string_view folder = FolderOf(ParamsFileName);
  const std::string value = ShortenValue(FileValue);
  std::string_view name = FileValue;
  if (name.empty()) return Status(StatusCode::RefusedPath, "[Output] names no file");
  if (IsWindowsPath(name)) {
    const std::size_t cut = name.find_last_of("\\/:");
    name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") {
      return Status(StatusCode::RefusedPath, "[Output] file \"" + value + "\" names no file");
    }
    result.path = std::string(folder) + std::string(name);
    result.shown = std::string(folder) + ShortenValue(name);
    result.note =
        "note: file \"" + value + "\" is a Windows path; writing \"" + result.shown + "\" instead";
  } else if (name.front() == '/') {
    result.path = std::string(name);
    result.shown = value;
  } else {
    result.path = std::string(folder) + std::string(name);
    result.shown = std::string(folder) + value;
  }
  if (!ExtensionFits(result.path, format)) {
    return Status(StatusCode::RefusedPath, "[Output] file \"" + result.shown +
                                               "\" does not have the extension of format " +
                                               ShortenValue(format));
  }
  struct stat info {};
  if (::stat(result.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return Status(StatusCode::NotRegularFile,
                  "[Output] file \"" + result.shown + "\" exists and is not a regular file");
  }
  return result;
}

StatusOr<ParamsJob> ReadParamsJob(const std::string& FileName) {
  std::string text;
  if (Status read = ReadParamsText(FileName, text); !read.ok()) return read;
  if (!IsParamsText(text)) {
    return Status(StatusCode::Unreadable,
                  "\"" + FileName + "\": not a parameter file; nothing built or written");
  }
  ParamsReadResult parsed = ParseParamsText(text);
  if (!parsed.status.ok()) {
    return Status(parsed.status.code(), "\"" + FileName + "\": " + parsed.status.message() +
                                            "; nothing built or written");
  }
  return ParamsJob{FileName, std::move(parsed.Values)};
}

namespace {

// The run once the file's model is built: the output is checked and written.
BatchResult WriteJobOutput(const ParamsJob& job, EngineState& st, AirfoilOptions& airfoil,
                           const IgesExportOptions& igesOptions) {
  const ParamsFileValues& values = job.Values;
  const std::string& format = values.format;
  static constexpr std::array<std::string_view, 6> kKnown = {"stl",  "iges", "igs",
                                                             "step", "stp",  "dat"};
  if (std::find(kKnown.begin(), kKnown.end(), format) == kKnown.end()) {
    return Fail(StatusCode::NothingToWrite, job,
                "unknown output format \"" + ShortenValue(format) + "\"", kNothingWritten);
  }
  if (format == "stl" && !values.SurfaceBuild()) {
    return Fail(StatusCode::NothingToWrite, job,
                "format stl needs a surface build (Mod3D or ModCutSection)", kNothingWritten);
  }
  // The airfoil file holds the design's section as the 2D mode builds it. A
  // surface build keeps no section polyline (a foil's surface is made
  // without one, a wing's is released after the loft), so after one the
  // section is built again on its own, in a state of its own: the surface
  // model stays the model of the run, and no view is drawn.
  EngineState sectionState;
  const EngineState* section = &st;
  if (format == "dat" && values.SurfaceBuild()) {
    BuildInputs in = BatchBuildInputs(values);
    in.Modes.Mode3D = false;
    in.Modes.CutSec = false;
    const Status sectionBuilt = BuildModel(sectionState, in);
    if (!sectionBuilt.ok()) {
      return Fail(sectionBuilt.code(), job,
                  "the build of the section failed: " + sectionBuilt.message(), "");
    }
    section = &sectionState;
  }
  const bool iges = format == "iges" || format == "igs";

  const StatusOr<ResolvedOutput> resolved = ResolveOutputPath(values.file, job.FileName, format);
  if (!resolved.ok()) {
    return Fail(resolved.status().code(), job, resolved.status().message(), kNothingWritten);
  }
  const ResolvedOutput& output = *resolved;

  BatchResult result;
  if (!output.note.empty()) result.notes.push_back(output.note);
  result.OutputPath = output.path;
  const Status written = WriteGuarded(output.path, [&]() -> Status {
    if (format == "stl") return SaveStl(st, output.path, AxisOrder::Keep);
    if (format == "dat") return SaveAirfoilDat(*section, output.path);
    if (iges) {
      // The caller's IGES options, with the airfoil options the file just set.
      IgesExportOptions options = igesOptions;
      ApplyAirfoilOptions(airfoil, options);
      return values.SurfaceBuild() ? SaveIgesSurfaces(st, output.path, options)
                                   : SaveIgesCurves(st, output.path, options);
    }
    // STEP, the one format left.
    return values.SurfaceBuild() ? SaveStepSurfaces(st, output.path)
                                 : SaveStepCurves(st, StepCurveOptionsFor(airfoil), output.path);
  });
  if (!written.ok()) {
    // The writer names the file in full; a long value shows shortened.
    std::string message = written.message();
    if (const std::size_t at = message.find(output.path);
        at != std::string::npos && output.shown != output.path) {
      message.replace(at, output.path.size(), output.shown);
    }
    result.status = {written.code(), std::move(message)};
  }
  return result;
}

BatchResult RunJob(const ParamsJob& job, EngineState& st, AirfoilOptions& airfoil,
                   const IgesExportOptions& igesOptions, ModelViews& views, std::string& InfoText) {
  CommitParamsFileState(job.Values, st, airfoil);
  BuildInputs in = BatchBuildInputs(job.Values);
  in.View = job.View;
  const Status built = BuildModel(st, in, views, InfoText);
  BatchResult result = built.ok()
                           ? WriteJobOutput(job, st, airfoil, igesOptions)
                           : Fail(built.code(), job, "the build failed: " + built.message(), "");
  result.Build = built;
  return result;
}

// Runs Step for the parameter file FileName, and turns an exception that
// leaves it into the run's failure without letting anything out: the
// message, which needs memory, falls back to MemoryRanOut() when there is
// none.
template <typename Step>
BatchResult RunGuarded(std::string_view FileName, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return Fail(GuardedStatus([&] {
      return FailureOf(StatusCode::OutOfMemory, FileName, kMemoryRanOutText, kNothingWritten);
    }));
  } catch (const std::exception& e) {
    return Fail(GuardedStatus(
        [&] { return FailureOf(StatusCode::Failed, FileName, e.what(), kNothingWritten); }));
  }
}

}  // namespace

BatchResult RunParamsJob(const ParamsJob& job, EngineState& st, AirfoilOptions& airfoil,
                         const IgesExportOptions& igesOptions, ModelViews& views,
                         std::string& InfoText) {
  // The build and the writers report their own failures, memory running out
  // among them; this catches what is left (a message that found no memory).
  return RunGuarded(job.FileName,
                    [&] { return RunJob(job, st, airfoil, igesOptions, views, InfoText); });
}

BatchResult RunParamsFile(const std::string& FileName, EngineState& st, AirfoilOptions& airfoil,
                          const IgesExportOptions& igesOptions, ModelViews& views,
                          std::string& InfoText) {
  // One guard for the read, which may run out of memory as well, and the run.
  return RunGuarded(FileName, [&] {
    const StatusOr<ParamsJob> read = ReadParamsJob(FileName);
    if (!read.ok()) return Fail(read.status());
    return RunJob(*read, st, airfoil, igesOptions, views, InfoText);
  });
}

BatchResult RunParamsFile(const std::string& FileName) {
  EngineState st;
  AirfoilOptions airfoil;
  NullModelViews views;
  std::string info;
  return RunParamsFile(FileName, st, airfoil, IgesExportOptions{}, views, info);
}

}  // namespace orvane
