// The designer with its window; see designer_app.h.
#include "app/ui/designer_app.h"

#include <QApplication>
#include <string>

#include "app/file_type_registration.h"
#include "app/ui/main_window.h"

namespace orvane {

bool RegisterModelFileType() {
  std::string exe = RunningExecutablePath();
  if (exe.empty()) exe = QCoreApplication::applicationFilePath().toStdString();
  return RegisterFileTypeAtStartUp(exe, false);
}

int RunDesignerWindow(int& argc, char** argv) {
  QApplication app(argc, argv);
  MainWindow window;
  RegisterModelFileType();
  window.StartUp(argc, argv);
  window.show();
  return QApplication::exec();
}

}  // namespace orvane
