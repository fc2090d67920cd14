// The designer's 3D view. It holds the OpenGL widget that owns the view's
// OpenGL 3.3 core context and forwards its mouse and wheel to the view
// navigation; turning and zooming change only the view, the model is never
// rebuilt here. On a platform without OpenGL widgets, or without OpenGL
// 3.3, the view stays black.
#pragma once

#include <QImage>
#include <QWidget>

#include "app/view/core/view_navigation.h"
#include "app/view/qt/renderer.h"

namespace orvane {

class GLSurface;

class TControl3D : public QWidget {
  Q_OBJECT

 public:
  explicit TControl3D(QWidget* Parent = nullptr);
  ~TControl3D() override;

  // The engine state whose triangle list is drawn (null: none). It must
  // outlive the view or be replaced first.
  void SetModel(const EngineState* Model);

  // Scale from model units to view units and the model's centre, used from
  // the next upload and paint.
  void SetViewScale(float Scale, float CentreX, float CentreY, float CentreZ);

  // The model was rebuilt: its mesh is uploaded at the start of the next
  // paint, which this schedules.
  void MeshChanged();

  void SetWireFrame(bool WireFrame);
  void SetShowAxes(bool ShowAxes);

  // Deletes the mesh's GL objects now, e.g. when the window closes.
  void ReleaseGLObjects();

  // Renders a frame and returns it; a null image without an OpenGL widget.
  QImage GrabFramebuffer();

  // The OpenGL widget; null where the platform has none.
  GLSurface* Surface() { return surface_; }
  Renderer& SceneRenderer() { return renderer_; }
  const ViewNavigation& Navigation() const { return navigation_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;

 private:
  void Repaint();

  Renderer renderer_;
  ViewNavigation navigation_;
  GLSurface* surface_ = nullptr;  // a child, owned by Qt
};

}  // namespace orvane
