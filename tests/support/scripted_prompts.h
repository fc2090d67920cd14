// A WindowPrompts that answers from fields set by the test and records what
// it was asked, so the file commands run without real dialogs.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/window_prompts.h"

namespace orvane::testing {

// Stands in for the window's dialogs: each prompt returns the answer a test put in the first group
// of fields, and the later fields count or store what was asked. Nothing is reset between calls,
// so counts add up over a test, and ProposedName and OfferedAirfoilFilter hold only the last save
// dialog's values.
struct ScriptedPrompts : WindowPrompts {
  // With no answer set, a save question cancels.
  SavePromptAnswer Answer = SavePromptAnswer::Cancel;
  std::optional<std::string> OpenChoice;
  std::optional<SaveFileChoice> SaveChoice;
  bool Overwrite = false;
  bool ThrowOnOpen = false;

  int SaveQuestions = 0;
  int SaveDialogs = 0;
  int OverwriteQuestions = 0;
  std::string ProposedName;
  bool OfferedAirfoilFilter = false;
  std::vector<std::string> Errors;
  std::vector<std::string> Informations;
  std::vector<std::string> Warnings;

  SavePromptAnswer AskSaveChanges() override {
    ++SaveQuestions;
    return Answer;
  }
  std::optional<std::string> ChooseOpenFile() override {
    // ThrowOnOpen wins over OpenChoice, so a test can make the Open command fail even with a file
    // chosen.
    if (ThrowOnOpen) throw std::runtime_error("the file list could not be read");
    return OpenChoice;
  }
  std::optional<SaveFileChoice> ChooseSaveFile(const std::string& Proposed,
                                               bool WithAirfoilFilter) override {
    ++SaveDialogs;
    ProposedName = Proposed;
    OfferedAirfoilFilter = WithAirfoilFilter;
    return SaveChoice;
  }
  bool ConfirmOverwrite(const std::string&) override {
    ++OverwriteQuestions;
    // Overwrite left false declines every overwrite question.
    return Overwrite;
  }
  void ShowInformation(const std::string& Text) override { Informations.push_back(Text); }
  void ShowWarning(const std::string& Text) override { Warnings.push_back(Text); }
  void ShowError(const std::string& Text) override { Errors.push_back(Text); }
};

}  // namespace orvane::testing
