#include "app/view/qt/control_3d.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <string>

#include "app/view/core/renderer_logic.h"
#include "app/view/qt/gl_surface.h"
#include "tests/viewqt/qt_test_app.h"

namespace orvane {
namespace {

constexpr int kSize = 200;
constexpr int kCentre = kSize / 2;

// A triangle around the view axis in the plane z = Height, wound
// counter-clockwise seen from +z.
T3p FacingFacet(float Height) {
  return T3p{{-0.5f, -0.5f, Height, 0.5f, -0.5f, Height, 0.0f, 0.5f, Height}};
}

T3p Reversed(const T3p& f) {
  return T3p{{f.c[0], f.c[1], f.c[2], f.c[6], f.c[7], f.c[8], f.c[3], f.c[4], f.c[5]}};
}

// A triangle through (0, 0, 0.3) tilted by 60 degrees about y: normal
// (0.866, 0, 0.5), in front of FacingFacet(-0.1) at the view's centre.
T3p TiltedFacet() {
  const auto z = [](float x) { return 0.3f - 1.7320508f * x; };
  return T3p{{-0.3f, -0.3f, z(-0.3f), 0.3f, -0.3f, z(0.3f), 0.0f, 0.3f, z(0.0f)}};
}

class Control3DTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureQtApplication(); }

  void SetUp() override {
    view_.resize(kSize, kSize);
    view_.show();
  }

  // Draws the model looking straight down its z axis (or from the start
  // angles when TopView is false) with the centre at the origin.
  QImage Render(const arrayOfT3p& Triangles, bool WireFrame, bool ShowAxes, bool TopView = true) {
    model_.Triangles = Triangles;
    model_.TriangleLastIndex = static_cast<std::int32_t>(Triangles.size()) - 1;
    view_.SetModel(&model_);
    view_.SetWireFrame(WireFrame);
    view_.SetShowAxes(ShowAxes);
    view_.GrabFramebuffer();  // the first paint sets the renderer up
    EXPECT_TRUE(view_.SceneRenderer().RendererInitialised());
    EXPECT_FALSE(view_.SceneRenderer().GLUnavailable()) << "no OpenGL 3.3 core context";
    if (TopView) SetViewAngles(view_.SceneRenderer().View(), 0.0f, 90.0f);
    const QImage image = view_.GrabFramebuffer();
    EXPECT_FALSE(image.isNull());
    return image;
  }

  EngineState model_;
  TControl3D view_;
};

TEST_F(Control3DTest, ContextHasTheViewFormat) {
  Render({}, false, false);
  ASSERT_NE(view_.Surface(), nullptr);
  ASSERT_NE(view_.Surface()->context(), nullptr);
  const QSurfaceFormat format = view_.Surface()->context()->format();
  EXPECT_GE(std::make_pair(format.majorVersion(), format.minorVersion()), std::make_pair(3, 3));
  EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
  EXPECT_GE(format.depthBufferSize(), 24);
  // What the view asks for.
  const QSurfaceFormat asked = GLSurface::ViewFormat();
  EXPECT_EQ(asked.depthBufferSize(), 24);
  EXPECT_EQ(asked.alphaBufferSize(), 0);
  EXPECT_EQ(asked.stencilBufferSize(), 0);
  EXPECT_EQ(asked.swapBehavior(), QSurfaceFormat::DoubleBuffer);
}

TEST_F(Control3DTest, EmptyMeshWithoutAxesIsBlack) {
  const QImage image = Render({}, false, false);
  EXPECT_EQ(CountPixels(image, 0, 0, 0, 0), kSize * kSize);
}

