/*
 * Checks the 4 x 4 matrix helpers that the 3D view builds its transform from: the order of
 * composition, rotation from two angles, the normal matrix, the projection's handling of aspect,
 * and the view matrix's eye distance. Matrices are column-major. Apply multiplies one by a
 * homogeneous point, so each test can check where a point lands instead of comparing whole
 * matrices.
 */
#include "app/view/core/view_matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace orvane {
namespace {

// Column-major M times the point (x, y, z, 1).
std::array<float, 4> Apply(const Mat4& m, float x, float y, float z) {
  std::array<float, 4> out{};
  // Element (row r, column c) sits at index 4c + r, so indices 12 to 15 carry the translation.
  for (int r = 0; r < 4; ++r) out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
  return out;
}

TEST(ViewMatrices, MatMul4AppliesTheFirstArgumentFirst) {
  const Mat4 move = TranslationMatrix(1.0f, 0.0f, 0.0f);
  const Mat4 twice = ScaleMatrix(2.0f);
  // Translating first and then doubling sends the origin to 2. The other order doubles the origin,
  // which stays at 0, and then moves it to 1.
  EXPECT_EQ(Apply(MatMul4(move, twice), 0.0f, 0.0f, 0.0f), (std::array<float, 4>{2, 0, 0, 1}));
  EXPECT_EQ(Apply(MatMul4(twice, move), 0.0f, 0.0f, 0.0f), (std::array<float, 4>{1, 0, 0, 1}));
  const Mat4 r = RotationMatrix(30.0f, 60.0f);
  EXPECT_EQ(MatMul4(IdentityMatrix(), r), r);
  EXPECT_EQ(MatMul4(r, IdentityMatrix()), r);
}

TEST(ViewMatrices, RotationAtTheStartAngles) {
  // Azimuth 30 and elevation 30 give RotationMatrix(30, 60).
  const float c30 = static_cast<float>(std::sqrt(3.0) / 2.0);
  // Listed column by column, each column is the image of one axis, and each has unit length, e.g.
  // 0.75 + 0.0625 + 0.1875 = 1 for the first.
  const std::array<float, 16> expected{c30,    0.25f, -0.5f * c30, 0.0f, -0.5f, 0.5f * c30,
                                       -0.75f, 0.0f,  0.0f,        c30,  0.5f,  0.0f,
                                       0.0f,   0.0f,  0.0f,        1.0f};
  const Mat4 r = RotationMatrix(30.0f, 60.0f);
  // 2e-7 allows for float rounding of the sines and cosines.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(r[i], expected[i], 2e-7) << "element " << i;

  // 90 degrees about z carries the x axis onto the y axis.
  const auto x = Apply(RotationMatrix(90.0f, 0.0f), 1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(x[0], 0.0f, 1e-7);
  EXPECT_NEAR(x[1], 1.0f, 1e-7);
  EXPECT_EQ(x[2], 0.0f);
}

TEST(ViewMatrices, NormalMatrix) {
  struct Case {
    const char* name;
    Mat4 m;
    Mat3 expected;
  };
  const Mat4 r = RotationMatrix(30.0f, 60.0f);
  const Mat3 rotation3{r[0], r[1], r[2], r[4], r[5], r[6], r[8], r[9], r[10]};
  // A pure rotation is its own inverse transpose, and a doubling scale gives 0.5 on the diagonal.
  // A zero scale has no inverse and comes back as the zero matrix.
  const Case cases[] = {
      {"rotation", r, rotation3},
      {"scale 2", ScaleMatrix(2.0f), Mat3{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}},
      {"singular", ScaleMatrix(0.0f), Mat3{}},
  };
  for (const Case& c : cases) {
    const Mat3 n = NormalMatrix3(c.m);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(n[i], c.expected[i], 1e-6) << c.name << " " << i;
  }
}

TEST(ViewMatrices, ProjectionKeepsTheShorterSideInTheZoomBox) {
  ViewState view;  // zoom 0.69
  const float z = 0.69f;
  struct Case {
    int width;
    int height;
    float e0;
    float e5;
  };
  // The shorter side spans the zoom box: x is divided by width / height when the view is wide, and
  // y by height / width when it is tall. A zero height behaves as height 1, giving aspect 800.
  const Case cases[] = {
      {400, 400, 1.0f / z, 1.0f / z},           // square: the tall branch, r = 1
      {800, 400, 1.0f / (2.0f * z), 1.0f / z},  // wide
      {400, 800, 1.0f / z, 0.5f / z},           // tall
      {800, 0, 1.0f / (800.0f * z), 1.0f / z},  // no height: aspect 800
  };
  for (const Case& c : cases) {
    const Mat4 p = BuildProjection(view, c.width, c.height);
    EXPECT_FLOAT_EQ(p[0], c.e0) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(p[5], c.e5) << c.width << " x " << c.height;
    // The depth terms fit an orthographic box with near 0.01 and far 10: -2 / 9.99 and -10.01 /
    // 9.99. p[15] = 1 and p[11] = 0 leave no perspective divide.
    EXPECT_FLOAT_EQ(p[10], -0.2002002f);
    EXPECT_FLOAT_EQ(p[14], -1.002002f);
    EXPECT_EQ(p[15], 1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13}) EXPECT_EQ(p[i], 0.0f) << i;
  }
}

TEST(ViewMatrices, ViewMatrixPutsTheCentreTwoUnitsBeforeTheEye) {
  ViewState view;
  view.ViewScale = 0.25f;
  view.ViewCentreX = 1.5f;
  view.ViewCentreY = -0.75f;
  view.ViewCentreZ = 0.125f;
  view.AzimuthAngle = 47.0f;
  view.ElevationAngle = 12.0f;
  const Mat4 mv = BuildViewMatrix(view);
  // Whatever the scale and angles, the view centre lands on the eye's axis, 2 units in front of
  // it.
  EXPECT_EQ(Apply(mv, 1.5f, -0.75f, 0.125f), (std::array<float, 4>{0, 0, -2, 1}));

  // Straight down the z axis with no azimuth: a step along x stays along the
  // screen's x, scaled.
  view.AzimuthAngle = 0.0f;
  view.ElevationAngle = 90.0f;
  // One unit along x from the centre comes out as ViewScale, 0.25, on screen x, with the depth
  // unchanged.
  const auto p = Apply(BuildViewMatrix(view), 2.5f, -0.75f, 0.125f);
  EXPECT_FLOAT_EQ(p[0], 0.25f);
  EXPECT_FLOAT_EQ(p[1], 0.0f);
  EXPECT_FLOAT_EQ(p[2], -2.0f);
}

}  // namespace
}  // namespace orvane
