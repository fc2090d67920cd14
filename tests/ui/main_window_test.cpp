// The main window on a display: start-up, sliders, undo, save and open,
// closing with unsaved work, failing commands, and the menus' layout.
#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <filesystem>

#include "app/ui/figure_label.h"
#include "app/ui/qt_window_prompts.h"
#include "app/ui/slider_panel.h"
#include "app/view/qt/control_3d.h"
#include "tests/support/file_bytes.h"
#include "tests/support/params_text.h"
#include "tests/support/same_model.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_app.h"
#include "tests/ui/view_pixels.h"

namespace orvane {
namespace {

constexpr int32_t kTagTEAU = TagOf(SliderId::BarTEAU);

// A model file of the default design with BarTEAU at Position.
std::string SaveDesignWithTEAU(const testing::TempFolder& Dir, const char* Name, int32_t Position) {
  Designer d;
  d.StartUp();
  d.MoveSlider(SliderId::BarTEAU, Position);
  const std::string file = Dir.File(Name);
  EXPECT_TRUE(d.SaveModelAs(file).ok());
  return file;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureUiApplication()); }

  // A started, shown window answering through prompts_.
  std::unique_ptr<MainWindow> StartWindow() {
    auto window = std::make_unique<MainWindow>();
    window->SetPrompts(&prompts_);
    window->StartUp();
    window->show();
    EXPECT_TRUE(WaitFor([&] { return window->isVisible(); }));
    return window;
  }

  testing::ScriptedPrompts prompts_;
};

TEST_F(MainWindowTest, SmokeMoveUndoSaveOpenAndQuit) {
  testing::TempFolder dir("smoke");
  auto w = StartWindow();
  EXPECT_EQ(w->windowTitle(), "orvane");
  EXPECT_EQ(w->Core().BuildCount, 1);

  QScrollBar* teau = w->Sliders()->Bar(SliderId::BarTEAU);
  QGroupBox* box = w->Sliders()->Group(GroupBox::BoxTeau);
  EXPECT_EQ(teau->value(), 2200);
  EXPECT_EQ(box->title(), QString::fromUtf8("Edge Angle Upper: 22\xC2\xB0 ; 0\xC2\xB0"));

  teau->setValue(2550);  // as a drag does
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 25.5);
  EXPECT_FALSE(w->Core().Params.Saved);
  EXPECT_EQ(box->title(), QString::fromUtf8("Edge Angle Upper: 25.5\xC2\xB0 ; 0\xC2\xB0"));
  EXPECT_TRUE(w->Action("ActUndo")->isEnabled());
  EXPECT_FALSE(w->Action("ActRedo")->isEnabled());

  w->Action("ActUndo")->trigger();
  EXPECT_EQ(teau->value(), 2200);
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 22.0);
  EXPECT_FALSE(w->Action("ActUndo")->isEnabled());
  EXPECT_TRUE(w->Action("ActRedo")->isEnabled());

  teau->setValue(2400);
  const std::string file = dir.File("smoke.orvn");
  prompts_.SaveChoice = SaveFileChoice{file, 1};
  w->Action("ActSave")->trigger();  // no name yet: Save As
  EXPECT_EQ(prompts_.SaveDialogs, 1);
  EXPECT_EQ(std::filesystem::file_size(file), 1008u);
  EXPECT_EQ(w->windowTitle(), "orvane - smoke");
  EXPECT_TRUE(w->Core().Params.Saved);

  teau->setValue(3000);
  prompts_.OpenChoice = file;
  prompts_.Answer = SavePromptAnswer::No;
  w->Action("ActOpen")->trigger();
  EXPECT_EQ(prompts_.SaveQuestions, 1);
  EXPECT_EQ(teau->value(), 2400);
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 24.0);
  EXPECT_TRUE(w->Core().Params.Saved);

  w->Action("ActExit")->trigger();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(prompts_.SaveQuestions, 1);  // saved: closing asked nothing
  EXPECT_TRUE(prompts_.Errors.empty());
}

