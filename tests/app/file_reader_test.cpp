// The reader of the parameter and model files: what it refuses and how it
// says so, a FIFO refused without waiting on it, and the size limit.
#include "app/core/file_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watched_fifo.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 100;

TEST(ReadWholeFile, RefusesWhatIsNoFileOfItsKind) {
  testing::TempFolder dir("reader");
  testing::WriteFileBytes(dir.Path() / "limit.txt", std::string(kLimit, 'a'));
  testing::WriteFileBytes(dir.Path() / "over.txt", std::string(kLimit + 1, 'a'));
  testing::WriteFileBytes(dir.Path() / "empty.txt", "");
  fs::create_directory(dir.Path() / "folder");
  const testing::WatchedFifo fifo(dir.Path() / "fifo");
  struct Case {
    std::string path;
    StatusCode code;
    std::string reason;  // the message's end
    std::size_t size;    // of what an ok read gives
  };
  const Case cases[] = {
      {dir.File("limit.txt"), StatusCode::Ok, "", kLimit},
      {dir.File("empty.txt"), StatusCode::Ok, "", 0},
      {dir.File("missing.txt"), StatusCode::NotFound, std::strerror(ENOENT), 0},
      {dir.File("over.txt"), StatusCode::Unreadable, "larger than a test file can be", 0},
      {dir.File("folder"), StatusCode::Unreadable, "not a regular file", 0},
      {fifo.Path().string(), StatusCode::Unreadable, "not a regular file", 0},
      {"/dev/null", StatusCode::Unreadable, "not a regular file", 0},
      {dir.File("limit.txt/x"), StatusCode::Unreadable, std::strerror(ENOTDIR), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes = "stale";
    const Status read = ReadWholeFile(c.path, "test file", kLimit, bytes);
    EXPECT_EQ(read.code(), c.code) << read.message();
    EXPECT_EQ(bytes.size(), c.size);
    if (!read.ok()) {
      EXPECT_EQ(read.message(), "cannot read test file \"" + c.path + "\": " + c.reason);
    }
  }
  EXPECT_FALSE(fifo.Released()) << "the reader waited on the FIFO";
}

}  // namespace
}  // namespace orvane
