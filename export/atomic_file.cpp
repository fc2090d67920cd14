// An unnamed temporary file (or a named one), fsync, link and rename; see
// atomic_file.h for the guarantees.
#include "export/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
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

// The kernel's own limit on the links one path name may pass through.
constexpr int kMaxLinks = 40;

// The file that Path names once the chain of symbolic links it starts is
// followed, as an open would follow it: a link's relative text is read from
// the link's own folder, and the chain ends at the first name that is no
// link or does not exist (a dangling link names the file to create). Links
// among the folders of a name are left to the system, which resolves them in
// every call. Returns 0, or the error: ELOOP for a chain longer than the
// kernel's limit (a loop), or that of lstat or readlink.
int ResolveLinks(const std::string& Path, std::string& Resolved) {
  Resolved = Path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(Resolved.c_str(), &info) != 0) {
      // A name that is missing is the file to create; any other failure is
      // left to the calls that follow, which meet it again and report it.
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) return 0;
    if (hops == kMaxLinks) return ELOOP;
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlink(Resolved.c_str(), text.data(), text.size());
    if (n <= 0) return n < 0 ? errno : ENOENT;
    if (static_cast<std::size_t>(n) == text.size()) return ENAMETOOLONG;
    text.resize(static_cast<std::size_t>(n));
    // Not simplified: a ".." after a folder that is itself a link leads
    // where the system says, which no rewriting of the text can know.
    Resolved = text.front() == '/' ? std::move(text) : FolderOf(Resolved) + text;
  }
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The magic link of a descriptor, through which an unnamed file is linked.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Six letters or digits, for a fresh temporary name.
std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet: a counter and the clock, and a name that is taken is
    // tried again with the next.
    static std::atomic<uint64_t> counter{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t mix = (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL) ^
                         static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(::getpid());
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

// --- Temporary names and the terminating signals ------------------------------
//
// An unnamed file needs none of this until Commit links it; the list holds
// the named files of the fallback and, for the two system calls between link
// and rename, the name an unnamed file is linked under.
//
// The list is process-wide because a signal handler can reach nothing else.
// A slot is Free, Claimed (a name is being created, not yet final) or
// Listed. The handler uses only lock-free atomics, unlink and raise, which
// are safe in a signal handler.
//
// Races: the writing thread blocks the cleanup signals while its slot is
// Claimed, so the handler never waits on its own thread; on another thread it
// waits for the slot to become Listed or Free. The handler sets Ending before
// it reads the slots, and a writer reads Ending after claiming its slot, so a
// name is either listed before the handler reads its slot or never created.
// A name is unlisted only after its rename or removal; a handler that still
// sees it then unlinks a name that is gone, which does no harm.

constexpr int kCleanupSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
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

// Lists Name in the claimed Slot once it has been created; a name that was
// not created, or does not fit the slot, gives the slot back.
void ListTempName(int& Slot, bool Created, const std::string& Name) {
  if (Slot >= 0 && Created && Name.size() < sizeof g_tempSlots[Slot].Path) {
    std::memcpy(g_tempSlots[Slot].Path, Name.c_str(), Name.size() + 1);
    g_tempSlots[Slot].State.store(kSlotListed);
  } else {
    ReleaseTempSlot(Slot);
  }
}

// A hidden name beside Target, up to its random part; the base name is
// shortened so that the temporary name stays within the usual 255-byte limit.
std::string TempNamePrefix(const std::string& Target) {
  std::string base = BaseNameOf(Target);
  if (base.size() > 200) base.resize(200);
  return FolderOf(Target) + "." + base + ".tmp-";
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

Status RefuseWrite(StatusCode Code, std::string_view FileName, std::string_view Reason) {
  std::string message = "cannot write \"";
  message += FileName;
  message += "\": ";
  message += Reason;
  return {Code, std::move(message)};
}

void IgnoreFileSizeLimitSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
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

AtomicFile::AtomicFile(std::string target, Temporary kind)
    : target_(std::move(target)), kind_(kind) {}

AtomicFile::~AtomicFile() { Discard(); }

Status AtomicFile::Open() {
  if (target_.empty()) {
    error_ = {StatusCode::Io, "cannot write a file without a name"};
    return error_;
  }
  // Through a symbolic link the file it names is replaced, and the link
  // stays as it was; everything below works on that file and its folder.
  if (const int error = ResolveLinks(target_, final_); error != 0) {
    Fail("write", error);
    return error_;
  }
  struct stat existing {};
  const bool exists = ::stat(final_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error_ = RefuseWrite(StatusCode::NotRegularFile, target_, "not a regular file");
    return error_;
  }

  const std::string folder = FolderOf(final_);
  const bool opened =
      (kind_ == Temporary::Unnamed && OpenUnnamed(folder.empty() ? "." : folder)) || OpenNamed();
  if (!opened) return error_;
  // The temporary file is created for the owner only; give it the
  // permissions an ordinary create would, or those of the file it replaces
  // without the setuid, setgid and sticky bits: a file this program wrote
  // is no program to run with another's rights.
  const mode_t mode = exists ? (existing.st_mode & 0777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) {
    Fail("create", errno);
    return error_;
  }
  buffer_.resize(kBufferSize);
  return {};
}

bool AtomicFile::OpenUnnamed(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system (or kernel) without unnamed files: the named fallback.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    Fail("create", errno);
    return false;
  }
  // Commit links the file through its descriptor's magic link; without
  // /proc (an odd sandbox) it could not, and the named fallback takes over.
  struct stat file {};
  struct stat linked {};
  if (::fstat(fd_, &file) != 0 || ::stat(DescriptorPath(fd_).c_str(), &linked) != 0 ||
      file.st_dev != linked.st_dev || file.st_ino != linked.st_ino) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  unnamed_ = true;
  return true;
}

bool AtomicFile::OpenNamed() {
  if (!error_.ok()) return false;
  temp_ = TempNamePrefix(final_) + "XXXXXX";
  int error = EINTR;  // the process is ending: no new temporary file
  {
    const CleanupSignalsBlocked blocked;
    slot_ = ClaimTempSlot();
    if (!g_ending.load()) {
      fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
      error = errno;
    }
    ListTempName(slot_, fd_ >= 0, temp_);
  }
  if (fd_ < 0) {
    temp_.clear();
    Fail("create", error);
    return false;
  }
  return true;
}

void AtomicFile::Fail(const char* what, int error) {
  if (error_.ok()) error_ = {StatusCode::Io, FileErrorMessage(what, target_, error)};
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

bool AtomicFile::LinkUnnamed() {
  // A fresh hidden name beside the file the target names, listed for the
  // signal handler until the rename; a name that is taken is tried again
  // with another.
  const std::string prefix = TempNamePrefix(final_);
  const std::string source = DescriptorPath(fd_);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = prefix + RandomSuffix();
    const CleanupSignalsBlocked blocked;
    slot_ = ClaimTempSlot();
    error = EINTR;  // the process is ending: no new name
    if (!g_ending.load()) {
      error = ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                  ? 0
                  : errno;
    }
    ListTempName(slot_, error == 0, name);
    if (error == 0) temp_ = std::move(name);
  }
  if (error != 0) Fail("replace", error);
  return error == 0;
}

Status AtomicFile::Commit() {
  if (fd_ < 0) {
    if (error_.ok()) error_ = RefuseWrite(StatusCode::Io, target_, "not open");
    return error_;
  }
  // Nothing after the rename may fail on memory: the folder's name is taken
  // now.
  const std::string folder = FolderOf(final_);
  Flush();
  if (error_.ok() && ::fsync(fd_) != 0) Fail("write", errno);
  // An unnamed file gets its name while its descriptor is still open.
  if (error_.ok() && unnamed_) LinkUnnamed();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail("write", errno);
  if (!error_.ok()) {
    Discard();
    return error_;
  }
  if (::rename(temp_.c_str(), final_.c_str()) != 0) {
    Fail("replace", errno);
    Discard();
    return error_;
  }
  temp_.clear();
  committed_ = true;
  ReleaseTempSlot(slot_);
  // Make the new folder entry durable; a folder that cannot be synced does
  // not undo a write that has already replaced the file.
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

Status WriteFileAtomically(const std::string& target, std::string_view bytes) {
  AtomicFile file(target);
  if (Status opened = file.Open(); !opened.ok()) return opened;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace orvane
