// The window's menu commands and slider popups on a display: the value and
// maximum popups, Copy Info, translucency, Hide Panel Bars, the option
// dialogs, the IGES options before an IGES Save As, About, the Rhinoceros
// command, the input box and the start-up registration of the file type.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/core/file_type_registration.h"
#include "app/ui/designer_app.h"
#include "app/ui/input_box.h"
#include "app/ui/main_window.h"
#include "app/ui/slider_panel.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_app.h"

namespace orvane {
namespace {

constexpr int32_t kTagTEAU = TagOf(SliderId::BarTEAU);

// Answers the input box from a list and records what it was asked.
struct ScriptedInputBox {
  std::vector<std::optional<std::string>> Answers;
  std::vector<InputBoxRequest> Asked;

  InputBoxRunner Runner() {
    return [this](const InputBoxRequest& request) -> std::optional<std::string> {
      Asked.push_back(request);
      if (Answers.empty()) return std::nullopt;
      std::optional<std::string> answer = Answers.front();
      Answers.erase(Answers.begin());
      return answer;
    };
  }
};

// Runs Act once on the next modal widget other than Except, from a timer of
// its own, so that a modal box opened inside Act gets its own answer.
void OnNextModal(const std::function<void(QWidget*)>& Act, QWidget* Except = nullptr) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, Act, Except] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == Except || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    Act(modal);
  });
  poll->start(10);
}

template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void ClickButton(QWidget* dialog, const char* name) {
  if (auto* button = Child<QPushButton>(dialog, name)) button->click();
}

class MenuCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    ::setenv("ORVANE_NO_REGISTRATION", "1", 1);
  }

  std::unique_ptr<MainWindow> StartWindow() {
    auto window = std::make_unique<MainWindow>();
    window->SetPrompts(&prompts_);
    window->SetInputBox(input_.Runner());
    window->StartUp();
    window->show();
    EXPECT_TRUE(WaitFor([&] { return window->isVisible(); }));
    return window;
  }

  // Opens a slider's popup the way a right click does, and closes it again:
  // the items then carry the slider's tag and Paste follows the clipboard.
  // Whether the menu really appears depends on the pointer grab, which a
  // test running beside this one on the same display may hold.
  static void OpenPopup(MainWindow& w, SliderId id) {
    QScrollBar* bar = w.Sliders()->Bar(id);
    emit bar->customContextMenuRequested(QPoint(4, 4));
    w.ValuePopup()->hide();
    w.MaxValuePopup()->hide();
  }

  testing::ScriptedPrompts prompts_;
  ScriptedInputBox input_;
};

struct PasteCase {
  const char* Clipboard;
  bool Enabled;
  double Value;
  int Position;
};

// The clipboard belongs to the display, which the tests running beside this
// one share: every use of it stays in this one test.
TEST_F(MenuCommandsTest, ClipboardCommands) {
  constexpr PasteCase kCases[] = {
      {"22,5", true, 22.5, 2250},
      {"22.5", true, 22.5, 2250},
      {"22.5x", false, 22.0, 2200},
      {"", false, 22.0, 2200},
  };
  for (const PasteCase& c : kCases) {
    SCOPED_TRACE(c.Clipboard);
    auto w = StartWindow();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));
    OpenPopup(*w, SliderId::BarTEAU);
    QAction* paste = w->Action("MenuPasteBars");
    EXPECT_EQ(paste->text(), "Paste");
    EXPECT_EQ(paste->isEnabled(), c.Enabled);
    if (paste->isEnabled()) paste->trigger();
    EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], c.Value);
    EXPECT_EQ(w->Sliders()->Bar(SliderId::BarTEAU)->value(), c.Position);
    EXPECT_EQ(w->Core().Params.Saved, !c.Enabled);
  }

  auto w = StartWindow();
  w->Sliders()->Bar(SliderId::BarTEAU)->setValue(3025);
  OpenPopup(*w, SliderId::BarTEAU);
  w->Action("MenuCopyBars")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "30.25");

  QGuiApplication::clipboard()->clear();
  ASSERT_FALSE(w->Core().InfoText.empty());
  w->Action("ActCopyInfo")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), w->Core().InfoText);
}

