#include "export/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Temporary = AtomicFile::Temporary;

// Every test runs on both roads: the unnamed temporary file of the file
// systems that allow one (the folders the tests use do), and the named
// temporary file of those that do not.
class AtomicFileTest : public ::testing::TestWithParam<Temporary> {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  void WriteOld(const std::string& path) { std::ofstream(path, std::ios::binary) << "old"; }

  Status WriteWhole(const std::string& target, std::string_view bytes) {
    AtomicFile file(target, GetParam());
    if (Status opened = file.Open(); !opened.ok()) return opened;
    EXPECT_EQ(file.Unnamed(), GetParam() == Temporary::Unnamed);
    file.Write(bytes);
    return file.Commit();
  }

  testing::TempFolder dir_{"atomic"};
};

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileTest,
                         ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const ::testing::TestParamInfo<Temporary>& test) {
                           return test.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

// A replaced file keeps its permission bits but never its setuid, setgid or
// sticky bit; a new file gets those of an ordinary create.
TEST_P(AtomicFileTest, PermissionBitsOfTheNewFile) {
  struct Case {
    std::optional<mode_t> old;
    mode_t expected;
  };
  const Case cases[] = {
      {0640, 0640},  {0755, 0755},  {04755, 0755}, {02750, 0750},        {01777, 0777},
      {06711, 0711}, {07600, 0600}, {0400, 0400},  {std::nullopt, 0644},
  };
  const mode_t savedMask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old ? "old mode " + std::to_string(*c.old) : "no old file");
    const std::string target = Path("a.txt");
    fs::remove(target);
    if (c.old) {
      WriteOld(target);
      ASSERT_EQ(::chmod(target.c_str(), *c.old), 0);
      struct stat set {};
      ASSERT_EQ(::stat(target.c_str(), &set), 0);
      ASSERT_EQ(set.st_mode & 07777, *c.old) << "this system refuses the old mode";
    }
    ASSERT_TRUE(WriteWhole(target, "new").ok());
    EXPECT_EQ(testing::ReadFileBytes(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    EXPECT_EQ(dir_.EntryCount(), 1u);
  }
  ::umask(savedMask);
}

TEST_P(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  WriteOld(Path("big.bin"));
  // A file size limit makes the write fail part-way, as a full disk would.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Status result = WriteWhole(Path("big.bin"), std::string(3 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(result.code(), StatusCode::Io);
  EXPECT_NE(result.message().find("big.bin"), std::string::npos);
  EXPECT_NE(result.message().find(std::strerror(EFBIG)), std::string::npos) << result.message();
  EXPECT_EQ(testing::ReadFileBytes(Path("big.bin")), "old");
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

TEST_P(AtomicFileTest, TargetsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  for (const std::string& target : {Path("pipe"), Path("folder"), std::string("/dev/null")}) {
    const Status result = WriteWhole(target, "x");
    EXPECT_EQ(result.code(), StatusCode::NotRegularFile) << target;
    EXPECT_NE(result.message().find(target), std::string::npos);
  }
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_EQ(dir_.EntryCount(), 2u);
}

TEST_P(AtomicFileTest, AMissingFolderIsAnError) {
  const Status result = WriteWhole(Path("no/such/file.txt"), "x");
  EXPECT_EQ(result.code(), StatusCode::Io);
  EXPECT_NE(result.message().find("no/such/file.txt"), std::string::npos);
  EXPECT_TRUE(dir_.Empty());
}

// An unnamed file shows no name beside the target while it is written; the
// named one does, until it is discarded.
TEST_P(AtomicFileTest, AnAbandonedFileLeavesNothingBehind) {
  WriteOld(Path("a.txt"));
  {
    AtomicFile file(Path("a.txt"), GetParam());
    ASSERT_TRUE(file.Open().ok());
    ASSERT_EQ(file.Unnamed(), GetParam() == Temporary::Unnamed);
    file.Write(std::string(3 << 20, 'x'));
    EXPECT_EQ(dir_.EntryCount(), file.Unnamed() ? 1u : 2u);
  }
  EXPECT_EQ(testing::ReadFileBytes(Path("a.txt")), "old");
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

// A process ended by a signal while it writes leaves no temporary file: the
// unnamed one has no name, and the handler removes the named one. SIGKILL
// cannot be handled: only the unnamed file leaves nothing then.
TEST_P(AtomicFileTest, ASignalDuringTheWriteLeavesNothingBehind) {
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM};
  if (GetParam() == Temporary::Unnamed) signals.push_back(SIGKILL);
  for (int sig : signals) {
    SCOPED_TRACE(::strsignal(sig));
    WriteOld(Path("a.txt"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As a program started from a terminal, with no core file.
      struct rlimit noCore {};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      RemoveTemporaryFilesOnSignals();
      AtomicFile file(Path("a.txt"), GetParam());
      if (!file.Open().ok()) ::_exit(2);
      file.Write(std::string(1 << 20, 'x'));
      ::raise(sig);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_EQ(testing::ReadFileBytes(Path("a.txt")), "old");
    EXPECT_EQ(dir_.EntryCount(), 1u);
  }
}

// Every name under Root, folders and links included (links not followed),
// relative to Root.
std::set<std::string> NamesUnder(const fs::path& Root, const fs::path& Folder = {}) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Root / Folder)) {
    const fs::path name = Folder / entry.path().filename();
    names.insert(name.string());
    if (fs::is_directory(entry.symlink_status())) names.merge(NamesUnder(Root, name));
  }
  return names;
}

// The folders of the regular files this process holds open under Root:
// where a temporary file lies, named or not ("/folder/#123 (deleted)").
std::set<fs::path> FoldersOfOpenFilesUnder(const fs::path& Root) {
  const std::string root = fs::canonical(Root).string() + "/";
  std::set<fs::path> folders;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string file = fs::read_symlink(entry.path(), ec).string();
    if (!ec && file.compare(0, root.size(), root) == 0 && fs::is_regular_file(entry.path(), ec)) {
      folders.insert(fs::path(file).parent_path());
    }
  }
  return folders;
}

