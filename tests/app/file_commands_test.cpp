// The file commands without a window: the save prompt in front of closing,
// New, Open and drop; Save As by filter; parameter files opened in the window.
#include "app/core/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/batch_run.h"
#include "app/core/option_dialogs.h"
#include "app/core/params_file.h"
#include "app/core/value_editing.h"
#include "export/stl_writer.h"
#include "tests/support/angle_30_model.h"
#include "tests/support/file_bytes.h"
#include "tests/support/last_drawing.h"
#include "tests/support/params_text.h"
#include "tests/support/same_model.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

enum class Command { Close, New, Open, Drop };
enum class SaveOutcome {
  None,                // no save asked for
  Written,             // Save As to a model file succeeds
  DialogCancelled,     // the Save As dialog is cancelled
  WriteFails,          // the chosen folder does not exist
  OtherFormatWritten,  // Save As writes a parameter file, not the model
  NamedFileFails,      // Save under the current name fails
};

struct PromptCase {
  bool Modified;
  SavePromptAnswer Answer;
  SaveOutcome Save;
  bool GoesOn;
};

constexpr PromptCase kPromptCases[] = {
    {false, SavePromptAnswer::Cancel, SaveOutcome::None, true},
    {true, SavePromptAnswer::Cancel, SaveOutcome::None, false},
    {true, SavePromptAnswer::No, SaveOutcome::None, true},
    {true, SavePromptAnswer::Yes, SaveOutcome::Written, true},
    {true, SavePromptAnswer::Yes, SaveOutcome::DialogCancelled, false},
    {true, SavePromptAnswer::Yes, SaveOutcome::WriteFails, false},
    {true, SavePromptAnswer::Yes, SaveOutcome::OtherFormatWritten, false},
    {true, SavePromptAnswer::Yes, SaveOutcome::NamedFileFails, false},
};

std::string CommandName(const ::testing::TestParamInfo<Command>& info) {
  constexpr const char* kNames[] = {"Close", "New", "Open", "Drop"};
  return kNames[static_cast<int>(info.param)];
}

class SavePromptTest : public ::testing::TestWithParam<Command> {};