// Records the menus shown anywhere in the application, by name, and closes
// each again at once (a menu that runs its own event loop returns then).
class MenuWatch final : public QObject {
 public:
  MenuWatch() { qApp->installEventFilter(this); }
  ~MenuWatch() override { qApp->removeEventFilter(this); }
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;

  std::vector<std::string> Shown;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show) {
      if (auto* menu = qobject_cast<QMenu*>(Watched)) {
        Shown.push_back(menu->objectName().toStdString());
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
      }
    }
    return false;
  }
};

// A right click on a slider asks for its own popup: the value popup on a
// real-valued slider, the maximum popup on a subdivision slider. The
// integer choices have none, so no menu opens there, not even the scroll
// bar's own ("Scroll here", "Left edge", ...).
TEST_F(MenuCommandsTest, ARightClickOpensTheSlidersPopupAndNoneOnIntegerChoices) {
  auto w = StartWindow();
  std::map<SliderId, int> valueAsked;
  std::map<SliderId, int> maxAsked;
  QObject::connect(w->Sliders(), &SliderPanelWidget::ValuePopupRequested,
                   [&](SliderId id, const QPoint&) { ++valueAsked[id]; });
  QObject::connect(w->Sliders(), &SliderPanelWidget::MaxValuePopupRequested,
                   [&](SliderId id, const QPoint&) { ++maxAsked[id]; });
  MenuWatch menus;
  int choices = 0;
  for (const SliderSpec& spec : SliderTable()) {
    SCOPED_TRACE(std::string(spec.Name));
    QScrollBar* bar = w->Sliders()->Bar(spec.Id);
    bar->setEnabled(true);  // a disabled slider takes no click at all
    menus.Shown.clear();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), bar->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(bar, &click);
    WaitFor([] { return false; }, 20);
    w->ValuePopup()->hide();
    w->MaxValuePopup()->hide();
    EXPECT_EQ(valueAsked[spec.Id], spec.Popup == SliderPopup::Value ? 1 : 0);
    EXPECT_EQ(maxAsked[spec.Id], spec.Popup == SliderPopup::MaxValue ? 1 : 0);
    // Whether the window's popup is drawn depends on the pointer grab, which
    // a test beside this one may hold; no other menu may show in any case.
    for (const std::string& shown : menus.Shown) {
      EXPECT_TRUE(shown == "PopupMenuBars" || shown == "PopupMenuMaxV") << "menu " << shown;
    }
    if (spec.Popup == SliderPopup::None) {
      ++choices;
      EXPECT_TRUE(menus.Shown.empty());
    }
  }
  EXPECT_EQ(choices, 10);  // directions, cut, section types and plane, rotation, flips
}

TEST_F(MenuCommandsTest, EditAsksWithTheValueAndCancelChangesNothing) {
  auto w = StartWindow();
  const int64_t builds = w->Core().BuildCount;
  OpenPopup(*w, SliderId::BarTEAU);
  w->Action("MenuEditBars")->trigger();  // no answer: Cancel
  ASSERT_EQ(input_.Asked.size(), 1u);
  EXPECT_EQ(input_.Asked[0].Caption, " orvane");
  EXPECT_EQ(input_.Asked[0].Prompt, "");
  EXPECT_EQ(input_.Asked[0].Default, "22");
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 22.0);
  EXPECT_EQ(w->Core().BuildCount, builds);
  EXPECT_TRUE(w->Core().Params.Saved);
  EXPECT_FALSE(w->Action("ActUndo")->isEnabled());

  input_.Answers = {"30,25"};
  w->Action("MenuEditBars")->trigger();
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagTEAU], 30.25);
  EXPECT_EQ(w->Sliders()->Bar(SliderId::BarTEAU)->value(), 3025);
  EXPECT_FALSE(w->Core().Params.Saved);
  EXPECT_TRUE(w->Action("ActUndo")->isEnabled());
}

struct MaxValueCase {
  const char* Text;
  bool Accepted;
};

