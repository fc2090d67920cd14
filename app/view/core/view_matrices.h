// Single-precision 4 x 4 and 3 x 3 matrices for the 3D view, and the
// model-view and projection matrices built from the view state.
//
// Storage is column-major, as OpenGL reads an untransposed matrix uniform:
// element 4c + r (or 3c + r) is row r of column c, and a translation sits in
// elements 12, 13, 14. Angles are in degrees. Nothing here touches OpenGL;
// the renderer uploads the results.
#pragma once

#include <array>

namespace orvane {

using Mat4 = std::array<float, 16>;
using Mat3 = std::array<float, 9>;

// The renderer's view state that the matrices are built from.
struct ViewState {
  float ViewScale = 1.0f;  // model units to view units
  float ViewCentreX = 0.0f;
  float ViewCentreY = 0.0f;
  float ViewCentreZ = 0.0f;
  float AzimuthAngle = 30.0f;    // degrees about the model's z axis
  float ElevationAngle = 30.0f;  // degrees; 90 looks straight down z
  float ZoomFactor = 0.69f;      // half the visible square; smaller magnifies
};

Mat4 IdentityMatrix();

// C applies A first and B after it (C = B x A in column-major terms).
Mat4 MatMul4(const Mat4& A, const Mat4& B);

Mat4 TranslationMatrix(float x, float y, float z);

// Uniform scale s with a homogeneous 1.
Mat4 ScaleMatrix(float s);

// A rotation by a degrees about z, then by -b degrees about x.
Mat4 RotationMatrix(float a, float b);

// Transpose of the inverse of M's upper-left 3 x 3 (carries normals); the
// zero matrix when that block's determinant is exactly 0.
Mat3 NormalMatrix3(const Mat4& M);

// Moves the view centre to the origin, turns by the azimuth and the
// elevation, scales by ViewScale and pushes the model 2 units from the eye.
Mat4 BuildViewMatrix(const ViewState& view);

// Orthographic box of half size ZoomFactor along the shorter side of a
// width x height view (pixels; a height of 0 counts as 1), eye-space depth
// -0.01 to -10.
Mat4 BuildProjection(const ViewState& view, int width, int height);

}  // namespace orvane
