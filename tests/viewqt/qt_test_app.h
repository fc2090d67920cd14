// One QApplication per test executable, created before the first test of a
// suite and deleted after the last test. Environment settings that must
// precede it (the platform, the driver's GL version) are passed in and set
// first. Without a display the application aborts, which fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <utility>
#include <vector>

namespace orvane {

inline void EnsureQtApplication(std::vector<std::pair<const char*, const char*>> Environment = {}) {
  if (QApplication::instance() != nullptr) return;
  for (const auto& [name, value] : Environment) setenv(name, value, 1);
  static int argc = 1;
  static char name[] = "orvane_viewqt_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Deletes the application after the last test, before the program's exit
// takes Qt's own statics (and the display connection's reader thread) away
// in some order of its own.
class QtApplicationTeardown : public ::testing::Environment {
 public:
  void TearDown() override { delete QApplication::instance(); }
};

inline ::testing::Environment* const kQtApplicationTeardown =
    ::testing::AddGlobalTestEnvironment(new QtApplicationTeardown);

// Pixels whose colour lies within Tolerance of (r, g, b) on every channel.
inline int CountPixels(const QImage& image, int r, int g, int b, int Tolerance) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - r) <= Tolerance && std::abs(qGreen(p) - g) <= Tolerance &&
          std::abs(qBlue(p) - b) <= Tolerance) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace orvane
