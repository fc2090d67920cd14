// The questions and messages that the window's commands put to the user, behind
// an interface: the window answers them with dialogs (QtWindowPrompts), the
// tests with a table of answers.
//
// Also the window's one handler (RunReported): every user command runs
// inside it, and an exception that leaves a command becomes a failed Status
// shown through the prompts. Nothing leaves the handler, so nothing leaves
// the toolkit's slot that runs the command, also when memory is still short
// while the failure is reported.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

// What the window says when an exception stopped a command.
inline constexpr std::string_view kCommandOutOfMemoryText = "The command failed: memory ran out.";
inline constexpr std::string_view kCommandUnknownFailureText =
    "The command failed for an unknown reason.";

class CommandRef;

// What a CommandRef borrows: something to call, other than a CommandRef.
template <typename Command>
concept BorrowedCommand =
    !std::is_same_v<std::remove_cvref_t<Command>, CommandRef> && std::is_invocable_v<Command&>;

// A command borrowed from the caller for the length of one call. Unlike a
// std::function it never copies the command, so that handing one to the
// handler needs no memory and cannot throw.
class CommandRef {
 public:
  // Implicit, as a std::function's constructor: a lambda passes as it stands.
  template <BorrowedCommand Command>
  CommandRef(Command&& command) noexcept
      : command_(const_cast<void*>(static_cast<const void*>(std::addressof(command)))),
        call_([](void* c) { (*static_cast<std::remove_reference_t<Command>*>(c))(); }) {}

  void operator()() const { call_(command_); }

 private:
  void* command_;
  void (*call_)(void*);
};

// The failed Status of the exception being handled; call it only inside a
// catch handler. Memory that ran out reads kCommandOutOfMemoryText, another
// standard exception its own text, anything else kCommandUnknownFailureText.
// It needs no memory of its own: a text that finds none becomes
// MemoryRanOut().
Status CaughtCommandFailure() noexcept;

// Shows a failed Failure through Prompts; nothing leaves it. A message that
// cannot be shown (no memory for it, or its box) is dropped: the window
// stays usable, and the next command reports again.
void ShowFailureQuietly(WindowPrompts& Prompts, const Status& Failure) noexcept;

// The window's one handler: runs Command. When an exception leaves it, the
// exception becomes CaughtCommandFailure() and, once it is gone (its memory
// freed), is shown by ShowFailureQuietly. Returns whether Command ran to its
// end.
bool RunReported(WindowPrompts& Prompts, CommandRef Command) noexcept;

}  // namespace orvane
