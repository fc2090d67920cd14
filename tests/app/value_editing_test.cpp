// The value popup, the maximum popup, translucency and the other menu
// commands, driven as the window drives them.
#include "app/core/value_editing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using enum SliderId;

// The value popup works on parameters by tag, not by slider.
constexpr int32_t kTagTEAU = TagOf(SliderId::BarTEAU);

// Act3D is unchecked before StartUp so that the first build is in 2D.
void StartIn2D(Designer& d) {
  d.Params.SetChecked(ModeItem::Act3D, false);
  d.StartUp();
}

// An input box that answers with a fixed text (or Cancel) and keeps the requests.
struct ScriptedBox {
  // nullopt plays the Cancel button.
  std::optional<std::string> answer;
  std::vector<InputBoxRequest> requests;

  // The lambda captures this, so the box has to outlive every call of the runner. Each call logs
  // its request and hands back the current answer.
  InputBoxRunner Runner() {
    return [this](const InputBoxRequest& r) {
      requests.push_back(r);
      return answer;
    };
  }
};

// What a command left behind: builds, undo steps, the modified flag.
struct Trace {
  int64_t builds;
  int32_t undoIndex;
  bool saved;
  static Trace Of(const Designer& d) { return {d.BuildCount, d.Undo.UndoIndex(), d.Params.Saved}; }
};

// A comma or a dot is read as the decimal point, and spaces around the number are trimmed.
// Trailing text, an empty text and a lone dot are refused. PasteEnabled and PasteValue must agree
// on every case.
TEST(ValuePopup, PasteReadsBothSeparatorsAndRefusesTheRest) {
  struct Case {
    std::string text;
    bool enabled;
  };
  const Case cases[] = {{"22,5", true},   {"22.5", true}, {" 22.5 ", true},
                        {"22.5x", false}, {"", false},    {".", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PasteEnabled(c.text), c.enabled);
    Designer d;
    StartIn2D(d);
    EXPECT_EQ(PasteValue(d, kTagTEAU, c.text), c.enabled);
    if (c.enabled) {
      EXPECT_EQ(d.Params.ParamByTag[kTagTEAU], 22.5);
      // 22.5 times 100 gives position 2250.
      EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2250);
      EXPECT_FALSE(d.Params.Saved);
    } else {
      EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 2200);
      EXPECT_TRUE(d.Params.Saved);
    }
  }
}

// A whole value is shown with no decimals. 22.123456789 rounded to seven decimals gives
// 22.1234568.
TEST(ValuePopup, CopyShowsSevenDecimalsAtMost) {
  Designer d;
  StartIn2D(d);
  EXPECT_EQ(CopyValueText(d, kTagTEAU), "22");
  ASSERT_TRUE(PasteValue(d, kTagTEAU, "22.123456789"));
  EXPECT_EQ(CopyValueText(d, kTagTEAU), "22.1234568");
}

// Cancel asks once, with the value's text "22" as the default, and leaves builds, the undo index
// and the saved flag unchanged. An accepted "12,25" costs exactly one build and one undo step.
TEST(ValuePopup, EditAppliesTypedTextsAndCancelLeavesNoTrace) {
  Designer d;
  StartIn2D(d);
  ScriptedBox box;
  const Trace before = Trace::Of(d);
  EXPECT_FALSE(EditValue(d, kTagTEAU, box.Runner()));  // Cancel
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].Caption, " orvane");
  EXPECT_EQ(box.requests[0].Prompt, "");
  EXPECT_EQ(box.requests[0].Default, "22");
  const Trace after = Trace::Of(d);
  EXPECT_EQ(after.builds, before.builds);
  EXPECT_EQ(after.undoIndex, before.undoIndex);
  EXPECT_EQ(after.saved, before.saved);

  box.answer = "12,25";
  EXPECT_TRUE(EditValue(d, kTagTEAU, box.Runner()));
  EXPECT_EQ(d.Params.ParamByTag[kTagTEAU], 12.25);
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 1225);
  EXPECT_EQ(d.BuildCount, before.builds + 1);
  EXPECT_EQ(d.Undo.UndoIndex(), before.undoIndex + 1);
  EXPECT_FALSE(d.Params.Saved);

  box.answer = "12x";
  // Trailing junk is refused, with nothing applied.
  EXPECT_FALSE(EditValue(d, kTagTEAU, box.Runner()));
  box.answer = "";  // reads as 0, the slider's minimum
  EXPECT_TRUE(EditValue(d, kTagTEAU, box.Runner()));
  EXPECT_EQ(d.Params.Bars.Position(BarTEAU), 0);
  box.answer = "90.01";  // beyond the slider's range
  EXPECT_FALSE(EditValue(d, kTagTEAU, box.Runner()));
}

