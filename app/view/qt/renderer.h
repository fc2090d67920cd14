// Draws the engine's triangle mesh and three axis lines with one GLSL 330
// program into the current OpenGL 3.3 core context.
//
// Every GL call runs with the context current: the owning view calls
// InitRenderer, UploadMesh and RenderScene from its paint, and
// ForgetContext while the context is about to go away. The view angles and
// the zoom are plain state and change at any time.
#pragma once

#include <cstdint>

#include "app/view/core/view_matrices.h"
#include "geometry/engine_state.h"

class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;

namespace orvane {

class Renderer {
 public:
  Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The engine state whose triangle list UploadMesh reads; null draws an
  // empty mesh, and the axes of AxisLinesWithoutModel. It must outlive the
  // renderer or be replaced first.
  void SetModel(const EngineState* Model) { model_ = Model; }

  // Once per context: resolves the OpenGL 3.3 core functions of Context
  // (current), builds the program and uploads the mesh. Without those
  // functions, or when a shader fails to compile or link, the renderer
  // stays unavailable for this context and draws nothing. The first set-up
  // of a renderer also sets the view angles to 30, 30 and the zoom to 0.69.
  void InitRenderer(QOpenGLContext* Context);

  // Replaces the GL copy of the mesh, its normals and the axis lines by the
  // model's current triangle list and the current view centre.
  void UploadMesh();

  // Draws one frame of a Width x Height view.
  void RenderScene(std::int32_t Width, std::int32_t Height, bool WireFrame, bool ShowAxes);

  // Deletes the vertex arrays and buffers (not the program).
  void DeleteGLObjects();

  // The context is about to be destroyed (and is current): deletes every GL
  // object, the program too, so that the next InitRenderer on a new context
  // starts afresh. The view state is kept.
  void ForgetContext();

  bool RendererInitialised() const { return rendererInitialised_; }
  bool GLUnavailable() const { return glUnavailable_; }

  ViewState& View() { return view_; }
  const ViewState& View() const { return view_; }

 private:
  void ZeroGLIds();
  bool CompileShader(unsigned Kind, const char* Source, unsigned& Shader);
  bool CreateShaderProgram(unsigned& Program);
  void GetUniformLocations();
  void CreateAxisBuffers();
  void DrawAxes();

  QOpenGLFunctions_3_3_Core* gl_ = nullptr;
  const EngineState* model_ = nullptr;
  ViewState view_;
  bool viewAnglesSet_ = false;
  bool rendererInitialised_ = false;
  bool glUnavailable_ = false;
  std::int32_t drawnVertices_ = 0;

  unsigned MeshVertexArray = 0;
  unsigned PositionBuffer = 0;
  unsigned NormalBuffer = 0;
  unsigned AxisVertexArray[3] = {0, 0, 0};
  unsigned AxisBuffer[3] = {0, 0, 0};
  unsigned ShaderProgram = 0;

  int MVP = 0;
  int clr = 0;
  int light = 0;
  int NormalMatrix = 0;
  int ModelViewMatrix = 0;
};

}  // namespace orvane
