// Writing a file so that its readers see either the old file or the complete
// new one, never a partial file, and so that no ending of the process leaves
// a file behind.
//
// The bytes go to a file without a name, opened with O_TMPFILE in the
// target's folder (so that the final rename stays on one file system).
// Commit flushes and fsyncs it, links it under a fresh hidden name beside the
// target (through /proc/self/fd), renames that over the target and fsyncs
// the folder. Any failure unlinks what was linked and keeps the old target
// as it was. Until the link the file has no name, so a process that ends in
// any way while it writes, SIGKILL included, leaves nothing behind: the
// system frees the file with its last descriptor.
//
// Where the file system refuses O_TMPFILE, or /proc is missing, the bytes go
// to a named temporary file beside the target instead (the fallback). Once
// RemoveTemporaryFilesOnSignals has run, a process ended by one of the
// terminating signals that it handles removes that file, and the name linked
// during a commit, before it ends: every such name is listed from its
// creation until its rename or removal, and the signal handler removes what
// is listed.
//
// A target that is a symbolic link is followed to the file it names, link by
// link as the system would open it (a relative link read from the link's own
// folder), and that file is replaced: the temporary file goes in its folder,
// its permission bits carry over, and every link of the chain stays as it
// was. A dangling link gets the file it names created. Each name of the chain
// is looked up in its folder, opened by the system (which resolves the links
// among the folders of a name, as in any open), and the work goes on in the
// folder of the last one through its descriptor.
//
// A link is followed only where the system's link protection
// (fs.protected_symlinks) would follow it, whatever this machine's setting of
// it: in a folder that everyone may write and whose sticky bit is set (/tmp),
// only a link owned by the saving user (the file-system user of the process)
// or by the folder's owner; anywhere else any link (MayFollowLink). This
// holds at every link of the chain; the links among the folders of a name
// are followed as the system follows them in any open, which is without
// that check too. A link it refuses fails the save, an Io error that names
// that link and says why, before anything is created. After
// this walk the system resolves the target once more with all its own rules
// (its protection where it is on, mounts that refuse links, security
// modules): a refusal there is the save's error, and it must land on the
// same file (device and inode), or on nothing for a file to create. A chain
// longer than the system's limit of 40 links (a loop) fails, an Io error
// with the system's text for ELOOP, before anything is created.
//
// Messages name the target as given; a folder reached through a link that
// cannot be opened or refuses the new file is named itself ("cannot create a
// file in "<folder>", the folder the link "<target>" leads to: <reason>").
//
// A replaced file's permission bits carry over to the new file, except the
// setuid, setgid and sticky bits; a new file gets those an ordinary create
// would. A target that exists and is not a regular file (a folder, a FIFO, a
// device) is refused before anything is created, so that no writer ever
// opens it.
//
// Commit checks that the entry it replaces is still the file found at Open
// (same device and inode), or still missing for a new file, and otherwise
// fails without replacing anything.
//
// Not guaranteed: durability of the folder entry on file systems that ignore
// fsync on folders; a clean folder after SIGKILL in the fallback, or in the
// two system calls between link and rename; protection against another
// process that replaces the file between the last check and the rename, or
// a link of the chain after the open (the rename then replaces the entry the
// chain named at the open, in the folder held open since, and never writes
// through a link); the link protection's refusal of an owner that the user
// namespace cannot map, which only the system's own check applies where it
// is on.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/status.h"

namespace orvane {

// A writer's failure: a Status of this code with the message "cannot write
// "<FileName>": <Reason>". The writers refuse a model before any file is
// created with NothingToWrite (it holds nothing the writer can write) or
// InvalidGeometry (non-finite coordinates, counts that do not match the
// arrays); the file itself fails with NotRegularFile or Io (AtomicFile).
Status RefuseWrite(StatusCode Code, std::string_view FileName, std::string_view Reason);

// Whether a process whose file-system user is User may follow a symbolic
// link owned by LinkOwner that lies in a folder of mode FolderMode owned by
// FolderOwner, under the system's link protection: always outside a folder
// that everyone may write and whose sticky bit is set; inside one only a
// link of the user or of the folder's owner. The owner of the folder alone
// may not follow another's link there.
bool MayFollowLink(uid_t LinkOwner, mode_t FolderMode, uid_t FolderOwner, uid_t User);

class AtomicFile {
 public:
  // Where the bytes wait for Commit: in a file without a name where the file
  // system allows one, else in a named file (Unnamed, the default); or always
  // in the named file of the fallback (Named, for the tests of that path).
  enum class Temporary { Unnamed, Named };

  explicit AtomicFile(std::string target, Temporary kind = Temporary::Unnamed);
  ~AtomicFile();  // discards the temporary file unless Commit succeeded
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Follows the target's symbolic links, checks the file they name and
  // creates the temporary file beside it. A target that is no regular file
  // fails with NotRegularFile, anything else (a loop of links, a link the
  // protection refuses among them) with Io.
  Status Open();
  // Whether the bytes go to a file without a name (after a successful Open).
  bool Unnamed() const { return unnamed_; }

  // Buffered. After the first failure further writes do nothing; Commit
  // reports that failure.
  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

  // Flushes, syncs, links (an unnamed file) and renames. On failure the
  // temporary file, and the name linked to it, are removed.
  Status Commit();

  const std::string& target() const { return target_; }

 private:
  // Finds the file the target names (its folder open in folder_, its name
  // there in base_), the links followed as the protection allows; Entry gets
  // the file's status where it exists.
  bool FindFile(struct stat& Entry);
  bool SystemFindsTheSameFile();
  bool StillTheSameFile() const;
  bool OpenUnnamed();
  bool OpenNamed();
  // A fresh hidden name beside the file: links the unnamed file to it when
  // one is open, else creates the named file under it. Listed for the signal
  // handler from its creation. Returns 0 or the error.
  int NameTemporary();
  void Flush();
  void WriteDirect(const char* data, std::size_t size);
  void Fail(const char* what, int error);
  void FailCreate(int error);
  void Discard();

  std::string target_;
  int folder_ = -1;         // the folder of the file target_ names (O_PATH)
  std::string folderPath_;  // its path for messages and the signal handler, "" or ending in "/"
  std::string base_;        // the file's name in folder_
  bool linked_ = false;     // target_ is a link
  bool exists_ = false;     // the file existed at Open, with this device and inode
  dev_t device_ = 0;
  ino_t inode_ = 0;
  Temporary kind_;
  std::string temp_;  // in folder_: the named file, or the name an unnamed one is linked under
  int fd_ = -1;
  bool unnamed_ = false;
  int slot_ = -1;  // temp_'s entry in the list the signal handler reads
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  Status error_;
  bool committed_ = false;
};

// Installs, for the signals whose default action ends the process and that
// can be caught while a write is under way (SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU), a handler that
// removes the named temporary files of the writes under way and then ends
// the process by the same signal, as the default action would. A signal that
// is ignored, or that has a handler already, is left as it is. Meant for
// main, once.
void RemoveTemporaryFilesOnSignals();

// Ignores SIGXFSZ (unless it has a handler already), so that a write beyond
// the file-size limit (ulimit -f) fails with EFBIG, an ordinary write
// failure, instead of ending the process. Meant for main, once.
void IgnoreFileSizeLimitSignal();

// Writes bytes to target through an AtomicFile.
Status WriteFileAtomically(const std::string& target, std::string_view bytes);

// The message text of a failed file operation: cannot <what> "<file>": <reason>.
std::string FileErrorMessage(std::string_view what, std::string_view file, int error);

}  // namespace orvane
