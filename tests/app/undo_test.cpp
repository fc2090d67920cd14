// The undo and redo history of the designer.
#include <gtest/gtest.h>

#include <string>

#include "app/core/designer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

using enum SliderId;

// The Undo and Redo menu flags held together, so that a single EXPECT_EQ checks both.
struct Items {
  bool undo, redo;
};

Items ItemsOf(const Designer& d) { return {d.Window.UndoEnabled, d.Window.RedoEnabled}; }
// Items needs == and << so that gtest can compare two pairs and print them when a check fails.
bool operator==(Items a, Items b) { return a.undo == b.undo && a.redo == b.redo; }
std::ostream& operator<<(std::ostream& os, Items i) {
  return os << "undo " << i.undo << " redo " << i.redo;
}

// Right after StartUp both items are off. One slider move turns Undo on. Undoing it puts BarTEAU
// back at 2200, its position after StartUp, and swaps which item is on. Redo gives back 2500 and
// the first pair of flags.
TEST(Undo, MenuItemsFollowTheHistory) {
  Designer d;
  d.StartUp();
  EXPECT_EQ(ItemsOf(d), (Items{false, false}));
  d.MoveSlider(BarTEAU, 2500);
  EXPECT_EQ(ItemsOf(d), (Items{true, false}));
  EXPECT_TRUE(d.UndoStep());
  EXPECT_EQ(ItemsOf(d), (Items{false, true}));
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2200);
  EXPECT_TRUE(d.RedoStep());
  EXPECT_EQ(ItemsOf(d), (Items{true, false}));
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2500);
}

// Slot 0 holds the state after StartUp, so with no change made neither step is allowed. A refused
// step leaves the build count alone. Each move after that adds a slot, so two moves leave the
// index at 2.
TEST(Undo, StepsStayInsideTheHistory) {
  Designer d;
  d.StartUp();
  const int64_t builds = d.BuildCount;
  EXPECT_FALSE(d.UndoStep());
  EXPECT_FALSE(d.RedoStep());
  EXPECT_TRUE(d.Params.Saved);  // a refused step is no change
  EXPECT_EQ(d.BuildCount, builds);
  d.MoveSlider(BarTEAU, 2500);
  d.MoveSlider(BarTEAU, 2600);
  EXPECT_FALSE(d.RedoStep());  // beyond the newest snapshot
  EXPECT_EQ(d.Undo.UndoIndex(), 2);
  // Saved is set by hand so that the next check shows the undo itself clears it.
  d.Params.Saved = true;
  EXPECT_TRUE(d.UndoStep());
  EXPECT_FALSE(d.Params.Saved);  // a successful step modifies the model
}

// Three moves fill slots 0 to 3, and two undos land on slot 1 (2300). The BarLEAU move then writes
// slot 2 and drops slot 3, so the top equals the index and Redo is off. Undoing that move brings
// back slot 1, where BarLEAU still has its starting 0.
TEST(Undo, AChangeAfterUndoDropsRedo) {
  Designer d;
  d.StartUp();
  for (int p : {2300, 2400, 2500}) d.MoveSlider(BarTEAU, p);
  d.UndoStep();
  d.UndoStep();
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2300);
  d.MoveSlider(BarLEAU, 700);
  EXPECT_EQ(ItemsOf(d), (Items{true, false}));
  EXPECT_EQ(d.Undo.UndoTop(), d.Undo.UndoIndex());
  d.UndoStep();
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2300);
  EXPECT_EQ(d.Params.Bars.Position(BarLEAU), 0);
}

// 501 moves after the StartUp slot would need 502 slots, yet the index stops at 500. The oldest
// slot, the StartUp state, is dropped. So 500 undos reach position 1, and one more is refused.
TEST(Undo, TheOldestSnapshotDropsAfter500Steps) {
  Designer d;
  d.Params.SetChecked(ModeItem::Act3D, false);
  d.StartUp();
  for (int i = 1; i <= 501; ++i) d.MoveSlider(BarTEAU, i);
  EXPECT_EQ(d.Undo.UndoIndex(), 500);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(d.UndoStep()) << i;
  EXPECT_FALSE(d.UndoStep());
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 1);  // the state after the first change
  // Tag 2 holds BarTEAU's value as position / 100, so position 1 reads 0.01.
  EXPECT_EQ(d.Params.ParamByTag[2], 0.01);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(d.RedoStep()) << i;
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 501);
}

