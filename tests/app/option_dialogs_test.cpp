// The option dialogs and the input box as plain data: what they show, how
// their edits react, and what their OK stores or refuses.
#include "app/core/option_dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/core/number_text.h"

namespace orvane {
namespace {

// Working values 2, 1 and 0.5 with matching edit texts and proportions on; the tests below
// overwrite whichever fields they vary.
DimensionsDialog ProportionalDialog() {
  DimensionsDialog d;
  d.Working = {2.0, 1.0, 0.5};
  d.Edits = {"2", "1", "0.5"};
  d.KeepProportions = true;
  return d;
}

TEST(DimensionsDialog, ShowsOverridesOrExtents) {
  EngineState st;
  st.ExtentX = 2.5;
  st.ExtentY = 0.125;
  st.ExtentZ = 1.0 / 3.0;
  st.WidthYOverride = 4.0;
  st.KeepProportions = 0;
  const DimensionsDialog d = ShowDimensionsDialog(st);
  // Y shows the override 4 in place of the extent 0.125. Z is shown to seven decimals while
  // Working keeps the exact third.
  EXPECT_EQ(d.Edits, (std::array<std::string, 3>{"2.5", "4", "0.3333333"}));
  EXPECT_EQ(d.Working, (std::array<double, 3>{2.5, 4.0, 1.0 / 3.0}));
  EXPECT_FALSE(d.KeepProportions);
  // Caption and label are compared verbatim, the leading space included.
  EXPECT_EQ(DimensionsDialog::Caption, " Re-size all dimensions");
  EXPECT_EQ(DimensionsDialog::Labels[2], " Heigth-Z:");
}

TEST(DimensionsDialog, ProportionalEditing) {
  struct Case {
    bool keep;
    std::array<double, 3> working;
    int tag;
    std::string typed;
    std::array<std::string, 3> shown;
  };
  // With proportions on, the typed value divided by that edit's old working value scales the other
  // two. For tag 1, "1,5" over 1 gives 1.5, so X becomes 3 and Z 0.75. Text is filtered first:
  // "a1b.2.5" becomes "1.25", and 1.25/0.5 = 2.5 gives X 5 and Y 2.5. Text with no value, an old
  // value of zero, or proportions off leave the other edits as they were. A zero dimension stays
  // zero, and results are shown to seven decimals.
  const Case cases[] = {
      {true, {2, 1, 0.5}, 0, "4", {"4", "2", "1"}},
      {true, {2, 1, 0.5}, 1, "1,5", {"3", "1.5", "0.75"}},
      {true, {2, 1, 0.5}, 2, "a1b.2.5", {"5", "2.5", "1.25"}},
      {true, {2, 1, 0.5}, 0, ".", {".", "1", "0.5"}},   // no value yet
      {true, {2, 1, 0.5}, 1, "", {"2", "", "0.5"}},     // emptied
      {false, {2, 1, 0.5}, 0, "4", {"4", "1", "0.5"}},  // proportions off
      {true, {2, 1, 0}, 2, "3", {"2", "1", "3"}},       // zero divisor
      {true, {2, 1, 0}, 0, "1", {"1", "0.5", "0"}},     // a zero dimension follows
      {true, {3, 1, 1}, 0, "1", {"1", "0.3333333", "0.3333333"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " \"" << c.typed << "\"");
    DimensionsDialog d = ProportionalDialog();
    d.KeepProportions = c.keep;
    d.Working = c.working;
    // Edits are regenerated from each case's working values so they match what the dialog itself
    // would show.
    for (std::size_t i = 0; i < 3; ++i) d.Edits[i] = FormatNumber(c.working[i], kDialogDecimals);
    EditDimension(d, c.tag, c.typed);
    EXPECT_EQ(d.Edits, c.shown);
  }
}

TEST(DimensionsDialog, OkStoresAllOrNothing) {
  struct Case {
    std::array<std::string, 3> edits;
    bool accepted;
    std::array<double, 3> overrides;
  };
  // A stored result needs all three edits positive. An empty or zero edit still accepts the OK,
  // but it writes -1 to all three overrides. An edit with no readable number (".") refuses the OK
  // and nothing is stored.
  const Case cases[] = {
      {{"4", "2", "1"}, true, {4, 2, 1}},
      {{"1.5", "0.25", "7"}, true, {1.5, 0.25, 7}},
      {{"", "2", "1"}, true, {-1, -1, -1}},   // an emptied edit drops all three
      {{"4", "0", "1"}, true, {-1, -1, -1}},  // so does a zero
      {{"4", "0.0", "1"}, true, {-1, -1, -1}},
      {{"4", ".", "1"}, false, {9, 9, 9}},  // refused: nothing stored
      {{"4", "2", "."}, false, {9, 9, 9}},
      {{".", "", ""}, false, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edits[0] << "|" << c.edits[1] << "|" << c.edits[2]);
    EngineState st;
    // Preset to 9 so that a refused OK can be seen to leave the overrides alone.
    st.LengthXOverride = st.WidthYOverride = st.HeightZOverride = 9.0;
    st.KeepProportions = 1;
    DimensionsDialog d = ProportionalDialog();
    d.Edits = c.edits;
    // The dialog's checkbox is off, so an accepted OK writes 0 into KeepProportions while a
    // refused one leaves the preset 1.
    d.KeepProportions = false;
    const Status outcome = AcceptDimensions(d, st);
    EXPECT_EQ(outcome.ok(), c.accepted);
    // An accepted OK carries an empty message and a refused one always carries text.
    EXPECT_EQ(outcome.message().empty(), c.accepted);
    EXPECT_EQ(st.LengthXOverride, c.overrides[0]);
    EXPECT_EQ(st.WidthYOverride, c.overrides[1]);
    EXPECT_EQ(st.HeightZOverride, c.overrides[2]);
    EXPECT_EQ(st.KeepProportions, c.accepted ? 0 : 1);
  }
  EngineState st;
  DimensionsDialog d = ProportionalDialog();
  d.Edits[1] = ".";
  // The refusal message is the conversion error for the offending edit.
  EXPECT_EQ(AcceptDimensions(d, st).message(), "\".\" is an invalid float");
}

TEST(TangentFactorsDialog, ShowFilterAndOk) {
  TangentFactorsDialog d;
  // Factors are shown with trailing zeros dropped, so 1.0 appears as "1".
  ShowTangentFactors(d, {0.6, 0.25, 1.0, 0.0});
  EXPECT_EQ(d.Edits, (std::array<std::string, 4>{"0.6", "0.25", "1", "0"}));
  // Editing filters the text: the comma becomes a point and the letter is dropped.
  EditTangentFactor(d, 1, "0,7x");
  EXPECT_EQ(d.Edits[1], "0.7");

  struct Case {
    std::array<std::string, 4> edits;
    bool accepted;
    std::array<double, 4> factors;
  };
  // Each factor must lie in 0 to 1 inclusive, and an empty edit keeps that slot's previous factor.
  // One bad edit, whether out of range (1.0001, 2) or unreadable ("."), refuses the OK and leaves
  // all four factors as they were shown.
  const Case cases[] = {
      {{"0.1", "0.2", "0.3", "0.4"}, true, {0.1, 0.2, 0.3, 0.4}},
      {{"", "0.2", "", "1"}, true, {0.6, 0.2, 1.0, 1.0}},  // empty keeps the factor
      {{"0", "1", "0.5", "0.5"}, true, {0, 1, 0.5, 0.5}},
      {{"0.1", "1.0001", "0.3", "0.4"}, false, {0.6, 0.25, 1.0, 0.0}},
      {{"0.1", "2", "0.3", "0.4"}, false, {0.6, 0.25, 1.0, 0.0}},
      {{"0.1", "0.2", ".", "0.4"}, false, {0.6, 0.25, 1.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edits[0] + "|" + c.edits[1] + "|" + c.edits[2] + "|" + c.edits[3]);
    TangentFactorsDialog t;
    ShowTangentFactors(t, {0.6, 0.25, 1.0, 0.0});
    t.Edits = c.edits;
    EXPECT_EQ(AcceptTangentFactors(t).ok(), c.accepted);
    EXPECT_EQ(t.Factors, c.factors);
  }
}

// Combo index i and the flag/name pair at position i map to each other in both directions.
TEST(IgesOptionsDialog, UnitComboBothWays) {
  const std::array<std::string, 5> flags = {"1", "2", "10", "4", "6"};
  const std::array<std::string, 5> names = {"INCH", "MM", "CM", "FT", "M"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(IgesUnitIndexOfFlag(flags[static_cast<std::size_t>(i)]), i);
    IgesOptionsDialog d;
    d.UnitIndex = i;
    IgesExportOptions o;
    ASSERT_TRUE(AcceptIgesOptions(d, o).ok());
    EXPECT_EQ(o.IgesUnitFlag, flags[static_cast<std::size_t>(i)]);
    EXPECT_EQ(o.IgesUnitName, names[static_cast<std::size_t>(i)]);
    IgesOptionsDialog shown;
    ShowIgesOptions(shown, o);
    EXPECT_EQ(shown.UnitIndex, i);
  }
  // Any flag outside the five yields no index; the match is on text, not value, so "2.0" fails.
  for (const char* other : {"0", "3", "5", "", "x", "2.0"}) {
    EXPECT_EQ(IgesUnitIndexOfFlag(other), std::nullopt) << other;
  }
  // Surrounding whitespace is trimmed before the flag is matched.
  EXPECT_EQ(IgesUnitIndexOfFlag(" 10 "), 2);
  EXPECT_EQ(kIgesUnits[4].Item, "meters");

  // The default flag "2" opens on "millimeters"; an unknown flag keeps the
  // combo where it was; no item selected keeps the stored unit.
  IgesExportOptions o;
  SetIgesExportDefaults(o);
  IgesOptionsDialog d;
  EXPECT_EQ(d.UnitIndex, std::nullopt);
  ShowIgesOptions(d, o);
  EXPECT_EQ(d.UnitIndex, 1);
  // "5" has no combo item, so the earlier selection of index 1 stays.
  o.IgesUnitFlag = "5";
  ShowIgesOptions(d, o);
  EXPECT_EQ(d.UnitIndex, 1);
  IgesOptionsDialog none;
  IgesExportOptions kept;
  kept.IgesUnitFlag = "4";
  kept.IgesUnitName = "FT";
  // With no item selected the OK still succeeds and keeps the stored flag and name.
  ASSERT_TRUE(AcceptIgesOptions(none, kept).ok());
  EXPECT_EQ(kept.IgesUnitFlag, "4");
  EXPECT_EQ(kept.IgesUnitName, "FT");
}

// At OK, author and organisation lose surrounding whitespace and control characters such as \x01.
// The resolution is stored as typed, so "1." is not normalised. No unit is selected, so the fresh
// options keep flag "2".
TEST(IgesOptionsDialog, TextsTrimmedResolutionAsTyped) {
  IgesOptionsDialog d;
  d.Author = " \tAnna Berg\n ";
  d.Organization = "\x01 Foil Works \r";
  // The comma becomes a point, and the space and letter are dropped, giving "0.005".
  EditIgesResolution(d, "0,00 5x");
  EXPECT_EQ(d.Resolution, "0.005");
  d.Resolution = "1.";
  IgesExportOptions o;
  ASSERT_TRUE(AcceptIgesOptions(d, o).ok());
  EXPECT_EQ(o.IgesAuthor, "Anna Berg");
  EXPECT_EQ(o.IgesOrganization, "Foil Works");
  EXPECT_EQ(o.IgesResolution, "1.");
  EXPECT_EQ(o.IgesUnitFlag, "2");

  // Defaults overwrite every field, including values set beforehand.
  IgesExportOptions defaults;
  defaults.IgesAuthor = "x";
  defaults.IgesUnitName = "CM";
  SetIgesExportDefaults(defaults);
  EXPECT_EQ(defaults.IgesAuthor, "");
  EXPECT_EQ(defaults.IgesOrganization, "");
  EXPECT_EQ(defaults.IgesUnitName, "MM");
  EXPECT_EQ(defaults.IgesUnitFlag, "2");
  EXPECT_EQ(defaults.IgesResolution, "0.001");
}

// Defaults set the chord to 1 and both checkboxes off, and the shown text drops the trailing
// zeros.
TEST(AirfoilOptionsDialog, DefaultsShowAndOk) {
  AirfoilOptions o;
  o.ChordLength = 3.0;
  o.XZPlane = true;
  o.SplitSurface = true;
  SetAirfoilExportDefaults(o);
  EXPECT_EQ(o.ChordLength, 1.0);
  EXPECT_FALSE(o.XZPlane);
  EXPECT_FALSE(o.SplitSurface);
  AirfoilOptionsDialog d = ShowAirfoilOptions(o);
  EXPECT_EQ(d.ChordLength, "1");
  EXPECT_FALSE(d.XZPlane);
  EXPECT_FALSE(d.SplitSurface);

  // Filtering strips the unit suffix and the space and turns the comma into a point.
  EditChordLength(d, "12,5 mm");
  EXPECT_EQ(d.ChordLength, "12.5");
  d.XZPlane = true;
  ASSERT_TRUE(AcceptAirfoilOptions(d, o).ok());
  EXPECT_EQ(o.ChordLength, 12.5);
  EXPECT_TRUE(o.XZPlane);

  // An empty chord stores the default 1.0 rather than refusing the OK.
  d.ChordLength = "";
  ASSERT_TRUE(AcceptAirfoilOptions(d, o).ok());
  EXPECT_EQ(o.ChordLength, 1.0);

  // A refused OK changes nothing: the checkboxes keep their earlier stored states even though the
  // dialog now differs.
  o.ChordLength = 7.0;
  d.ChordLength = ".";
  d.XZPlane = false;
  d.SplitSurface = true;
  EXPECT_FALSE(AcceptAirfoilOptions(d, o).ok());
  EXPECT_EQ(o.ChordLength, 7.0);
  EXPECT_TRUE(o.XZPlane);
  EXPECT_FALSE(o.SplitSurface);
}

// The first argument is the outer width. Half-way results go down: 381/2 gives 190 and -3/2 gives
// -2, not the -1 that truncating division would give.
TEST(AboutBox, VersionAndCentring) {
  EXPECT_EQ(AboutBox::LabelVersion, "Version 1.11.8 (64-bit)");
  EXPECT_EQ(AboutBox::Width, 481);
  EXPECT_EQ(AboutBox::Height, 237);
  EXPECT_EQ(CentredLeft(481, 100), 190);
  EXPECT_EQ(CentredLeft(481, 481), 0);
  EXPECT_EQ(CentredLeft(100, 103), -2);
}

// The runner receives caption, prompt and default unchanged. A cancelled run (empty optional) or a
// null runner yields the default text.
TEST(InputBox, CancelReturnsTheDefault) {
  InputBoxRequest seen;
  const InputBoxRunner ok = [&](const InputBoxRequest& r) {
    seen = r;
    return std::optional<std::string>("typed");
  };
  const InputBoxRunner cancel = [](const InputBoxRequest&) { return std::optional<std::string>(); };
  EXPECT_EQ(ShowInputBox(ok, " orvane", "Prompt", "22"), "typed");
  EXPECT_EQ(seen.Caption, " orvane");
  EXPECT_EQ(seen.Prompt, "Prompt");
  EXPECT_EQ(seen.Default, "22");
  EXPECT_EQ(ShowInputBox(cancel, " orvane", "", "22"), "22");
  EXPECT_EQ(ShowInputBox(nullptr, " orvane", "", "22"), "22");
}

// Only whole decimal numbers with an optional sign and surrounding whitespace are read. Points,
// commas, exponents, hex, trailing letters, a lone sign and values past the int maximum give no
// value.
TEST(IntegerText, ReadsOnlyWholeNumbers) {
  EXPECT_EQ(ReadIntegerText("64"), 64);
  EXPECT_EQ(ReadIntegerText(" -12 "), -12);
  EXPECT_EQ(ReadIntegerText("+7"), 7);
  EXPECT_EQ(ReadIntegerText("2147483647"), 2147483647);
  for (const char* bad : {"", " ", "1.0", "1,0", "1e3", "0x10", "12a", "--1", "2147483648", "+"}) {
    EXPECT_EQ(ReadIntegerText(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace orvane