// Undo after Open finds nothing to undo: the opened design is the first step
// of its history, so Save never writes an older design into the opened file.
TEST_F(MainWindowTest, UndoNeverGoesBackPastAnOpen) {
  testing::TempFolder dir("undo_open");
  const std::string file = SaveDesignWithTEAU(dir, "a.orvn", 3100);
  const std::string bytes = testing::ReadFileBytes(file);
  auto w = StartWindow();
  QScrollBar* teau = w->Sliders()->Bar(SliderId::BarTEAU);
  teau->setValue(2500);
  prompts_.OpenChoice = file;
  prompts_.Answer = SavePromptAnswer::No;
  w->Action("ActOpen")->trigger();
  ASSERT_EQ(teau->value(), 3100);
  EXPECT_FALSE(w->Action("ActUndo")->isEnabled());
  EXPECT_FALSE(w->Action("ActRedo")->isEnabled());
  w->Action("ActUndo")->trigger();  // as Ctrl+Z would, were it enabled
  EXPECT_EQ(teau->value(), 3100);
  EXPECT_EQ(w->windowTitle(), "orvane - a");

  teau->setValue(2000);
  w->Action("ActUndo")->trigger();
  EXPECT_EQ(teau->value(), 3100);
  EXPECT_FALSE(w->Action("ActUndo")->isEnabled());
  w->Action("ActSave")->trigger();
  EXPECT_EQ(testing::ReadFileBytes(file), bytes);
  EXPECT_TRUE(prompts_.Errors.empty());
}

// A focused slider's keys move its value as its thumb and arrows do.
TEST_F(MainWindowTest, SliderKeysMoveTheValueTheWayOfTheArrows) {
  auto w = StartWindow();
  QScrollBar* teau = w->Sliders()->Bar(SliderId::BarTEAU);
  const SliderSpec& spec = Slider(SliderId::BarTEAU);
  ASSERT_EQ(teau->value(), 2200);
  struct KeyCase {
    Qt::Key Key;
    int Expected;
  };
  const KeyCase kCases[] = {
      {Qt::Key_Right, 2200 + spec.SmallChange},
      {Qt::Key_Left, 2200},
      {Qt::Key_Up, 2200 + spec.SmallChange},
      {Qt::Key_Down, 2200},
      {Qt::Key_PageUp, 2200 + spec.LargeChange},
      {Qt::Key_PageDown, 2200},
      {Qt::Key_PageDown, 2200 - spec.LargeChange},
      {Qt::Key_Home, spec.Min},
      {Qt::Key_End, spec.Max},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(QKeySequence(c.Key).toString().toStdString());
    QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier);
    QApplication::sendEvent(teau, &press);
    EXPECT_TRUE(WaitFor([&] { return !w->Core().BuildPending(); }));
    EXPECT_EQ(teau->value(), c.Expected);
    EXPECT_EQ(w->Core().Params.Bars.Position(SliderId::BarTEAU), c.Expected);
    EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], c.Expected / 100.0);
  }
}

// A build that fails shows no model: the status bar gives no triangle count,
// and the whole reason, not an elided part of it.
TEST_F(MainWindowTest, AFailedBuildShowsItsWholeReasonAndNoCount) {
  auto w = StartWindow();
  auto* reason = w->findChild<FigureLabel*>(QStringLiteral("StatusPanel0"));
  auto* count = w->findChild<FigureLabel*>(QStringLiteral("StatusPanel1"));
  ASSERT_NE(reason, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), " 3120 triangles");
  w->RunCommand([&w] {
    Designer& core = w->Core();
    core.Engine.LengthXOverride = 1e40;
    core.Engine.WidthYOverride = 1.0;
    core.Engine.HeightZOverride = 1.0;
    core.DialogAccepted();
  });
  WaitFor([] { return false; }, 200);  // let the layout settle
  EXPECT_EQ(reason->text(),
            "The build failed: the design produces coordinates that are not finite");
  EXPECT_EQ(reason->ShownText().toStdString(), reason->text().toStdString());
  EXPECT_TRUE(count->text().isEmpty());
  EXPECT_FALSE(count->isVisible());

  w->Action("ActUndo")->trigger();
  WaitFor([] { return false; }, 200);
  EXPECT_TRUE(reason->text().isEmpty());
  EXPECT_EQ(count->text(), " 3120 triangles");
  EXPECT_TRUE(count->isVisible());
  EXPECT_EQ(count->ShownText().toStdString(), count->text().toStdString());
}

