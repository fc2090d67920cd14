// The window's questions and messages as Qt dialogs, all captioned "orvane".
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/core/window_prompts.h"

namespace orvane {

// Gives the core's WindowPrompts as modal Qt dialogs over one parent widget; each answer comes
// back in the core's own types.
class QtWindowPrompts final : public WindowPrompts {
 public:
  explicit QtWindowPrompts(QWidget* Parent) : parent_(Parent) {}

  SavePromptAnswer AskSaveChanges() override;
  std::optional<std::string> ChooseOpenFile() override;
  std::optional<SaveFileChoice> ChooseSaveFile(const std::string& ProposedName,
                                               bool WithAirfoilFilter) override;
  bool ConfirmOverwrite(const std::string& FileName) override;
  void ShowInformation(const std::string& Text) override;
  void ShowWarning(const std::string& Text) override;
  void ShowError(const std::string& Text) override;

 private:
  // If the parent widget is destroyed, the QPointer reads as null, and the dialogs then open
  // without a parent.
  QPointer<QWidget> parent_;
};

}  // namespace orvane