// A target that is a symbolic link: the file at the end of its chain is
// replaced (or, for a dangling link, created) with the temporary file in that
// file's folder; the links stay as they were and nothing else appears. A
// loop is refused with ELOOP before anything is created.
TEST_P(AtomicFileTest, ATargetThatIsALinkReplacesTheFileItNames) {
  struct Link {
    std::string name;
    std::string text;
    bool absolute;  // text is a path in the case's folder, written in full
  };
  struct Case {
    const char* name;
    std::vector<Link> links;
    std::string names;  // the file the chain of model.stl names; "" for a loop
  };
  const Case cases[] = {
      {"relative", {{"model.stl", "real/model.stl", false}}, "real/model.stl"},
      {"absolute", {{"model.stl", "real/model.stl", true}}, "real/model.stl"},
      {"two-link chain",
       {{"model.stl", "hop/hop.stl", false}, {"hop/hop.stl", "../real/model.stl", false}},
       "real/model.stl"},
      {"dangling", {{"model.stl", "real/new.stl", false}}, "real/new.stl"},
      {"loop", {{"model.stl", "hop/hop.stl", false}, {"hop/hop.stl", "../model.stl", false}}, ""},
      {"loop of one", {{"model.stl", "model.stl", false}}, ""},
  };
  const mode_t savedMask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::path(Path(c.name));
    fs::create_directories(root / "real");
    fs::create_directories(root / "hop");
    WriteOld((root / "real/model.stl").string());
    ASSERT_EQ(::chmod((root / "real/model.stl").c_str(), 0640), 0);
    for (const Link& link : c.links) {
      fs::create_symlink(link.absolute ? root / link.text : fs::path(link.text), root / link.name);
    }
    const std::set<std::string> before = NamesUnder(root);
    const std::string target = (root / "model.stl").string();

    AtomicFile file(target, GetParam());
    const Status opened = file.Open();
    Status result = opened;
    if (opened.ok()) {
      EXPECT_EQ(file.Unnamed(), GetParam() == Temporary::Unnamed);
      EXPECT_EQ(FoldersOfOpenFilesUnder(root),
                std::set<fs::path>{fs::canonical(root / fs::path(c.names).parent_path())});
      file.Write("new");
      result = file.Commit();
    }

    for (const Link& link : c.links) {
      std::error_code notALink;
      EXPECT_EQ(fs::read_symlink(root / link.name, notALink),
                link.absolute ? root / link.text : fs::path(link.text))
          << link.name << " " << notALink.message();
    }
    std::set<std::string> expected = before;
    if (c.names.empty()) {
      EXPECT_EQ(result.code(), StatusCode::Io);
      EXPECT_NE(result.message().find(std::strerror(ELOOP)), std::string::npos) << result.message();
      EXPECT_NE(result.message().find(target), std::string::npos) << result.message();
      EXPECT_EQ(testing::ReadFileBytes(root / "real/model.stl"), "old");
    } else {
      ASSERT_TRUE(result.ok()) << result.message();
      EXPECT_EQ(testing::ReadFileBytes(root / c.names), "new");
      struct stat info {};
      ASSERT_EQ(::stat((root / c.names).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, before.count(c.names) != 0 ? 0640u : 0644u);
      expected.insert(c.names);
    }
    EXPECT_EQ(NamesUnder(root), expected);
  }
  ::umask(savedMask);
}