TEST_F(MenuCommandsTest, SetMaxValueInTwoDAcceptsUpToTenThousand) {
  auto w = StartWindow();
  w->Action("Act3D")->trigger();
  ASSERT_FALSE(w->Core().SurfaceMode());
  QAction* setMax = w->Action("SetMaxValue1");
  EXPECT_EQ(setMax->text(), "Set Max Value");
  EXPECT_TRUE(setMax->isEnabled());
  constexpr MaxValueCase kCases[] = {{"10001", false}, {"8", false}, {"10000", true}};
  for (const MaxValueCase& c : kCases) {
    SCOPED_TRACE(c.Text);
    const int before = w->Sliders()->Bar(SliderId::BarNPX)->maximum();
    OpenPopup(*w, SliderId::BarNPX);
    input_.Answers = {c.Text};
    setMax->trigger();
    EXPECT_EQ(input_.Asked.back().Caption, " orvane");
    EXPECT_EQ(input_.Asked.back().Prompt, "Set Max Value [8 .. 10000]");
    EXPECT_EQ(w->Sliders()->Bar(SliderId::BarNPX)->maximum(), c.Accepted ? 10000 : before);
  }
  EXPECT_EQ(w->Core().MaxSubdivisions2D, 10000);
}

TEST_F(MenuCommandsTest, TranslucencyTogglesAndTakesAnAlphaValueInRange) {
  auto w = StartWindow();
  QAction* mode = w->Action("ActTransparentMode");
  mode->trigger();
  EXPECT_TRUE(mode->isChecked());
  EXPECT_TRUE(w->WindowTranslucency().Checked);
  input_.Answers = {"63", "100"};
  w->Action("ActAlphaValue")->trigger();
  EXPECT_EQ(input_.Asked.back().Caption, " Alpha Blend Value [64..255]");
  EXPECT_EQ(input_.Asked.back().Default, "255");
  EXPECT_EQ(w->WindowTranslucency().AlphaValue, 255);
  w->Action("ActAlphaValue")->trigger();
  EXPECT_EQ(w->WindowTranslucency().AlphaValue, 100);
  mode->trigger();
  EXPECT_FALSE(mode->isChecked());
  EXPECT_FALSE(w->WindowTranslucency().Checked);
  EXPECT_TRUE(prompts_.Errors.empty());
}

TEST_F(MenuCommandsTest, HidePanelBarsHidesAndRestoresTheSliderPanel) {
  auto w = StartWindow();
  auto* panel = w->findChild<QScrollArea*>(QStringLiteral("ScrollBoxBar"));
  ASSERT_NE(panel, nullptr);
  const int width = panel->width();
  ASSERT_GT(width, 0);
  w->Action("ActHidePanelBars")->trigger();
  EXPECT_TRUE(w->Action("ActHidePanelBars")->isChecked());
  EXPECT_FALSE(panel->isVisible());
  w->Action("ActHidePanelBars")->trigger();
  EXPECT_TRUE(WaitFor([&] { return panel->isVisible() && panel->width() == width; }));
}

TEST_F(MenuCommandsTest, UndoAndRedoBringBackHidePanelBarsWithThePanel) {
  auto w = StartWindow();
  auto* panel = w->findChild<QScrollArea*>(QStringLiteral("ScrollBoxBar"));
  QAction* hide = w->Action("ActHidePanelBars");
  const int width = panel->width();
  hide->trigger();
  w->Action("ActCut")->trigger();  // the step that records the hidden panel
  ASSERT_TRUE(hide->isChecked());
  ASSERT_FALSE(panel->isVisible());

  w->Action("ActUndo")->trigger();
  EXPECT_FALSE(hide->isChecked());
  EXPECT_TRUE(WaitFor([&] { return panel->isVisible() && panel->width() == width; }));
  w->Action("ActRedo")->trigger();
  EXPECT_TRUE(hide->isChecked());
  EXPECT_FALSE(panel->isVisible());
}

// One dialog of a menu command: the mode it needs, what is typed, and what
// OK must have stored.
struct DialogCase {
  const char* Action;
  bool TwoD;
  const char* Form;
  const char* Caption;
  std::function<void(QWidget*)> Fill;
  std::function<void(const Designer&)> Check;
};

