// Temporary file, fsync and rename; see atomic_file.h for the guarantees.
#include "export/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// --- Temporary files and the terminating signals ------------------------------
//
// The list is process-wide because a signal handler can reach nothing else.
// A slot is Free, Claimed (a temporary file is being created under a name
// not yet final) or Listed. The handler uses only lock-free atomics, unlink
// and raise, which are safe in a signal handler.
//
// Races: the writing thread blocks the three signals while its slot is
// Claimed, so the handler never waits on its own thread; on another thread it
// waits for the slot to become Listed or Free. The handler sets Ending before
// it reads the slots, and a writer reads Ending after claiming its slot, so a
// temporary file is either listed before the handler reads its slot or never
// created. A file is unlisted only after its rename or removal; a handler
// that still sees it then unlinks a name that is gone, which does no harm.

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kTempSlots = 32;
constexpr long kMaxClaimWait = 1L << 28;  // polls, a fraction of a second

enum TempSlotState : int { kSlotFree, kSlotClaimed, kSlotListed };

struct TempSlot {
  std::atomic<int> State{kSlotFree};
  char Path[PATH_MAX];
};

TempSlot g_tempSlots[kTempSlots];
std::atomic<bool> g_ending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Blocks the terminating signals in the calling thread for its lifetime.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~CleanupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
  CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// A Free slot turned Claimed, or -1 when all are taken (the file then goes
// unlisted).
int ClaimTempSlot() {
  for (int i = 0; i < kTempSlots; ++i) {
    int expected = kSlotFree;
    if (g_tempSlots[i].State.compare_exchange_strong(expected, kSlotClaimed)) return i;
  }
  return -1;
}

void ReleaseTempSlot(int& slot) {
  if (slot < 0) return;
  g_tempSlots[slot].State.store(kSlotFree);
  slot = -1;
}

extern "C" void RemoveTemporaryFilesAndEnd(int sig) {
  g_ending.store(true);
  for (TempSlot& slot : g_tempSlots) {
    int state = slot.State.load();
    for (long waited = 0; state == kSlotClaimed && waited < kMaxClaimWait; ++waited) {
      state = slot.State.load();
    }
    if (state == kSlotListed) ::unlink(slot.Path);
  }
  // The handler was installed with SA_RESETHAND and SA_NODEFER: the default
  // action is back, and the signal raised again ends the process at once.
  ::raise(sig);
}

}  // namespace

WriteResult RefuseWrite(WriteErrorKind Kind, std::string_view FileName, std::string_view Reason) {
  std::string message = "cannot write \"";
  message += FileName;
  message += "\": ";
  message += Reason;
  return WriteResult::Failure(Kind, std::move(message));
}

void RemoveTemporaryFilesOnSignals() {
  for (int sig : kCleanupSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(sig, &action, nullptr);
  }
}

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
    error_ = RefuseWrite(WriteErrorKind::NotRegularFile, target_, "not a regular file");
    return error_;
  }

  // A hidden name beside the target; the base name is shortened so that the
  // temporary name stays within the usual 255-byte limit.
  std::string base = BaseNameOf(target_);
  if (base.size() > 200) base.resize(200);
  temp_ = FolderOf(target_) + "." + base + ".tmp-XXXXXX";
  int error = EINTR;  // the process is ending: no new temporary file
  {
    const CleanupSignalsBlocked blocked;
    slot_ = ClaimTempSlot();
    if (!g_ending.load()) {
      fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
      error = errno;
    }
    if (slot_ >= 0 && fd_ >= 0 && temp_.size() < sizeof g_tempSlots[slot_].Path) {
      std::memcpy(g_tempSlots[slot_].Path, temp_.c_str(), temp_.size() + 1);
      g_tempSlots[slot_].State.store(kSlotListed);
    } else {
      ReleaseTempSlot(slot_);
    }
  }
  if (fd_ < 0) {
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
    if (error_.ok()) error_ = RefuseWrite(WriteErrorKind::Io, target_, "not open");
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
  ReleaseTempSlot(slot_);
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
  ReleaseTempSlot(slot_);
}

WriteResult WriteFileAtomically(const std::string& target, std::string_view bytes) {
  AtomicFile file(target);
  if (WriteResult opened = file.Open(); !opened.ok()) return opened;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace orvane
