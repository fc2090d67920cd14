// The 3D view's renderer: one GLSL 330 program, one vertex array for the
// mesh (positions straight from the triangle list, one packed normal per
// vertex) and one per axis line.
//
// The functions come from Qt's OpenGL 3.3 core function table of the
// current context; a context below 3.3, or one that lacks any of them,
// leaves the renderer unavailable and the view empty. Back faces are
// culled in filled and wire-frame mode alike, so a wire frame shows only
// the edges of faces turned towards the viewer. The mesh buffers are
// rebuilt whole on every upload; the number of vertices drawn is the
// number uploaded, so a model rebuilt since the last upload is never read
// beyond the buffers.
#include "app/view/qt/renderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <algorithm>
#include <new>
#include <vector>

#include "app/view/core/renderer_logic.h"
#include "app/view/core/shaders.h"

namespace orvane {

Renderer::Renderer() = default;

void Renderer::ZeroGLIds() {
  MeshVertexArray = 0;
  PositionBuffer = 0;
  NormalBuffer = 0;
  for (int a = 0; a < 3; ++a) {
    AxisVertexArray[a] = 0;
    AxisBuffer[a] = 0;
  }
  MVP = 0;
  clr = 0;
  light = 0;
  NormalMatrix = 0;
  ModelViewMatrix = 0;
}

bool Renderer::CompileShader(unsigned Kind, const char* Source, unsigned& Shader) {
  Shader = gl_->glCreateShader(Kind);
  gl_->glShaderSource(Shader, 1, &Source, nullptr);
  gl_->glCompileShader(Shader);
  GLint status = 0;
  gl_->glGetShaderiv(Shader, GL_COMPILE_STATUS, &status);
  return status != 0;
}

bool Renderer::CreateShaderProgram(unsigned& Program) {
  unsigned vertex = 0;
  unsigned fragment = 0;
  if (!CompileShader(GL_VERTEX_SHADER, kVertexShaderSource, vertex)) {
    gl_->glDeleteShader(vertex);
    return false;
  }
  if (!CompileShader(GL_FRAGMENT_SHADER, kFragmentShaderSource, fragment)) {
    gl_->glDeleteShader(vertex);
    gl_->glDeleteShader(fragment);
    return false;
  }
  Program = gl_->glCreateProgram();
  gl_->glAttachShader(Program, vertex);
  gl_->glAttachShader(Program, fragment);
  gl_->glLinkProgram(Program);
  GLint status = 0;
  gl_->glGetProgramiv(Program, GL_LINK_STATUS, &status);
  for (unsigned shader : {vertex, fragment}) {
    gl_->glDetachShader(Program, shader);
    gl_->glDeleteShader(shader);
  }
  return status != 0;
}

void Renderer::GetUniformLocations() {
  MVP = gl_->glGetUniformLocation(ShaderProgram, "MVP");
  clr = gl_->glGetUniformLocation(ShaderProgram, "clr");
  light = gl_->glGetUniformLocation(ShaderProgram, "light");
  NormalMatrix = gl_->glGetUniformLocation(ShaderProgram, "NormalMatrix");
  ModelViewMatrix = gl_->glGetUniformLocation(ShaderProgram, "ModelViewMatrix");
}

void Renderer::InitRenderer(QOpenGLContext* Context) {
  if (rendererInitialised_) return;
  rendererInitialised_ = true;
  ZeroGLIds();
  if (!viewAnglesSet_) {
    ResetViewAngles(view_);
    viewAnglesSet_ = true;
  }
  // The factory gives no table for a context below 3.3 core; the table's
  // own initialisation fails when any entry point is missing.
  gl_ = Context == nullptr
            ? nullptr
            : QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(Context);
  if (gl_ == nullptr || !gl_->initializeOpenGLFunctions() || !CreateShaderProgram(ShaderProgram)) {
    glUnavailable_ = true;
    return;
  }
  GetUniformLocations();
  UploadMesh();
}

void Renderer::CreateAxisBuffers() {
  const std::array<AxisLine, 3> lines =
      model_ != nullptr
          ? AxisLines(view_.ViewCentreX, view_.ViewCentreY, view_.ViewCentreZ)
          : AxisLinesWithoutModel(view_.ViewCentreX, view_.ViewCentreY, view_.ViewCentreZ);
  for (int a = 0; a < 3; ++a) {
    gl_->glGenVertexArrays(1, &AxisVertexArray[a]);
    gl_->glBindVertexArray(AxisVertexArray[a]);
    gl_->glGenBuffers(1, &AxisBuffer[a]);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, AxisBuffer[a]);
    gl_->glBufferData(GL_ARRAY_BUFFER, sizeof(AxisLine), lines[a].data(), GL_STATIC_DRAW);
    gl_->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl_->glEnableVertexAttribArray(0);
    gl_->glBindVertexArray(0);
  }
}