TEST_F(MenuCommandsTest, EachDialogOpensWithItsCaptionAndItsOkStores) {
  const DialogCase kCases[] = {
      {"ActDimensions", false, "TForm3", " Re-size all dimensions",
       [](QWidget* d) {
         Child<QCheckBox>(d, "CBPropDimensions")->setChecked(false);
         Child<QLineEdit>(d, "EditLengthX")->setText(QStringLiteral("4,5"));
         EXPECT_EQ(Child<QLineEdit>(d, "EditLengthX")->text(), "4.5");
       },
       [](const Designer& c) {
         EXPECT_EQ(c.Engine.LengthXOverride, 4.5);
         EXPECT_GT(c.Engine.WidthYOverride, 0.0);
         EXPECT_EQ(c.Engine.KeepProportions, 0);
       }},
      {"ActDimensions", true, "TForm5", " Airfoil Export Options",
       [](QWidget* d) {
         Child<QLineEdit>(d, "EditChordLength")->setText(QStringLiteral("2,5"));
         Child<QRadioButton>(d, "RadioButtonXZPlane")->setChecked(true);
         Child<QCheckBox>(d, "CheckBoxSplitSurface")->setChecked(true);
       },
       [](const Designer& c) {
         EXPECT_EQ(c.Airfoil.ChordLength, 2.5);
         EXPECT_TRUE(c.Airfoil.XZPlane);
         EXPECT_TRUE(c.Airfoil.SplitSurface);
       }},
      {"ActTanFactor", false, "TForm6", " Surface Tangent Factors",
       [](QWidget* d) {
         EXPECT_EQ(Child<QLineEdit>(d, "EditULE")->text(), "0.6");
         Child<QLineEdit>(d, "EditULE")->setText(QStringLiteral("0,5"));
         Child<QLineEdit>(d, "EditLRTE")->clear();
       },
       [](const Designer& c) {
         EXPECT_EQ(c.Params.ParamByTag[kTagUpperLeadingEdge], 0.5);
         EXPECT_EQ(c.Params.ParamByTag[kTagLowerRoundedTrailingEdge], 0.6);
       }},
  };
  for (const DialogCase& c : kCases) {
    SCOPED_TRACE(c.Form);
    auto w = StartWindow();
    if (c.TwoD) w->Action("Act3D")->trigger();
    ASSERT_EQ(w->Core().SurfaceMode(), !c.TwoD);
    const int64_t builds = w->Core().BuildCount;
    QString form, caption;
    OnNextModal([&](QWidget* d) {
      form = d->objectName();
      caption = d->windowTitle();
      c.Fill(d);
      ClickButton(d, "ButtonOK");
    });
    w->Action(QString::fromLatin1(c.Action))->trigger();
    EXPECT_EQ(form, c.Form);
    EXPECT_EQ(caption, c.Caption);
    c.Check(w->Core());
    EXPECT_FALSE(w->Core().Params.Saved);
    EXPECT_GT(w->Core().BuildCount, builds);
    EXPECT_TRUE(prompts_.Errors.empty());
  }
}

// The test display has no window manager to draw title bars, so the width a
// title needs is measured: a manager draws the title (mostly in bold) beside
// the window's icon and its buttons, at least four squares of the bar's
// height. Every dialog is that wide, shown and at its smallest.
TEST_F(MenuCommandsTest, EveryDialogIsWideEnoughForItsTitle) {
  testing::TempFolder dir("dialog_titles");
  auto w = StartWindow();
  w->SetInputBox(nullptr);  // the window's own input box
  prompts_.SaveChoice = SaveFileChoice{dir.File("titles.igs"), 3};
  struct Case {
    const char* Action;
    bool TwoD;  // the mode the command runs in
    const char* Caption;
  };
  const Case kCases[] = {
      {"ActDimensions", false, " Re-size all dimensions"},
      {"ActTanFactor", false, " Surface Tangent Factors"},
      {"ActSaveAs", false, " IGES Export Options"},
      {"ActAlphaValue", false, " Alpha Blend Value [64..255]"},
      {"ActDimensions", true, " Airfoil Export Options"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Caption);
    if (c.TwoD == w->Core().Is3D()) w->Action("Act3D")->trigger();
    QString title;
    int textWidth = 0, barHeight = 0, width = 0, minimum = 0;
    OnNextModal([&](QWidget* d) {
      title = d->windowTitle();
      QFont bold = d->font();
      bold.setBold(true);
      textWidth = QFontMetrics(bold).horizontalAdvance(title);
      barHeight = d->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, d);
      width = d->width();
      minimum = d->minimumWidth();
      ClickButton(d, "ButtonCancel");
    });
    w->Action(QString::fromLatin1(c.Action))->trigger();
    EXPECT_EQ(title, c.Caption);
    EXPECT_GT(textWidth, 0);
    EXPECT_GT(barHeight, 0);
    EXPECT_GE(minimum, textWidth + 4 * barHeight);
    EXPECT_GE(width, minimum);
  }
  EXPECT_TRUE(dir.Empty());
  EXPECT_TRUE(prompts_.Errors.empty());
}

