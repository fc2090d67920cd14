// The window started with a command line: it opens one model file and
// otherwise builds the default design, and says so when the one file it was
// given cannot be found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/main_window.h"
#include "tests/support/command_line_files.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_app.h"

namespace orvane {
namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(testing::WriteCommandLineFiles(dir_)); }

  testing::TempFolder dir_{"command_line"};
};

struct StartCase {
  std::vector<std::string> Args;
  double Angle;         // ParamByTag[2] after start-up
  const char* Caption;  // window caption
  bool Error;           // a message box told why the file was not opened
};

TEST_F(CommandLineTest, TheWindowOpensOneModelFileAndOtherwiseBuildsTheDefault) {
  ASSERT_TRUE(EnsureUiApplication());
  const std::vector<StartCase> cases = {
      {{}, 22.0, "orvane", false},
      {{"Model.ORVN"}, 30.0, "orvane - Model", false},
      {{"missing.orvn"}, 22.0, "orvane", true},
      {{"missing.orvnp"}, 22.0, "orvane", true},
      {{"notes.txt"}, 22.0, "orvane", false},
      {{"model.orvn", "Model.ORVN"}, 22.0, "orvane", false},
      {{"empty.orvn"}, 22.0, "orvane", true},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.Args.empty() ? std::string("no argument") : c.Args.front());
    std::vector<std::string> args = c.Args;
    std::vector<const char*> argv = {"orvane"};
    for (std::string& a : args) {
      a = dir_.File(a);
      argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);

    testing::ScriptedPrompts prompts;
    MainWindow w;
    w.SetPrompts(&prompts);
    w.StartUp(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(w.Core().Params.ParamByTag[2], c.Angle);
    EXPECT_EQ(w.windowTitle().toStdString(), c.Caption);
    EXPECT_TRUE(w.Core().Params.Saved);
    EXPECT_GE(w.Core().BuildCount, 1);
    EXPECT_TRUE(w.Core().LastBuild.ok());
    EXPECT_FALSE(w.Action("ActUndo")->isEnabled());  // the start is undo slot 0
    ASSERT_EQ(prompts.Errors.size(), c.Error ? 1u : 0u);
    // A file that is not there is named as the program names it without a
    // display.
    if (c.Args.size() == 1 && c.Args.front().starts_with("missing")) {
      EXPECT_EQ(prompts.Errors.front(),
                "cannot open \"" + args.front() + "\": No such file or directory");
    }
  }
}

}  // namespace
}  // namespace orvane
