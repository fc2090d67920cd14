// Registering ".orvn" with the desktop: the exact file texts, the quoting of
// the executable path, rewriting only what changed, and starting up quietly
// when nothing can be written.
#include "app/core/file_type_registration.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

using testing::ScopedEnv;

// The exact shared-mime-info package text expected at mime/packages/orvane.xml; it is compared
// byte for byte, so any change in spacing or line ends fails the tests below.
const char* const kPackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/orvane\">\n"
    "    <comment>ORVANE File</comment>\n"
    "    <icon name=\"orvane\"/>\n"
    "    <glob pattern=\"*.orvn\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// Builds the expected desktop entry text, where only the Exec value changes from case to case;
// each caller passes the quoted path already followed by the %f field code.
std::string EntryWithExec(const std::string& exec) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=orvane\n"
         "Comment=Designer of streamlined foil sections, foils and wings\n"
         "Exec=" +
         exec +
         "\n"
         "Icon=orvane\n"
         "Terminal=false\n"
         "MimeType=application/orvane;\n"
         "Categories=Graphics;Engineering;\n";
}

// Each case pairs a path with the Exec value it must produce; in the raw strings, each of $,
// backquote, double quote and backslash gets two backslashes in the file text, and % is written as
// %%.
TEST(FileTypeRegistration, ExecLineQuoting) {
  struct Case {
    std::string path;
    std::string exec;
  };
  // For example "/opt/100%/orvane" must give "/opt/100%%/orvane" inside quotes, while ; & | < > *
  // ? # ( ) ~ and the apostrophe pass unchanged because the double quotes already protect them.
  const Case cases[] = {
      {"/opt/orvane/bin/orvane", R"("/opt/orvane/bin/orvane" %f)"},
      {"/home/a b/My Apps/orvane", R"("/home/a b/My Apps/orvane" %f)"},
      {"/opt/$HOME/orvane", R"("/opt/\\$HOME/orvane" %f)"},
      {"/opt/100%/orvane", R"("/opt/100%%/orvane" %f)"},
      {"/opt/back\\slash/orvane", R"("/opt/back\\\\slash/orvane" %f)"},
      {"/opt/say \"hi\"/orvane", R"("/opt/say \\"hi\\"/orvane" %f)"},
      {"/opt/`cmd`/orvane", R"("/opt/\\`cmd\\`/orvane" %f)"},
      {"/opt/it's;&|<>*?#()~/orvane", R"("/opt/it's;&|<>*?#()~/orvane" %f)"},
      {"/opt/t\tn\n/orvane", R"("/opt/t\tn\n/orvane" %f)"},
      {"/opt/Zürich/orvane", "\"/opt/Zürich/orvane\" %f"},
  };
  // SCOPED_TRACE puts the raw path into any failure message, so a failing case can be told apart
  // from the others in the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DesktopEntryText(c.path), EntryWithExec(c.exec));
  }
  // These paths cannot stand in a desktop entry at all: the empty path and paths holding bytes the
  // quoting refuses; the explicit length 8 keeps the embedded NUL in the last one.
  for (const std::string& bad :
       {std::string(""), std::string("/opt/\x01/orvane"), std::string("/opt/\xC3/orvane"),
        std::string("/opt/\xC0\xAF/x"), std::string("/opt/a\0b", 8)}) {
    // An empty result is how DesktopEntryText reports a path that it refuses.
    EXPECT_EQ(DesktopEntryText(bad), "") << bad;
  }
}

