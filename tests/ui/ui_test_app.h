// One QApplication per test executable, on the display the test run
// provides (Xvfb in CI). Without a display the tests fail; they never skip.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>

namespace orvane {

inline bool EnsureUiApplication() {
  if (QApplication::instance() != nullptr) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    ADD_FAILURE() << "no display: run the window tests under xvfb-run";
    return false;
  }
  static int argc = 1;
  static char name[] = "orvane_ui_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  return true;
}

// Processes events until Done() holds or the time runs out; returns Done().
inline bool WaitFor(const std::function<bool()>& Done, int Milliseconds = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < Milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return Done();
}

class UiApplicationTeardown : public ::testing::Environment {
 public:
  void TearDown() override { delete QApplication::instance(); }
};

inline ::testing::Environment* const kUiApplicationTeardown =
    ::testing::AddGlobalTestEnvironment(new UiApplicationTeardown);

}  // namespace orvane
