// The designer's main window: the slider panel on the right behind a
// splitter, the 2D paint box or the 3D view with its figure strip on the
// left, the status bar and the menus.
//
// The window holds no design state of its own. Every user action becomes
// one call on the Designer (or on FileCommands) inside RunCommand, which
// runs it in the one handler (RunReported: any exception becomes a failed
// Status, shown in a message box, and nothing leaves a slot, also when
// memory is short) and then shows the core's state in the widgets with
// their signals blocked, so that nothing set from the core comes back as a
// user action. The option dialogs hand an exception of their slots on to
// the command that runs them, so the same handler reports it.
//
// Dropped files are accepted as a copy, never as a move.
//
// Slider moves merge their builds (Designer::MergeBuilds): each move is
// applied and shown at once, and its build waits, through a posted call of
// FinishPendingBuild, for the events queued behind it. So the clicks that
// arrive during a long build are applied one by one and built once. Every
// other command first finishes a pending build, so that it reads and
// changes the model of the current state.
//
// The window keeps what only the window has: the translucency, the slider
// panel's recorded width and the IGES options dialog's state (its combo
// position outlives a showing). Questions that ask for one value go through
// an InputBoxRunner, the real input box unless a test replaces it.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "app/core/designer.h"
#include "app/core/file_commands.h"
#include "app/core/option_dialogs.h"
#include "app/core/value_editing.h"
#include "app/ui/qt_window_prompts.h"
#include "app/view/core/canvas_model_views.h"
#include "app/view/qt/image_canvas.h"

class QAction;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;

namespace orvane {

class FigureLabel;
class PaintBox;
class SliderPanelWidget;
class TControl3D;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* Parent = nullptr);
  ~MainWindow() override;

  // Start-up: the default model, or the command line's (argc/argv as main
  // gets them after the toolkit took its own options): one existing ".orvn"
  // file is opened; anything else starts with the default model, and one
  // argument that names no file that can be found is named in a message.
  void StartUp();
  void StartUp(int argc, const char* const* argv);

  // Runs one user command after a pending build: an exception becomes a
  // message box captioned "orvane"; then the widgets show the core's state.
  void RunCommand(CommandRef Command);

  // The questions and messages of the commands go here (null: the window's
  // dialogs).
  // Prompts must outlive the window or be replaced.
  void SetPrompts(WindowPrompts* Prompts);
  // The input box of the value popup, Set Max Value and Alpha Blend Value
  // (null: the window's own).
  void SetInputBox(InputBoxRunner Runner);

  Designer& Core() { return core_; }
  FileCommands& Files() { return files_; }
  SliderPanelWidget* Sliders() const { return sliders_; }
  // A menu item by its name ("ActUndo", "Act3D", ...); null when unknown.
  QAction* Action(const QString& Name) const;
  // The slider popups: PopupMenuBars (value) and PopupMenuMaxV (maximum).
  QMenu* ValuePopup() const { return popupMenuBars_; }
  QMenu* MaxValuePopup() const { return popupMenuMaxV_; }
  const Translucency& WindowTranslucency() const { return translucency_; }

 protected:
  void changeEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void CreateLayout();
  void CreateMenus();
  void CreatePopups();
  void ConnectCommands();
  // The dialogs of the window's commands; each returns whether it ended with OK.
  bool ShowResizeDialog();
  bool ShowTangentFactorsDialog();
  bool AskIgesOptions(IgesExportOptions& Options);
  void ShowValuePopup(SliderId id, const QPoint& Pos);
  void ShowMaxValuePopup(SliderId id, const QPoint& Pos);
  void HidePanelBarsClicked(bool Checked);
  // Hides the slider panel, or shows it at its recorded width.
  void ShowSliderPanel(bool Shown);
  void ApplyTranslucency();
  void ExportToRhinoClicked();
  QAction* AddAction(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {});
  // RunCommand without finishing a pending build first: for slider moves.
  void RunMergingCommand(CommandRef Command);
  // Runs Command in the one handler: an exception becomes a message box.
  void RunGuarded(CommandRef Command);
  void SyncFromCore();
  void ShowModel();
  // Where the window shows a failed status: the prompts' ShowFailure, a
  // message box; nothing that showing throws leaves here.
  void ShowFailure(const Status& Failure);

  Designer core_;
  ImageCanvas canvas_;
  CanvasModelViews views_{canvas_};
  QtWindowPrompts dialogs_{this};
  WindowPrompts* prompts_ = &dialogs_;
  FileCommands files_{core_, dialogs_, &views_};

  SliderPanelWidget* sliders_ = nullptr;
  QScrollArea* scrollBoxBar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* panelGeoDates_ = nullptr;
  std::array<FigureLabel*, 4> geoLabels_{};  // LLength, LWidth, LHeight, LSurfVol
  QStackedWidget* viewStack_ = nullptr;
  PaintBox* imgBox_ = nullptr;
  TControl3D* glView_ = nullptr;
  std::array<FigureLabel*, 2> statusPanels_{};
  std::array<QAction*, kModeItemCount> modeActions_{};
  QMenu* span1_ = nullptr;
  QAction* actUndo_ = nullptr;
  QAction* actRedo_ = nullptr;
  QAction* actHidePanelBars_ = nullptr;
  QMenu* popupMenuBars_ = nullptr;
  QMenu* popupMenuMaxV_ = nullptr;
  Translucency translucency_;
  SliderPanel panelWidth_;
  IgesOptionsDialog igesDialog_;
  InputBoxRunner inputBox_;
  bool inCommand_ = false;
};

}  // namespace orvane
