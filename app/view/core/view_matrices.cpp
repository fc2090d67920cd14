// View matrices; see view_matrices.h.
//
// All arithmetic is in single precision, in the order written, so that the
// matrices match bit for bit whatever the compiler; only the sines and
// cosines and the aspect ratio are evaluated in double and rounded once.
#include "app/view/core/view_matrices.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace orvane {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The depth terms of an orthographic projection for near 0.01 and far 10:
// -2 / (far - near) and -(far + near) / (far - near), rounded to single.
constexpr float kDepthScale = static_cast<float>(-2.0 / (10.0 - 0.01));
constexpr float kDepthOffset = static_cast<float>(-(10.0 + 0.01) / (10.0 - 0.01));
static_assert(std::bit_cast<std::uint32_t>(kDepthScale) == 0xBE4D0148u);
static_assert(std::bit_cast<std::uint32_t>(kDepthOffset) == 0xBF80419Au);

float SingleSin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float SingleCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

}  // namespace

Mat4 IdentityMatrix() {
  Mat4 m{};
  m[0] = m[5] = m[10] = m[15] = 1.0f;
  return m;
}

Mat4 MatMul4(const Mat4& A, const Mat4& B) {
  Mat4 C{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      C[4 * i + j] = A[4 * i + 0] * B[j] + A[4 * i + 1] * B[4 + j] + A[4 * i + 2] * B[8 + j] +
                     A[4 * i + 3] * B[12 + j];
    }
  }
  return C;
}

Mat4 TranslationMatrix(float x, float y, float z) {
  Mat4 m = IdentityMatrix();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

Mat4 ScaleMatrix(float s) {
  Mat4 m{};
  m[0] = m[5] = m[10] = s;
  m[15] = 1.0f;
  return m;
}

Mat4 RotationMatrix(float a, float b) {
  const float ra = a * kDegreesToRadians;
  const float rb = b * kDegreesToRadians;
  const float sa = SingleSin(ra);
  const float ca = SingleCos(ra);
  const float sb = SingleSin(rb);
  const float cb = SingleCos(rb);
  return Mat4{ca,   sa * cb, -sa * sb, 0.0f, -sa,  ca * cb, -ca * sb, 0.0f,
              0.0f, sb,      cb,       0.0f, 0.0f, 0.0f,    0.0f,     1.0f};
}

Mat3 NormalMatrix3(const Mat4& M) {
  const float a = M[0], b = M[1], c = M[2];
  const float d = M[4], e = M[5], f = M[6];
  const float g = M[8], h = M[9], i = M[10];
  const float det = ((e * i - h * f) * a + (h * c - b * i) * d) + (b * f - e * c) * g;
  // A singular block has no inverse; the zero matrix leaves the shading dark
  // rather than filling it with infinities.
  const float q = det != 0.0f ? 1.0f / det : 0.0f;
  return Mat3{(e * i - h * f) * q, (g * f - d * i) * q, (d * h - g * e) * q,
              (h * c - b * i) * q, (a * i - g * c) * q, (g * b - a * h) * q,
              (b * f - e * c) * q, (d * c - a * f) * q, (a * e - d * b) * q};
}

Mat4 BuildViewMatrix(const ViewState& view) {
  const Mat4 S = ScaleMatrix(view.ViewScale);
  const Mat4 R = RotationMatrix(view.AzimuthAngle, 90.0f - view.ElevationAngle);
  const Mat4 T = TranslationMatrix(-view.ViewCentreX, -view.ViewCentreY, -view.ViewCentreZ);
  Mat4 mv = MatMul4(T, R);
  mv = MatMul4(mv, S);
  return MatMul4(mv, TranslationMatrix(0.0f, 0.0f, -2.0f));
}

Mat4 BuildProjection(const ViewState& view, int width, int height) {
  const double h = height == 0 ? 1.0 : static_cast<double>(height);
  const float r = static_cast<float>(static_cast<double>(width) / h);
  Mat4 p{};
  p[0] = 1.0f;
  p[5] = 1.0f;
  p[10] = kDepthScale;
  p[14] = kDepthOffset;
  p[15] = 1.0f;
  // The shorter side of the view spans the zoom box; a square view counts as tall.
  if (r > 1.0f) {
    p[0] = 1.0f / (r * view.ZoomFactor);
    p[5] = 1.0f / view.ZoomFactor;
  } else {
    p[0] = 1.0f / view.ZoomFactor;
    p[5] = r / view.ZoomFactor;
  }
  return p;
}

}  // namespace orvane
