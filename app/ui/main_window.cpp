// The designer's main window; see main_window.h.
#include "app/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/rhino_export.h"
#include "app/ui/about_dialog.h"
#include "app/ui/airfoil_options_dialog.h"
#include "app/ui/dimensions_dialog.h"
#include "app/ui/figure_label.h"
#include "app/ui/iges_options_dialog.h"
#include "app/ui/input_box.h"
#include "app/ui/paint_box.h"
#include "app/ui/slider_panel.h"
#include "app/ui/tangent_factors_dialog.h"
#include "app/view/qt/control_3d.h"

namespace orvane {

namespace {

// The window's first size in pixels; the splitter's first sizes are derived from the width below.
constexpr int kWindowWidth = 795;
constexpr int kWindowHeight = 570;
constexpr int kScrollBoxWidth = 270;
constexpr int kSplitterWidth = 6;
constexpr int kGeoDatesHeight = 30;
// Widths of the two status panels; when the second panel is hidden the first takes their sum, 250
// + 500 = 750.
constexpr std::array<int, 2> kStatusPanelWidths = {250, 500};

// The length is passed explicitly, so the view needs no terminating null and is read exactly to
// its size.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Read fresh on every call: the Paste item's state is decided when the popup opens, and the pasted
// text is read again when Paste is chosen.
QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

// Dropped files are copied, never moved, whatever the source proposes: a
// source that honours a move (a file manager) may delete the user's file
// once the drop is done. A drag without files, or one whose source offers
// no copy, is refused.
bool AcceptAsCopy(QDropEvent& Event) {
  if (!Event.mimeData()->hasUrls() || !Event.possibleActions().testFlag(Qt::CopyAction)) {
    Event.ignore();
    return false;
  }
  Event.setDropAction(Qt::CopyAction);
  Event.accept();
  return true;
}

// One label of the figure strip, owned by its parent: named so it can be found by object name, set
// in 11-pixel Tahoma, and coloured through the WindowText role of its own palette.
FigureLabel* GeoLabel(QWidget* parent, const char* name, const QColor& colour) {
  auto* label = new FigureLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

// The order of steps matters: CreateLayout makes the views and the slider panel, CreateMenus makes
// the named actions that ConnectCommands then looks up, and SyncFromCore runs last, once every
// widget it sets exists.
MainWindow::MainWindow(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(Text(kWindowTitle));
  setAcceptDrops(true);
  resize(kWindowWidth, kWindowHeight);
  // Centres the window on the primary screen's free area; with no primary screen the window keeps
  // the position the platform gives it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  CreateLayout();
  CreateMenus();
  CreatePopups();
  ConnectCommands();
  SetInputBox(nullptr);
  // The IGES defaults are set before files_ is handed the callback, which asks through the
  // window's dialog so its state in igesDialog_ carries over to the next export.
  SetIgesExportDefaults(files_.Iges);
  files_.AskIgesOptions = [this](IgesExportOptions& options) { return AskIgesOptions(options); };

  core_.SetModelViews(&views_);
  core_.ModelRebuilt = [this] {
    // A failed build shows no model. It drew no plot: the bitmap still holds
    // the one before, which is not this design's. Its mesh, when it left
    // one, has coordinates that are not finite.
    const bool shown = core_.LastBuild.ok();
    // A zero-sized canvas leaves the paint box nothing to draw, instead of the previous design's
    // plot.
    if (!shown) canvas_.SetSize(0, 0);
    glView_->SetModel(shown ? &core_.Engine : nullptr);
    ShowModel();
  };
  // With merging on, a slider move defers its build and asks for it through BuildRequested below.
  core_.MergeBuilds = true;
  // Posted behind the events already queued: the moves among them are
  // applied before the build runs.
  core_.BuildRequested = [this] {
    // The posted call goes through RunMergingCommand, not RunCommand, since RunCommand would first
    // call FinishPendingBuild on its own before running the same call.
    QMetaObject::invokeMethod(
        this, [this] { RunMergingCommand([this] { core_.FinishPendingBuild(); }); },
        Qt::QueuedConnection);
  };
  SyncFromCore();
}

// The core's callbacks capture this window, so they are cleared before any member is destroyed,
// and the core is detached from views_.
MainWindow::~MainWindow() {
  core_.BuildRequested = nullptr;
  core_.ModelRebuilt = nullptr;
  core_.SetModelViews(nullptr);
  // The views point into the core: they go first.
  delete takeCentralWidget();
}

void MainWindow::CreateLayout() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter1"));
  splitter_->setHandleWidth(kSplitterWidth);
  splitter_->setChildrenCollapsible(false);

  // The left side of the splitter: the figure strip above the stacked 2D and 3D views.
  auto* panelGraphic = new QWidget(splitter_);
  panelGraphic->setObjectName(QStringLiteral("PanelGraphic"));
  auto* graphicLayout = new QVBoxLayout(panelGraphic);
  graphicLayout->setContentsMargins(0, 0, 0, 0);
  graphicLayout->setSpacing(0);

  panelGeoDates_ = new QWidget(panelGraphic);
  panelGeoDates_->setObjectName(QStringLiteral("PanelGeoDates"));
  panelGeoDates_->setFixedHeight(kGeoDatesHeight);
  panelGeoDates_->setAutoFillBackground(true);
  QPalette black = panelGeoDates_->palette();
  black.setColor(QPalette::Window, Qt::black);
  panelGeoDates_->setPalette(black);
  auto* geoLayout = new QGridLayout(panelGeoDates_);
  geoLayout->setContentsMargins(2, 1, 2, 1);
  geoLayout->setVerticalSpacing(0);
  // The grid places length, width and height in row 0, columns 0 to 2, with an empty stretching
  // column 3 that keeps them at the left; the surface/volume label fills row 1 across all four
  // columns.
  geoLabels_ = {GeoLabel(panelGeoDates_, "LLength", QColor(255, 255, 0)),
                GeoLabel(panelGeoDates_, "LWidth", QColor(0, 255, 0)),
                GeoLabel(panelGeoDates_, "LHeight", QColor(17, 166, 255)),
                GeoLabel(panelGeoDates_, "LSurfVol", QColor(255, 255, 255))};
  geoLayout->addWidget(geoLabels_[0], 0, 0);
  geoLayout->addWidget(geoLabels_[1], 0, 1);
  geoLayout->addWidget(geoLabels_[2], 0, 2);
  geoLayout->setColumnStretch(3, 1);
  geoLayout->addWidget(geoLabels_[3], 1, 0, 1, 4);
  graphicLayout->addWidget(panelGeoDates_);

  // The stack holds the paint box at index 0 and the GL view at index 1; SyncFromCore picks one
  // from ImgBoxVisible, and the view starts on the GL view.
  viewStack_ = new QStackedWidget(panelGraphic);
  imgBox_ = new PaintBox(canvas_, viewStack_);
  glView_ = new TControl3D(viewStack_);
  glView_->setObjectName(QStringLiteral("GLView"));
  // The GL view points at the engine from the start; ModelRebuilt later sets it to null after a
  // failed build and back after a good one.
  glView_->SetModel(&core_.Engine);
  viewStack_->addWidget(imgBox_);
  viewStack_->addWidget(glView_);
  viewStack_->setCurrentWidget(glView_);
  graphicLayout->addWidget(viewStack_, 1);
  // Queued: a resize can arrive while the widgets follow the core.
  connect(
      imgBox_, &PaintBox::Resized, this,
      [this](int w, int h) {
        // A size equal to the one the core holds runs no command, so an unchanged layout costs
        // neither a pending-build finish nor a sync.
        if (w == core_.ViewWidth && h == core_.ViewHeight) return;
        RunCommand([this, w, h] { core_.ViewResized(w, h); });
      },
      Qt::QueuedConnection);

  // With the horizontal bar off and the widget resizable, the slider panel takes the area's width
  // and scrolls only vertically.
  scrollBoxBar_ = new QScrollArea(splitter_);
  scrollBoxBar_->setObjectName(QStringLiteral("ScrollBoxBar"));
  scrollBoxBar_->setFrameShape(QFrame::NoFrame);
  scrollBoxBar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollBoxBar_->setWidgetResizable(true);
  sliders_ = new SliderPanelWidget;
  scrollBoxBar_->setWidget(sliders_);
  // Slider moves go through RunMergingCommand so that their builds merge; the other slider signals
  // run as ordinary commands.
  connect(sliders_, &SliderPanelWidget::SliderMoved, this, [this](SliderId id, int position) {
    RunMergingCommand([this, id, position] { core_.MoveSlider(id, position); });
  });
  connect(sliders_, &SliderPanelWidget::RB2DToggled, this,
          [this](bool on) { RunCommand([this, on] { core_.SetRB2DChecked(on); }); });
  // The popups are connected straight to members, which guard themselves.
  connect(sliders_, &SliderPanelWidget::ValuePopupRequested, this, &MainWindow::ShowValuePopup);
  connect(sliders_, &SliderPanelWidget::MaxValuePopupRequested, this,
          &MainWindow::ShowMaxValuePopup);

  splitter_->addWidget(panelGraphic);
  splitter_->addWidget(scrollBoxBar_);
  // When the window is resized, only the graphic side grows or shrinks; the slider panel keeps its
  // width.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  // With the default sizes: 795 - 270 - 6 = 519 pixels for the graphic side and 270 for the
  // sliders.
  splitter_->setSizes({kWindowWidth - kScrollBoxWidth - kSplitterWidth, kScrollBoxWidth});
  setCentralWidget(splitter_);

  // Both panels are created with the window as parent before addWidget places them in the status
  // bar.
  statusPanels_ = {new FigureLabel(this), new FigureLabel(this)};
  statusPanels_[0]->setObjectName(QStringLiteral("StatusPanel0"));
  statusPanels_[1]->setObjectName(QStringLiteral("StatusPanel1"));
  statusPanels_[0]->setFixedWidth(kStatusPanelWidths[0]);
  statusPanels_[1]->setFixedWidth(kStatusPanelWidths[1]);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(statusPanels_[0]);
  statusBar()->addWidget(statusPanels_[1]);
}

// Every action has the window as parent, so Action() finds it through findChildren wherever its
// menu is. The shortcut is set only when one is given.
QAction* MainWindow::AddAction(QMenu* menu, const char* name, const QString& caption,
                               const QKeySequence& shortcut) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  menu->addAction(action);
  return action;
}

void MainWindow::CreateMenus() {
  using enum ModeItem;
  // The mode items carry their captions and start states in the slider table.
  auto addModeItem = [this](QMenu* menu, ModeItem item) {
    const ModeItemSpec& spec = ModeItemOf(item);
    // AddAction takes a null-terminated name, hence the copy into a string.
    const std::string name(spec.Name);
    QAction* action = AddAction(menu, name.c_str(), Text(spec.Caption));
    action->setCheckable(true);
    action->setChecked(spec.CheckedAtStart);
    connect(action, &QAction::triggered, this,
            [this, item] { RunCommand([this, item] { core_.ClickModeItem(item); }); });
    modeActions_[static_cast<std::size_t>(item)] = action;
    return action;
  };
  // A checkable item with no handler here; ConnectCommands attaches the handlers of those that
  // need one, by name.
  auto checkItem = [this](QMenu* menu, const char* name, const char* caption) {
    QAction* action = AddAction(menu, name, QString::fromUtf8(caption));
    action->setCheckable(true);
    return action;
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  connect(AddAction(file, "ActNew", QStringLiteral("New")), &QAction::triggered, this,
          [this] { RunCommand([this] { files_.NewModel(); }); });
  connect(AddAction(file, "ActOpen", QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O)),
          &QAction::triggered, this, [this] { RunCommand([this] { files_.Open(); }); });
  connect(AddAction(file, "ActSave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S)),
          &QAction::triggered, this, [this] { RunCommand([this] { files_.Save(); }); });
  connect(AddAction(file, "ActSaveAs", QStringLiteral("Save As ...")), &QAction::triggered, this,
          [this] { RunCommand([this] { files_.SaveAs(); }); });
  file->addSeparator();
  // Exit calls close(), so it passes through closeEvent and its MayClose question, just like the
  // title bar's close button.
  connect(AddAction(file, "ActExit", QStringLiteral("Exit")), &QAction::triggered, this,
          &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  // Undo and Redo start disabled; each sync enables them from the core's WindowState.
  actUndo_ = AddAction(edit, "ActUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  actRedo_ = AddAction(edit, "ActRedo", QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
  actUndo_->setEnabled(false);
  actRedo_->setEnabled(false);
  connect(actUndo_, &QAction::triggered, this,
          [this] { RunCommand([this] { core_.UndoStep(); }); });
  connect(actRedo_, &QAction::triggered, this,
          [this] { RunCommand([this] { core_.RedoStep(); }); });
  AddAction(edit, "ActCopyInfo", QStringLiteral("Copy Info"), QKeySequence(Qt::CTRL | Qt::Key_C));

  QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
  actHidePanelBars_ = checkItem(view, "ActHidePanelBars", "Hide Panel Bars");
  addModeItem(view, ActWireFrame);
  addModeItem(view, ActAxes);
  checkItem(view, "ActTransparentMode", "Transparent Mode");
  AddAction(view, "ActAlphaValue", QStringLiteral("Alpha Blend Value"));

  QMenu* mode = menuBar()->addMenu(QStringLiteral("Mode"));
  addModeItem(mode, Act3D);
  addModeItem(mode, ActWing);

  QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
  addModeItem(tools, ActCut);
  addModeItem(tools, ActMirror);
  addModeItem(tools, ActCutSec);
  // The menu and its menu action both carry the name Span1; SyncFromCore enables the submenu
  // through its menu action.
  span1_ = tools->addMenu(QStringLiteral("Span"));
  span1_->setObjectName(QStringLiteral("Span1"));
  span1_->menuAction()->setObjectName(QStringLiteral("Span1"));
  // A QActionGroup is exclusive by default, so only one of Linear and Elliptical is checked at a
  // time.
  auto* spanGroup = new QActionGroup(this);
  spanGroup->addAction(addModeItem(span1_, ActLinear));
  spanGroup->addAction(addModeItem(span1_, ActElliptical));
  AddAction(tools, "ActDimensions", QStringLiteral("Resize"));
  addModeItem(tools, ActBars);
  addModeItem(tools, ActTunnel);
  AddAction(tools, "ActTanFactor", QStringLiteral("Surface Tangent Factors"));

  QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("Export"));
  AddAction(exportMenu, "ActExportToRhino", QStringLiteral("Rhinoceros"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  AddAction(help, "ActAbout", QStringLiteral("About"));
}

void MainWindow::CreatePopups() {
  popupMenuBars_ = new QMenu(this);
  popupMenuBars_->setObjectName(QStringLiteral("PopupMenuBars"));
  QAction* edit = AddAction(popupMenuBars_, "MenuEditBars", QStringLiteral("Edit"));
  QAction* copy = AddAction(popupMenuBars_, "MenuCopyBars", QStringLiteral("Copy"));
  QAction* paste = AddAction(popupMenuBars_, "MenuPasteBars", QStringLiteral("Paste"));
  // Disabled until the popup opens; aboutToShow then decides from the clipboard text.
  paste->setEnabled(false);
  // The items carry the tag of the slider the popup was opened on.
  auto tagOf = [](const QAction* item) { return static_cast<int32_t>(item->data().toInt()); };
  // Checked each time the popup opens, because the clipboard may have changed since the last
  // opening. It runs guarded but not as a command: opening a menu neither finishes a build nor
  // syncs.
  connect(popupMenuBars_, &QMenu::aboutToShow, this, [this, paste] {
    RunGuarded([paste] { paste->setEnabled(PasteEnabled(ClipboardText().toStdString())); });
  });
  connect(edit, &QAction::triggered, this, [this, edit, tagOf] {
    // The tag is read when the item is chosen and captured by value into the command.
    RunCommand([this, tag = tagOf(edit)] { EditValue(core_, tag, inputBox_); });
  });
  connect(copy, &QAction::triggered, this, [this, copy, tagOf] {
    RunCommand([this, tag = tagOf(copy)] {
      QGuiApplication::clipboard()->setText(QString::fromStdString(CopyValueText(core_, tag)));
    });
  });
  connect(paste, &QAction::triggered, this, [this, paste, tagOf] {
    RunCommand(
        [this, tag = tagOf(paste)] { PasteValue(core_, tag, ClipboardText().toStdString()); });
  });

  popupMenuMaxV_ = new QMenu(this);
  popupMenuMaxV_->setObjectName(QStringLiteral("PopupMenuMaxV"));
  QAction* setMax = AddAction(popupMenuMaxV_, "SetMaxValue1", QStringLiteral("Set Max Value"));
  connect(setMax, &QAction::triggered, this, [this, setMax, tagOf] {
    RunCommand([this, tag = tagOf(setMax)] { EditMaxValue(core_, tag, inputBox_); });
  });
}

// popup() returns at once; the chosen item's triggered signal comes later and finds the tag stored
// here on every item.
void MainWindow::ShowValuePopup(SliderId id, const QPoint& Pos) {
  RunGuarded([this, id, &Pos] {
    for (QAction* item : popupMenuBars_->actions()) item->setData(Slider(id).Tag);
    popupMenuBars_->popup(Pos);
  });
}

void MainWindow::ShowMaxValuePopup(SliderId id, const QPoint& Pos) {
  RunGuarded([this, id, &Pos] {
    for (QAction* item : popupMenuMaxV_->actions()) item->setData(Slider(id).Tag);
    popupMenuMaxV_->popup(Pos);
  });
}

// Each name must belong to an action made in CreateMenus, so this runs after it.
void MainWindow::ConnectCommands() {
  auto onClick = [this](const char* name, auto handler) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  onClick("ActCopyInfo", [this] {
    RunCommand([this] {
      QGuiApplication::clipboard()->setText(QString::fromStdString(CopyInfoText(core_)));
    });
  });
  onClick("ActHidePanelBars",
          [this](bool checked) { RunCommand([this, checked] { HidePanelBarsClicked(checked); }); });
  onClick("ActTransparentMode", [this] {
    RunCommand([this] {
      // ApplyTranslucency resets the check mark from translucency_, so the mark shows the state
      // that was stored, not only Qt's own toggle.
      ToggleTransparentMode(translucency_);
      ApplyTranslucency();
    });
  });
  onClick("ActAlphaValue", [this] {
    RunCommand([this] {
      EditAlphaValue(translucency_, inputBox_);
      ApplyTranslucency();
    });
  });
  onClick("ActDimensions", [this] { RunCommand([this] { ShowResizeDialog(); }); });
  onClick("ActTanFactor", [this] { RunCommand([this] { ShowTangentFactorsDialog(); }); });
  onClick("ActExportToRhino", [this] { RunCommand([this] { ExportToRhinoClicked(); }); });
  onClick("ActAbout", [this] { RunCommand([this] { QtAboutBox::Run(this); }); });
}

// An empty runner restores the window's own input box; the constructor relies on this to install
// it.
void MainWindow::SetInputBox(InputBoxRunner Runner) {
  if (Runner) {
    inputBox_ = std::move(Runner);
    return;
  }
  inputBox_ = [this](const InputBoxRequest& request) { return QtInputBox::Run(this, request); };
}

void MainWindow::HidePanelBarsClicked(bool Checked) {
  // The panel follows the check mark when the widgets show the core
  // (ShowSliderPanel, which records the width before it first hides it).
  HidePanelBars(core_, panelWidth_, Checked);
}

void MainWindow::ShowSliderPanel(bool Shown) {
  // Returns early when the visibility already matches, so the sync run after every command leaves
  // the splitter sizes alone.
  if (scrollBoxBar_->isHidden() == !Shown) return;
  // A window that was never activated records its width now.
  RecordSliderPanelWidth(panelWidth_, scrollBoxBar_->width());
  if (!Shown) {
    scrollBoxBar_->hide();
    return;
  }
  const int width = panelWidth_.RecordedWidth.value_or(kScrollBoxWidth);
  QList<int> sizes = splitter_->sizes();
  // Example: a total of 789 with no width recorded gives sizes {519, 270}; std::max keeps the
  // graphic side at 0 when the recorded width is larger than the total.
  const int total = sizes.value(0) + sizes.value(1);
  scrollBoxBar_->show();
  splitter_->setSizes({std::max(total - width, 0), width});
}

void MainWindow::ApplyTranslucency() {
  // Without a compositor the opacity shows nothing, and nothing fails.
  setWindowOpacity(WindowOpacity(translucency_));
  QAction* item = Action(QStringLiteral("ActTransparentMode"));
  // Blocked, so setting the mark from the state reaches no slot connected to the item.
  const QSignalBlocker block(item);
  item->setChecked(translucency_.Checked);
}

bool MainWindow::ShowResizeDialog() {
  // ResizeDialogFor picks the dimensions dialog or the airfoil options. Each dialog starts from a
  // state read from the core and applies its values through AcceptResize; Run returns whether OK
  // ended it and rethrows an exception caught in its slots.
  if (ResizeDialogFor(core_) == ResizeDialogKind::Dimensions) {
    DimensionsDialog state = ShowDimensionsDialog(core_.Engine);
    QtDimensionsDialog dialog(this, state, [this](const DimensionsDialog& accepted) {
      return AcceptResize(core_, accepted);
    });
    return dialog.Run();
  }
  AirfoilOptionsDialog state = ShowAirfoilOptions(core_.Airfoil);
  QtAirfoilOptionsDialog dialog(this, state, [this](const AirfoilOptionsDialog& accepted) {
    return AcceptResize(core_, accepted);
  });
  return dialog.Run();
}

bool MainWindow::ShowTangentFactorsDialog() {
  TangentFactorsDialog state = ShowTangentFactorsFor(core_);
  // The accept callback gets a mutable state, so AcceptTangentFactorsFor may change it.
  QtTangentFactorsDialog dialog(this, state, [this](TangentFactorsDialog& accepted) {
    return AcceptTangentFactorsFor(core_, accepted);
  });
  return dialog.Run();
}

bool MainWindow::AskIgesOptions(IgesExportOptions& Options) {
  ShowIgesOptions(igesDialog_, Options);
  // Options is written only inside the accept callback, so a cancelled dialog leaves it untouched,
  // while igesDialog_ keeps the combo position for the next showing.
  QtIgesOptionsDialog dialog(this, igesDialog_, [&Options](const IgesOptionsDialog& accepted) {
    return AcceptIgesOptions(accepted, Options);
  });
  return dialog.Run();
}

void MainWindow::ExportToRhinoClicked() {
  // The context points into the core and files_ and holds nothing of its own. A new automation
  // object is made on each click.
  RhinoExportContext context;
  context.Engine = &core_.Engine;
  context.Airfoil = &core_.Airfoil;
  context.Iges = &files_.Iges;
  const std::unique_ptr<RhinoAutomation> rhino = MakeSystemRhinoAutomation();
  const Status exported = ExportToRhino(*rhino, context, RhinoExportsCurves(core_));
  const std::optional<RhinoMessage> message = MessageForRhinoExport(exported);
  // An export that yields no message shows nothing; otherwise the message's kind picks a warning
  // or an error box.
  if (!message) return;
  const std::string text(message->Text);
  if (message->kind == RhinoMessage::Kind::Warning) {
    prompts_->ShowWarning(text);
  } else {
    prompts_->ShowError(text);
  }
}

QAction* MainWindow::Action(const QString& Name) const {
  // A linear search over every QAction below the window on each call; the first name that matches
  // wins.
  for (QAction* action : findChildren<QAction*>()) {
    if (action->objectName() == Name) return action;
  }
  return nullptr;
}

void MainWindow::SetPrompts(WindowPrompts* Prompts) {
  // files_ gets the same prompts, so its questions and the window's messages go to one place.
  prompts_ = Prompts != nullptr ? Prompts : &dialogs_;
  files_.SetPrompts(*prompts_);
}

void MainWindow::StartUp() {
  RunCommand([this] { core_.StartUp(); });
}

void MainWindow::StartUp(int argc, const char* const* argv) {
  if (ClassifyCommandLine(argc, argv) == CommandLineAction::OpenModel) {
    // argv[1] is read only when the command line is classified as OpenModel; a failed open is
    // shown through ShowFailure.
    RunCommand([this, argv] { ShowFailure(core_.StartUpWithModelFile(argv[1])); });
    return;
  }
  // A parameter file that exists never reaches the window: main runs it
  // without one. A file that cannot be found is named.
  RunCommand([this, argc, argv] {
    core_.StartUp();
    ShowFailure(MissingFileStatus(argc, argv));
  });
}

void MainWindow::ShowFailure(const Status& Failure) { ShowFailureQuietly(*prompts_, Failure); }

void MainWindow::RunGuarded(CommandRef Command) { RunReported(*prompts_, Command); }

void MainWindow::RunCommand(CommandRef Command) {
  // A failed build is reported on its own, and the command still runs.
  RunGuarded([this] { core_.FinishPendingBuild(); });
  RunMergingCommand(Command);
}

void MainWindow::RunMergingCommand(CommandRef Command) {
  RunGuarded(Command);
  // inCommand_ is true only while SyncFromCore runs, so a command started during the sync skips a
  // sync of its own.
  if (inCommand_) return;  // the outer command shows the state when it ends
  inCommand_ = true;
  // The sync has its own guard, so the widgets show the core's state even after the command
  // failed.
  RunGuarded([this] { SyncFromCore(); });
  inCommand_ = false;
}

void MainWindow::ShowModel() {
  // In 3D the GL view gets the core's scale and centre before it is told the mesh changed; in 2D
  // the paint box only repaints from the canvas.
  if (core_.Is3D()) {
    glView_->SetViewScale(core_.ViewScale, core_.ViewCentre[0], core_.ViewCentre[1],
                          core_.ViewCentre[2]);
    glView_->MeshChanged();
  } else {
    imgBox_->update();
  }
}

void MainWindow::SyncFromCore() {
  const WindowState& w = core_.Window;
  setWindowTitle(QString::fromStdString(core_.Caption));
  sliders_->Sync(core_);

  // Each item in the table needs an action made in CreateMenus, since its entry in modeActions_ is
  // used here.
  for (const ModeItemSpec& spec : ModeItemTable()) {
    QAction* action = modeActions_[static_cast<std::size_t>(spec.Item)];
    const QSignalBlocker block(action);
    action->setChecked(core_.Params.IsChecked(spec.Item));
    action->setEnabled(w.Enabled(spec.Item));
  }
  span1_->menuAction()->setEnabled(core_.Params.Span1Enabled);
  {
    // Undo and redo bring the check mark back, and the panel with it.
    const QSignalBlocker block(actHidePanelBars_);
    actHidePanelBars_->setChecked(core_.HidePanelBars);
  }
  // Runs on every sync, and returns early when the panel's visibility already matches.
  ShowSliderPanel(!core_.HidePanelBars);
  actUndo_->setEnabled(w.UndoEnabled);
  actRedo_->setEnabled(w.RedoEnabled);

  panelGeoDates_->setVisible(w.PanelGeoDatesVisible);
  geoLabels_[0]->SetFullText(QString::fromStdString(w.LLength));
  geoLabels_[1]->SetFullText(QString::fromStdString(w.LWidth));
  geoLabels_[2]->SetFullText(QString::fromStdString(w.LHeight));
  geoLabels_[3]->SetFullText(QString::fromStdString(w.LSurfVol));
  // The cast gives the two branches a common type, QWidget*.
  viewStack_->setCurrentWidget(w.ImgBoxVisible ? static_cast<QWidget*>(imgBox_) : glView_);
  glView_->SetWireFrame(core_.Params.IsChecked(ModeItem::ActWireFrame));
  glView_->SetShowAxes(core_.Params.IsChecked(ModeItem::ActAxes));
  for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
    statusPanels_[i]->SetFullText(QString::fromStdString(w.StatusText[i]));
  }
  // The second panel holds the triangle count of a model shown; without one
  // the first panel takes the width of both, so that why a build failed
  // reads as a whole sentence.
  const bool counted = !w.StatusText[1].empty();
  statusPanels_[1]->setVisible(counted);
  // Example: with a count shown the first panel is 250 pixels wide; without one it is 750.
  statusPanels_[0]->setFixedWidth(counted ? kStatusPanelWidths[0]
                                          : kStatusPanelWidths[0] + kStatusPanelWidths[1]);
}

void MainWindow::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  // Each time the window becomes active it records the panel width, so a later hide and show
  // restores the width the user dragged to.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
    RecordSliderPanelWidth(panelWidth_, scrollBoxBar_->width());
  }
}

void MainWindow::closeEvent(QCloseEvent* Event) {
  bool mayClose = false;
  // Asked as a command, so a pending build finishes first; if MayClose throws, mayClose stays
  // false and the close is refused.
  RunCommand([this, &mayClose] { mayClose = files_.MayClose(); });
  if (!mayClose) {
    Event->ignore();
    return;
  }
  // GL objects are released only once closing is certain.
  glView_->ReleaseGLObjects();
  Event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* Event) {
  // Guarded, so no exception leaves the event handler; dragMoveEvent repeats the test for each
  // move.
  RunGuarded([Event] { AcceptAsCopy(*Event); });
}

void MainWindow::dragMoveEvent(QDragMoveEvent* Event) {
  RunGuarded([Event] { AcceptAsCopy(*Event); });
}

void MainWindow::dropEvent(QDropEvent* Event) {
  RunCommand([this, Event] {
    // A refused drop does nothing; only local files are collected, and the list goes to DropFiles
    // even when it is empty.
    if (!AcceptAsCopy(*Event)) return;
    std::vector<std::string> names;
    for (const QUrl& url : Event->mimeData()->urls()) {
      if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    }
    files_.DropFiles(names);
  });
}

}  // namespace orvane