TEST_P(SavePromptTest, GoesOnOnlyWhenNothingUnsavedIsLost) {
  const Command command = GetParam();
  for (const PromptCase& c : kPromptCases) {
    SCOPED_TRACE(::testing::Message()
                 << "modified " << c.Modified << ", answer " << static_cast<int>(c.Answer)
                 << ", save " << static_cast<int>(c.Save));
    testing::TempFolder dir("prompt");
    // Another model, to open or drop.
    const std::string other = dir.File("other.orvn");
    ASSERT_NO_FATAL_FAILURE(testing::SaveModelWithAngle30(other));

    Designer d;
    d.StartUp();
    testing::ScriptedPrompts prompts;
    FileCommands files(d, prompts);
    if (c.Save == SaveOutcome::NamedFileFails) {
      fs::create_directories(dir.Path() / "gone");
      ASSERT_TRUE(d.SaveModelAs(dir.File("gone/named.orvn")).ok());
      fs::remove_all(dir.Path() / "gone");
    }
    if (c.Modified) {
      ASSERT_TRUE(d.SetParamByTag(2, 25.0));
    }
    ASSERT_EQ(d.Params.Saved, !c.Modified);
    const std::string captionBefore = d.Caption;
    const std::string fileBefore = d.CurrentFileName;

    prompts.Answer = c.Answer;
    prompts.OpenChoice = other;
    const std::string saved = dir.File("saved.orvn");
    switch (c.Save) {
      case SaveOutcome::Written:
        prompts.SaveChoice = SaveFileChoice{saved, 1};
        break;
      case SaveOutcome::WriteFails:
        prompts.SaveChoice = SaveFileChoice{dir.File("missing/saved.orvn"), 1};
        break;
      case SaveOutcome::OtherFormatWritten:
        prompts.SaveChoice = SaveFileChoice{dir.File("saved.orvnp"), 2};
        break;
      default:
        break;
    }

    bool wentOn = false;
    switch (command) {
      case Command::Close:
        wentOn = files.MayClose();
        break;
      case Command::New:
        wentOn = files.NewModel();
        break;
      case Command::Open:
        wentOn = files.Open();
        break;
      case Command::Drop:
        wentOn = files.DropFiles({other, dir.File("ignored.orvn")});
        break;
    }

    EXPECT_EQ(wentOn, c.GoesOn);
    EXPECT_EQ(prompts.SaveQuestions, c.Modified ? 1 : 0);
    const bool failedWrite =
        c.Save == SaveOutcome::WriteFails || c.Save == SaveOutcome::NamedFileFails;
    EXPECT_EQ(prompts.Errors.size(), failedWrite ? 1u : 0u);
    if (c.Save == SaveOutcome::Written) {
      const StatusOr<ModelFileContents> back = ReadModelFileContents(saved);
      ASSERT_TRUE(back.ok());
      EXPECT_EQ(back->Params[2], 25.0);
    }

    if (!c.GoesOn) {
      // The design and its file name are as they were; the caption names
      // only a file that was written (the parameter file).
      EXPECT_EQ(d.Params.ParamByTag[2], 25.0);
      EXPECT_FALSE(d.Params.Saved);
      EXPECT_EQ(d.CurrentFileName, fileBefore);
      EXPECT_EQ(d.Caption,
                c.Save == SaveOutcome::OtherFormatWritten ? "orvane - saved" : captionBefore);
      continue;
    }
    switch (command) {
      case Command::Close:
        break;
      case Command::New:
        EXPECT_EQ(d.Params.ParamByTag[2], 22.0);
        EXPECT_EQ(d.CurrentFileName, "");
        EXPECT_EQ(d.Caption, "orvane");
        EXPECT_TRUE(d.Params.Saved);
        break;
      case Command::Open:
      case Command::Drop:
        EXPECT_EQ(d.Params.ParamByTag[2], 30.0);
        EXPECT_EQ(d.CurrentFileName, other);
        EXPECT_EQ(d.Caption, "orvane - other");
        EXPECT_TRUE(d.Params.Saved);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, SavePromptTest,
                         ::testing::Values(Command::Close, Command::New, Command::Open,
                                           Command::Drop),
                         CommandName);

TEST(FileCommandsTest, OtherExtensionsAndCancelledOpenDoNothing) {
  testing::TempFolder dir("other_ext");
  const std::string text = dir.File("notes.TXT");
  std::ofstream(text) << "x";
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.SetParamByTag(2, 25.0));
  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  EXPECT_FALSE(files.DropFiles({text}));
  EXPECT_FALSE(files.Open());  // the dialog is cancelled
  EXPECT_FALSE(files.DropFiles({}));
  EXPECT_EQ(prompts.SaveQuestions, 0);
  EXPECT_EQ(d.Params.ParamByTag[2], 25.0);
}

TEST(FileCommandsTest, ModelFileExtensionIgnoresCaseAndAFailedReadChangesNothing) {
  testing::TempFolder dir("open_case");
  const std::string upper = dir.File("UPPER.ORVN");
  ASSERT_NO_FATAL_FAILURE(testing::SaveModelWithAngle30(upper));
  const std::string empty = dir.File("empty.orvn");
  std::ofstream(empty).close();

  Designer d;
  d.StartUp();
  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  EXPECT_FALSE(files.OpenFile(empty));
  ASSERT_EQ(prompts.Errors.size(), 1u);
  EXPECT_EQ(d.Caption, "orvane");
  EXPECT_EQ(d.Params.ParamByTag[2], 22.0);

  EXPECT_TRUE(files.OpenFile(upper));
  EXPECT_EQ(d.Params.ParamByTag[2], 30.0);
  EXPECT_EQ(d.Caption, "orvane - UPPER");
}

enum class Written { Nothing, Model, Params, Iges, Step, Stl, Dat };

// What a written file holds, told by its first bytes.
Written FormatOf(const std::string& bytes) {
  if (bytes.starts_with(kParamsFileComment)) return Written::Params;
  if (bytes.starts_with("ISO-10303-21;")) return Written::Step;
  if (bytes.starts_with("orvane\r\n")) return Written::Dat;
  if (bytes.size() > 80 && bytes[72] == 'S' && bytes[80] == '\n') return Written::Iges;
  if (bytes.size() == 1008 && bytes.starts_with(std::string(4, '\0'))) return Written::Model;
  if (bytes.size() >= 84) {
    uint32_t facets = 0;
    for (int i = 3; i >= 0; --i) facets = (facets << 8) | static_cast<unsigned char>(bytes[80 + i]);
    if (bytes.size() == 84 + 50 * std::size_t{facets}) return Written::Stl;
  }
  return Written::Nothing;
}

struct SaveAsCase {
  bool Mode3D;
  int Filter;
  const char* Chosen;
  const char* File;  // the file that must exist afterwards; null: nothing written
  Written Format;
  bool SavedAfter;
  const char* Caption;
  bool Information;  // "Please activate first 3D mode."
};

constexpr SaveAsCase kSaveAsCases[] = {
    {true, 1, "model.orvn", "model.orvn", Written::Model, true, "orvane - model", false},
    {true, 1, "bare", "bare.orvn", Written::Model, true, "orvane - bare", false},
    {true, 2, "job", "job.orvnp", Written::Params, false, "orvane - job", false},
    {true, 5, "mesh.stl", "mesh.stl", Written::Stl, false, "orvane - mesh", false},
    {false, 5, "mesh.stl", nullptr, Written::Nothing, false, "orvane", true},
    {false, 6, "foil", "foil.dat", Written::Dat, false, "orvane - foil", false},
    {false, 4, "foil.stp", "foil.stp", Written::Step, false, "orvane - foil", false},
    // A typed extension of an offered type wins over the chosen filter.
    {true, 5, "wing.igs", "wing.igs", Written::Iges, false, "orvane - wing", false},
    {true, 1, "wing.IGES", "wing.IGES", Written::Iges, false, "orvane - wing", false},
    {true, 3, "part.Step", "part.Step", Written::Step, false, "orvane - part", false},
    {true, 5, "job.orvnp", "job.orvnp", Written::Params, false, "orvane - job", false},
    {true, 2, "model.ORVN", "model.ORVN", Written::Model, true, "orvane - model", false},
    {false, 5, "foil.dat", "foil.dat", Written::Dat, false, "orvane - foil", false},
    {false, 1, "mesh.stl", nullptr, Written::Nothing, false, "orvane", true},
    // The airfoil type is offered in 2D only; any other extension is kept.
    {true, 5, "foil.dat", "foil.dat", Written::Stl, false, "orvane - foil", false},
    {true, 1, "model.v2", "model.v2", Written::Model, true, "orvane - model", false},
};

TEST(FileCommandsTest, SaveAsWritesByFilterAndNamesTheCaptionOnlyAfterAWrite) {
  for (const SaveAsCase& c : kSaveAsCases) {
    SCOPED_TRACE(::testing::Message() << "filter " << c.Filter << " " << c.Chosen);
    testing::TempFolder dir("save_as");
    Designer d;
    d.StartUp();
    if (!c.Mode3D) d.ClickModeItem(ModeItem::Act3D);
    ASSERT_EQ(d.Is3D(), c.Mode3D);
    ASSERT_TRUE(d.SetParamByTag(2, 25.0));
    testing::ScriptedPrompts prompts;
    prompts.SaveChoice = SaveFileChoice{dir.File(c.Chosen), c.Filter};
    FileCommands files(d, prompts);

    EXPECT_EQ(files.SaveAs(), c.File != nullptr);
    EXPECT_EQ(prompts.OfferedAirfoilFilter, !c.Mode3D);
    EXPECT_EQ(prompts.ProposedName, "");
    if (c.File != nullptr) {
      EXPECT_EQ(FormatOf(testing::ReadFileBytes(dir.File(c.File))), c.Format);
      EXPECT_EQ(dir.EntryCount(), 1u);
    } else {
      EXPECT_TRUE(dir.Empty());
    }
    EXPECT_EQ(d.Params.Saved, c.SavedAfter);
    EXPECT_EQ(d.Caption, c.Caption);
    EXPECT_TRUE(prompts.Errors.empty());
    if (c.Information) {
      ASSERT_EQ(prompts.Informations.size(), 1u);
      EXPECT_EQ(prompts.Informations[0], "Please activate first 3D mode.");
    }
  }
}

// An X cut near 1 keeping the far side with a Y cut near 0 keeping the near
// side keeps nothing of the model: Save As to a surface format says so and
// writes nothing.
TEST(FileCommandsTest, SaveAsOfACutThatKeepsNothingWritesNothing) {
  Designer d;
  d.StartUp();
  d.ClickModeItem(ModeItem::ActCutSec);
  using enum SliderId;
  d.MoveSlider(BarTypeSecX, 2);
  d.MoveSlider(BarCutSecX, 990);
  d.MoveSlider(BarTypeSecY, 1);
  d.MoveSlider(BarCutSecY, 10);
  ASSERT_TRUE(d.SurfaceMode());
  ASSERT_EQ(d.Engine.TriangleLastIndex, -1);
  for (const auto& [filter, name] : {std::pair{3, "cut.igs"}, {4, "cut.stp"}, {5, "cut.stl"}}) {
    SCOPED_TRACE(name);
    testing::TempFolder dir("cut_keeps_nothing");
    testing::ScriptedPrompts prompts;
    prompts.SaveChoice = SaveFileChoice{dir.File(name), filter};
    FileCommands files(d, prompts);
    EXPECT_FALSE(files.SaveAs());
    ASSERT_EQ(prompts.Errors.size(), 1u);
    EXPECT_NE(prompts.Errors[0].find("nothing to write"), std::string::npos) << prompts.Errors[0];
    EXPECT_TRUE(dir.Empty());
    EXPECT_EQ(d.Caption, "orvane");
  }
}

// The airfoil options accept a chord length of 0, which scales the section
// to a point: Save As to IGES or STEP curves says so and writes nothing,
// keeping a file of the name as it was. A ".dat" is normalised by the
// section's own chord and is written as always.
TEST(FileCommandsTest, SaveAsOfCurvesWithAChordLengthOfZeroWritesNothing) {
  Designer d;
  d.StartUp();
  d.ClickModeItem(ModeItem::Act3D);
  ASSERT_FALSE(d.SurfaceMode());
  AirfoilOptionsDialog dialog = ShowAirfoilOptions(d.Airfoil);
  EditChordLength(dialog, "0");
  ASSERT_TRUE(AcceptResize(d, dialog).ok());
  ASSERT_EQ(d.Airfoil.ChordLength, 0.0);
  for (bool split : {false, true}) {
    d.Airfoil.SplitSurface = split;
    for (const auto& [filter, name] : {std::pair{3, "section.igs"}, {4, "section.stp"}}) {
      SCOPED_TRACE(::testing::Message() << name << (split ? " split" : ""));
      testing::TempFolder dir("zero_chord");
      const std::string file = dir.File(name);
      testing::WriteFileBytes(file, "an older file");
      testing::ScriptedPrompts prompts;
      prompts.SaveChoice = SaveFileChoice{file, filter};
      FileCommands files(d, prompts);
      EXPECT_FALSE(files.SaveAs());
      ASSERT_EQ(prompts.Errors.size(), 1u);
      EXPECT_EQ(prompts.Errors[0], "cannot write \"" + file +
                                       "\": nothing to write (the chord length is not above 0)");
      EXPECT_EQ(testing::ReadFileBytes(file), "an older file");
      EXPECT_EQ(dir.EntryCount(), 1u);
      EXPECT_EQ(d.Caption, "orvane");
    }
  }
  testing::TempFolder dir("zero_chord_dat");
  testing::ScriptedPrompts prompts;
  prompts.SaveChoice = SaveFileChoice{dir.File("section.dat"), 6};
  FileCommands files(d, prompts);
  EXPECT_TRUE(files.SaveAs());
  EXPECT_EQ(FormatOf(testing::ReadFileBytes(dir.File("section.dat"))), Written::Dat);
  EXPECT_TRUE(prompts.Errors.empty());
}

TEST(FileCommandsTest, SaveProposesTheCurrentNameWithoutExtension) {
  testing::TempFolder dir("propose");
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.SaveModelAs(dir.File("first.orvn")).ok());
  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  EXPECT_FALSE(files.SaveAs());  // cancelled
  EXPECT_EQ(prompts.ProposedName, dir.File("first"));
  // Save with a name writes without a dialog.
  ASSERT_TRUE(d.SetParamByTag(2, 25.0));
  EXPECT_TRUE(files.Save());
  EXPECT_EQ(prompts.SaveDialogs, 1);
  EXPECT_TRUE(d.Params.Saved);
  EXPECT_EQ(ReadModelFileContents(dir.File("first.orvn"))->Params[2], 25.0);
}

