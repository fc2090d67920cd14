// The questions and messages that the window's commands put to the user, behind
// an interface: the window answers them with dialogs (QtWindowPrompts), the
// tests with a table of answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geometry/status.h"

namespace orvane {

inline constexpr std::string_view kSaveChangesText = "Do you want to save changes?";
inline constexpr std::string_view kActivate3DText = "Please activate first 3D mode.";

enum class SavePromptAnswer { Yes, No, Cancel };

// A file chosen in the Save As dialog, with the 1-based index of the filter
// it was chosen under.
struct SaveFileChoice {
  std::string FileName;
  int FilterIndex = 1;
};

class WindowPrompts {
 public:
  virtual ~WindowPrompts() = default;

  // The save prompt: kSaveChangesText with Yes, No and Cancel, Yes the default.
  virtual SavePromptAnswer AskSaveChanges() = 0;
  // The Open dialog; nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenFile() = 0;
  // The Save As dialog with the model filter first and, when
  // WithAirfoilFilter, the airfoil file filter last; the dialog itself asks
  // before an existing file is overwritten. Nothing when cancelled.
  virtual std::optional<SaveFileChoice> ChooseSaveFile(const std::string& ProposedName,
                                                       bool WithAirfoilFilter) = 0;
  // Whether an existing file may be replaced (the output of a parameter file).
  virtual bool ConfirmOverwrite(const std::string& FileName) = 0;
  virtual void ShowInformation(const std::string& Text) = 0;
  virtual void ShowWarning(const std::string& Text) = 0;
  virtual void ShowError(const std::string& Text) = 0;

  // Where the window puts a failed status into words: its message, shown as
  // an error. A status that is ok shows nothing.
  void ShowFailure(const Status& status) {
    if (!status.ok()) ShowError(status.message());
  }
};

}  // namespace orvane
