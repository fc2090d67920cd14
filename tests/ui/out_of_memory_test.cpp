// The window when a build runs out of memory: opening a design too large for
// the memory at hand shows that design's values with no model, in the 3D
// view and in the 2D one, and a status that says why; no message box. When
// memory runs out elsewhere in a change, the window says so as well, in its
// one handler, also for an option dialog's OK; and when no memory is left
// to say it with, nothing leaves the window's handlers.
//
// This program replaces the global operator new, so that a test can make
// every allocation above a size fail while small ones still succeed, as when
// memory runs out for a large model's arrays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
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

// For the life of the object, every allocation fails.
class NoMemoryLeft {
 public:
  NoMemoryLeft() { g_limit = 0; }
  ~NoMemoryLeft() { g_limit = std::numeric_limits<std::size_t>::max(); }
  NoMemoryLeft(const NoMemoryLeft&) = delete;
  NoMemoryLeft& operator=(const NoMemoryLeft&) = delete;
};

// Fills the next option dialog that opens (Fill), then clicks its OK; and
// closes every message box that opens meanwhile, keeping its text.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void(QWidget*)> Fill) : fill_(std::move(Fill)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(10);
  }

  std::vector<QString> Boxes;
  bool Filled = false;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Boxes.push_back(box->text());
      box->close();
      return;
    }
    if (Filled) return;
    Filled = true;
    fill_(modal);
    // Clicked after this poll returns, so that the poll goes on inside a box
    // that OK may open.
    if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ButtonOK"))) {
      QTimer::singleShot(0, ok, &QPushButton::click);
    }
  }

  std::function<void(QWidget*)> fill_;
  QTimer poll_;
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
    // The paint box takes its size once shown, and a new size redraws the
    // views: that comes first.
    ASSERT_TRUE(WaitFor([&] {
      return threeD ||
             (imgBox->width() == w.Core().ViewWidth && imgBox->height() == w.Core().ViewHeight);
    }));
    if (threeD) {
      EXPECT_GT(NonBlackPixels(glView->GrabFramebuffer()), 100);
    } else {
      EXPECT_GT(NonBlackPixels(imgBox->grab().toImage()), 100);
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
      EXPECT_EQ(NonBlackPixels(imgBox->grab().toImage()), 0) << "the old views are still shown";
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

// An option dialog's OK whose rebuild runs out of memory, after the dialog
// stored its values: the dialog closes, and the window's one handler says
// that memory ran out, in the window's words; no box names the exception.
// The new dimensions stay, with no model shown.
TEST(WindowOutOfMemory, ADialogsOkThatRunsOutIsReportedByTheWindow) {
  ASSERT_TRUE(EnsureUiApplication());
  testing::ScriptedPrompts prompts;
  const std::unique_ptr<MainWindow> shown = ShownWindow(prompts);
  MainWindow& w = *shown;
  const std::function<void()> notice = w.Core().ModelRebuilt;
  bool armed = true;
  w.Core().ModelRebuilt = [&] {
    if (std::exchange(armed, false)) throw std::bad_alloc();
    notice();
  };
  DialogDriver driver([](QWidget* dialog) {
    dialog->findChild<QCheckBox*>(QStringLiteral("CBPropDimensions"))->setChecked(false);
    for (const char* edit : {"EditLengthX", "EditWidthY", "EditHeigthZ"}) {
      dialog->findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(QStringLiteral("2"));
    }
  });
  w.Action(QStringLiteral("ActDimensions"))->trigger();
  w.Core().ModelRebuilt = notice;
  EXPECT_TRUE(driver.Filled);
  EXPECT_TRUE(driver.Boxes.empty()) << driver.Boxes.front().toStdString();
  EXPECT_EQ(prompts.Errors, std::vector<std::string>{std::string(kCommandOutOfMemoryText)});
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog is still open";
  EXPECT_EQ(w.Core().Engine.LengthXOverride, 2.0);
  EXPECT_FALSE(w.Core().Params.Saved);
  EXPECT_EQ(StatusText(w, "StatusPanel0"), "The build failed: memory ran out");
}

// Commands whose rebuild runs out of memory and leaves none, so that the
// failure has to be reported without any: nothing leaves the window's
// handlers (an exception that left a slot would end the program), what is
// reported says that memory ran out, and once memory is back the window
// works and shows the design as it is.
TEST(WindowOutOfMemory, ACommandThatLeavesNoMemoryLetsNothingOut) {
  ASSERT_TRUE(EnsureUiApplication());
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> act;
  };
  const Case cases[] = {
      {"Undo", [](MainWindow& w) { w.Action(QStringLiteral("ActUndo"))->trigger(); }},
      {"the 3D item", [](MainWindow& w) { w.Action(QStringLiteral("Act3D"))->trigger(); }},
      {"a dropped model file",
       [](MainWindow& w) {
         QMimeData files;
         files.setUrls({QUrl::fromLocalFile(QString::fromStdString(w.Core().CurrentFileName))});
         const QPoint at = w.rect().center();
         QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&w, &enter);
         QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&w, &drop);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder dir("no_memory");
    testing::ScriptedPrompts prompts;
    const std::unique_ptr<MainWindow> shown = ShownWindow(prompts);
    MainWindow& w = *shown;
    ASSERT_TRUE(w.Core().SaveModelAs(dir.File("saved.orvn")).ok());
    w.Sliders()->Bar(SliderId::BarTEAU)->setValue(2500);
    WaitFor([] { return false; }, 100);
    ASSERT_TRUE(w.Action(QStringLiteral("ActUndo"))->isEnabled());
    prompts.Answer = SavePromptAnswer::No;  // a dropped file replaces the design
    // A report of memory that ran out fits without memory of its own.
    prompts.Errors.reserve(8);
    const std::function<void()> notice = w.Core().ModelRebuilt;
    std::unique_ptr<NoMemoryLeft> noMemory;
    w.Core().ModelRebuilt = [&] {
      if (noMemory) return;
      noMemory = std::make_unique<NoMemoryLeft>();
      throw std::bad_alloc();
    };
    bool escaped = false;
    try {
      c.act(w);
    } catch (...) {
      escaped = true;
    }
    noMemory.reset();
    w.Core().ModelRebuilt = notice;
    EXPECT_FALSE(escaped) << "an exception left the window";
    ASSERT_FALSE(prompts.Errors.empty());
    for (const std::string& e : prompts.Errors) EXPECT_EQ(e, kMemoryRanOutText);

    prompts.Errors.clear();
    w.Sliders()->Bar(SliderId::BarTEAU)->setValue(2600);
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(prompts.Errors.empty());
    EXPECT_EQ(StatusText(w, "StatusPanel0"), "");
    EXPECT_EQ(w.windowTitle().toStdString(), w.Core().Caption);
    EXPECT_EQ(w.Sliders()->Bar(SliderId::BarTEAU)->value(), 2600);
  }
}

}  // namespace
}  // namespace orvane