TEST_F(Control3DTest, FacetsAtTheCentre) {
  // Flat facets shade to 0.75 * (0.4 + 0.7 * 0.83205) plus a trace of
  // highlight, grey 190; the tilted one to 0.75 * (0.4 + 0.7 * 0.416), 132.
  struct Case {
    std::string name;
    arrayOfT3p triangles;
    bool wireFrame;
    int grey;  // at the centre; 0 for black
  };
  const Case cases[] = {
      {"facing", {FacingFacet(0.0f)}, false, 190},
      {"reversed twin is culled", {Reversed(FacingFacet(0.0f))}, false, 0},
      {"nearer drawn first", {TiltedFacet(), FacingFacet(-0.1f)}, false, 132},
      {"nearer drawn last", {FacingFacet(-0.1f), TiltedFacet()}, false, 132},
      {"wire frame is hollow", {FacingFacet(0.0f)}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = Render(c.triangles, c.wireFrame, false);
    const QRgb centre = image.pixel(kCentre, kCentre);
    EXPECT_NEAR(qRed(centre), c.grey, 2);
    EXPECT_NEAR(qGreen(centre), c.grey, 2);
    EXPECT_NEAR(qBlue(centre), c.grey, 2);
  }
}

TEST_F(Control3DTest, WireFrameShowsTheEdgesOfFrontFacesOnly) {
  // Unlit grey 0.75: 191.
  const QImage front = Render({FacingFacet(0.0f)}, true, false);
  EXPECT_GT(CountPixels(front, 191, 191, 191, 1), 100);
  EXPECT_EQ(CountPixels(front, 0, 0, 0, 0) + CountPixels(front, 191, 191, 191, 1), kSize * kSize);
  const QImage back = Render({Reversed(FacingFacet(0.0f))}, true, false);
  EXPECT_EQ(CountPixels(back, 0, 0, 0, 0), kSize * kSize);
}

TEST_F(Control3DTest, AxesInTheirColours) {
  view_.SetViewScale(1.0f, 0.2f, 0.3f, 0.25f);
  const QImage image = Render({}, false, true, false);
  EXPECT_GT(CountPixels(image, 255, 245, 0, 2), 20);  // x
  EXPECT_GT(CountPixels(image, 0, 255, 0, 2), 20);    // y
  EXPECT_GT(CountPixels(image, 0, 160, 255, 2), 20);  // z
  // Switched off, nothing is left.
  view_.SetShowAxes(false);
  EXPECT_EQ(CountPixels(view_.GrabFramebuffer(), 0, 0, 0, 0), kSize * kSize);
}

TEST_F(Control3DTest, TurningAndZoomingNeedNoUpload) {
  const QImage before = Render({FacingFacet(0.0f)}, false, false);
  const int lit = CountPixels(before, 190, 190, 190, 2);
  EXPECT_GT(lit, 1000);
  // Zooming in magnifies the same mesh.
  view_.SceneRenderer().View().ZoomFactor = 0.5f;
  const int magnified = CountPixels(view_.GrabFramebuffer(), 190, 190, 190, 2);
  EXPECT_GT(magnified, lit);
  // Turned upside down, the facet shows its back and is culled.
  RotateView(view_.SceneRenderer().View(), 0, 180);
  EXPECT_EQ(CountPixels(view_.GrabFramebuffer(), 0, 0, 0, 0), kSize * kSize);
}

TEST_F(Control3DTest, MouseDragTurnsAndWheelZooms) {
  Render({FacingFacet(0.0f)}, false, false);
  const ViewState& view = view_.SceneRenderer().View();
  const auto mouse = [this](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, view_.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view_, &event);
  };
  mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
  mouse(QEvent::MouseMove, {110, 80}, Qt::LeftButton);
  EXPECT_EQ(view.AzimuthAngle, 10.0f);
  EXPECT_EQ(view.ElevationAngle, 70.0f);
  // Out across the top edge the model keeps turning.
  mouse(QEvent::MouseMove, {110, -30}, Qt::LeftButton);
  EXPECT_EQ(view.ElevationAngle, 320.0f);
  mouse(QEvent::MouseButtonRelease, {110, -30}, Qt::NoButton);
  mouse(QEvent::MouseMove, {150, 150}, Qt::NoButton);
  EXPECT_EQ(view.AzimuthAngle, 10.0f);

  QWheelEvent wheel({100, 100}, view_.mapToGlobal(QPointF(100, 100)), {}, {0, 120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view_, &wheel);
  // WheelValue 0.5 + 0.02.
  EXPECT_NEAR(view.ZoomFactor, 0.48f, 1e-6f);
}

TEST_F(Control3DTest, NewContextAfterMovingToAnotherWindow) {
  Render({FacingFacet(0.0f)}, false, false);
  QWidget other;
  other.resize(kSize, kSize);
  view_.setParent(&other);
  other.show();
  const QImage image = view_.GrabFramebuffer();
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(view_.SceneRenderer().GLUnavailable());
  EXPECT_NEAR(qGray(image.pixel(kCentre, kCentre)), 190, 2);
  view_.setParent(nullptr);
}

}  // namespace
}  // namespace orvane
