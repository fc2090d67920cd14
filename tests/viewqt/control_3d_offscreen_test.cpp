#include <gtest/gtest.h>

#include "app/view/control_3d.h"
#include "tests/viewqt/qt_test_app.h"

namespace orvane {
namespace {

// The offscreen platform has no OpenGL widgets: the view stays black and
// nothing crashes.
TEST(Control3DOffscreen, ShowsAndPaintsWithoutCrashing) {
  EnsureQtApplication({{"QT_QPA_PLATFORM", "offscreen"}});
  EngineState model;
  model.Triangles = {T3p{{-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f}}};
  model.TriangleLastIndex = 0;
  TControl3D view;
  view.SetModel(&model);
  view.resize(100, 100);
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(view.Surface(), nullptr);
  EXPECT_TRUE(view.GrabFramebuffer().isNull());
  view.MeshChanged();
  view.update();
  QApplication::processEvents();
  view.ReleaseGLObjects();
  // The view itself paints black.
  const QImage shown = view.grab().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(CountPixels(shown, 0, 0, 0, 0), shown.width() * shown.height());
}

}  // namespace
}  // namespace orvane
