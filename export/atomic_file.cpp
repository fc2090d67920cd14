// An unnamed temporary file (or a named one), fsync, link and rename; see
// atomic_file.h for the guarantees.
#include "export/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/fsuid.h>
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

constexpr char kChangedText[] =
    "the file was replaced, or created, by another program while this one wrote it";

// A folder's name for a message: its path without the trailing "/", "." for
// the current folder.
std::string FolderName(const std::string& FolderPath) {
  if (FolderPath.empty()) return ".";
  if (FolderPath.size() == 1) return FolderPath;
  return FolderPath.substr(0, FolderPath.size() - 1);
}

// Opens the folder part of Name, read from the folder At, for lookups only.
// The "." after it makes a link at its end one among the folders of a name,
// which the system follows as an open of the whole name would.
int OpenFolderOf(int At, const std::string& Name) {
  const std::string folder = FolderOf(Name) + ".";
  return ::openat(At, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The user the system checks this thread's file operations against: its
// file-system user, which follows the effective one unless set apart. An
// invalid id changes nothing and returns the current one.
uid_t FileSystemUser() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }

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

// A hidden name beside the file named Base, up to its random part; the base
// name is shortened so that the temporary name stays within the usual
// 255-byte limit.
std::string TempNamePrefix(std::string Base) {
  if (Base.size() > 200) Base.resize(200);
  return "." + Base + ".tmp-";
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

bool MayFollowLink(uid_t LinkOwner, mode_t FolderMode, uid_t FolderOwner, uid_t User) {
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return LinkOwner == User || (FolderMode & kShared) != kShared || LinkOwner == FolderOwner;
}

AtomicFile::AtomicFile(std::string target, Temporary kind)
    : target_(std::move(target)), kind_(kind) {}

AtomicFile::~AtomicFile() {
  Discard();
  if (folder_ >= 0) ::close(folder_);
}

Status AtomicFile::Open() {
  if (target_.empty()) {
    error_ = {StatusCode::Io, "cannot write a file without a name"};
    return error_;
  }
  // Through a symbolic link the file it names is replaced, and the link
  // stays as it was; everything below works on that file and its folder.
  struct stat existing {};
  if (!FindFile(existing)) return error_;
  if (exists_ && !S_ISREG(existing.st_mode)) {
    error_ = RefuseWrite(StatusCode::NotRegularFile, target_, "not a regular file");
    return error_;
  }
  if (!SystemFindsTheSameFile()) return error_;

  const bool opened = (kind_ == Temporary::Unnamed && OpenUnnamed()) || OpenNamed();
  if (!opened) return error_;
  // The temporary file is created for the owner only; give it the
  // permissions an ordinary create would, or those of the file it replaces
  // without the setuid, setgid and sticky bits: a file this program wrote
  // is no program to run with another's rights.
  const mode_t mode = exists_ ? (existing.st_mode & 0777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) {
    Fail("create", errno);
    return error_;
  }
  buffer_.resize(kBufferSize);
  return {};
}

bool AtomicFile::FindFile(struct stat& entry) {
  std::string name = target_;  // the name looked up, as the chain gives it
  folder_ = OpenFolderOf(AT_FDCWD, name);
  for (int hops = 0;; ++hops) {
    folderPath_ = FolderOf(name);
    base_ = BaseNameOf(name);
    if (base_.empty()) base_ += '.';  // "folder/" names the folder
    if (folder_ < 0) {
      FailCreate(errno);
      return false;
    }
    if (::fstatat(folder_, base_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      // A name that is missing is the file to create.
      if (errno != ENOENT) {
        FailCreate(errno);
        return false;
      }
      exists_ = false;
      return true;
    }
    if (!S_ISLNK(entry.st_mode)) {
      exists_ = true;
      device_ = entry.st_dev;
      inode_ = entry.st_ino;
      return true;
    }
    if (hops == kMaxLinks) {
      Fail("write", ELOOP);
      return false;
    }
    struct stat folder {};
    if (::fstat(folder_, &folder) != 0) {
      Fail("write", errno);
      return false;
    }
    if (!MayFollowLink(entry.st_uid, folder.st_mode, folder.st_uid, FileSystemUser())) {
      error_ = RefuseWrite(StatusCode::Io, target_,
                           "the link \"" + name + "\" is not followed: it lies in \"" +
                               FolderName(folderPath_) +
                               "\", a sticky folder that everyone may write, and neither you "
                               "nor that folder's owner owns it");
      return false;
    }
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(folder_, base_.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) == text.size()) {
      Fail("write", n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG);
      return false;
    }
    text.resize(static_cast<std::size_t>(n));
    linked_ = true;
    // A relative link is read from the link's own folder, the one open now.
    // Its text is not simplified: a ".." after a folder that is itself a
    // link leads where the system says, which no rewriting of the text can
    // know.
    const bool absolute = text.front() == '/';
    const int next = OpenFolderOf(absolute ? AT_FDCWD : folder_, text);
    const int error = errno;
    ::close(folder_);
    folder_ = next;
    errno = error;
    name = absolute ? std::move(text) : folderPath_ + text;
  }
}

bool AtomicFile::SystemFindsTheSameFile() {
  // The system resolves the target once more, with every rule of its own
  // (its link protection where it is on, mounts that refuse links, security
  // modules): it must refuse nothing and land on the file found above, or
  // on nothing where that file is missing.
  const int resolved = ::open(target_.c_str(), O_PATH | O_CLOEXEC);
  if (resolved < 0) {
    if (errno == ENOENT && !exists_) return true;
    Fail("write", errno);
    return false;
  }
  struct stat found {};
  const bool same = ::fstat(resolved, &found) == 0 && exists_ && found.st_dev == device_ &&
                    found.st_ino == inode_;
  ::close(resolved);
  if (!same) error_ = RefuseWrite(StatusCode::Io, target_, kChangedText);
  return same;
}

bool AtomicFile::StillTheSameFile() const {
  struct stat now {};
  if (::fstatat(folder_, base_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT && !exists_;
  }
  return exists_ && now.st_dev == device_ && now.st_ino == inode_;
}

bool AtomicFile::OpenUnnamed() {
  fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system (or kernel) without unnamed files: the named fallback.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    FailCreate(errno);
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
  if (const int error = NameTemporary(); error != 0) {
    FailCreate(error);
    return false;
  }
  return true;
}

int AtomicFile::NameTemporary() {
  const std::string prefix = TempNamePrefix(base_);
  const bool link = fd_ >= 0;
  const std::string source = link ? DescriptorPath(fd_) : std::string();
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    // Every allocation comes before the name is made: a failure after it
    // would leave the name behind.
    std::string name = prefix + RandomSuffix();
    const std::string listed = folderPath_ + name;
    const CleanupSignalsBlocked blocked;
    slot_ = ClaimTempSlot();
    error = EINTR;  // the process is ending: no new name
    if (!g_ending.load()) {
      if (link) {
        error = ::linkat(AT_FDCWD, source.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                    ? 0
                    : errno;
      } else {
        fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        error = fd_ >= 0 ? 0 : errno;
      }
    }
    ListTempName(slot_, error == 0, listed);
    if (error == 0) temp_ = std::move(name);
  }
  return error;
}

void AtomicFile::FailCreate(int error) {
  if (!error_.ok()) return;
  if (!linked_) {
    Fail("create", error);
    return;
  }
  // Through a link the folder that refused is not the one the target names.
  error_ = {StatusCode::Io, "cannot create a file in \"" + FolderName(folderPath_) +
                                "\", the folder the link \"" + target_ +
                                "\" leads to: " + std::strerror(error)};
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

Status AtomicFile::Commit() {
  if (fd_ < 0) {
    if (error_.ok()) error_ = RefuseWrite(StatusCode::Io, target_, "not open");
    return error_;
  }
  Flush();
  if (error_.ok() && ::fsync(fd_) != 0) Fail("write", errno);
  // An unnamed file gets its name while its descriptor is still open.
  if (error_.ok() && unnamed_) {
    if (const int error = NameTemporary(); error != 0) Fail("replace", error);
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail("write", errno);
  // The entry to replace must still be the file found at the open (or
  // still be missing): a file put in its place meanwhile is not replaced
  // unseen.
  if (error_.ok() && !StillTheSameFile())
    error_ = RefuseWrite(StatusCode::Io, target_, kChangedText);
  if (!error_.ok()) {
    Discard();
    return error_;
  }
  if (::renameat(folder_, temp_.c_str(), folder_, base_.c_str()) != 0) {
    Fail("replace", errno);
    Discard();
    return error_;
  }
  temp_.clear();
  committed_ = true;
  ReleaseTempSlot(slot_);
  // Make the new folder entry durable; a folder that cannot be synced does
  // not undo a write that has already replaced the file.
  const int dir = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    ::unlinkat(folder_, temp_.c_str(), 0);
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
