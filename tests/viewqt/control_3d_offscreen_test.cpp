#include <gtest/gtest.h>

#include "tests/viewqt/one_facet_view.h"
#include "tests/viewqt/qt_test_app.h"

namespace orvane {
namespace {

// The offscreen platform has no OpenGL widgets: the view stays black and
// nothing crashes.
TEST(Control3DOffscreen, ShowsAndPaintsWithoutCrashing) {
  EnsureQtApplication({{"QT_QPA_PLATFORM", "offscreen"}});
  OneFacetView oneFacet;
  TControl3D& view = oneFacet.View;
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