TEST_F(MenuCommandsTest, ARefusedOkKeepsTheDialogOpenAndStoresNothing) {
  auto w = StartWindow();
  QString message, title;
  bool stillOpen = false;
  OnNextModal([&](QWidget* d) {
    Child<QLineEdit>(d, "EditULE")->setText(QStringLiteral("."));
    OnNextModal(
        [&](QWidget* box) {
          title = box->windowTitle();
          if (auto* m = qobject_cast<QMessageBox*>(box)) message = m->text();
          box->close();
        },
        d);
    ClickButton(d, "ButtonOK");
    stillOpen = d->isVisible();
    ClickButton(d, "ButtonCancel");
  });
  w->Action("ActTanFactor")->trigger();
  EXPECT_EQ(title, "orvane");
  EXPECT_FALSE(message.isEmpty());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(w->Core().Params.ParamByTag[kTagUpperLeadingEdge], 0.6);
  EXPECT_TRUE(w->Core().Params.Saved);
}

TEST_F(MenuCommandsTest, IgesOptionsComeBeforeAnIgesSaveAs) {
  testing::TempFolder dir("iges_options");
  auto w = StartWindow();
  const std::string file = dir.File("wing.igs");
  prompts_.SaveChoice = SaveFileChoice{file, 3};

  QString caption, unit;
  OnNextModal([&](QWidget* d) {
    caption = d->windowTitle();
    unit = Child<QComboBox>(d, "ComboBoxUnits")->currentText();
    ClickButton(d, "ButtonCancel");
  });
  w->Action("ActSaveAs")->trigger();
  EXPECT_EQ(caption, " IGES Export Options");
  EXPECT_EQ(unit, "millimeters");
  EXPECT_FALSE(std::filesystem::exists(file));

  OnNextModal([&](QWidget* d) {
    EXPECT_EQ(Child<QLineEdit>(d, "EditAuthor")->maxLength(), 70);
    EXPECT_EQ(Child<QLineEdit>(d, "EditResolution")->maxLength(), 9);
    Child<QLineEdit>(d, "EditAuthor")->setText(QStringLiteral("  Ann Lee "));
    Child<QComboBox>(d, "ComboBoxUnits")->setCurrentIndex(4);
    ClickButton(d, "ButtonOK");
  });
  w->Action("ActSaveAs")->trigger();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(w->Files().Iges.IgesAuthor, "Ann Lee");
  EXPECT_EQ(w->Files().Iges.IgesUnitFlag, "6");
  EXPECT_EQ(w->Files().Iges.IgesUnitName, "M");

  OnNextModal([&](QWidget* d) {
    unit = Child<QComboBox>(d, "ComboBoxUnits")->currentText();
    ClickButton(d, "ButtonCancel");
  });
  w->Action("ActSaveAs")->trigger();
  EXPECT_EQ(unit, "meters");
  EXPECT_TRUE(prompts_.Errors.empty());
}