// The parameter 22.125 gives position 2212, which loses the last half step. The snapshot keeps the
// parameter itself, so undo gives back 22.125 and not 22.12. The build inputs and the caption show
// the same value.
TEST(Undo, ParametersComeBackAsStored) {
  Designer d;
  d.StartUp();
  ASSERT_TRUE(d.SetParamByTag(2, 22.125));
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2212);
  d.MoveSlider(BarTEAU, 3000);
  EXPECT_EQ(d.Params.ParamByTag[2], 30.0);
  d.UndoStep();
  EXPECT_EQ(d.Params.ParamByTag[2], 22.125);
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2212);
  EXPECT_EQ(d.CurrentBuildInputs().Angles.TeaUpper, 22.125);
  EXPECT_EQ(d.Window.Caption(GroupBox::BoxTeau), "Edge Angle Upper: 22.125° ; 0°");
}

// The first clicks leave wireframe checked and axes unchecked. A snapshot taken at a move keeps
// these items, the hide-panel flag and the status text. Undoing the next move restores all of
// them.
TEST(Undo, RestoresViewItemsWithTheDesign) {
  Designer d;
  d.StartUp();
  d.ClickModeItem(ModeItem::ActWireFrame);
  d.ClickModeItem(ModeItem::ActAxes);
  d.SetHidePanelBars(true);
  d.Window.StatusText[0] = "status";
  d.MoveSlider(BarTEAU, 2500);  // snapshot with the items as set
  d.ClickModeItem(ModeItem::ActWireFrame);
  d.ClickModeItem(ModeItem::ActAxes);
  d.SetHidePanelBars(false);
  d.Window.StatusText[0].clear();
  d.MoveSlider(BarTEAU, 2600);
  d.UndoStep();
  EXPECT_TRUE(d.Params.IsChecked(ModeItem::ActWireFrame));
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::ActAxes));
  EXPECT_TRUE(d.HidePanelBars);
  EXPECT_EQ(d.Window.StatusText[0], "status");
}

// Switching to 3D clamps the 2D count of 300 down to 64. Undo goes back to the 2D snapshot taken
// before the mode click, and keeps 300 even though it is above the 3D maximum. Redo clamps to 64
// again.
TEST(Undo, RestoresA2DPanelCountAboveThe3DMaximum) {
  Designer d;
  d.Params.SetChecked(ModeItem::Act3D, false);
  d.StartUp();
  d.MoveSlider(BarNPX, 300);
  d.ClickModeItem(ModeItem::Act3D);
  ASSERT_EQ(d.Params.Bars.Position(BarNPX), 64);
  d.UndoStep();
  EXPECT_FALSE(d.Params.IsChecked(ModeItem::Act3D));
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 300);
  EXPECT_EQ(d.Window.Caption(GroupBox::BoxPoints), "Panels: 300");
  d.RedoStep();
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 64);
}

TEST(Undo, RestoresTheCutPositionAboveTheWingMaximum) {
  Designer d;
  d.StartUp();
  // Turning the wing on clamps the cut from 4 down to 2, and undo gives back 4.
  d.MoveSlider(BarCut, 4);
  d.ClickModeItem(ModeItem::ActWing);
  ASSERT_EQ(d.Params.Bars.Position(BarCut), 2);
  d.UndoStep();
  EXPECT_EQ(d.Params.Bars.Position(BarCut), 4);
}

TEST(Undo, StartingWithAModelFileKeepsItInSlotZero) {
  const testing::TempFolder dir("undo");
  const std::string file = dir.File("start.orvn");
  {
    Designer writer;
    writer.StartUp();
    writer.MoveSlider(BarTEAU, 3100);
    writer.MoveSlider(BarX0, 900);
    ASSERT_TRUE(writer.SaveModelAs(file).ok());
  }
  Designer d;
  // The loaded file becomes slot 0, so the model starts unmodified with nothing to undo. After one
  // move, undo gives back the file's values.
  ASSERT_TRUE(d.StartUpWithModelFile(file).ok());
  EXPECT_TRUE(d.Params.Saved);
  EXPECT_EQ(ItemsOf(d), (Items{false, false}));
  EXPECT_FALSE(d.UndoStep());
  d.MoveSlider(BarTEAU, 1000);
  d.UndoStep();
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 3100);
  EXPECT_EQ(d.Params.Bars.Position(BarX0), 900);
  EXPECT_EQ(d.Params.ParamByTag[5], 0.09);
}