// A parameter file opened in the window whose build fails shows no model:
// the view that showed the window's model is empty, the status bar says why
// and gives no triangle count, and the sliders keep the window's design.
TEST_F(MainWindowTest, AParameterFileWhoseBuildFailsShowsNoModel) {
  struct Case {
    const char* name;
    bool threeD;  // the file's mode and the window's
    std::vector<std::pair<std::string, std::string>> keys;
  };
  const Case cases[] = {
      {"2D, both upper edge angles at 180", false, {{"TeaUpper", "180"}, {"LeaUpper", "180"}}},
      {"3D, a length of 1e300", true, {{"LengthX", "1e300"}, {"WidthY", "1"}, {"HeightZ", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder dir("params_failed_build");
    std::string text = testing::DefaultParamsText(c.threeD);
    for (const auto& [key, value] : c.keys) text = testing::WithKey(text, key, value);
    const std::string job = dir.File("job.orvnp");
    testing::WriteFileBytes(job, text);

    auto w = StartWindow();
    // Without the axes an empty 3D view is all black.
    w->RunCommand([&w, &c] {
      w->Core().ClickModeItem(ModeItem::ActAxes);
      if (!c.threeD) w->Core().ClickModeItem(ModeItem::Act3D);
    });
    QWidget* view = c.threeD ? static_cast<QWidget*>(w->findChild<TControl3D*>("GLView"))
                             : w->findChild<QWidget*>("ImgBox");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    const auto drawn = [&] {
      return c.threeD ? NonBlackPixels(static_cast<TControl3D*>(view)->GrabFramebuffer())
                      : NonBlackPixels(view->grab().toImage());
    };
    // The paint box takes its size once shown, and a new size rebuilds the
    // window's design: that comes first.
    if (!c.threeD) {
      ASSERT_TRUE(WaitFor([&] {
        return view->width() == w->Core().ViewWidth && view->height() == w->Core().ViewHeight;
      }));
    }
    EXPECT_GT(drawn(), 100);

    prompts_.Errors.clear();
    prompts_.OpenChoice = job;
    w->Action("ActOpen")->trigger();
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(prompts_.Errors.size(), 1u);
    auto* reason = w->findChild<FigureLabel*>(QStringLiteral("StatusPanel0"));
    auto* count = w->findChild<FigureLabel*>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(reason, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(reason->text(),
              "The build failed: the design produces coordinates that are not finite");
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(drawn(), 0) << "the window's model is still shown";
    EXPECT_EQ(w->Sliders()->Bar(SliderId::BarTX)->value(), 0);
  }
}

// A window started on a model that fails to build shows no model, and its
// axes while Show Axes is checked.
TEST_F(MainWindowTest, AWindowStartedOnAModelThatFailsToBuildShowsItsAxes) {
  testing::TempFolder dir("failed_start");
  const std::string file = dir.File("huge.orvn");
  {
    Designer maker;
    maker.StartUp();
    maker.Engine.LengthXOverride = 1e40;
    maker.Engine.WidthYOverride = 1.0;
    maker.Engine.HeightZOverride = 1.0;
    maker.DialogAccepted();
    ASSERT_FALSE(maker.LastBuild.ok());
    ASSERT_TRUE(maker.SaveModelAs(file).ok());
  }
  const char* argv[] = {"orvane", file.c_str(), nullptr};
  MainWindow w;
  w.SetPrompts(&prompts_);
  w.StartUp(2, argv);
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.isVisible(); }));
  EXPECT_EQ(w.windowTitle(), "orvane - huge");
  EXPECT_EQ(w.Core().LastBuild.code(), StatusCode::NonFiniteGeometry);
  EXPECT_TRUE(w.Action("ActAxes")->isChecked());
  auto* glView = w.findChild<TControl3D*>(QStringLiteral("GLView"));
  ASSERT_NE(glView, nullptr);
  EXPECT_GT(NonBlackPixels(glView->GrabFramebuffer()), 300);
  // They are all there is: without them the view is black.
  w.Action("ActAxes")->trigger();
  EXPECT_EQ(NonBlackPixels(glView->GrabFramebuffer()), 0);
  EXPECT_TRUE(prompts_.Errors.empty());
}

// A dropped file is copied, never moved: whatever the source proposes (a
// move, with Shift held), the window takes the drop as a copy, opens the
// file, and the file stays where it was. A source that offers only a move
// is refused.
TEST_F(MainWindowTest, ADroppedFileIsTakenAsACopy) {
  testing::TempFolder dir("drop");
  const std::string file = SaveDesignWithTEAU(dir, "dropped.orvn", 3000);
  auto w = StartWindow();
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  const QPoint at = w->rect().center();

  QDragEnterEvent moveOnly(at, Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.get(), &moveOnly);
  EXPECT_FALSE(moveOnly.isAccepted());

  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, offered, &files, Qt::LeftButton, Qt::ShiftModifier);
  QDragMoveEvent move(at, offered, &files, Qt::LeftButton, Qt::ShiftModifier);
  QDropEvent drop(at, offered, &files, Qt::LeftButton, Qt::ShiftModifier);
  for (QDropEvent* event :
       {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
    SCOPED_TRACE(static_cast<int>(event->type()));
    ASSERT_EQ(event->proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(w.get(), event);
    EXPECT_TRUE(event->isAccepted());
    EXPECT_EQ(event->dropAction(), Qt::CopyAction);
  }
  EXPECT_EQ(w->windowTitle(), "orvane - dropped");
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 30.0);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(prompts_.Errors.empty());
}

TEST_F(MainWindowTest, YesWithACancelledSaveKeepsTheWindowOpen) {
  auto w = StartWindow();
  w->Sliders()->Bar(SliderId::BarTEAU)->setValue(2500);
  prompts_.Answer = SavePromptAnswer::Yes;  // and the Save As dialog is cancelled
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "orvane");
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 25.0);

  prompts_.Answer = SavePromptAnswer::Cancel;
  EXPECT_FALSE(w->close());
  prompts_.Answer = SavePromptAnswer::No;
  EXPECT_TRUE(w->close());
  EXPECT_EQ(prompts_.SaveQuestions, 3);
}