TEST(FileCommandsTest, AModelFileNamedAsAParameterFileIsNotOne) {
  testing::TempFolder dir("not_params");
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.SaveModelAs(dir.File("model.orvnp")).ok());
  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  EXPECT_FALSE(files.OpenFile(dir.File("model.orvnp")));
  ASSERT_EQ(prompts.Errors.size(), 1u);
  EXPECT_NE(prompts.Errors[0].find("not a parameter file"), std::string::npos) << prompts.Errors[0];
  EXPECT_EQ(dir.EntryCount(), 1u);

  // A parameter file with a NUL byte is refused before anything is asked
  // about its output.
  const std::string job = dir.File("job.orvnp");
  ASSERT_TRUE(WriteParamsFile(job, d.Params, d.Engine, "").ok());
  std::string text = testing::ReadFileBytes(job);
  text.insert(1, 1, '\0');
  std::ofstream(job, std::ios::binary | std::ios::trunc) << text;
  const std::string output = dir.File(std::string(kDefaultOutputName3D));
  std::ofstream(output) << "keep";
  prompts.Overwrite = true;
  EXPECT_FALSE(files.OpenFile(job));
  EXPECT_EQ(prompts.OverwriteQuestions, 0);
  ASSERT_EQ(prompts.Errors.size(), 2u);
  EXPECT_NE(prompts.Errors[1].find("not a parameter file"), std::string::npos) << prompts.Errors[1];
  EXPECT_EQ(testing::ReadFileBytes(output), "keep");
}

