// The 3D view's Qt widget: a plain black widget holding the OpenGL surface
// (where the platform has OpenGL widgets), which fills it. The surface lets
// every mouse event through, so drags and the wheel arrive here; a drag
// holds the mouse, so it goes on outside the view until the button is
// released.
#include "app/view/qt/control_3d.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/view/qt/gl_surface.h"

namespace orvane {

TControl3D::TControl3D(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (GLSurface::PlatformSupported()) {
    surface_ = new GLSurface(renderer_, this);
    layout->addWidget(surface_);
  }
}

TControl3D::~TControl3D() {
  // The surface deletes the renderer's GL objects: delete it while the
  // renderer still exists.
  delete surface_;
}

void TControl3D::Repaint() {
  if (surface_ != nullptr) {
    surface_->update();
  } else {
    update();
  }
}

void TControl3D::SetModel(const EngineState* Model) {
  renderer_.SetModel(Model);
  MeshChanged();
}

void TControl3D::SetViewScale(float Scale, float CentreX, float CentreY, float CentreZ) {
  ViewState& view = renderer_.View();
  view.ViewScale = Scale;
  view.ViewCentreX = CentreX;
  view.ViewCentreY = CentreY;
  view.ViewCentreZ = CentreZ;
}

void TControl3D::MeshChanged() {
  if (surface_ != nullptr) surface_->RequestUpload();
  Repaint();
}

void TControl3D::SetWireFrame(bool WireFrame) {
  if (surface_ != nullptr) surface_->SetWireFrame(WireFrame);
  Repaint();
}

void TControl3D::SetShowAxes(bool ShowAxes) {
  if (surface_ != nullptr) surface_->SetShowAxes(ShowAxes);
  Repaint();
}

void TControl3D::ReleaseGLObjects() {
  if (surface_ != nullptr) surface_->ReleaseGLObjects();
}

QImage TControl3D::GrabFramebuffer() {
  return surface_ != nullptr ? surface_->grabFramebuffer() : QImage();
}

void TControl3D::paintEvent(QPaintEvent* /*Event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

void TControl3D::mousePressEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  navigation_.GLBoxMouseDown(at.x(), at.y());
}

void TControl3D::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  const bool shift = Event->modifiers().testFlag(Qt::ShiftModifier);
  if (navigation_.GLBoxMouseMove(renderer_.View(), at.x(), at.y(), shift)) Repaint();
}

void TControl3D::mouseReleaseEvent(QMouseEvent* /*Event*/) { navigation_.GLBoxMouseUp(); }

void TControl3D::wheelEvent(QWheelEvent* Event) {
  const int delta = Event->angleDelta().y();
  // A purely sideways scroll is no step of the wheel.
  if (delta == 0) {
    Event->ignore();
    return;
  }
  navigation_.GLBoxMouseWheel(renderer_.View(), delta);
  Repaint();
}

}  // namespace orvane