// Open and New replace the design: their design is the first step of a new
// history, so Undo never brings back a design from before them (which Save
// would then write into the opened file, or which would show under no name).
TEST(Undo, NeverGoesBackPastAnOpenOrANew) {
  const testing::TempFolder dir("undo-replace");
  const std::string file = dir.File("a.orvn");
  {
    Designer writer;
    writer.StartUp();
    writer.MoveSlider(BarTEAU, 3100);
    writer.MoveSlider(BarX0, 900);
    ASSERT_TRUE(writer.SaveModelAs(file).ok());
  }
  // The bytes are kept so that a Save after the undos can be checked to write the same file.
  const std::string fileBytes = testing::ReadFileBytes(file);
  struct Case {
    const char* name;
    bool open;
    int32_t teau;  // BarTEAU of the replacing design
  };
  // Open brings in the file's 3100. New brings back 2200, the value after StartUp.
  for (const Case& c : {Case{"open", true, 3100}, Case{"new", false, 2200}}) {
    SCOPED_TRACE(c.name);
    Designer d;
    d.StartUp();
    for (int p : {2300, 2400, 2500}) d.MoveSlider(BarTEAU, p);
    // This undo leaves the top above the index, so replacing the design has to drop a redo step as
    // well.
    ASSERT_TRUE(d.UndoStep());  // a step for Redo too
    if (c.open) {
      ASSERT_TRUE(d.OpenModel(file).ok());
    } else {
      d.NewModel();
    }
    // The replacing design is kept so that later checks can confirm refused steps and the undo
    // change nothing else.
    const UndoSnapshot replaced = d.TakeSnapshot();
    EXPECT_EQ(d.Undo.UndoIndex(), 0);
    EXPECT_EQ(d.Undo.UndoTop(), 0);
    EXPECT_EQ(ItemsOf(d), (Items{false, false}));
    const int64_t builds = d.BuildCount;
    EXPECT_FALSE(d.UndoStep());
    EXPECT_FALSE(d.RedoStep());
    EXPECT_EQ(d.BuildCount, builds);
    EXPECT_TRUE(d.Params.Saved);
    EXPECT_EQ(d.Params.Bars.Position(BarTEAU), c.teau);
    EXPECT_TRUE(d.TakeSnapshot() == replaced);

    // One change, two undos: the first goes back to the replacing design,
    // the second does nothing.
    d.MoveSlider(BarLEAU, 700);
    EXPECT_TRUE(d.UndoStep());
    EXPECT_FALSE(d.UndoStep());
    EXPECT_EQ(d.Params.Bars.Position(BarTEAU), c.teau);
    EXPECT_TRUE(d.TakeSnapshot() == replaced);
    EXPECT_EQ(ItemsOf(d), (Items{false, true}));
    if (c.open) {
      EXPECT_EQ(d.CurrentFileName, file);
      ASSERT_TRUE(d.SaveModel().ok());
      EXPECT_EQ(testing::ReadFileBytes(file), fileBytes);
    } else {
      EXPECT_FALSE(d.HasFileName());
    }
    // Undo, redo and the 500 steps go on as before from there.
    EXPECT_TRUE(d.RedoStep());
    EXPECT_EQ(d.Params.Bars.Position(BarLEAU), 700);
  }
}

// A failed open leaves index 1 and top 2 as they were, so undo still reaches slot 0.
TEST(Undo, AnOpenThatFailsKeepsTheHistory) {
  const testing::TempFolder dir("undo-failed-open");
  Designer d;
  d.StartUp();
  d.MoveSlider(BarTEAU, 2500);
  d.MoveSlider(BarTEAU, 2600);
  ASSERT_TRUE(d.UndoStep());
  EXPECT_FALSE(d.OpenModel(dir.File("missing.orvn")).ok());
  EXPECT_EQ(d.Undo.UndoIndex(), 1);
  EXPECT_EQ(d.Undo.UndoTop(), 2);
  EXPECT_TRUE(d.UndoStep());
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2200);
}

// The text is cut to at most 255 bytes. With 254 'a' and two '°' (two bytes each in UTF-8), a cut
// at 255 would split the first '°', so it falls back to 254. A plain 255-byte text is kept whole.
TEST(Undo, StatusTextIsCutWithoutSplittingACharacter) {
  const std::string text = std::string(254, 'a') + "°°";
  EXPECT_EQ(SnapshotText(text).View(), std::string(254, 'a'));
  EXPECT_EQ(SnapshotText(std::string(255, 'b')).View().size(), 255u);
}

}  // namespace
}  // namespace orvane
