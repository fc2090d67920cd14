#include "export/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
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

}  // namespace
}  // namespace orvane
