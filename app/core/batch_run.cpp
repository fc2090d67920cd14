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

BatchResult Fail(BatchStatus status, std::string message) {
  BatchResult result;
  result.status = status;
  result.message = std::move(message);
  return result;
}

}  // namespace

int BatchResult::ExitStatus() const {
  switch (status) {
    case BatchStatus::Written:
      return 0;
    case BatchStatus::Unreadable:
    case BatchStatus::Invalid:
      return 1;
    case BatchStatus::NothingToWrite:
    case BatchStatus::Refused:
      return 2;
    case BatchStatus::BuildFailed:
    case BatchStatus::WriteFailed:
      return 3;
  }
  return 3;
}

OutputPathResult ResolveOutputPath(std::string_view FileValue, std::string_view ParamsFileName,
                                   std::string_view format) {
  OutputPathResult result;
  const std::string_view folder = FolderOf(ParamsFileName);
  const std::string value = ShortenValue(FileValue);
  std::string_view name = FileValue;
  if (name.empty()) {
    result.error = "[Output] names no file";
    return result;
  }
  if (IsWindowsPath(name)) {
    const std::size_t cut = name.find_last_of("\\/:");
    name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") {
      result.error = "[Output] file \"" + value + "\" names no file";
      return result;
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
    result.error = "[Output] file \"" + result.shown + "\" does not have the extension of format " +
                   ShortenValue(format);
    return result;
  }
  struct stat info {};
  if (::stat(result.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    result.error = "[Output] file \"" + result.shown + "\" exists and is not a regular file";
    return result;
  }
  result.ok = true;
  return result;
}

ParamsJobRead ReadParamsJob(const std::string& FileName) {
  ParamsJobRead read;
  std::string text, error;
  bool missing = false;
  if (!ReadParamsText(FileName, text, error, missing)) {
    read.Failure = Fail(BatchStatus::Unreadable, error);
    return read;
  }
  if (!IsParamsText(text)) {
    read.Failure = Fail(BatchStatus::Unreadable,
                        "\"" + FileName + "\": not a parameter file; nothing built or written");
    return read;
  }
  ParamsReadResult parsed = ParseParamsText(text);
  if (!parsed.Valid) {
    const std::string shown = ShortenValue(parsed.InvalidText);
    read.Failure = Fail(BatchStatus::Invalid, "\"" + FileName + "\": invalid value in [" +
                                                  parsed.InvalidSection + "] " + parsed.InvalidKey +
                                                  "=" + shown + "; nothing built or written");
    return read;
  }
  read.Job = ParamsJob{FileName, std::move(parsed.Values)};
  return read;
}

namespace {

BatchResult RunJob(const ParamsJob& job, EngineState& st, AirfoilOptions& airfoil,
                   const IgesExportOptions& igesOptions, ModelViews& views, std::string& InfoText) {
  const ParamsFileValues& values = job.Values;
  CommitParamsFileState(values, st, airfoil);

  const BuildResult built = BuildModel(st, BatchBuildInputs(values), views, InfoText);
  if (!built.ok())
    return Fail(BatchStatus::BuildFailed,
                "\"" + job.FileName + "\": the build failed: " + built.message);

  const std::string& format = values.format;
  static constexpr std::array<std::string_view, 6> kKnown = {"stl",  "iges", "igs",
                                                             "step", "stp",  "dat"};
  if (std::find(kKnown.begin(), kKnown.end(), format) == kKnown.end()) {
    return Fail(BatchStatus::NothingToWrite, "\"" + job.FileName + "\": unknown output format \"" +
                                                 ShortenValue(format) + "\"; nothing written");
  }
  if (format == "stl" && !values.SurfaceBuild()) {
    return Fail(
        BatchStatus::NothingToWrite,
        "\"" + job.FileName +
            "\": format stl needs a surface build (Mod3D or ModCutSection); nothing written");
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
    NullModelViews noViews;
    std::string noInfo;
    const BuildResult sectionBuilt = BuildModel(sectionState, in, noViews, noInfo);
    if (!sectionBuilt.ok())
      return Fail(
          BatchStatus::BuildFailed,
          "\"" + job.FileName + "\": the build of the section failed: " + sectionBuilt.message);
    section = &sectionState;
  }
  const bool iges = format == "iges" || format == "igs";

  const OutputPathResult output = ResolveOutputPath(values.file, job.FileName, format);
  if (!output.ok)
    return Fail(BatchStatus::Refused,
                "\"" + job.FileName + "\": " + output.error + "; nothing written");

  BatchResult result;
  if (!output.note.empty()) result.notes.push_back(output.note);
  result.OutputPath = output.path;
  const WriteResult written = WriteGuarded(output.path, [&]() -> WriteResult {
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
    switch (written.kind) {
      case WriteErrorKind::NotRegularFile:
        result.status = BatchStatus::Refused;
        break;
      case WriteErrorKind::NothingToExport:
        result.status = BatchStatus::NothingToWrite;
        break;
      default:
        result.status = BatchStatus::WriteFailed;
        break;
    }
    // The writer names the file in full; a long value shows shortened.
    result.message = written.message;
    if (const std::size_t at = result.message.find(output.path);
        at != std::string::npos && output.shown != output.path) {
      result.message.replace(at, output.path.size(), output.shown);
    }
  }
  return result;
}

}  // namespace

BatchResult RunParamsJob(const ParamsJob& job, EngineState& st, AirfoilOptions& airfoil,
                         const IgesExportOptions& igesOptions, ModelViews& views,
                         std::string& InfoText) {
  // The build and the writers report their own failures, memory running out
  // among them; this catches what is left (a message that found no memory).
  try {
    return RunJob(job, st, airfoil, igesOptions, views, InfoText);
  } catch (const std::bad_alloc&) {
    return Fail(BatchStatus::WriteFailed, "\"" + job.FileName + "\": " +
                                              std::string(kMemoryRanOutText) + "; nothing written");
  } catch (const std::exception& e) {
    return Fail(BatchStatus::WriteFailed,
                "\"" + job.FileName + "\": " + e.what() + "; nothing written");
  }
}

BatchResult RunParamsFile(const std::string& FileName, EngineState& st, AirfoilOptions& airfoil,
                          const IgesExportOptions& igesOptions, ModelViews& views,
                          std::string& InfoText) {
  const ParamsJobRead read = ReadParamsJob(FileName);
  if (!read.Job) return read.Failure;
  return RunParamsJob(*read.Job, st, airfoil, igesOptions, views, InfoText);
}

BatchResult RunParamsFile(const std::string& FileName) {
  EngineState st;
  AirfoilOptions airfoil;
  NullModelViews views;
  std::string info;
  return RunParamsFile(FileName, st, airfoil, IgesExportOptions{}, views, info);
}

}  // namespace orvane