TEST(FileCommandsTest, ParameterFileAsksBeforeReplacingItsOutput) {
  testing::TempFolder dir("params");
  Designer d;
  d.StartUp();
  const std::string job = dir.File("job.orvnp");
  // With no desktop folder the output is named bare and lies beside the file.
  ASSERT_TRUE(WriteParamsFile(job, d.Params, d.Engine, "").ok());
  const std::string output = dir.File(std::string(kDefaultOutputName3D));
  ASSERT_TRUE(d.SetParamByTag(2, 25.0));

  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  int rebuilt = 0;
  d.ModelRebuilt = [&rebuilt] { ++rebuilt; };

  // No output yet: written without a question, and without the save prompt.
  EXPECT_TRUE(files.OpenFile(job));
  EXPECT_EQ(prompts.OverwriteQuestions, 0);
  EXPECT_EQ(prompts.SaveQuestions, 0);
  EXPECT_GT(fs::file_size(output), 84u);
  EXPECT_EQ(rebuilt, 1);

  std::ofstream(output, std::ios::binary | std::ios::trunc) << "keep";
  prompts.Overwrite = false;
  EXPECT_FALSE(files.DropFiles({job}));
  EXPECT_EQ(prompts.OverwriteQuestions, 1);
  EXPECT_EQ(testing::ReadFileBytes(output), "keep");

  prompts.Overwrite = true;
  prompts.OpenChoice = job;
  EXPECT_TRUE(files.Open());
  EXPECT_EQ(prompts.OverwriteQuestions, 2);
  EXPECT_NE(testing::ReadFileBytes(output), "keep");

  // The sliders and the modified flag keep the window's design.
  EXPECT_EQ(d.Params.ParamByTag[2], 25.0);
  EXPECT_FALSE(d.Params.Saved);
  EXPECT_TRUE(prompts.Errors.empty());
}

