// The OpenGL part of the 3D view: a Qt OpenGL widget with the view's
// surface format, whose paint runs the renderer. Mouse events pass through
// it to the view that holds it.
#pragma once

#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include "app/view/qt/renderer.h"

namespace orvane {

class GLSurface : public QOpenGLWidget {
  Q_OBJECT

 public:
  // Renderer must outlive the surface.
  GLSurface(Renderer& SceneRenderer, QWidget* Parent);
  ~GLSurface() override;

  // OpenGL 3.3 core, double-buffered RGB with a 24-bit depth buffer, no
  // alpha and no stencil.
  static QSurfaceFormat ViewFormat();

  // Whether this platform can show Qt's OpenGL widgets at all (a platform
  // without them, such as the offscreen one, cannot even show the window
  // that holds one).
  static bool PlatformSupported();

  // The mesh is uploaded at the start of the next paint.
  void RequestUpload() { uploadPending_ = true; }
  void SetWireFrame(bool WireFrame) { wireFrame_ = WireFrame; }
  void SetShowAxes(bool ShowAxes) { showAxes_ = ShowAxes; }

  // Deletes the mesh's GL objects now, with the context made current.
  void ReleaseGLObjects();

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void ContextAboutToBeDestroyed();

  Renderer& renderer_;
  bool uploadPending_ = true;
  bool wireFrame_ = false;
  bool showAxes_ = true;
};

}  // namespace orvane