TEST(FileTypeRegistration, WritesTheThreeFilesOnceAndUpdatesTheDatabase) {
  testing::TempFolder home("registration");
  const std::string data = home.File("data home");
  // Each program start is recorded as its argument vector instead of being run, so the test can
  // check what would have been started.
  std::vector<std::vector<std::string>> started;
  const ProgramStarter recorder = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
  };
  // The path holds both $ and %, so the written entry must show both escapes at once (see the
  // expected Exec value below).
  const std::string exe = "/opt/my $apps/100%/orvane";
  FileTypeRegistrationReport r =
      RegisterFileType(exe, data, "/usr/bin/update-mime-database", recorder);
  EXPECT_TRUE(r.Errors.empty());
  // Three files are written: the mime package, the desktop entry and the icon.
  EXPECT_EQ(r.Written.size(), 3u);
  EXPECT_EQ(testing::ReadFileBytes(data + "/mime/packages/orvane.xml"), kPackage);
  EXPECT_EQ(testing::ReadFileBytes(data + "/applications/orvane.desktop"),
            EntryWithExec(R"("/opt/my \\$apps/100%%/orvane" %f)"));
  EXPECT_EQ(testing::ReadFileBytes(data + "/icons/hicolor/scalable/apps/orvane.svg"), IconText());
  EXPECT_TRUE(IconText().starts_with("<?xml"));
  // The database tool is started exactly once, with the data home's mime folder as its only
  // argument.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0],
            (std::vector<std::string>{"/usr/bin/update-mime-database", data + "/mime"}));
  EXPECT_TRUE(r.MimeDatabaseUpdated);

  // The same again: nothing is written, nothing is started.
  const auto stamp = fs::last_write_time(data + "/applications/orvane.desktop");
  r = RegisterFileType(exe, data, "/usr/bin/update-mime-database", recorder);
  EXPECT_TRUE(r.Errors.empty());
  EXPECT_TRUE(r.Written.empty());
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(fs::last_write_time(data + "/applications/orvane.desktop"), stamp);

  // A moved executable rewrites the desktop entry only.
  r = RegisterFileType("/usr/local/bin/orvane", data, "/usr/bin/update-mime-database", recorder);
  // Only the desktop entry's Exec line depends on the executable, so it is the only file written;
  // the package is unchanged, so the tool is not started again.
  EXPECT_EQ(r.Written, std::vector<std::string>{data + "/applications/orvane.desktop"});
  EXPECT_EQ(started.size(), 1u);

  // Without the tool the package is still written.
  testing::TempFolder other("registration");
  // An empty tool path still writes every file, but the tool is never started and
  // MimeDatabaseUpdated stays false.
  r = RegisterFileType(exe, other.Path().string(), "", recorder);
  EXPECT_EQ(r.Written.size(), 3u);
  EXPECT_FALSE(r.MimeDatabaseUpdated);
  EXPECT_EQ(started.size(), 1u);
}

TEST(FileTypeRegistration, UnwritableFoldersRaiseNothing) {
  testing::TempFolder home("registration");
  // A plain file where a folder is needed makes every folder below it impossible to create.
  const fs::path file = home.Path() / "plain file";
  std::ofstream(file) << "x";
  int starts = 0;
  const ProgramStarter counter = [&](const std::vector<std::string>&) { ++starts; };
  // A data home below a plain file can never be created, whoever runs the test.
  FileTypeRegistrationReport r =
      RegisterFileType("/opt/orvane", (file / "share").string(), "/bin/true", counter);
  // One error is reported for each of the three files; the call does not stop at the first
  // failure.
  EXPECT_EQ(r.Errors.size(), 3u);
  EXPECT_TRUE(r.Written.empty());
  // The tool is not started when the package could not be written.
  EXPECT_EQ(starts, 0);

  const fs::path locked = home.Path() / "locked";
  fs::create_directory(locked);
  // The folder allows only reading and entering, so no file can be created in it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes into read-only folders
    r = RegisterFileType("/opt/orvane", locked.string(), "/bin/true", counter);
    EXPECT_EQ(r.Errors.size(), 3u);
    EXPECT_TRUE(r.Written.empty());
  }
  // An empty data home gives a single error, not one for each file.
  r = RegisterFileType("/opt/orvane", "", "/bin/true", counter);
  EXPECT_EQ(r.Errors.size(), 1u);
  EXPECT_EQ(starts, 0);
}

TEST(FileTypeRegistration, StartUpHonoursBatchAndOptOut) {
  testing::TempFolder home("registration");
  // XDG_DATA_HOME points at the temporary folder, so registering at start-up writes only there.
  ScopedEnv data("XDG_DATA_HOME", home.Path().c_str());
  // With PATH pointing at a missing folder, no update-mime-database can be found, so nothing is
  // started.
  ScopedEnv path("PATH", "/nonexistent");  // no update-mime-database to start
  {
    // With the opt-out set to "1", start-up registration writes nothing and still reports success.
    ScopedEnv optOut("ORVANE_NO_REGISTRATION", "1");
    EXPECT_TRUE(RegisterFileTypeAtStartUp("/opt/orvane", false).ok());
    EXPECT_TRUE(home.Empty());
  }
  // "0" does not opt out.
  ScopedEnv optIn("ORVANE_NO_REGISTRATION", "0");
  // The second argument set to true (a batch run) skips registration, but the call still reports
  // success.
  EXPECT_TRUE(RegisterFileTypeAtStartUp("/opt/orvane", true).ok());
  EXPECT_TRUE(home.Empty());
  EXPECT_TRUE(RegisterFileTypeAtStartUp("/opt/orvane", false).ok());
  EXPECT_EQ(testing::ReadFileBytes(home.Path() / "mime/packages/orvane.xml"), kPackage);
  EXPECT_EQ(testing::ReadFileBytes(home.Path() / "applications/orvane.desktop"),
            EntryWithExec(R"("/opt/orvane" %f)"));
}

