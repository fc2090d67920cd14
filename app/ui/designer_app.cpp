// The designer with its window; see designer_app.h.
#include "app/ui/designer_app.h"

#include <QApplication>

#include "app/ui/main_window.h"

namespace orvane {

int RunDesignerWindow(int& argc, char** argv) {
  QApplication app(argc, argv);
  MainWindow window;
  window.StartUp(argc, argv);
  window.show();
  return QApplication::exec();
}

}  // namespace orvane