// For popup tag 0 in 2D, 9 and 10000 are accepted, while 8, 10001, a decimal and an empty text are
// refused. With a surface, tag 0's top is 2000. Tag 1's top is 2000 in 2D. Tag 2 has no slider and
// is refused without asking.
TEST(MaxValuePopup, LimitsByModeThroughTheInputBox) {
  struct Case {
    bool surface;
    int32_t popupTag;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {false, 0, "10000", true}, {false, 0, "9", true},     {false, 0, "10001", false},
      {false, 0, "8", false},    {false, 0, "12.5", false}, {false, 0, "", false},
      {true, 0, "2000", true},   {true, 0, "2001", false},  {false, 1, "2000", true},
      {false, 1, "2001", false}, {true, 2, "100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.surface << " " << c.popupTag << " " << c.text);
    Designer d;
    d.Params.SetChecked(ModeItem::Act3D, c.surface);
    d.StartUp();
    ScriptedBox box;
    box.answer = c.text;
    EXPECT_EQ(EditMaxValue(d, c.popupTag, box.Runner()), c.accepted);
    if (c.popupTag > 1) {
      EXPECT_TRUE(box.requests.empty());
      continue;
    }
    // Only tags 0 and 1 reach this point, so the optional holds a slider.
    const SliderId id = *MaxValueSlider(c.popupTag);
    if (c.accepted) {
      EXPECT_EQ(d.Params.Bars.Max(id), std::stoi(c.text));
    }
  }
}

// The 2D prompt shows the range 8..10000 and offers 5000. The 300 that is set is kept as
// MaxSubdivisions2D. In 3D the maximum becomes 64 with range 8..2000, and leaving 3D brings the
// 300 back.
TEST(MaxValuePopup, PromptAndRememberedMaximumPerMode) {
  Designer d;
  StartIn2D(d);
  ScriptedBox box;
  EXPECT_FALSE(EditMaxValue(d, 0, box.Runner()));  // Cancel
  ASSERT_EQ(box.requests.size(), 1u);
  EXPECT_EQ(box.requests[0].Caption, " orvane");
  EXPECT_EQ(box.requests[0].Prompt, "Set Max Value [8 .. 10000]");
  EXPECT_EQ(box.requests[0].Default, "5000");
  EXPECT_EQ(MaxValueRequest(d, BarMPX).Prompt, "Set Max Value [8 .. 2000]");

  box.answer = "300";
  ASSERT_TRUE(EditMaxValue(d, 0, box.Runner()));
  EXPECT_EQ(d.MaxSubdivisions2D, 300);
  d.ClickModeItem(ModeItem::Act3D);
  EXPECT_EQ(MaxValueRequest(d, BarNPX).Prompt, "Set Max Value [8 .. 2000]");
  EXPECT_EQ(d.Params.Bars.Max(BarNPX), 64);
  d.ClickModeItem(ModeItem::Act3D);
  EXPECT_EQ(d.Params.Bars.Max(BarNPX), 300);
}

// Lowering the maximum to 100, below position 200, clamps the position and rebuilds once. Raising
// it to 150, above the position, rebuilds nothing.
TEST(MaxValuePopup, LoweringBelowThePositionRebuildsOnce) {
  Designer d;
  StartIn2D(d);
  d.MoveSlider(BarNPX, 200);
  const int64_t builds = d.BuildCount;
  ASSERT_TRUE(SetMaxValueFromText(d, BarNPX, "100"));
  EXPECT_EQ(d.Params.Bars.Position(BarNPX), 100);
  EXPECT_EQ(d.BuildCount, builds + 1);
  ASSERT_TRUE(SetMaxValueFromText(d, BarNPX, "150"));  // above the position
  EXPECT_EQ(d.BuildCount, builds + 1);
}

// Only whole numbers from 64 to 255, with spaces trimmed, change the alpha. Everything else,
// Cancel included, leaves it at 200. The box is asked once and offers the current value.
TEST(Translucency, AlphaValueAcceptsOnly64To255) {
  struct Case {
    std::optional<std::string> text;
    int32_t value;
  };
  const Case cases[] = {{"63", 200},  {"256", 200},   {"abc", 200},  {"", 200},          {"64", 64},
                        {"255", 255}, {" 100 ", 100}, {"99.5", 200}, {std::nullopt, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("<cancel>"));
    Translucency t;
    t.AlphaValue = 200;
    ScriptedBox box;
    box.answer = c.text;
    EditAlphaValue(t, box.Runner());
    EXPECT_EQ(t.AlphaValue, c.value);
    ASSERT_EQ(box.requests.size(), 1u);
    EXPECT_EQ(box.requests[0].Caption, " Alpha Blend Value [64..255]");
    EXPECT_EQ(box.requests[0].Default, "200");
  }
}

// The opacity is 1.0 while the item is unchecked. Checked with alpha 255 it is still 1.0. 51 is
// below 64 and is refused, leaving the item checked. 102 / 255 gives 0.4. Unchecking returns to
// 1.0 whatever the alpha.
TEST(Translucency, TheItemTogglesAndTheOpacityFollows) {
  Translucency t;
  EXPECT_EQ(WindowOpacity(t), 1.0);
  ToggleTransparentMode(t);
  EXPECT_TRUE(t.Checked);
  EXPECT_EQ(WindowOpacity(t), 1.0);  // alpha 255
  EXPECT_FALSE(SetAlphaValueFromText(t, "51"));
  EXPECT_TRUE(t.Checked);
  ASSERT_TRUE(SetAlphaValueFromText(t, "102"));
  EXPECT_EQ(WindowOpacity(t), 0.4);
  ToggleTransparentMode(t);
  EXPECT_FALSE(t.Checked);
  EXPECT_EQ(WindowOpacity(t), 1.0);
}

TEST(MenuCommands, CopyInfoHidePanelAndResizeDialog) {
  Designer d;
  StartIn2D(d);
  EXPECT_FALSE(d.InfoText.empty());
  EXPECT_EQ(CopyInfoText(d), d.InfoText);

  SliderPanel panel;
  // Only the first width, 320, is kept. Hiding the bars returns 0, and showing them returns the
  // kept width.
  RecordSliderPanelWidth(panel, 320);
  RecordSliderPanelWidth(panel, 100);  // later activations record nothing
  const int64_t builds = d.BuildCount;
  EXPECT_EQ(HidePanelBars(d, panel, true), 0);
  EXPECT_EQ(HidePanelBars(d, panel, false), 320);
  EXPECT_EQ(d.BuildCount, builds + 2);  // the 2D plot is redrawn at each size

  // In 2D, Resize opens the airfoil options and the Rhino export writes curves. In 3D, or with cut
  // sections alone, it opens the dimensions dialog and writes no curves.
  EXPECT_EQ(ResizeDialogFor(d), ResizeDialogKind::AirfoilOptions);
  EXPECT_TRUE(RhinoExportsCurves(d));
  d.ClickModeItem(ModeItem::Act3D);
  EXPECT_EQ(ResizeDialogFor(d), ResizeDialogKind::Dimensions);
  EXPECT_FALSE(RhinoExportsCurves(d));
  d.ClickModeItem(ModeItem::Act3D);
  d.ClickModeItem(ModeItem::ActCutSec);
  EXPECT_EQ(ResizeDialogFor(d), ResizeDialogKind::Dimensions);
}

// A dimensions edit of "." refuses the whole dialog: no build, still saved, and the override stays
// -1.0. Valid edits cost one build, mark the model modified and set LengthXOverride from the first
// edit. In 2D the airfoil options apply the chord and the plane the same way.
TEST(MenuCommands, ResizeOkMarksModifiedAndRebuildsRefusalDoesNothing) {
  Designer d;
  d.StartUp();
  DimensionsDialog dialog = ShowDimensionsDialog(d.Engine);
  dialog.Edits = {"2", ".", "1"};
  Trace before = Trace::Of(d);
  EXPECT_FALSE(AcceptResize(d, dialog).ok());
  EXPECT_EQ(d.BuildCount, before.builds);
  EXPECT_TRUE(d.Params.Saved);
  EXPECT_EQ(d.Engine.LengthXOverride, -1.0);

  dialog.Edits = {"2", "1", "0.5"};
  EXPECT_TRUE(AcceptResize(d, dialog).ok());
  EXPECT_EQ(d.BuildCount, before.builds + 1);
  EXPECT_FALSE(d.Params.Saved);
  EXPECT_EQ(d.Engine.LengthXOverride, 2.0);

  Designer d2;
  StartIn2D(d2);
  AirfoilOptionsDialog airfoil = ShowAirfoilOptions(d2.Airfoil);
  airfoil.ChordLength = "250";
  airfoil.XZPlane = true;
  before = Trace::Of(d2);
  EXPECT_TRUE(AcceptResize(d2, airfoil).ok());
  EXPECT_EQ(d2.Airfoil.ChordLength, 250.0);
  EXPECT_TRUE(d2.Airfoil.XZPlane);
  EXPECT_EQ(d2.BuildCount, before.builds + 1);
  EXPECT_FALSE(d2.Params.Saved);
}

TEST(MenuCommands, TangentFactorsStoreInTagOrder) {
  Designer d;
  d.StartUp();
  std::vector<int32_t> tags;
  // The wrapper needs a copy of the old handler. Calling d.Params.ChangeHandler from inside itself
  // would recurse without end.
  const auto handler = d.Params.ChangeHandler;
  d.Params.ChangeHandler = [&](const ChangeSender& s) {
    tags.push_back(s.tag);
    handler(s);
  };
  TangentFactorsDialog dialog = ShowTangentFactorsFor(d);
  EXPECT_EQ(dialog.Edits, (std::array<std::string, 4>{"0.6", "0.6", "0.6", "0.6"}));
  dialog.Edits = {"0.1", "0.2", "0.3", "0.4"};
  const int64_t builds = d.BuildCount;
  ASSERT_TRUE(AcceptTangentFactorsFor(d, dialog).ok());
  // Each factor goes through the change handler in tag order, 45 to 48, with one build each.
  EXPECT_EQ(tags, (std::vector<int32_t>{45, 46, 47, 48}));
  EXPECT_EQ(d.BuildCount, builds + 4);
  EXPECT_EQ(d.Params.ParamByTag[45], 0.1);
  EXPECT_EQ(d.Params.ParamByTag[46], 0.2);
  EXPECT_EQ(d.Params.ParamByTag[47], 0.3);
  EXPECT_EQ(d.Params.ParamByTag[48], 0.4);

  // Round trip: shown again, accepted unchanged, nothing rebuilds.
  TangentFactorsDialog again = ShowTangentFactorsFor(d);
  EXPECT_EQ(again.Edits, (std::array<std::string, 4>{"0.1", "0.2", "0.3", "0.4"}));
  ASSERT_TRUE(AcceptTangentFactorsFor(d, again).ok());
  EXPECT_EQ(d.BuildCount, builds + 4);

  // One factor out of range: nothing stored.
  again.Edits = {"0.5", "1.5", "0.5", "0.5"};
  // 1.5 is out of range, and the whole dialog is refused, so the factors that would fit are not
  // stored either.
  EXPECT_FALSE(AcceptTangentFactorsFor(d, again).ok());
  EXPECT_EQ(d.Params.ParamByTag[45], 0.1);
  EXPECT_EQ(d.BuildCount, builds + 4);
}

}  // namespace
}  // namespace orvane