TEST_F(MainWindowTest, AFailingCommandShowsItsErrorAndLeavesTheWindowUsable) {
  auto w = StartWindow();
  prompts_.ThrowOnOpen = true;
  w->Action("ActOpen")->trigger();
  ASSERT_EQ(prompts_.Errors.size(), 1u);
  EXPECT_EQ(prompts_.Errors[0], "the file list could not be read");

  w->Sliders()->Bar(SliderId::BarTEAU)->setValue(2600);
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 26.0);
  EXPECT_TRUE(w->Action("ActUndo")->isEnabled());
  w->Action("Act3D")->trigger();  // to 2D: the mode rules still run
  EXPECT_FALSE(w->Core().Is3D());
  EXPECT_FALSE(w->Action("Act3D")->isChecked());
  EXPECT_TRUE(w->Sliders()->Group(GroupBox::BoxAOA)->isVisible());
  EXPECT_EQ(w->Sliders()->Group(GroupBox::BoxPoints)->title(), "Panels: 40");
}

TEST_F(MainWindowTest, ModeItemsFollowTheCoreWhateverTheMenuDid) {
  auto w = StartWindow();
  // Mirror is disabled outside 3D section mode: its click changes nothing.
  QAction* mirror = w->Action("ActMirror");
  EXPECT_FALSE(mirror->isEnabled());
  w->Action("ActCutSec")->trigger();
  EXPECT_TRUE(w->Action("ActCutSec")->isChecked());
  EXPECT_TRUE(mirror->isEnabled());
  EXPECT_TRUE(w->Sliders()->Group(GroupBox::BoxCutSec)->isVisible());
  // Span is a wing setting.
  QAction* span = w->Action("Span1");
  ASSERT_NE(span, nullptr);
  EXPECT_FALSE(span->isEnabled());
  w->Action("ActWing")->trigger();
  EXPECT_TRUE(span->isEnabled());
  w->Action("ActElliptical")->trigger();
  EXPECT_TRUE(w->Action("ActElliptical")->isChecked());
  EXPECT_FALSE(w->Action("ActLinear")->isChecked());
  EXPECT_TRUE(w->Core().Params.IsChecked(ModeItem::ActElliptical));
}

