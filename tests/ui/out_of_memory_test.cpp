// The window when a build runs out of memory: opening a design too large for
// the memory at hand shows that design's values with no model, in the 3D
// view and in the 2D one, and a status that says why; no message box. When
// memory runs out elsewhere in a change, the window says so as well.
//
// This program replaces the global operator new, so that a test can make
// every allocation above a size fail while small ones still succeed, as when
// memory runs out for a large model's arrays.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/core/model_file.h"
#include "app/ui/figure_label.h"
#include "app/ui/main_window.h"
#include "app/ui/slider_panel.h"
#include "app/view/qt/control_3d.h"
#include "tests/support/params_text.h"
#include "tests/support/replaced_operator_new.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_app.h"
#include "tests/ui/view_pixels.h"

namespace {

std::atomic<std::size_t> g_limit{std::numeric_limits<std::size_t>::max()};

}  // namespace

bool orvane::testing::AllocationFails(std::size_t size) {
  return size > g_limit.load(std::memory_order_relaxed);
}

namespace orvane {
namespace {

// For the life of the object, every allocation above 16 MiB fails: a 2000 x
// 2000 grid's arrays do, nothing of a 40 x 40 model or of the toolkit does.
class BigAllocationsFail {
 public:
  BigAllocationsFail() { g_limit = std::size_t{16} << 20; }
  ~BigAllocationsFail() { g_limit = std::numeric_limits<std::size_t>::max(); }
  BigAllocationsFail(const BigAllocationsFail&) = delete;
  BigAllocationsFail& operator=(const BigAllocationsFail&) = delete;
};

// A window started and shown; prompts answers its questions.
std::unique_ptr<MainWindow> ShownWindow(testing::ScriptedPrompts& prompts) {
  auto w = std::make_unique<MainWindow>();
  w->SetPrompts(&prompts);
  w->StartUp();
  w->show();
  EXPECT_TRUE(WaitFor([&] { return w->isVisible(); }));
  return w;
}

QString StatusText(const MainWindow& w, const char* panel) {
  const auto* label = w.findChild<FigureLabel*>(QString::fromLatin1(panel));
  return label != nullptr ? label->toolTip() : QStringLiteral("(no panel)");
}

// Opening a 2000 x 2000 design with its cut on in 3D mode, and in the 2D
// views of a cut section: the old model is not shown with the new values.
TEST(WindowOutOfMemory, OpeningADesignThatDoesNotFitShowsItsValuesAndNoModel) {
  ASSERT_TRUE(EnsureUiApplication());
  for (bool threeD : {true, false}) {
    SCOPED_TRACE(threeD ? "3D" : "cut section");
    testing::TempFolder dir("oom");
    DesignerParams params = testing::DefaultDesignerParams();
    for (SliderId id : {SliderId::BarNPX, SliderId::BarMPX}) {
      params.Bars.SetMax(id, 2000);
      params.Bars.SetPosition(id, 2000);
    }
    params.SetChecked(ModeItem::ActCut, true);
    params.SetChecked(ModeItem::Act3D, threeD);
    params.SetChecked(ModeItem::ActCutSec, !threeD);
    params.ReadBarsToParams();
    const std::string big = dir.File("big.orvn");
    ASSERT_TRUE(WriteModelFile(big, params, EngineState{}, AirfoilOptions{}).ok());

    testing::ScriptedPrompts prompts;
    const std::unique_ptr<MainWindow> shown = ShownWindow(prompts);
    MainWindow& w = *shown;
    // The window shows the 40 x 40 model first, in the mode of the file,
    // without the axes (so that an empty 3D view is all black).
    w.RunCommand([&w, threeD] {
      w.Core().ClickModeItem(ModeItem::ActAxes);
      if (!threeD) w.Core().ClickModeItem(ModeItem::ActCutSec);
      if (!threeD) w.Core().ClickModeItem(ModeItem::Act3D);
    });
    ASSERT_FALSE(w.Core().Params.IsChecked(ModeItem::ActAxes));
    auto* glView = w.findChild<TControl3D*>(QStringLiteral("GLView"));
    auto* imgBox = w.findChild<QWidget*>(QStringLiteral("ImgBox"));
    ASSERT_NE(glView, nullptr);
    ASSERT_NE(imgBox, nullptr);
    ASSERT_TRUE(WaitFor([&] { return (threeD ? glView : imgBox)->isVisible(); }));
    if (threeD) {
      EXPECT_GT(NonBlackPixels(glView->GrabFramebuffer()), 100);
    } else {
      EXPECT_GT(NonWhitePixels(imgBox->grab().toImage()), 100);
    }

    prompts.OpenChoice = big;
    prompts.Answer = SavePromptAnswer::No;  // the mode changes are not saved
    // Memory stays short while the window settles: a rebuild queued behind
    // the open (a resize, say) runs out as well.
    const BigAllocationsFail failing;
    w.Action(QStringLiteral("ActOpen"))->trigger();
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front();
    EXPECT_EQ(w.windowTitle(), "orvane - big");
    EXPECT_EQ(w.Sliders()->Bar(SliderId::BarNPX)->value(), 2000);
    EXPECT_EQ(w.Sliders()->Bar(SliderId::BarMPX)->value(), 2000);
    EXPECT_TRUE(w.Action(QStringLiteral("ActCut"))->isChecked());
    EXPECT_EQ(StatusText(w, "StatusPanel0"), "The build failed: memory ran out");
    EXPECT_EQ(StatusText(w, "StatusPanel1"), "");
    if (threeD) {
      EXPECT_EQ(NonBlackPixels(glView->GrabFramebuffer()), 0) << "the old model is still shown";
    } else {
      EXPECT_EQ(NonWhitePixels(imgBox->grab().toImage()), 0) << "the old views are still shown";
    }
  }
}

// A slider move whose change runs out of memory after its build, in the
// views' notice: the window says so once and shows the moved design with no
// model, not the model from before; the next move builds again.
TEST(WindowOutOfMemory, AChangeThatRunsOutAfterItsBuildShowsNoModelAndSaysSo) {
  ASSERT_TRUE(EnsureUiApplication());
  testing::ScriptedPrompts prompts;
  const std::unique_ptr<MainWindow> shown = ShownWindow(prompts);
  MainWindow& w = *shown;
  // Without the axes, an empty 3D view is all black.
  w.RunCommand([&w] { w.Core().ClickModeItem(ModeItem::ActAxes); });
  auto* glView = w.findChild<TControl3D*>(QStringLiteral("GLView"));
  ASSERT_NE(glView, nullptr);
  ASSERT_GT(NonBlackPixels(glView->GrabFramebuffer()), 100);

  const std::function<void()> notice = w.Core().ModelRebuilt;
  bool failedOnce = false;
  w.Core().ModelRebuilt = [&] {
    if (!std::exchange(failedOnce, true)) throw std::bad_alloc();
    notice();
  };
  w.Sliders()->Bar(SliderId::BarTEAU)->setValue(2500);
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(prompts.Errors, std::vector<std::string>{"The command failed: memory ran out."});
  EXPECT_EQ(w.Core().Params.Bars.Position(SliderId::BarTEAU), 2500);
  EXPECT_TRUE(w.Action(QStringLiteral("ActUndo"))->isEnabled());
  EXPECT_EQ(StatusText(w, "StatusPanel0"), "The build failed: memory ran out");
  EXPECT_EQ(StatusText(w, "StatusPanel1"), "");
  EXPECT_EQ(NonBlackPixels(glView->GrabFramebuffer()), 0) << "the old model is still shown";

  w.Sliders()->Bar(SliderId::BarTEAU)->setValue(2600);
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(prompts.Errors.size(), 1u);
  EXPECT_EQ(StatusText(w, "StatusPanel0"), "");
  EXPECT_GT(NonBlackPixels(glView->GrabFramebuffer()), 100);
  w.Core().ModelRebuilt = notice;
}

}  // namespace
}  // namespace orvane
