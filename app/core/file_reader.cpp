// Whole-file reading; see file_reader.h.
#include "app/core/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane {

namespace {

// An open descriptor, closed when the object goes.
class OpenFile {
 public:
  explicit OpenFile(int Fd) noexcept : fd_(Fd) {}
  // A negative descriptor from a failed open is held too, but never closed.
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copies are deleted so that exactly one object closes the descriptor.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Status ReadWholeFile(const std::string& FileName, std::string_view Kind, std::size_t MaxBytes,
                     std::string& bytes) {
  bytes.clear();
  // Every failure clears bytes again, so a partial read is never handed back with an error.
  const auto failure = [&](StatusCode code, std::string_view reason) {
    bytes.clear();
    std::string message = "cannot read ";
    message += Kind;
    message += " \"";
    message += FileName;
    message += "\": ";
    message += reason;
    return Status(code, std::move(message));
  };
  const OpenFile file(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.fd() < 0) {
    const int error = errno;
    // Only ENOENT counts as NotFound; every other open error is Unreadable.
    return failure(error == ENOENT ? StatusCode::NotFound : StatusCode::Unreadable,
                   std::strerror(error));
  }
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) {
    const int error = errno;
    return failure(StatusCode::Unreadable, std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) return failure(StatusCode::Unreadable, "not a regular file");
  const std::string tooLarge = "larger than a " + std::string(Kind) + " can be";
  // A file already too large is refused before any byte is read.
  if (static_cast<std::size_t>(info.st_size) > MaxBytes) {
    return failure(StatusCode::Unreadable, tooLarge);
  }
  // The file may grow while it is read: the limit holds for what is read.
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
    if (n < 0) {
      const int error = errno;
      // An interrupted read is retried; it is not a failure.
      if (error == EINTR) continue;
      return failure(StatusCode::Unreadable, std::strerror(error));
    }
    // A read of zero bytes is end of file: success, with bytes complete.
    if (n == 0) return {};
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked after each chunk: with MaxBytes 100000, two full reads give 131072 bytes and the
    // file is refused.
    if (bytes.size() > MaxBytes) return failure(StatusCode::Unreadable, tooLarge);
  }
}

}  // namespace orvane