TEST_F(MainWindowTest, SliderThumbsKeepOneSizeWhateverTheirRangeAndPage) {
  using enum SliderId;
  auto w = StartWindow();
  w->Action("ActCutSec")->trigger();  // the section sliders show
  SliderPanelWidget* panel = w->Sliders();
  ASSERT_TRUE(WaitFor([&] { return panel->Bar(BarTypeSecX)->isVisible(); }));
  const int thumb = panel->ThumbRect(BarTEAU).width();
  for (SliderId id : {BarTypeSecX, BarTypeSec2D, BarCutSecX, BarStretchYF, BarX0, BarNPX}) {
    SCOPED_TRACE(Slider(id).Name);
    ASSERT_TRUE(panel->Bar(id)->isVisible());
    EXPECT_EQ(panel->ThumbRect(id).width(), thumb);
  }
  // The two positions of a section type put the thumb at clearly different places.
  QScrollBar* type = panel->Bar(BarTypeSecX);
  const QRect one = panel->ThumbRect(BarTypeSecX);
  type->setValue(2);
  const QRect two = panel->ThumbRect(BarTypeSecX);
  EXPECT_EQ(w->Core().Params.Bars.Position(BarTypeSecX), 2);
  EXPECT_EQ(two.width(), thumb);
  EXPECT_GE(two.left() - one.left(), thumb / 3);
}

TEST_F(MainWindowTest, TheWheelScrollsThePanelUnlessTheSliderHasTheFocus) {
  auto w = StartWindow();
  auto* area = w->findChild<QScrollArea*>(QStringLiteral("ScrollBoxBar"));
  ASSERT_NE(area, nullptr);
  QScrollBar* scroll = area->verticalScrollBar();
  w->resize(w->width(), 360);  // the panel then scrolls
  ASSERT_TRUE(WaitFor([scroll] { return scroll->maximum() > 0; }));
  QScrollBar* teau = w->Sliders()->Bar(SliderId::BarTEAU);
  // One notch over the slider, passed on to the parents while ignored, as the
  // toolkit does with a wheel event from the pointer (it passes on no
  // event sent from code).
  auto notch = [teau](int delta) {
    const QPointF global = teau->mapToGlobal(QPointF(teau->width() / 2.0, teau->height() / 2.0));
    for (QWidget* target = teau; target != nullptr; target = target->parentWidget()) {
      const QPointF at = target->mapFromGlobal(global);
      QWheelEvent wheel(at, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &wheel);
      if (wheel.isAccepted() || target->isWindow()) break;
    }
  };
  const int64_t builds = w->Core().BuildCount;
  for (int i = 0; i < 3; ++i) notch(-120);
  EXPECT_GT(scroll->value(), 0);
  EXPECT_EQ(teau->value(), 2200);
  EXPECT_FALSE(w->Core().BuildPending());
  EXPECT_EQ(w->Core().BuildCount, builds);
  EXPECT_TRUE(w->Core().Params.Saved);
  EXPECT_FALSE(w->Action("ActUndo")->isEnabled());

  // No window manager on the test display: the window is made active directly.
  QApplication::setActiveWindow(w.get());
  teau->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(WaitFor([teau] { return teau->hasFocus(); }));
  const int scrolled = scroll->value();
  notch(120);
  EXPECT_GT(teau->value(), 2200);  // turned up, the wheel raises it as the Up key does
  EXPECT_EQ(scroll->value(), scrolled);
  // The move's build runs once the window's events are handled.
  EXPECT_TRUE(WaitFor([&w] { return !w->Core().BuildPending(); }));
  EXPECT_EQ(w->Core().BuildCount, builds + 1);
  EXPECT_FALSE(w->Core().Params.Saved);
}

// The titles of the slider groups as the window shows them.
QStringList GroupTitles(const MainWindow& w) {
  QStringList titles;
  for (int g = 0; g < kGroupCount; ++g) titles << w.Sliders()->Group(GroupBox(g))->title();
  return titles;
}

