// Temporary file, fsync and rename; see atomic_file.h for the guarantees.
#include "export/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace orvane {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Folder part of a path, with its trailing "/" ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string FileErrorMessage(std::string_view what, std::string_view file, int error) {
  std::string message = "cannot ";
  message += what;
  message += " \"";
  message += file;
  message += "\": ";
  message += std::strerror(error);
  return message;
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() { Discard(); }

WriteResult AtomicFile::Open() {
  if (target_.empty()) {
    error_ = WriteResult::Failure(WriteErrorKind::Io, "cannot write a file without a name");
    return error_;
  }
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error_ = WriteResult::Failure(WriteErrorKind::NotRegularFile,
                                  "cannot write \"" + target_ + "\": not a regular file");
    return error_;
  }

  // A hidden name beside the target; the base name is shortened so that the
  // temporary name stays within the usual 255-byte limit.
  std::string base = BaseNameOf(target_);
  if (base.size() > 200) base.resize(200);
  temp_ = FolderOf(target_) + "." + base + ".tmp-XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();
    error_ = WriteResult::Failure(WriteErrorKind::Io, FileErrorMessage("create", target_, error));
    return error_;
  }
  // mkostemp creates the file for the owner only; give it the permissions an
  // ordinary create would, or those of the file it replaces.
  const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) {
    Fail("create", errno);
    return error_;
  }
  buffer_.resize(kBufferSize);
  return {};
}

void AtomicFile::Fail(const char* what, int error) {
  if (error_.ok())
    error_ = WriteResult::Failure(WriteErrorKind::Io, FileErrorMessage(what, target_, error));
}

void AtomicFile::WriteDirect(const char* data, std::size_t size) {
  while (size > 0 && error_.ok()) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
      return;
    }
    if (n == 0) {
      Fail("write", EIO);
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void AtomicFile::Flush() {
  if (used_ > 0) WriteDirect(buffer_.data(), used_);
  used_ = 0;
}

void AtomicFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || !error_.ok()) return;
  const char* bytes = static_cast<const char*>(data);
  if (used_ + size <= buffer_.size()) {
    std::memcpy(buffer_.data() + used_, bytes, size);
    used_ += size;
    return;
  }
  Flush();
  // Large blocks go straight to the file instead of through the buffer.
  if (size >= buffer_.size() / 2) {
    WriteDirect(bytes, size);
  } else {
    std::memcpy(buffer_.data(), bytes, size);
    used_ = size;
  }
}

WriteResult AtomicFile::Commit() {
  if (fd_ < 0) {
    if (error_.ok())
      error_ =
          WriteResult::Failure(WriteErrorKind::Io, "cannot write \"" + target_ + "\": not open");
    return error_;
  }
  Flush();
  if (error_.ok() && ::fsync(fd_) != 0) Fail("write", errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail("write", errno);
  if (!error_.ok()) {
    Discard();
    return error_;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("replace", errno);
    Discard();
    return error_;
  }
  temp_.clear();
  committed_ = true;
  // Make the new folder entry durable; a folder that cannot be synced does
  // not undo a write that has already replaced the file.
  const std::string folder = FolderOf(target_);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

void AtomicFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

WriteResult WriteFileAtomically(const std::string& target, std::string_view bytes) {
  AtomicFile file(target);
  if (WriteResult opened = file.Open(); !opened.ok()) return opened;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace orvane
