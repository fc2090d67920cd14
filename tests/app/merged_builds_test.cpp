// Merged builds: slider moves applied one by one and built once must leave
// the designer exactly as the same changes built one by one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/designer.h"
#include "tests/support/last_drawing.h"
#include "tests/support/same_model.h"

namespace orvane {
namespace {

using enum SliderId;

struct TestDesigner {
  explicit TestDesigner(bool merge) {
    d.MergeBuilds = merge;
    d.BuildRequested = [this] { ++requests; };
    d.SetModelViews(&views);
    d.StartUp();
  }
  ~TestDesigner() { d.SetModelViews(nullptr); }
  testing::LastDrawing views;
  Designer d;
  int requests = 0;
};

// What a build writes into the window state, blanked for comparing the rest.
WindowState WithoutFigures(WindowState w) {
  w.StatusText = {};
  w.LLength = w.LWidth = w.LHeight = w.LSurfVol = "";
  w.GroupCaption[static_cast<std::size_t>(GroupBox::BoxCutSec)] = "";
  return w;
}

// The parameter set, the sliders, the mode items, the captions and the undo
// history: what a change applies before its build.
void ExpectSameApplied(const Designer& a, const Designer& b) {
  EXPECT_EQ(a.Params.ParamByTag, b.Params.ParamByTag);
  for (const SliderSpec& s : SliderTable()) {
    SCOPED_TRACE(s.Name);
    EXPECT_EQ(a.Params.Bars.Position(s.Id), b.Params.Bars.Position(s.Id));
    EXPECT_EQ(a.Params.Bars.Max(s.Id), b.Params.Bars.Max(s.Id));
    EXPECT_EQ(a.Params.Bars.Enabled(s.Id), b.Params.Bars.Enabled(s.Id));
  }
  EXPECT_EQ(a.Params.Checked, b.Params.Checked);
  EXPECT_EQ(a.Params.Saved, b.Params.Saved);
  EXPECT_EQ(a.Params.UpdatingEnabled, b.Params.UpdatingEnabled);
  EXPECT_TRUE(WithoutFigures(a.Window) == WithoutFigures(b.Window));
  EXPECT_EQ(a.Undo.UndoIndex(), b.Undo.UndoIndex());
  EXPECT_EQ(a.Undo.UndoTop(), b.Undo.UndoTop());
  EXPECT_TRUE(a.Undo.Current() == b.Undo.Current());
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.HidePanelBars, b.HidePanelBars);
}

// Everything, the build's results included.
void ExpectSameDesigner(const TestDesigner& a, const TestDesigner& b) {
  ExpectSameApplied(a.d, b.d);
  EXPECT_TRUE(a.d.Window == b.d.Window);
  EXPECT_EQ(a.d.Window.StatusText, b.d.Window.StatusText);
  EXPECT_EQ(a.d.Window.LSurfVol, b.d.Window.LSurfVol);
  EXPECT_EQ(a.d.InfoText, b.d.InfoText);
  EXPECT_EQ(a.d.LastBuild.code(), b.d.LastBuild.code());
  EXPECT_EQ(a.d.ViewScale, b.d.ViewScale);
  EXPECT_EQ(a.d.ViewCentre, b.d.ViewCentre);
  EXPECT_EQ(a.views.last, b.views.last);
  testing::ExpectSameModel(a.d.Engine, b.d.Engine);
}

// A slider move, whose build may wait, or any other change, which builds
// what waits first.
struct Step {
  bool move = false;
  std::function<void(Designer&)> run;
};

Step Move(SliderId id, int32_t position) {
  return {true, [id, position](Designer& d) { d.MoveSlider(id, position); }};
}
Step Command(std::function<void(Designer&)> run) { return {false, std::move(run)}; }
Step Click(ModeItem item) {
  return Command([item](Designer& d) { d.ClickModeItem(item); });
}

// Ten moves of the kind a burst of arrow clicks or a drag gives.
std::vector<Step> Burst(SliderId id, int32_t from, int32_t step) {
  std::vector<Step> steps;
  for (int32_t i = 1; i <= 10; ++i) steps.push_back(Move(id, from + i * step));
  return steps;
}

struct Scenario {
  const char* name;
  std::vector<std::vector<Step>> parts;
};

std::vector<Scenario> Scenarios() {
  using enum ModeItem;
  const Step undo = Command([](Designer& d) { d.UndoStep(); });
  const Step redo = Command([](Designer& d) { d.RedoStep(); });
  return {
      {"ten moves of one slider", {Burst(BarX0, 575, 20)}},
      {"moves of several sliders",
       {Burst(BarTEAU, 2200, 50), {Move(BarNPX, 48), Move(BarMPX, 24)}, Burst(BarLEAL, 0, 30)}},
      {"the axes hidden between moves",
       {Burst(BarX0, 575, 10),
        {Click(ActAxes)},
        Burst(BarRC1, 9815, -40),
        {Click(ActAxes)},
        Burst(BarX0, 675, -15)}},
      {"moves while the sliders are disabled",
       {Burst(BarTEAU, 2200, 25),
        {Click(ActBars)},
        Burst(BarX0, 575, 30),
        {Click(ActBars)},
        Burst(BarLEAU, 0, 40)}},
      {"undo and redo between moves",
       {Burst(BarX0, 575, 20), {undo, undo, undo}, Burst(BarTEAU, 2200, 30), {undo, redo, undo}}},
      // The step undone to hides the axes: the figures stay those of the
      // last build that showed them.
      {"undo to a move made with the axes hidden",
       {{Click(ActAxes), Move(BarX0, 600), Click(ActAxes), Move(BarX0, 650), undo}}},
      {"a raised maximum and a resize in 3D between moves",
       {Burst(BarX0, 575, 20),
        {Command([](Designer& d) { d.SetMaxValue(BarNPX, 2000); })},
        Burst(BarNPX, 64, 8),
        {Command([](Designer& d) { d.ViewResized(300, 200); })},
        Burst(BarTEAU, 2200, 30)}},
      {"a typed value and a new maximum between moves",
       {Burst(BarX0, 575, 20),
        {Command([](Designer& d) { d.SetParamByTag(TagOf(BarTEAU), 30.25); }),
         Command([](Designer& d) { d.SetMaxValue(BarMPX, 32); })},
        Burst(BarMPX, 33, -2)}},
      {"cut sections",
       {{Click(ActCutSec)},
        Burst(BarCutSecX, 1000, -60),
        {Move(BarTypeSecY, 2)},
        Burst(BarCutSecZ, 1000, -45)}},
      {"2D section and its resize",
       {{Click(Act3D)},
        Burst(BarAOA, 0, 50),
        {Command([](Designer& d) { d.ViewResized(300, 200); })},
        Burst(BarNPX, 40, 3)}},
      {"2D cut section views", {{Click(ActCutSec), Click(Act3D)}, Burst(BarCutSecY, 1000, -70)}},
      {"a new model after moves",
       {Burst(BarX0, 575, 20), {Command([](Designer& d) { d.NewModel(); })}}},
  };
}

TEST(MergedBuilds, EndExactlyWhereBuildingEveryChangeEnds) {
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.name);
    TestDesigner merged(true);
    TestDesigner each(false);
    for (const auto& part : sc.parts) {
      for (const Step& step : part) {
        step.run(merged.d);
        step.run(each.d);
        if (step.move) {
          ExpectSameApplied(merged.d, each.d);
          continue;
        }
        // Any other change finds the model of the moves before it built.
        EXPECT_FALSE(merged.d.BuildPending());
        ExpectSameDesigner(merged, each);
      }
    }
    // The window runs the pending build once its queued events are handled.
    merged.d.FinishPendingBuild();
    EXPECT_FALSE(merged.d.BuildPending());
    ExpectSameDesigner(merged, each);
    EXPECT_LE(merged.d.BuildCount, each.d.BuildCount);
    EXPECT_EQ(each.requests, 0);
  }
}

