// Writing a file so that its readers see either the old file or the complete
// new one, never a partial file.
//
// The bytes go to a temporary file beside the target (same folder, so the
// final rename stays on one file system). Commit flushes, fsyncs, renames the
// temporary file over the target and fsyncs the folder. Any failure removes
// the temporary file and keeps the old target as it was. A target that exists
// and is not a regular file (a folder, a FIFO, a device) is refused before
// anything is created, so that no writer ever opens it.
//
// A process ended by SIGINT, SIGTERM or SIGHUP while it writes leaves no
// temporary file behind once RemoveTemporaryFilesOnSignals has run: every
// temporary file is listed from its creation until its rename or removal,
// and the signal handler removes what is listed before the process ends.
//
// Not guaranteed: durability of the folder entry on file systems that ignore
// fsync on folders; protection against another process replacing the target
// between the check and the rename (the rename then replaces that entry, it
// never writes through it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class WriteErrorKind {
  None,
  NothingToExport,  // the model holds nothing this writer can write
  InvalidGeometry,  // non-finite coordinates, or counts that do not match the arrays
  NotRegularFile,   // the target exists and is not a regular file
  Io,               // creating, writing, syncing or renaming failed
};

// The outcome of a writer. message names the file and the reason.
struct WriteResult {
  WriteErrorKind kind = WriteErrorKind::None;
  std::string message;

  bool ok() const { return kind == WriteErrorKind::None; }
  static WriteResult Failure(WriteErrorKind kind, std::string message) {
    return WriteResult{kind, std::move(message)};
  }
};

// A writer's refusal: "cannot write "<FileName>": <Reason>".
WriteResult RefuseWrite(WriteErrorKind Kind, std::string_view FileName, std::string_view Reason);

class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();  // discards the temporary file unless Commit succeeded
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Checks the target and creates the temporary file.
  WriteResult Open();

  // Buffered. After the first failure further writes do nothing; Commit
  // reports that failure.
  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

  // Flushes, syncs and renames. On failure the temporary file is removed.
  WriteResult Commit();

  const std::string& target() const { return target_; }

 private:
  void Flush();
  void WriteDirect(const char* data, std::size_t size);
  void Fail(const char* what, int error);
  void Discard();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;  // the temporary file's entry in the list the signal handler reads
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  WriteResult error_;
  bool committed_ = false;
};

// Installs, for SIGINT, SIGTERM and SIGHUP, a handler that removes the
// temporary files of the writes under way and then ends the process by the
// same signal, as the default action would. A signal that is ignored, or
// that has a handler already, is left as it is. Meant for main, once.
void RemoveTemporaryFilesOnSignals();

// Writes bytes to target through an AtomicFile.
WriteResult WriteFileAtomically(const std::string& target, std::string_view bytes);

// The message text of a failed file operation: cannot <what> "<file>": <reason>.
std::string FileErrorMessage(std::string_view what, std::string_view file, int error);

}  // namespace orvane