TEST(FileCommandsTest, ParameterFileWritesIgesWithTheCurrentIgesOptions) {
  testing::TempFolder dir("params_iges");
  Designer d;
  d.StartUp();
  const std::string job = dir.File("job.orvnp");
  const std::string text = testing::ParamsText(d.Params, d.Engine);
  ASSERT_NE(text.find("\nformat=stl\r"), std::string::npos);
  testing::WriteFileBytes(
      job, testing::WithKey(testing::WithKey(text, "format", "iges"), "file", "wing.igs"));

  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  files.Iges.IgesAuthor = "Ann Lee";
  EXPECT_TRUE(files.OpenFile(job));
  EXPECT_NE(testing::ReadFileBytes(dir.File("wing.igs")).find("7HAnn Lee"), std::string::npos);
  EXPECT_TRUE(prompts.Errors.empty());
}

// A parameter file's model is built with the window's paint box size, as
// the change handler builds: its 2D views are drawn at that size.
TEST(FileCommandsTest, ParameterFileDrawsItsViewsAtThePaintBoxSize) {
  struct Case {
    const char* name;
    bool section;    // the file's cut-section mode (never 3D)
    double drawing;  // 0 the section plot, 1 the dimension views
  };
  const Case cases[] = {{"2D", false, 0.0}, {"cut section", true, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder dir("params_view_size");
    DesignerParams params = testing::DefaultDesignerParams();
    params.SetChecked(ModeItem::Act3D, false);
    params.SetChecked(ModeItem::ActCutSec, c.section);
    const std::string job = dir.File("job.orvnp");
    testing::WriteFileBytes(job, testing::WithKey(testing::ParamsText(params), "format", "xyz"));

    Designer d;
    d.StartUp();
    d.ViewResized(321, 234);
    testing::ScriptedPrompts prompts;
    testing::LastDrawing views;
    FileCommands files(d, prompts, &views);
    files.OpenFile(job);  // an unknown format: built, nothing written
    ASSERT_EQ(views.last.size(), 7u);
    EXPECT_EQ(views.last[0], c.drawing);
    EXPECT_EQ(views.last[1], 321.0);
    EXPECT_EQ(views.last[2], 234.0);
  }
}

// A build that fails shows no figures, whatever started it: the strip, the
// triangle count and the info text (so Copy Info) are empty, the status text
// says why, and the window is told to show the (absent) model. A parameter
// file leaves the sliders as they were: the next change builds them again
// (and a good model, unless the file's dimension overrides, which last,
// fail it as well).
TEST(FileCommandsTest, AFailedBuildShowsNoFiguresWhateverStartedIt) {
  enum class Source { Resize, ModelFile, ParamsFile };
  struct Case {
    const char* name;
    Source source;
    bool windowIn3D;
    std::string params;     // the parameter file, for Source::ParamsFile
    bool nextChangeBuilds;  // a slider move then builds a good model
  };
  const std::string file3D = testing::DefaultParamsText(true);
  const std::string file2D = testing::DefaultParamsText(false);
  // A length of 1e300 overflows the single-precision mesh; both edge angles
  // of the upper side at 180 (360 doubled) leave its map without a finite
  // value, and turn the section's points into NaN.
  std::string huge = file3D;
  for (const auto& [key, value] :
       {std::pair{"LengthX", "1e300"}, {"WidthY", "1"}, {"HeightZ", "1"}})
    huge = testing::WithKey(huge, key, value);
  std::string edgeAngles180 = file2D;
  for (const auto& [key, value] : {std::pair{"TeaUpper", "180"}, {"LeaUpper", "180"}})
    edgeAngles180 = testing::WithKey(edgeAngles180, key, value);
  const Case cases[] = {
      {"Resize with a length of 1 and 200 zeros", Source::Resize, true, "", false},
      {"a model file whose length is 1e300", Source::ModelFile, true, "", false},
      {"a 3D file whose length is 1e300, window in 3D", Source::ParamsFile, true, huge, false},
      {"a 2D file, upper edge angles 180, window in 3D", Source::ParamsFile, true, edgeAngles180,
       true},
      {"a 2D file, upper edge angles 180, window in 2D", Source::ParamsFile, false, edgeAngles180,
       true},
  };
  const std::string why = "The build failed: the design produces coordinates that are not finite";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder dir("failed_build_figures");
    Designer d;
    d.StartUp();
    if (!c.windowIn3D) d.ClickModeItem(ModeItem::Act3D);
    ASSERT_TRUE(d.LastBuild.ok());
    ASSERT_FALSE(d.InfoText.empty());
    ASSERT_FALSE(d.Window.LSurfVol.empty());
    int shown = 0;
    d.ModelRebuilt = [&shown] { ++shown; };
    testing::ScriptedPrompts prompts;
    prompts.Answer = SavePromptAnswer::No;
    FileCommands files(d, prompts);
    switch (c.source) {
      case Source::Resize: {
        DimensionsDialog dialog = ShowDimensionsDialog(d.Engine);
        dialog.Edits = {"1" + std::string(200, '0'), "1", "1"};
        ASSERT_TRUE(AcceptResize(d, dialog).ok());
        break;
      }
      case Source::ModelFile: {
        EngineState overridden;
        overridden.LengthXOverride = 1e300;
        overridden.WidthYOverride = 1.0;
        overridden.HeightZOverride = 1.0;
        const std::string model = dir.File("huge.orvn");
        ASSERT_TRUE(
            WriteModelFile(model, testing::DefaultDesignerParams(), overridden, AirfoilOptions{})
                .ok());
        ASSERT_TRUE(files.OpenFile(model));
        break;
      }
      case Source::ParamsFile: {
        const std::string job = dir.File("job.orvnp");
        testing::WriteFileBytes(job, c.params);
        EXPECT_FALSE(files.OpenFile(job));
        ASSERT_EQ(prompts.Errors.size(), 1u);
        EXPECT_NE(prompts.Errors[0].find("the build failed"), std::string::npos)
            << prompts.Errors[0];
        break;
      }
    }
    ASSERT_EQ(d.LastBuild.code(), StatusCode::NonFiniteGeometry);
    EXPECT_GE(shown, 1);
    EXPECT_EQ(d.Window.StatusText[0], why);
    EXPECT_EQ(d.Window.StatusText[1], "");
    for (const std::string* label :
         {&d.Window.LLength, &d.Window.LWidth, &d.Window.LHeight, &d.Window.LSurfVol})
      EXPECT_EQ(*label, "");
    EXPECT_EQ(d.InfoText, "");
    EXPECT_EQ(CopyInfoText(d), "");

    if (c.nextChangeBuilds) {
      EXPECT_EQ(d.Params.ParamByTag[TagOf(SliderId::BarTX)], 0.0);
      d.MoveSlider(SliderId::BarTEAU, 2300);
      ASSERT_TRUE(d.LastBuild.ok());
      EXPECT_EQ(d.Window.StatusText[0], "");
      EXPECT_NE(d.InfoText.find("Volume= "), std::string::npos);
      EXPECT_EQ(d.Window.StatusText[1].empty(), !c.windowIn3D);
    }
  }
}