TEST(MergedBuilds, TenMovesAreAppliedAtOnceAndBuiltOnce) {
  TestDesigner merged(true);
  const int64_t builds = merged.d.BuildCount;
  const int32_t undoIndex = merged.d.Undo.UndoIndex();
  const std::string info = merged.d.InfoText;
  for (const Step& step : Burst(BarTEAU, 2200, 100)) step.run(merged.d);
  // Each move is applied: its parameter, caption, undo step and modified flag.
  EXPECT_EQ(merged.d.Params.ParamByTag[TagOf(BarTEAU)], 32.0);
  EXPECT_EQ(merged.d.Window.Caption(GroupBox::BoxTeau), "Edge Angle Upper: 32\xC2\xB0 ; 0\xC2\xB0");
  EXPECT_EQ(merged.d.Undo.UndoIndex(), undoIndex + 10);
  EXPECT_TRUE(merged.d.Window.UndoEnabled);
  EXPECT_FALSE(merged.d.Params.Saved);
  // The build waits, asked for once; the figures still describe the shown model.
  EXPECT_TRUE(merged.d.BuildPending());
  EXPECT_EQ(merged.requests, 1);
  EXPECT_EQ(merged.d.BuildCount, builds);
  EXPECT_EQ(merged.d.InfoText, info);
  EXPECT_FALSE(merged.d.Window.StatusText[1].empty());

  merged.d.FinishPendingBuild();
  EXPECT_EQ(merged.d.BuildCount, builds + 1);
  merged.d.FinishPendingBuild();
  EXPECT_EQ(merged.d.BuildCount, builds + 1);

  // Ten undo steps reach the first state, with all ten steps to redo.
  TestDesigner start(false);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(merged.d.UndoStep());
  EXPECT_FALSE(merged.d.Window.UndoEnabled);
  EXPECT_TRUE(merged.d.Window.RedoEnabled);
  EXPECT_EQ(merged.d.Undo.UndoTop(), undoIndex + 10);
  EXPECT_TRUE(merged.d.Undo.Current() == start.d.Undo.Current());
  EXPECT_EQ(merged.d.Params.ParamByTag, start.d.Params.ParamByTag);
  EXPECT_EQ(merged.d.Window.GroupCaption, start.d.Window.GroupCaption);
  EXPECT_EQ(merged.d.InfoText, start.d.InfoText);
  testing::ExpectSameModel(merged.d.Engine, start.d.Engine);
  EXPECT_FALSE(merged.d.Params.Saved);

  // A move after the build asks again.
  merged.d.MoveSlider(BarTEAU, 2300);
  EXPECT_EQ(merged.requests, 2);
}

TEST(MergedBuilds, AMoveWithTheSlidersDisabledLeavesNothingPending) {
  TestDesigner merged(true);
  merged.d.ClickModeItem(ModeItem::ActBars);
  const int64_t builds = merged.d.BuildCount;
  merged.d.MoveSlider(BarX0, 600);
  EXPECT_FALSE(merged.d.BuildPending());
  EXPECT_EQ(merged.requests, 0);
  EXPECT_EQ(merged.d.BuildCount, builds);
}

}  // namespace
}  // namespace orvane
