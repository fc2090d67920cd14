/*
 * Checks the EngineState helpers one at a time, each on a fresh EngineState. It covers how
 * GetDimensions picks between extents and overrides, and that PermuteFacetAxes reorders each
 * vertex's coordinates and can be undone. It also covers how AllocSurfaceArrays sizes the tangent
 * tables, what ClearTangents writes into them, and that ReleaseWorkArrays frees only the group its
 * mode names.
 */
#include "geometry/engine_state.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// An override counts only above -1. X at -1 and Y at -3 fall back to the extents 4 and 5, while Z
// at 0 wins over its extent of 6.
TEST(EngineState, GetDimensionsUsesOverridesAboveMinusOne) {
  EngineState st;
  st.ExtentX = 4.0;
  st.ExtentY = 5.0;
  st.ExtentZ = 6.0;
  st.LengthXOverride = -1.0;
  st.WidthYOverride = -3.0;
  st.HeightZOverride = 0.0;
  double x, y, z;
  GetDimensions(st, x, y, z);
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, 5.0);
  EXPECT_EQ(z, 0.0);
}

TEST(EngineState, PermuteFacetAxesRoundTrips) {
  const T3p original{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  for (int mode : {0, 3, 255}) {
    T3p f = original;
    PermuteFacetAxes(f, static_cast<AxisOrder>(mode));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.c[i], original.c[i]);
  }
  T3p f = original;
  // YZX moves vertex (1, 2, 3) to (2, 3, 1); ZXY then restores all nine values.
  PermuteFacetAxes(f, AxisOrder::YZX);
  EXPECT_EQ(f.c[0], 2);
  EXPECT_EQ(f.c[1], 3);
  EXPECT_EQ(f.c[2], 1);
  PermuteFacetAxes(f, AxisOrder::ZXY);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.c[i], original.c[i]);
}

TEST(EngineState, AllocatedTangentsStartAtZeroUntilCleared) {
  EngineState st;
  st.ChordwisePoints = 9;
  st.SpanwisePoints = 5;
  // For 9 and 5 points the inner tables come out 10 and 6 long, and each new entry holds 0 until
  // ClearTangents writes 2.
  AllocSurfaceArrays(st, true, false);
  ASSERT_EQ(st.ChordEdgeTangentX.size(), 2u);
  ASSERT_EQ(st.ChordEdgeTangentX[1].size(), 10u);
  ASSERT_EQ(st.SpanEdgeTangentZ.size(), 12u);
  ASSERT_EQ(st.SpanEdgeTangentZ[11].size(), 6u);
  EXPECT_EQ(st.SpanEdgeTangentZ[11][5], 0.0);
  ClearTangents(st);
  EXPECT_EQ(st.SpanEdgeTangentZ[11][5], 2.0);
  EXPECT_EQ(st.ChordEdgeTangentY[0][0], 2.0);
}

TEST(EngineState, ReleaseModesKeepTheOtherArrays) {
  EngineState st;
  st.Triangles.resize(3);
  st.TriangleLastIndex = 2;
  st.SectionX = {1, 2};
  st.SectionY = {1, 2};
  ReleaseWorkArrays(st, ReleaseMode::Section);
  EXPECT_EQ(st.TriangleLastIndex, 2);
  EXPECT_EQ(st.Triangles.size(), 3u);
  EXPECT_TRUE(st.SectionX.empty());
  st.SectionX = {1, 2};
  ReleaseWorkArrays(st, ReleaseMode::Triangles);
  EXPECT_TRUE(st.Triangles.empty());
  // An emptied list never keeps a stale count.
  EXPECT_EQ(st.TriangleLastIndex, -1);
  EXPECT_EQ(st.SectionX.size(), 2u);
}

}  // namespace
}  // namespace orvane