TEST_F(MainWindowTest, QueuedSliderClicksAreAppliedEachAndBuiltOnce) {
  auto w = StartWindow();
  Designer& core = w->Core();
  const ParamArray firstParams = core.Params.ParamByTag;
  const UndoSnapshot firstSnapshot = core.Undo.Current();
  const QStringList firstTitles = GroupTitles(*w);
  const int64_t builds = core.BuildCount;

  // Ten clicks on the slider's right arrow, all queued before any is handled.
  QScrollBar* x0 = w->Sliders()->Bar(SliderId::BarX0);
  const QPointF arrow(x0->width() - 4, x0->height() / 2.0);
  const QPointF global = x0->mapToGlobal(arrow);
  for (int i = 0; i < 10; ++i) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held =
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QCoreApplication::postEvent(
          x0, new QMouseEvent(type, arrow, global, Qt::LeftButton, held, Qt::NoModifier));
    }
  }
  ASSERT_EQ(x0->value(), 575);
  ASSERT_TRUE(WaitFor([&] { return x0->value() == 585 && !core.BuildPending(); }));
  EXPECT_EQ(core.BuildCount, builds + 1);
  EXPECT_EQ(core.Params.ParamByTag[TagOf(SliderId::BarX0)], 0.0585);
  EXPECT_EQ(w->Sliders()->Group(GroupBox::BoxThick)->title(),
            "Thickness: 0.0585 ; 0.9815 ; 0.9815 ; 0.9815");
  EXPECT_EQ(core.Undo.UndoIndex(), 10);
  EXPECT_FALSE(core.Params.Saved);

  // The same ten changes built one by one give the same model and figures.
  Designer each;
  each.ViewWidth = core.ViewWidth;
  each.ViewHeight = core.ViewHeight;
  each.StartUp();
  for (int32_t position = 576; position <= 585; ++position) {
    each.MoveSlider(SliderId::BarX0, position);
  }
  EXPECT_EQ(each.BuildCount, 11);
  testing::ExpectSameModel(core.Engine, each.Engine);
  EXPECT_EQ(core.InfoText, each.InfoText);
  EXPECT_TRUE(core.Window == each.Window);
  EXPECT_EQ(w->findChild<FigureLabel*>(QStringLiteral("StatusPanel1"))->text().toStdString(),
            each.Window.StatusText[1]);

  // Every change kept its undo step: ten undos reach the first state.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(w->Action("ActUndo")->isEnabled());
    w->Action("ActUndo")->trigger();
    EXPECT_EQ(x0->value(), 584 - i);
  }
  EXPECT_FALSE(w->Action("ActUndo")->isEnabled());
  EXPECT_TRUE(w->Action("ActRedo")->isEnabled());
  EXPECT_EQ(core.Params.ParamByTag, firstParams);
  EXPECT_TRUE(core.TakeSnapshot() == firstSnapshot);
  EXPECT_EQ(GroupTitles(*w), firstTitles);
  EXPECT_FALSE(core.Params.Saved);  // undo marks the model modified
  Designer first;
  first.StartUp();
  testing::ExpectSameModel(core.Engine, first.Engine);
}

TEST_F(MainWindowTest, LongFiguresNeverWidenTheWindow) {
  auto w = StartWindow();
  const int width = w->width();
  ASSERT_EQ(width, 795);
  auto* status = w->findChild<FigureLabel*>(QStringLiteral("StatusPanel0"));
  ASSERT_NE(status, nullptr);
  const auto expectTheWidthKept = [&w, width] {
    WaitFor([] { return false; }, 200);  // let the layout settle
    EXPECT_EQ(w->width(), width);
    EXPECT_LE(w->minimumSizeHint().width(), width);
    for (FigureLabel* label : w->findChildren<FigureLabel*>()) {
      SCOPED_TRACE(label->objectName().toStdString());
      if (!label->isVisible()) continue;
      const QString drawn = label->ShownText();
      EXPECT_LE(label->fontMetrics().horizontalAdvance(drawn), label->contentsRect().width());
      if (drawn != label->text()) {
        EXPECT_TRUE(drawn.endsWith(QChar(0x2026)));  // the ellipsis
      }
    }
  };
  const auto resize = [&w](double length) {
    w->RunCommand([&w, length] {
      Designer& core = w->Core();
      core.Engine.LengthXOverride = length;
      core.Engine.WidthYOverride = 0.173 * length;
      core.Engine.HeightZOverride = 0.173 * length;
      core.DialogAccepted();
    });
  };

  // Sizes of 1e30 in proportion, still within the single-precision mesh:
  // over 30 digits in each of the strip's labels.
  resize(1e30);
  ASSERT_TRUE(w->Core().LastBuild.ok());
  auto* length = w->findChild<FigureLabel*>(QStringLiteral("LLength"));
  ASSERT_NE(length, nullptr);
  const std::string& figure = w->Core().Window.LLength;
  ASSERT_GT(figure.size(), 40u);
  EXPECT_EQ(length->text().toStdString(), figure);
  EXPECT_EQ(length->toolTip().toStdString(), figure);
  expectTheWidthKept();

  // Sizes of 1e40 overflow it: the build fails, and says why at length.
  resize(1e40);
  EXPECT_TRUE(status->toolTip().startsWith("The build failed: "))
      << status->toolTip().toStdString();
  expectTheWidthKept();

  w->Action("ActUndo")->trigger();
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(w->width(), width);
  EXPECT_EQ(status->text(), "");
}

