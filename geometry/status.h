// The one shape of "it worked, or here is why not" for the engine, the
// writers and the designer's core: a Status holds a code and a message, and
// StatusOr<T> holds a value or the Status of its failure.
//
// Both are [[nodiscard]]: a call whose status is dropped does not build
// (the build turns that warning into an error). A caller that may ignore a
// status says so with a cast to void and a comment.
//
// The message is the whole text a user reads: it names the file or the value
// and the reason. Nothing below the edges turns it into words again; the
// batch run prints it as one line and maps the code to its exit status, and
// the window shows it in a message box. Exceptions stay for what cannot be a
// value: an allocation that fails, and the standard library's own.
//
// A catch handler that turns an exception into a Status lets nothing out:
// memory may still be short while it runs. It builds its message through
// GuardedStatus, which falls back to MemoryRanOut(), a Status that allocates
// nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

// What went wrong, across the layers. The batch run's exit status follows
// the code alone (batch_run.h).
enum class StatusCode {
  Ok,
  // Reading: a file or a typed text that cannot be used.
  NotFound,      // the file does not exist
  Unreadable,    // the file cannot be opened or read, or is not a file of its kind
  Empty,         // the file holds no byte
  Truncated,     // the file ends inside a record or an entry
  InvalidValue,  // a text that does not read as its value, or a value out of its range
  // Building the model.
  CountOutOfRange,    // a subdivision count outside its limits: nothing was built
  NonFiniteGeometry,  // built, but some coordinate is not finite
  // Writing a file.
  NothingToWrite,   // the model (or the format asked for) gives this writer nothing to write
  InvalidGeometry,  // non-finite coordinates, or counts that do not match the arrays
  RefusedPath,      // an output path that names no file, or does not fit its format
  NotRegularFile,   // the target exists and is not a regular file
  Io,               // creating, writing, syncing or renaming failed
  // Handing the model to another program.
  NotRunning,  // the program does not run
  NotReady,    // the program never reported ready
  // Anywhere.
  OutOfMemory,  // an allocation failed; the message is kMemoryRanOutText or names it
  Failed,       // another exception stopped the work; the message is its text
};

// The words for an allocation that failed, in the engine and at the edges.
// Short enough for a std::string's own buffer (15 characters in libstdc++,
// more elsewhere): making a string of them allocates nothing.
inline constexpr std::string_view kMemoryRanOutText = "memory ran out";
static_assert(kMemoryRanOutText.size() <= 15);

class [[nodiscard]] Status {
 public:
  // Ok, without a message.
  Status() = default;
  Status(StatusCode Code, std::string Message) : code_(Code), message_(std::move(Message)) {}

  bool ok() const { return code_ == StatusCode::Ok; }
  StatusCode code() const { return code_; }
  // Empty when ok.
  const std::string& message() const { return message_; }

 private:
  StatusCode code_ = StatusCode::Ok;
  std::string message_;
};

// An allocation that failed, as a Status made without allocating (the text
// fits the string's own buffer), for a handler that has no memory left.
inline Status MemoryRanOut() noexcept {
  return {StatusCode::OutOfMemory, std::string(kMemoryRanOutText)};
}

// For a catch handler: the Status that Make returns, or MemoryRanOut() when
// making it throws (its message found no memory). Nothing leaves it.
template <typename Make>
Status GuardedStatus(Make&& make) noexcept {
  try {
    return make();
  } catch (...) {
    return MemoryRanOut();
  }
}

// The engine's refusal of a design whose coordinates are not all finite:
// the build, a mesh and a cap refuse it in the same words.
inline Status NonFiniteCoordinates() {
  return {StatusCode::NonFiniteGeometry, "the design produces coordinates that are not finite"};
}

// The message of a StatusOr made from an ok Status.
inline constexpr std::string_view kNoValueText = "internal error: a result without a value";

// A value, or the failed Status that stands in its place. Made from a value
// it is ok; made from a Status it has failed: an ok Status, which has no
// value to stand for, becomes Failed, so that ok() always means a value.
template <typename T>
class [[nodiscard]] StatusOr {
 public:
  StatusOr(T Value) : value_(std::move(Value)) {}
  StatusOr(Status Failure)
      : status_(Failure.ok() ? Status(StatusCode::Failed, std::string(kNoValueText))
                             : std::move(Failure)) {}

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }

  // The value of an ok result; a failed one has none, and asking for it
  // throws std::bad_optional_access.
  const T& value() const& { return value_.value(); }
  T& value() & { return value_.value(); }
  T&& value() && { return std::move(value_.value()); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace orvane