// The notes quote paths; their control characters show escaped, so that each
// note is one line and a terminal acts on none.
TEST(FileTypeRegistration, StartUpNotesShowControlCharactersEscaped) {
  testing::TempFolder home("registration");
  ScopedEnv path("PATH", "/nonexistent");
  ScopedEnv optIn("ORVANE_NO_REGISTRATION", nullptr);
  {
    ScopedEnv data("XDG_DATA_HOME", home.Path().c_str());
    // The escape sequence and the CR LF make the path impossible to quote, so the result is
    // InvalidValue and no file is written.
    const Status registered = RegisterFileTypeAtStartUp("/opt/a\x1b[2J\r\nb/orvane", false);
    EXPECT_EQ(registered.code(), StatusCode::InvalidValue);
    ::testing::internal::CaptureStderr();
    // NoteFailedRegistration writes one line to stderr; the path appears with \x1b, \r and \n
    // spelled out.
    NoteFailedRegistration(registered);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "orvane: file type registration: the executable path "
              "\"/opt/a\\x1b[2J\\r\\nb/orvane\" cannot stand in a desktop entry\n");
  }
  // A data home below a plain file: every file fails, each note names its folder.
  std::ofstream(home.Path() / "plain file") << "x";
  // The data home name holds a BEL and a newline and lies below a plain file, so every write fails
  // and each note quotes this path.
  const std::string below = (home.Path() / "plain file" / "da\x07ta\nhome").string();
  ScopedEnv data("XDG_DATA_HOME", below.c_str());
  const Status registered = RegisterFileTypeAtStartUp("/opt/orvane", false);
  // A failure to write gives Io, unlike the refused path above, which gives InvalidValue.
  EXPECT_EQ(registered.code(), StatusCode::Io);
  ::testing::internal::CaptureStderr();
  NoteFailedRegistration(registered);
  const std::string notes = ::testing::internal::GetCapturedStderr();
  // Three newlines mean three notes, one for each file.
  EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 3) << notes;
  // Only three control characters appear, which are those newlines, so the BEL and the newline of
  // the path must appear escaped.
  EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
            3)
      << notes;
  // The escaped folder name appears in the notes.
  EXPECT_NE(notes.find("da\\x07ta\\nhome"), std::string::npos) << notes;
}

TEST(FileTypeRegistration, StartsTheToolDetached) {
  testing::TempFolder home("registration");
  const fs::path marker = home.Path() / "ran";
  // /usr/bin/touch stands in for the tool: it receives its arguments unchanged.
  const std::string touch = fs::exists("/usr/bin/touch") ? "/usr/bin/touch" : "/bin/touch";
  // StartDetached returns without waiting, so the marker file may appear only some time later.
  StartDetached({touch, marker.string()});
  // The loop polls up to 200 times at 10 ms, about two seconds, for the detached process to create
  // the marker.
  for (int i = 0; i < 200 && !fs::exists(marker); ++i) ::usleep(10000);
  EXPECT_TRUE(fs::exists(marker));
  // Starting a program that does not exist has no effect the test can see, and the call returns
  // normally.
  StartDetached({home.File("no such program")});  // nothing happens
  // A name not found on PATH gives an empty string.
  EXPECT_EQ(FindOnPath("no-such-program-orvane"), "");
  // A name containing a slash is not searched for on PATH and gives an empty string.
  EXPECT_EQ(FindOnPath("a/b"), "");
  // RunningExecutablePath is checked against the test binary's own file name.
  EXPECT_TRUE(RunningExecutablePath().ends_with("/app_file_type_registration_test"));
}

}  // namespace
}  // namespace orvane