struct MenuItemCase {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
  bool Checkable;
  bool Checked;
  bool Enabled;
};

constexpr MenuItemCase kMenuItems[] = {
    {"ActNew", "New", "", false, false, true},
    {"ActOpen", "Open", "Ctrl+O", false, false, true},
    {"ActSave", "Save", "Ctrl+S", false, false, true},
    {"ActSaveAs", "Save As ...", "", false, false, true},
    {"ActExit", "Exit", "", false, false, true},
    {"ActUndo", "Undo", "Ctrl+Z", false, false, false},
    {"ActRedo", "Redo", "Ctrl+Y", false, false, false},
    {"ActCopyInfo", "Copy Info", "Ctrl+C", false, false, true},
    {"ActHidePanelBars", "Hide Panel Bars", "", true, false, true},
    {"ActWireFrame", "WireFrame", "", true, false, true},
    {"ActAxes", "Show Axes", "", true, true, true},
    {"Act3D", "3D", "", true, true, true},
    {"ActWing", "Wing", "", true, false, true},
    {"ActCut", "Cut", "", true, false, true},
    {"ActCutSec", "Section", "", true, false, true},
    {"ActLinear", "Linear", "", true, true, true},
    {"ActElliptical", "Elliptical", "", true, false, true},
    {"ActBars", "Enable ScrollBar", "", true, true, true},
    {"ActTunnel", "Tunnel", "", true, false, false},
};

TEST_F(MainWindowTest, MenusStartWithTheirCaptionsChecksAndShortcuts) {
  auto w = StartWindow();
  QStringList menus;
  for (QAction* a : w->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"File", "Edit", "View", "Mode", "Tools", "Export", "Help"}));
  for (const MenuItemCase& c : kMenuItems) {
    SCOPED_TRACE(c.Name);
    QAction* a = w->Action(QString::fromLatin1(c.Name));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.Shortcut));
    EXPECT_EQ(a->isCheckable(), c.Checkable);
    EXPECT_EQ(a->isChecked(), c.Checked);
    EXPECT_EQ(a->isEnabled(), c.Enabled);
  }
  EXPECT_EQ(w->findChildren<QScrollBar*>(QString(), Qt::FindChildrenRecursively).size() >= 44,
            true);
  for (const SliderSpec& s : SliderTable()) {
    QScrollBar* bar = w->Sliders()->Bar(s.Id);
    EXPECT_EQ(bar->objectName().toStdString(), s.Name);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  }
  // Modeller set 2 is hidden at start.
  EXPECT_FALSE(w->Sliders()->Bar(SliderId::BarTX2)->isVisibleTo(w.get()));
  EXPECT_TRUE(w->Sliders()->Bar(SliderId::BarTX)->isVisibleTo(w.get()));
}

TEST_F(MainWindowTest, SavePromptIsCaptionedOrvaneWithYesAsDefault) {
  QWidget parent;
  QtWindowPrompts prompts(&parent);
  QString title, text;
  bool yesIsDefault = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll.stop();
    title = box->windowTitle();
    text = box->text();
    yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
    box->button(QMessageBox::Cancel)->click();
  });
  poll.start(10);
  EXPECT_EQ(prompts.AskSaveChanges(), SavePromptAnswer::Cancel);
  EXPECT_EQ(title, "orvane");
  EXPECT_EQ(text, "Do you want to save changes?");
  EXPECT_TRUE(yesIsDefault);
}

}  // namespace
}  // namespace orvane
