// The File menu's commands and the other ways a design is replaced or left:
// New, Open, dropped files, Save, Save As and closing the window. No toolkit
// here: questions go through WindowPrompts, the design lives in Designer.
//
// Unsaved work is guarded by the save prompt. Yes saves first and goes on
// only when the model was really written: a cancelled Save As dialog, a
// failed write, or a Save As that wrote something else than the model file
// counts as Cancel, so no design is lost to a save that did not happen.
//
// Failures of readers and writers come back as a Status and are shown through
// WindowPrompts::ShowFailure; nothing here throws on its own.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/designer.h"
#include "app/core/window_prompts.h"
#include "export/iges_layout.h"
#include "geometry/model_views.h"

namespace orvane {

struct FileFilter {
  std::string_view Description;
  std::string_view Masks;  // ";"-separated, each "*.ext"
};

inline constexpr std::array<FileFilter, 2> kOpenFilters{{
    {"orvane file (*.orvn)", "*.orvn"},
    {"orvane params (*.orvnp)", "*.orvnp"},
}};

// Save As, by filter index 1..6; the sixth only in 2D mode.
inline constexpr std::array<FileFilter, 6> kSaveFilters{{
    {"Orvane format (*.orvn)", "*.orvn"},
    {"Orvane params (*.orvnp)", "*.orvnp"},
    {"IGES (*.igs; *.iges)", "*.igs;*.iges"},
    {"STEP (*.stp; *.step)", "*.stp;*.step"},
    {"STL (StereoLithography) (*.stl)", "*.stl"},
    {"UIUC Standard Format (*.dat)", "*.dat"},
}};

inline constexpr std::string_view kModelExtension = ".orvn";
inline constexpr std::string_view kParamsExtension = ".orvnp";

// The extension of a file name in lower case, with its dot ("" for none).
std::string LowerCaseExtension(const std::string& FileName);

class FileCommands {
 public:
  // views draws the 2D views of a parameter file's build (null: none); it
  // must outlive this object.
  FileCommands(Designer& Core, WindowPrompts& Prompts, ModelViews* Views = nullptr);

  void SetPrompts(WindowPrompts& Prompts) { prompts_ = &Prompts; }

  // Each returns whether the command went on (false: cancelled or failed).
  bool MayClose();
  bool NewModel();
  bool Open();
  // Open and drop: a model file replaces the design (after the save prompt),
  // a parameter file builds and writes its output; other files are ignored.
  bool OpenFile(const std::string& FileName);
  // Only the first dropped file is used.
  bool DropFiles(const std::vector<std::string>& FileNames);
  // Returns whether the chosen file was written. Save As writes the type
  // whose extension ends the typed name, when one of the offered types has
  // it; otherwise the chosen filter's type, adding its extension to a name
  // that has none.
  bool Save();
  bool SaveAs();

  // A parameter file opened or dropped: builds the model from its values and
  // writes the file its [Output] section names, as the batch run does but
  // with the current IGES options and with the 2D views drawn at the paint
  // box's size, and asks before replacing an existing file. The window then
  // shows the model built, or, when the build failed, no model
  // (Designer::ShowParamsFileBuild). The sliders and the undo history keep
  // their state.
  bool RunParamsFileInWindow(const std::string& FileName);

  // The IGES options used by Save As and by a parameter file's IGES output;
  // before an IGES Save As, AskIgesOptions (when set) shows them for editing
  // and returns false when the user cancels.
  IgesExportOptions Iges;
  std::function<bool(IgesExportOptions&)> AskIgesOptions;

 private:
  // The save prompt when there is unsaved work; true when the caller may go on.
  bool ConfirmDiscard();
  bool WriteSaveAsChoice(const std::string& FileName, int FilterIndex);
  // Shows a failed status; returns whether it was ok.
  bool Report(const Status& status);

  Designer& core_;
  WindowPrompts* prompts_;
  ModelViews* views_;
};

}  // namespace orvane