// The rule of the system's link protection: in a folder that everyone may
// write and whose sticky bit is set, only the user's own links and those of
// the folder's owner; anywhere else every link.
TEST(MayFollowLink, OnlyTheUsersAndTheFolderOwnersLinksInASharedStickyFolder) {
  constexpr uid_t kRoot = 0, kAnn = 1000, kBob = 1001;
  struct Case {
    uid_t linkOwner;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t user;
    bool follows;
  };
  const Case cases[] = {
      {kAnn, 01777, kRoot, kAnn, true},    // the user's own link in /tmp
      {kBob, 01777, kRoot, kAnn, false},   // another's link in /tmp
      {kRoot, 01777, kRoot, kAnn, true},   // the folder owner's link
      {kBob, 01777, kBob, kAnn, true},     // in a shared folder of the link's owner
      {kBob, 01777, kAnn, kAnn, false},    // the user owns the folder, not the link
      {kBob, 01777, kRoot, kRoot, false},  // no exception for root
      {kAnn, 01777, kRoot, kRoot, false},
      {kBob, 01002, kRoot, kAnn, false},  // sticky and writable by others is all it takes
      {kBob, 0777, kRoot, kAnn, true},    // not sticky
      {kBob, 01775, kRoot, kAnn, true},   // not writable by others
      {kBob, 01770, kRoot, kAnn, true},
      {kBob, 0755, kRoot, kAnn, true},
      {kBob, 07777, kRoot, kAnn, false},  // setuid and setgid change nothing
      {kBob, 06777, kRoot, kAnn, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayFollowLink(c.linkOwner, c.folderMode, c.folderOwner, c.user), c.follows)
        << "link of " << c.linkOwner << ", folder " << std::oct << c.folderMode << std::dec
        << " of " << c.folderOwner << ", user " << c.user;
  }
}

// Owners other than the test's own user: the links of a second user are made
// by the test, which runs as root, and handed to that user.
void RequireRoot() {
  ASSERT_EQ(::geteuid(), 0u) << "this test makes files of a second user and must run as root";
}