void Renderer::UploadMesh() {
  if (glUnavailable_ || gl_ == nullptr) return;
  DeleteGLObjects();
  CreateAxisBuffers();

  std::int32_t facets = 0;
  const T3p* triangles = nullptr;
  if (model_ != nullptr && model_->TriangleLastIndex >= 0) {
    facets = std::min<std::int32_t>(model_->TriangleLastIndex + 1,
                                    static_cast<std::int32_t>(model_->Triangles.size()));
    triangles = model_->Triangles.data();
  }
  std::vector<std::uint32_t> packedNormals;
  try {
    if (facets > 0) packedNormals = PackFacetNormals(model_->Triangles, facets - 1);
  } catch (const std::bad_alloc&) {
    // No memory for the normals of a mesh this large: the view shows no mesh
    // rather than end the program from its paint event.
    facets = 0;
    triangles = nullptr;
  }

  gl_->glGenVertexArrays(1, &MeshVertexArray);
  gl_->glBindVertexArray(MeshVertexArray);

  gl_->glGenBuffers(1, &PositionBuffer);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, PositionBuffer);
  gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(facets) * sizeof(T3p), triangles,
                    GL_STATIC_DRAW);
  gl_->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl_->glEnableVertexAttribArray(0);

  gl_->glGenBuffers(1, &NormalBuffer);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, NormalBuffer);
  gl_->glBufferData(GL_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(packedNormals.size() * sizeof(std::uint32_t)),
                    packedNormals.empty() ? nullptr : packedNormals.data(), GL_STATIC_DRAW);
  // Not normalised: the shader gets the raw -512..511 and normalises after
  // the normal matrix.
  gl_->glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_FALSE, 0, nullptr);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl_->glEnableVertexAttribArray(1);

  gl_->glBindVertexArray(0);
  drawnVertices_ = 3 * facets;

  gl_->glEnable(GL_CULL_FACE);
  gl_->glCullFace(GL_BACK);
}

void Renderer::DeleteGLObjects() {
  if (gl_ == nullptr) return;
  if (MeshVertexArray != 0) gl_->glDeleteVertexArrays(1, &MeshVertexArray);
  for (unsigned& vao : AxisVertexArray) {
    if (vao != 0) gl_->glDeleteVertexArrays(1, &vao);
  }
  for (unsigned* buffer :
       {&PositionBuffer, &NormalBuffer, &AxisBuffer[0], &AxisBuffer[1], &AxisBuffer[2]}) {
    if (*buffer != 0) gl_->glDeleteBuffers(1, buffer);
  }
  // The names keep their values; the next upload generates new ones.
}

void Renderer::ForgetContext() {
  if (gl_ != nullptr && !glUnavailable_) {
    DeleteGLObjects();
    if (ShaderProgram != 0) gl_->glDeleteProgram(ShaderProgram);
  }
  ShaderProgram = 0;
  ZeroGLIds();
  gl_ = nullptr;
  drawnVertices_ = 0;
  rendererInitialised_ = false;
  glUnavailable_ = false;
}

void Renderer::RenderScene(std::int32_t Width, std::int32_t Height, bool WireFrame, bool ShowAxes) {
  if (glUnavailable_ || gl_ == nullptr) return;
  gl_->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl_->glEnable(GL_DEPTH_TEST);
  gl_->glUseProgram(ShaderProgram);

  const Mat4 mv = BuildViewMatrix(view_);
  const Mat4 p = BuildProjection(view_, Width, Height);
  const Mat3 n = NormalMatrix3(mv);
  const Mat4 mvp = MatMul4(mv, p);
  gl_->glUniformMatrix4fv(MVP, 1, GL_FALSE, mvp.data());
  gl_->glUniformMatrix4fv(ModelViewMatrix, 1, GL_FALSE, mv.data());
  gl_->glUniformMatrix3fv(NormalMatrix, 1, GL_FALSE, n.data());
  gl_->glUniform3f(clr, kMeshColour[0], kMeshColour[1], kMeshColour[2]);
  if (WireFrame) {
    gl_->glUniform1i(light, 0);
    gl_->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  } else {
    gl_->glUniform1i(light, 1);
    gl_->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }

  gl_->glBindVertexArray(MeshVertexArray);
  gl_->glDrawArrays(GL_TRIANGLES, 0, drawnVertices_);
  gl_->glBindVertexArray(0);

  if (ShowAxes) DrawAxes();
}

void Renderer::DrawAxes() {
  gl_->glUniform1i(light, 0);
  for (int a = 0; a < 3; ++a) {
    gl_->glUniform3f(clr, kAxisColours[a][0], kAxisColours[a][1], kAxisColours[a][2]);
    gl_->glBindVertexArray(AxisVertexArray[a]);
    gl_->glDrawArrays(GL_LINES, 0, 2);
    gl_->glBindVertexArray(0);
  }
}

}  // namespace orvane
