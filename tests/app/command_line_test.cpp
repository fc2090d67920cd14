// The command line: what one argument asks for, and the program run with
// one when there is no display at all (help, version, option errors, a
// batch run).
#include "app/core/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/option_dialogs.h"
#include "app/core/params_file.h"
#include "tests/support/command_line_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(testing::WriteCommandLineFiles(dir_)); }

  CommandLineAction Classify(std::vector<std::string> args) const {
    std::vector<const char*> argv = {"orvane"};
    for (std::string& a : args) {
      if (!a.empty() && a[0] != '/' && a[0] != '-') a = dir_.File(a);
      argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    return ClassifyCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
  }

  testing::TempFolder dir_{"command_line"};
};

struct ClassifyCase {
  std::vector<std::string> Args;
  CommandLineAction Action;
};

TEST_F(CommandLineTest, OneExistingFileChoosesByItsExtensionInAnyCase) {
  const std::vector<ClassifyCase> cases = {
      {{}, CommandLineAction::StartDesigner},
      {{"model.orvn"}, CommandLineAction::OpenModel},
      {{"Model.ORVN"}, CommandLineAction::OpenModel},
      {{"Job.ORVNP"}, CommandLineAction::BatchRun},
      {{"missing.orvn"}, CommandLineAction::StartDesigner},
      {{"missing.orvnp"}, CommandLineAction::StartDesigner},
      {{"notes.txt"}, CommandLineAction::StartDesigner},
      {{"model.orvn", "Model.ORVN"}, CommandLineAction::StartDesigner},
      {{"--help"}, CommandLineAction::ShowHelp},
      {{"-h", "model.orvn"}, CommandLineAction::ShowHelp},
      {{"--version"}, CommandLineAction::ShowVersion},
      {{"model.orvn", "--version"}, CommandLineAction::ShowVersion},
      {{"-x"}, CommandLineAction::UnknownOption},
      {{"--open", "model.orvn"}, CommandLineAction::UnknownOption},
      {{"Job.ORVNP", "-"}, CommandLineAction::UnknownOption},
      {{"--version", "--help"}, CommandLineAction::ShowVersion},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.Args.empty() ? std::string("no argument") : c.Args.front());
    EXPECT_EQ(Classify(c.Args), c.Action);
  }
}

struct ProgramCase {
  const char* Name;
  std::string Environment;  // settings for env(1)
  std::string Args;
  int Status;
  std::string Stdout;
  std::string Stderr;
};

// Help, version and option errors need no display; the window without one
// says so in one line, after a line naming the one file it was given when
// that does not exist, and ends with a non-zero status. A parameter file
// that does not exist is named alone, with the status of a batch run that
// cannot read its file.
TEST_F(CommandLineTest, TheProgramAnswersWithoutADisplay) {
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
  const std::string deadDisplay = "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:31999";
  const std::string noDisplayLine = std::string(kNoDisplayText) + "\n";
  const std::string model = Quoted(dir_.File("model.orvn"));
  // A file that does not exist is named, before the display's line; a
  // parameter file, which needs no display, is named alone.
  const auto notFound = [&](const std::string& name) {
    return "orvane: cannot open \"" + dir_.File(name) + "\": No such file or directory\n";
  };
  const auto missing = [&](const std::string& name) { return notFound(name) + noDisplayLine; };
  const ProgramCase cases[] = {
      {"help", noDisplay, "--help", 0, UsageText(), ""},
      {"short help", noDisplay, "-h", 0, UsageText(), ""},
      {"version", noDisplay, "--version", 0, VersionText() + "\n", ""},
      {"unknown option", noDisplay, std::string("-x ").append(model), kUsageExitStatus, "",
       "orvane: unknown option \"-x\"\n" + UsageText()},
      {"window", noDisplay, "", kNoDisplayExitStatus, "", noDisplayLine},
      {"model", noDisplay, model, kNoDisplayExitStatus, "", noDisplayLine},
      {"display gone", deadDisplay, model, kNoDisplayExitStatus, "", noDisplayLine},
      {"missing parameter file", noDisplay, Quoted(dir_.File("nosuch.orvnp")), 1, "",
       notFound("nosuch.orvnp")},
      {"missing parameter file, display gone", deadDisplay, Quoted(dir_.File("NoSuch.ORVNP")), 1,
       "", notFound("NoSuch.ORVNP")},
      {"missing model, display gone", deadDisplay, Quoted(dir_.File("nosuch.orvn")),
       kNoDisplayExitStatus, "", missing("nosuch.orvn")},
      {"other file", noDisplay, Quoted(dir_.File("notes.txt")), kNoDisplayExitStatus, "",
       noDisplayLine},
      {"missing file and another", noDisplay, Quoted(dir_.File("nosuch.orvnp")) + " " + model,
       kNoDisplayExitStatus, "", noDisplayLine},
  };
  const std::string out = dir_.File("stdout.txt");
  const std::string err = dir_.File("stderr.txt");
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string command = "ORVANE_NO_REGISTRATION=1 env " + c.Environment + " " +
                                Quoted(ORVANE_BATCH_EXECUTABLE) + " " + c.Args + " >" +
                                Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Status);
    EXPECT_EQ(testing::ReadFileBytes(out), c.Stdout);
    EXPECT_EQ(testing::ReadFileBytes(err), c.Stderr);
  }
  // The version is the About box's.
  const std::string_view about = AboutBox::LabelVersion;
  EXPECT_NE(VersionText().find(about.substr(about.find(' ') + 1)), std::string::npos);
  // The usage names both forms of the argument, the exit codes and the opt-out.
  for (const char* part : {".orvn ", ".orvnp ", "no display", "  3  ", "ORVANE_NO_REGISTRATION"}) {
    EXPECT_NE(UsageText().find(part), std::string::npos) << part;
  }
}

// A usage or version text that cannot be written fails, and nothing else is
// said.
TEST_F(CommandLineTest, TextThatCannotBeWrittenFails) {
  ASSERT_TRUE(fs::is_character_file("/dev/full"));
  const std::string err = dir_.File("stderr.txt");
  for (const char* option : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(option);
    const std::string command =
        "ORVANE_NO_REGISTRATION=1 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
        Quoted(ORVANE_BATCH_EXECUTABLE) + " " + option + " >/dev/full 2>" + Quoted(err);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kUnwrittenTextExitStatus);
    EXPECT_EQ(testing::ReadFileBytes(err), "");
  }
}

TEST_F(CommandLineTest, ABatchRunNeedsNoDisplay) {
  const std::string job = dir_.File("Job.ORVNP");
  const std::string output = dir_.File(std::string(kDefaultOutputName3D));
  const std::string command =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
      ORVANE_BATCH_EXECUTABLE + "' '" + job + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(fs::file_size(output), 84u);
}

}  // namespace
}  // namespace orvane
