#include <gtest/gtest.h>

#include <QOpenGLContext>

#include "app/view/qt/gl_surface.h"
#include "tests/viewqt/one_facet_view.h"
#include "tests/viewqt/qt_test_app.h"

namespace orvane {
namespace {

// The driver offers OpenGL 3.2 at most: the view stays empty (black) and
// nothing crashes, also when a new mesh arrives.
TEST(Control3DOldGL, ViewStaysEmpty) {
  EnsureQtApplication({{"MESA_GL_VERSION_OVERRIDE", "3.2"}});
  OneFacetView oneFacet;
  TControl3D& view = oneFacet.View;
  for (int frame = 0; frame < 2; ++frame) {
    const QImage image = view.GrabFramebuffer();
    QApplication::processEvents();
    ASSERT_NE(view.Surface(), nullptr);
    ASSERT_NE(view.Surface()->context(), nullptr);
    const QSurfaceFormat format = view.Surface()->context()->format();
    EXPECT_LT(std::make_pair(format.majorVersion(), format.minorVersion()), std::make_pair(3, 3));
    EXPECT_TRUE(view.SceneRenderer().RendererInitialised());
    EXPECT_TRUE(view.SceneRenderer().GLUnavailable());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(CountPixels(image, 0, 0, 0, 0), image.width() * image.height());
    view.MeshChanged();
  }
}

}  // namespace
}  // namespace orvane
