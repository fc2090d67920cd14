// The designer with its window; see designer_app.h.
#include "app/ui/designer_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/file_type_registration.h"
#include "app/ui/main_window.h"

namespace orvane {

namespace {

// Made before the application object starts, which may change the locale.
std::string g_noDisplayText;

[[noreturn]] void EndForWantOfADisplay() {
  std::fputs(g_noDisplayText.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(kNoDisplayExitStatus);
}

bool DisplayNamed() {
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// While the application object starts, the platform plugin's messages are
// held back: a display that cannot be opened ends in Qt's fatal message,
// which becomes the text of NoDisplayText; after a good start the held
// messages go out as they would have.
QtMessageHandler g_outerHandler = nullptr;
struct HeldMessage {
  QtMsgType Type;
  std::string Category;
  QString Text;
};
std::vector<HeldMessage> g_heldMessages;

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type == QtFatalMsg) EndForWantOfADisplay();
  const std::string category = context.category != nullptr ? context.category : "";
  if (category.starts_with("qt.qpa")) {
    g_heldMessages.push_back({type, category, message});
    return;
  }
  g_outerHandler(type, context, message);
}

}  // namespace

Status RegisterModelFileType() {
  std::string exe = RunningExecutablePath();
  if (exe.empty()) exe = QCoreApplication::applicationFilePath().toStdString();
  return RegisterFileTypeAtStartUp(exe, false);
}

int RunDesignerWindow(int& argc, char** argv) {
  g_noDisplayText = NoDisplayText(argc, argv);
  if (!DisplayNamed()) EndForWantOfADisplay();
  g_outerHandler = qInstallMessageHandler(StartUpMessageHandler);
  QApplication app(argc, argv);
  qInstallMessageHandler(g_outerHandler);
  for (const HeldMessage& held : g_heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.Category.c_str());
    g_outerHandler(held.Type, context, held.Text);
  }
  g_heldMessages.clear();

  MainWindow window;
  // A registration that failed never stops the window: what failed is noted
  // on stderr.
  if (const Status registered = RegisterModelFileType(); !registered.ok()) {
    NoteFailedRegistration(registered);
  }
  window.StartUp(argc, argv);
  window.show();
  return QApplication::exec();
}

}  // namespace orvane
