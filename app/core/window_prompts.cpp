// The window's one handler for the exceptions of its commands; see
// window_prompts.h.
//
// The handler runs while memory may still be short, so none of it may
// allocate where a failure would escape: the catch block only turns the
// exception into a Status through GuardedStatus, whose fall-back
// (MemoryRanOut) fits a string's own buffer, and the showing, which needs
// memory for its message and its box, comes after the catch block, when the
// exception's own memory is free again, and drops what it cannot show.
#include "app/core/window_prompts.h"

#include <exception>
#include <new>

namespace orvane {

Status CaughtCommandFailure() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return GuardedStatus(
        [] { return Status(StatusCode::OutOfMemory, std::string(kCommandOutOfMemoryText)); });
  } catch (const std::exception& e) {
    return GuardedStatus([&e] { return Status(StatusCode::Failed, e.what()); });
  } catch (...) {
    return GuardedStatus(
        [] { return Status(StatusCode::Failed, std::string(kCommandUnknownFailureText)); });
  }
}

void ShowFailureQuietly(WindowPrompts& Prompts, const Status& Failure) noexcept {
  try {
    Prompts.ShowFailure(Failure);
  } catch (...) {
    // Nothing is left to tell the user with.
  }
}

bool RunReported(WindowPrompts& Prompts, CommandRef Command) noexcept {
  Status failure;
  try {
    Command();
    return true;
  } catch (...) {
    failure = CaughtCommandFailure();
  }
  ShowFailureQuietly(Prompts, failure);
  return false;
}

}  // namespace orvane
