#include "export/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  void WriteOld(const std::string& path) { std::ofstream(path, std::ios::binary) << "old"; }

  testing::TempFolder dir_{"atomic"};
};

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsItsPermissions) {
  WriteOld(Path("a.txt"));
  ::chmod(Path("a.txt").c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(Path("a.txt"), "new").ok());
  EXPECT_EQ(testing::ReadFileBytes(Path("a.txt")), "new");
  struct stat info {};
  ASSERT_EQ(::stat(Path("a.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  WriteOld(Path("big.bin"));
  // A file size limit makes the write fail part-way, as a full disk would.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const WriteResult result = WriteFileAtomically(Path("big.bin"), std::string(3 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(result.kind, WriteErrorKind::Io);
  EXPECT_NE(result.message.find("big.bin"), std::string::npos);
  EXPECT_EQ(testing::ReadFileBytes(Path("big.bin")), "old");
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

TEST_F(AtomicFileTest, TargetsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  for (const std::string& target : {Path("pipe"), Path("folder"), std::string("/dev/null")}) {
    const WriteResult result = WriteFileAtomically(target, "x");
    EXPECT_EQ(result.kind, WriteErrorKind::NotRegularFile) << target;
    EXPECT_NE(result.message.find(target), std::string::npos);
  }
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_EQ(dir_.EntryCount(), 2u);
}

TEST_F(AtomicFileTest, AMissingFolderIsAnError) {
  const WriteResult result = WriteFileAtomically(Path("no/such/file.txt"), "x");
  EXPECT_EQ(result.kind, WriteErrorKind::Io);
  EXPECT_NE(result.message.find("no/such/file.txt"), std::string::npos);
}

TEST_F(AtomicFileTest, AnAbandonedFileLeavesNothingBehind) {
  WriteOld(Path("a.txt"));
  {
    AtomicFile file(Path("a.txt"));
    ASSERT_TRUE(file.Open().ok());
    file.Write("half");
    EXPECT_EQ(dir_.EntryCount(), 2u);
  }
  EXPECT_EQ(testing::ReadFileBytes(Path("a.txt")), "old");
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

}  // namespace
}  // namespace orvane