// About shows one box at a time: modal, as the option dialogs are, so that
// a second click cannot open another while it is open; closed, it is gone.
TEST_F(MenuCommandsTest, AboutOpensOneModalBoxThatGoesWhenClosed) {
  auto w = StartWindow();
  const auto aboutBoxes = [] {
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "TForm2" && top->isVisible()) ++count;
    }
    return count;
  };
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    QPointer<QWidget> about;
    int open = 0;
    OnNextModal([&](QWidget* box) {
      about = box;
      open = aboutBoxes();
      EXPECT_EQ(box->objectName(), "TForm2");
      EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
      EXPECT_EQ(box->windowTitle(), "");
      EXPECT_EQ(box->size(), QSize(481, 237));
      EXPECT_EQ(Child<QLabel>(box, "LabelVersion")->text(), "Version 1.11.8 (64-bit)");
      auto* image = Child<QLabel>(box, "Image1");
      EXPECT_EQ(image->x(), (481 - image->width()) / 2);
      box->close();
    });
    w->Action("ActAbout")->trigger();  // returns when the box is closed
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(about.isNull()) << "the closed box is still there";
    EXPECT_EQ(aboutBoxes(), 0);
  }
  EXPECT_TRUE(prompts_.Errors.empty());
}

// Closing the window while its About box is open (as at the end of a
// session) ends the program; the box does not keep it running.
TEST_F(MenuCommandsTest, ExitEndsTheProgramWhileTheAboutBoxIsOpen) {
  auto w = StartWindow();
  w->Sliders()->Bar(SliderId::BarTEAU)->setValue(2500);
  prompts_.Answer = SavePromptAnswer::No;
  OnNextModal([&](QWidget*) { w->Action("ActExit")->trigger(); });
  QTimer::singleShot(0, w.get(), [&] { w->Action("ActAbout")->trigger(); });
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);  // the event loop ended with the window
  EXPECT_EQ(prompts_.SaveQuestions, 1);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MenuCommandsTest, RhinocerosNotRunningGivesItsWarning) {
  auto w = StartWindow();
  w->Action("ActExportToRhino")->trigger();
  EXPECT_EQ(prompts_.Warnings, std::vector<std::string>{"Please run first Rhinoceros."});
  EXPECT_TRUE(prompts_.Errors.empty());
}

struct InputBoxCase {
  const char* Button;
  std::optional<std::string> Result;
};

TEST_F(MenuCommandsTest, InputBoxReturnsTheEditedTextOnlyOnOk) {
  const InputBoxCase kCases[] = {{"ButtonOK", "12,5"}, {"ButtonCancel", std::nullopt}};
  for (const InputBoxCase& c : kCases) {
    SCOPED_TRACE(c.Button);
    QString caption, prompt, shown;
    OnNextModal([&](QWidget* box) {
      caption = box->windowTitle();
      prompt = Child<QLabel>(box, "LabelPrompt")->text();
      auto* edit = Child<QLineEdit>(box, "EditDefault");
      shown = edit->text();
      edit->setText(QStringLiteral("12,5"));
      ClickButton(box, c.Button);
    });
    EXPECT_EQ(QtInputBox::Run(nullptr, {" orvane", "Set Max Value [8 .. 2000]", "64"}), c.Result);
    EXPECT_EQ(caption, " orvane");
    EXPECT_EQ(prompt, "Set Max Value [8 .. 2000]");
    EXPECT_EQ(shown, "64");
  }
}

TEST_F(MenuCommandsTest, RegistrationIsWrittenOnlyWhenNotTurnedOff) {
  testing::TempFolder dataHome("registration");
  const char* oldPath = std::getenv("PATH");
  const std::string path = oldPath != nullptr ? oldPath : "";
  ::setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
  ::setenv("PATH", "", 1);  // no update-mime-database is started on the folder

  EXPECT_TRUE(RegisterModelFileType().ok());
  EXPECT_TRUE(dataHome.Empty());

  ::setenv("ORVANE_NO_REGISTRATION", "0", 1);
  EXPECT_TRUE(RegisterModelFileType().ok());
  const auto desktop = dataHome.Path() / "applications" / "orvane.desktop";
  EXPECT_NE(testing::ReadFileBytes(desktop).find(RunningExecutablePath()), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dataHome.Path() / "mime" / "packages" / "orvane.xml"));

  ::setenv("PATH", path.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace orvane