// A save through the links of a shared folder follows each link only where
// the system's protection would: the test (root) saves, the links belong to
// root or to a second user, the file they name lies in a folder of root's.
// A refused save names the link and writes or creates nothing.
TEST_P(AtomicFileTest, ALinkIsFollowedOnlyWhereTheSystemsProtectionAllows) {
  RequireRoot();
  constexpr uid_t kOther = 65533;
  struct Link {
    std::string name;
    std::string text;
    uid_t owner;
  };
  struct Case {
    const char* name;
    mode_t sharedMode;  // of the folder "shared" that holds model.stl
    uid_t sharedOwner;
    std::vector<Link> links;
    std::string names;    // the file the chain names, written when it is followed
    std::string refused;  // the link the save refuses, "" when it follows the chain
  };
  const Case cases[] = {
      {"another's link",
       01777,
       0,
       {{"shared/model.stl", "../real/model.stl", kOther}},
       "",
       "shared/model.stl"},
      {"another's dangling link",
       01777,
       0,
       {{"shared/model.stl", "../real/new.stl", kOther}},
       "",
       "shared/model.stl"},
      {"another's link behind one's own",
       01777,
       0,
       {{"shared/model.stl", "hop.stl", 0}, {"shared/hop.stl", "../real/model.stl", kOther}},
       "",
       "shared/hop.stl"},
      {"one's own link",
       01777,
       0,
       {{"shared/model.stl", "../real/model.stl", 0}},
       "real/model.stl",
       ""},
      {"one's own chain",
       01777,
       0,
       {{"shared/model.stl", "hop.stl", 0}, {"shared/hop.stl", "../real/new.stl", 0}},
       "real/new.stl",
       ""},
      {"the folder owner's link",
       01777,
       kOther,
       {{"shared/model.stl", "../real/model.stl", kOther}},
       "real/model.stl",
       ""},
      {"another's link, no sticky bit",
       0777,
       0,
       {{"shared/model.stl", "../real/model.stl", kOther}},
       "real/model.stl",
       ""},
      {"another's link, not writable by all",
       01755,
       0,
       {{"shared/model.stl", "../real/model.stl", kOther}},
       "real/model.stl",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::path(Path(c.name));
    fs::create_directories(root / "real");
    fs::create_directories(root / "shared");
    ASSERT_EQ(::chmod((root / "shared").c_str(), c.sharedMode), 0);
    ASSERT_EQ(::chown((root / "shared").c_str(), c.sharedOwner, c.sharedOwner), 0);
    WriteOld((root / "real/model.stl").string());
    for (const Link& link : c.links) {
      fs::create_symlink(link.text, root / link.name);
      ASSERT_EQ(::lchown((root / link.name).c_str(), link.owner, link.owner), 0);
    }
    const std::set<std::string> before = NamesUnder(root);
    const std::string target = (root / "shared/model.stl").string();

    const Status result = WriteWhole(target, "new");
    std::set<std::string> expected = before;
    if (c.refused.empty()) {
      ASSERT_TRUE(result.ok()) << result.message();
      EXPECT_EQ(testing::ReadFileBytes(root / c.names), "new");
      expected.insert(c.names);
    } else {
      EXPECT_EQ(result.code(), StatusCode::Io);
      EXPECT_EQ(result.message(),
                "cannot write \"" + target + "\": the link \"" + (root / c.refused).string() +
                    "\" is not followed: it lies in \"" + (root / "shared").string() +
                    "\", a sticky folder that everyone may write, and neither you "
                    "nor that folder's owner owns it");
      EXPECT_EQ(testing::ReadFileBytes(root / "real/model.stl"), "old");
    }
    EXPECT_EQ(NamesUnder(root), expected);
  }
}

// Commit replaces only the file that Open found: a file put in its place
// meanwhile, or made where there was none, is kept, and nothing is written.
TEST_P(AtomicFileTest, AFileReplacedDuringTheSaveIsKept) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "replaced" : "created");
    const std::string target = Path("a.txt");
    fs::remove(target);
    if (existed) WriteOld(target);
    AtomicFile file(target, GetParam());
    ASSERT_TRUE(file.Open().ok());
    file.Write("new");
    std::ofstream(Path("other.txt"), std::ios::binary) << "other";
    fs::rename(Path("other.txt"), target);
    const Status result = file.Commit();
    EXPECT_EQ(result.code(), StatusCode::Io);
    EXPECT_NE(result.message().find(target), std::string::npos) << result.message();
    EXPECT_EQ(testing::ReadFileBytes(target), "other");
    EXPECT_EQ(dir_.EntryCount(), 1u);
  }
}

}  // namespace
}  // namespace orvane
