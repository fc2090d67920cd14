// The 3D view's OpenGL widget.
//
// Qt may hand the widget a new context (for instance when it moves to
// another top-level window): the renderer drops its GL objects while the
// old context is still current and sets itself up again on the new one at
// the next paint. All GL work happens in paintGL or with the context made
// current explicitly.
//
// Whether the platform supports OpenGL widgets is decided by its name, as
// Qt offers no public query: the desktop window systems do, the offscreen,
// minimal, framebuffer and VNC platforms do not.
#include "app/view/qt/gl_surface.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace orvane {

GLSurface::GLSurface(Renderer& SceneRenderer, QWidget* Parent)
    : QOpenGLWidget(Parent), renderer_(SceneRenderer) {
  setFormat(ViewFormat());
  setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

GLSurface::~GLSurface() {
  if (context() == nullptr) return;
  // The context outlives this part of the object: stop its signal from
  // reaching a half-destroyed surface.
  disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
             &GLSurface::ContextAboutToBeDestroyed);
  makeCurrent();
  renderer_.ForgetContext();
  doneCurrent();
}

QSurfaceFormat GLSurface::ViewFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(0);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(0);
  return format;
}

bool GLSurface::PlatformSupported() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
         platform.startsWith(QLatin1String("eglfs")) || platform == QLatin1String("windows") ||
         platform == QLatin1String("cocoa");
}

void GLSurface::ReleaseGLObjects() {
  if (context() == nullptr || !renderer_.RendererInitialised()) return;
  makeCurrent();
  renderer_.DeleteGLObjects();
  doneCurrent();
  uploadPending_ = true;
}

void GLSurface::initializeGL() {
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
          &GLSurface::ContextAboutToBeDestroyed, Qt::UniqueConnection);
}

void GLSurface::ContextAboutToBeDestroyed() {
  makeCurrent();
  renderer_.ForgetContext();
  doneCurrent();
  uploadPending_ = true;
}

void GLSurface::paintGL() {
  if (!renderer_.RendererInitialised()) {
    // A first set-up uploads the current mesh itself.
    renderer_.InitRenderer(context());
    uploadPending_ = false;
  }
  if (renderer_.GLUnavailable()) {
    // Without OpenGL 3.3 the view stays empty: plain black.
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  if (uploadPending_) {
    renderer_.UploadMesh();
    uploadPending_ = false;
  }
  renderer_.RenderScene(width(), height(), wireFrame_, showAxes_);
}

}  // namespace orvane