// After a failed build, a parameter file whose build succeeds clears the
// reason from the status text: the model shown is the file's.
TEST(FileCommandsTest, AParameterFileThatBuildsClearsTheReasonOfAFailedBuild) {
  testing::TempFolder dir("params_after_failure");
  Designer d;
  d.StartUp();
  d.Engine.LengthXOverride = 1e300;
  d.Engine.WidthYOverride = 1.0;
  d.Engine.HeightZOverride = 1.0;
  d.DialogAccepted();
  ASSERT_FALSE(d.LastBuild.ok());
  ASSERT_FALSE(d.Window.StatusText[0].empty());
  const std::string job = dir.File("job.orvnp");
  testing::WriteFileBytes(job, testing::DefaultParamsText(true));
  testing::ScriptedPrompts prompts;
  FileCommands files(d, prompts);
  EXPECT_TRUE(files.OpenFile(job));
  EXPECT_TRUE(d.LastBuild.ok());
  EXPECT_EQ(d.Window.StatusText[0], "");
  EXPECT_TRUE(d.Engine.GeometryFinite);
}

// Slider moves whose build waits (merged builds), then Save As or a
// parameter file: the waiting build runs first, so Save As writes the moved
// design and no late build replaces the parameter file's model.
TEST(FileCommandsTest, SaveAsAndParameterFilesFinishAWaitingBuild) {
  using enum SliderId;
  testing::TempFolder dir("waiting_build");
  const auto moveThrice = [](Designer& d) {
    d.StartUp();
    for (int32_t position : {2300, 2400, 2500}) d.MoveSlider(BarTEAU, position);
  };
  Designer direct;
  moveThrice(direct);
  Designer merged;
  merged.MergeBuilds = true;
  moveThrice(merged);
  ASSERT_TRUE(merged.BuildPending());

  testing::ScriptedPrompts prompts;
  prompts.SaveChoice = SaveFileChoice{dir.File("merged.stl"), 5};
  FileCommands files(merged, prompts);
  EXPECT_TRUE(files.SaveAs());
  EXPECT_FALSE(merged.BuildPending());
  ASSERT_TRUE(SaveStl(direct.Engine, dir.File("direct.stl"), AxisOrder::Keep).ok());
  EXPECT_TRUE(testing::ReadFileBytes(dir.File("merged.stl")) ==
              testing::ReadFileBytes(dir.File("direct.stl")));

  const std::string job = dir.File("job.orvnp");
  ASSERT_TRUE(WriteParamsFile(job, merged.Params, merged.Engine, "").ok());
  merged.MoveSlider(BarTEAU, 2600);
  ASSERT_TRUE(merged.BuildPending());
  prompts.Overwrite = true;
  EXPECT_TRUE(files.OpenFile(job));
  EXPECT_FALSE(merged.BuildPending());
  merged.FinishPendingBuild();  // what the window runs for a waiting build
  EngineState fileModel;
  AirfoilOptions airfoil;
  NullModelViews views;
  std::string info;
  ASSERT_EQ(RunParamsFile(job, fileModel, airfoil, IgesExportOptions{}, views, info).status.code(),
            StatusCode::Ok);
  testing::ExpectSameModel(merged.Engine, fileModel);
  EXPECT_TRUE(prompts.Errors.empty());
}

}  // namespace
}  // namespace orvane
