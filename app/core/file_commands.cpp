// The File menu's commands; see file_commands.h.
#include "app/core/file_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/batch_run.h"
#include "app/core/message_text.h"
#include "app/core/params_file.h"
#include "export/dat_writer.h"
#include "export/iges_curves.h"
#include "export/iges_surfaces.h"
#include "export/step_curves.h"
#include "export/step_surfaces.h"
#include "export/stl_writer.h"

namespace orvane {

namespace {

// The first extension of a filter's masks: "*.igs;*.iges" gives ".igs".
std::string FirstExtension(const FileFilter& filter) {
  std::string_view mask = filter.Masks.substr(0, filter.Masks.find(';'));
  if (mask.starts_with("*")) mask.remove_prefix(1);
  return std::string(mask);
}

// The filter among the first Offered whose masks name this file's extension
// (any letter case); 0 for none.
int FilterOfExtension(const std::string& FileName, int Offered) {
  const std::string ext = LowerCaseExtension(FileName);
  if (ext.empty()) return 0;
  for (int i = 0; i < Offered; ++i) {
    std::string_view masks = kSaveFilters[static_cast<std::size_t>(i)].Masks;
    while (!masks.empty()) {
      const std::size_t end = std::min(masks.find(';'), masks.size());
      if (masks.substr(0, end) == "*" + ext) return i + 1;
      masks.remove_prefix(std::min(end + 1, masks.size()));
    }
  }
  return 0;
}

std::string WithoutExtension(const std::string& FileName) {
  if (FileName.empty()) return FileName;
  return std::filesystem::path(FileName).replace_extension().string();
}

bool FileExists(const std::string& FileName) {
  std::error_code error;
  return std::filesystem::exists(FileName, error);
}

}  // namespace

std::string LowerCaseExtension(const std::string& FileName) {
  std::string ext = std::filesystem::path(FileName).extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

FileCommands::FileCommands(Designer& Core, WindowPrompts& Prompts, ModelViews* Views)
    : core_(Core), prompts_(&Prompts), views_(Views) {}

bool FileCommands::Report(const Status& status) {
  prompts_->ShowFailure(status);
  return status.ok();
}

bool FileCommands::ConfirmDiscard() {
  if (core_.Params.Saved) return true;
  switch (prompts_->AskSaveChanges()) {
    case SavePromptAnswer::Cancel:
      return false;
    case SavePromptAnswer::No:
      return true;
    case SavePromptAnswer::Yes:
      // Only a model actually written lets the caller go on.
      return Save() && core_.Params.Saved;
  }
  return false;
}

bool FileCommands::MayClose() { return ConfirmDiscard(); }

bool FileCommands::NewModel() {
  if (!ConfirmDiscard()) return false;
  core_.NewModel();
  return true;
}

bool FileCommands::Open() {
  const std::optional<std::string> chosen = prompts_->ChooseOpenFile();
  if (!chosen) return false;
  return OpenFile(*chosen);
}

bool FileCommands::OpenFile(const std::string& FileName) {
  const std::string ext = LowerCaseExtension(FileName);
  if (ext == kParamsExtension) return RunParamsFileInWindow(FileName);
  if (ext != kModelExtension) return false;
  if (!ConfirmDiscard()) return false;
  return Report(core_.OpenModel(FileName));
}

bool FileCommands::DropFiles(const std::vector<std::string>& FileNames) {
  if (FileNames.empty()) return false;
  return OpenFile(FileNames.front());
}

bool FileCommands::Save() {
  if (!core_.HasFileName()) return SaveAs();
  return Report(core_.SaveModel());
}

bool FileCommands::SaveAs() {
  const bool withAirfoil = !core_.SurfaceMode();
  const std::optional<SaveFileChoice> choice =
      prompts_->ChooseSaveFile(WithoutExtension(core_.CurrentFileName), withAirfoil);
  if (!choice || choice->FileName.empty()) return false;
  const int filters = withAirfoil ? 6 : 5;
  if (choice->FilterIndex < 1 || choice->FilterIndex > filters) return false;

  // A typed extension of an offered type says what to write; otherwise the
  // chosen filter does, and names a file that has no extension.
  std::string name = choice->FileName;
  int filter = FilterOfExtension(name, filters);
  if (filter == 0) {
    filter = choice->FilterIndex;
    if (std::filesystem::path(name).extension().empty()) {
      name += FirstExtension(kSaveFilters[static_cast<std::size_t>(filter - 1)]);
    }
  }
  // What is written is the model of the last change, also when its build
  // still waits behind merged slider moves.
  core_.FinishPendingBuild();
  if (!WriteSaveAsChoice(name, filter)) return false;
  // The caption names the file only once something was written to it; the
  // model's own Save As has named it already.
  if (filter != 1) core_.SetCaptionForFile(name);
  return true;
}

bool FileCommands::WriteSaveAsChoice(const std::string& FileName, int FilterIndex) {
  const bool surface = core_.SurfaceMode();
  const EngineState& st = core_.Engine;
  // A writer that runs out of memory reports it like any failed write.
  auto write = [this, &FileName](auto&& writer) { return Report(WriteGuarded(FileName, writer)); };
  switch (FilterIndex) {
    case 1:
      return write([&] { return core_.SaveModelAs(FileName); });
    case 2:
      return write(
          [&] { return WriteParamsFile(FileName, core_.Params, st, DefaultDesktopFolder()); });
    case 3: {
      ApplyAirfoilOptions(core_.Airfoil, Iges);
      if (AskIgesOptions && !AskIgesOptions(Iges)) return false;
      return write([&] {
        return surface ? SaveIgesSurfaces(st, FileName, Iges) : SaveIgesCurves(st, FileName, Iges);
      });
    }
    case 4:
      return write([&] {
        return surface ? SaveStepSurfaces(st, FileName)
                       : SaveStepCurves(st, StepCurveOptionsFor(core_.Airfoil), FileName);
      });
    case 5:
      if (!surface) {
        prompts_->ShowInformation(std::string(kActivate3DText));
        return false;
      }
      return write([&] { return SaveStl(st, FileName, AxisOrder::Keep); });
    case 6:
      return write([&] { return SaveAirfoilDat(st, FileName); });
    default:
      return false;
  }
}

bool FileCommands::RunParamsFileInWindow(const std::string& FileName) {
  // A build of the window's design that still waits would otherwise replace
  // the file's model once it runs.
  core_.FinishPendingBuild();
  // The file is read once. Its output file is found before the run, so that
  // the user can keep an existing one.
  StatusOr<ParamsJob> read = ReadParamsJob(FileName);
  if (read.ok()) {
    read->View = {core_.ViewWidth, core_.ViewHeight};
    const ParamsFileValues& values = read->Values;
    const StatusOr<ResolvedOutput> output = ResolveOutputPath(values.file, FileName, values.format);
    if (output.ok() && FileExists(output->path) && !prompts_->ConfirmOverwrite(output->path)) {
      return false;
    }
  }

  NullModelViews noViews;
  ModelViews& views = views_ != nullptr ? *views_ : static_cast<ModelViews&>(noViews);
  BatchResult result;
  if (read.ok()) {
    result = RunParamsJob(*read, core_.Engine, core_.Airfoil, Iges, views, core_.InfoText);
    // A run that memory or another exception stopped without the build's
    // status shows as a failed build: which model the engine holds is not
    // known then.
    core_.ShowParamsFileBuild(result.Build.value_or(result.status));
  } else {
    result.status = read.status();
  }

  // One message per line: a message's own line breaks are shown escaped.
  std::string notes;
  for (const std::string& note : result.notes) {
    if (!notes.empty()) notes += '\n';
    notes += EscapeControlCharacters(note);
  }
  if (!result.status.ok()) {
    const std::string message = EscapeControlCharacters(result.status.message());
    prompts_->ShowFailure({result.status.code(), notes.empty() ? message : notes + "\n" + message});
    return false;
  }
  if (!notes.empty()) prompts_->ShowInformation(notes);
  return true;
}

}  // namespace orvane
