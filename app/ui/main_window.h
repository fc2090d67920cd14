// The designer's main window: the slider panel on the right behind a
// splitter, the 2D paint box or the 3D view with its figure strip on the
// left, the status bar and the menus.
//
// The window holds no design state of its own. Every user action becomes
// one call on the Designer (or on FileCommands) inside RunCommand, which
// turns any exception into a message box and then shows the core's state in
// the widgets with their signals blocked, so that nothing set from the core
// comes back as a user action.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/designer.h"
#include "app/ui/file_commands.h"
#include "app/ui/qt_window_prompts.h"
#include "app/view/canvas_model_views.h"
#include "app/view/image_canvas.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;

namespace orvane {

class PaintBox;
class SliderPanel;
class TControl3D;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* Parent = nullptr);
  ~MainWindow() override;

  // Start-up: the default model, or the command line's (argc/argv as main
  // gets them after the toolkit took its own options): one existing ".orvn"
  // file is opened; anything else starts with the default model.
  void StartUp();
  void StartUp(int argc, const char* const* argv);

  // Runs one user command: an exception becomes a message box captioned
  // "orvane"; then the widgets show the core's state.
  void RunCommand(const std::function<void()>& Command);

  // The questions of the file commands go here (null: the window's dialogs).
  // Prompts must outlive the window or be replaced.
  void SetPrompts(WindowPrompts* Prompts);

  Designer& Core() { return core_; }
  FileCommands& Files() { return files_; }
  SliderPanel* Sliders() const { return sliders_; }
  // A menu item by its name ("ActUndo", "Act3D", ...); null when unknown.
  QAction* Action(const QString& Name) const;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  void CreateLayout();
  void CreateMenus();
  QAction* AddAction(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {});
  void SyncFromCore();
  void ShowModel();
  void ShowError(const std::string& Text);

  Designer core_;
  ImageCanvas canvas_;
  CanvasModelViews views_{canvas_};
  QtWindowPrompts dialogs_{this};
  WindowPrompts* prompts_ = &dialogs_;
  FileCommands files_{core_, dialogs_, &views_};

  SliderPanel* sliders_ = nullptr;
  QScrollArea* scrollBoxBar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* panelGeoDates_ = nullptr;
  std::array<QLabel*, 4> geoLabels_{};  // LLength, LWidth, LHeight, LSurfVol
  QStackedWidget* viewStack_ = nullptr;
  PaintBox* imgBox_ = nullptr;
  TControl3D* glView_ = nullptr;
  std::array<QLabel*, 2> statusPanels_{};
  std::array<QAction*, kModeItemCount> modeActions_{};
  QMenu* span1_ = nullptr;
  QAction* actUndo_ = nullptr;
  QAction* actRedo_ = nullptr;
  bool inCommand_ = false;
};

}  // namespace orvane
