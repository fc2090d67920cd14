// Exact comparison of two engine models: what a build makes current, bit
// for bit, for tests that reach one model by two roads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "geometry/engine_state.h"

namespace orvane::testing {

inline void ExpectSameModel(const EngineState& a, const EngineState& b) {
  ASSERT_EQ(a.TriangleLastIndex, b.TriangleLastIndex);
  ASSERT_GE(a.Triangles.size(), static_cast<std::size_t>(a.TriangleLastIndex + 1));
  ASSERT_GE(b.Triangles.size(), static_cast<std::size_t>(b.TriangleLastIndex + 1));
  const std::size_t facets = static_cast<std::size_t>(a.TriangleLastIndex + 1);
  if (facets > 0) {  // the data of an empty list may be null, which memcmp must not get
    EXPECT_EQ(std::memcmp(a.Triangles.data(), b.Triangles.data(), facets * sizeof(T3p)), 0);
  }
  EXPECT_EQ(a.SectionX, b.SectionX);
  EXPECT_EQ(a.SectionY, b.SectionY);
  EXPECT_EQ(a.GridX, b.GridX);
  EXPECT_EQ(a.GridY, b.GridY);
  EXPECT_EQ(a.GridZ, b.GridZ);
  EXPECT_EQ(a.ChordEdgeTangentX, b.ChordEdgeTangentX);
  EXPECT_EQ(a.SpanEdgeTangentZ, b.SpanEdgeTangentZ);
  EXPECT_EQ(a.SectionEndTangents, b.SectionEndTangents);
  EXPECT_EQ(a.CutPresent, b.CutPresent);
  EXPECT_EQ(a.CutNetX, b.CutNetX);
  EXPECT_EQ(a.ExtentX, b.ExtentX);
  EXPECT_EQ(a.ExtentY, b.ExtentY);
  EXPECT_EQ(a.ExtentZ, b.ExtentZ);
  EXPECT_EQ(a.UncutExtentX, b.UncutExtentX);
  EXPECT_EQ(a.CentreOfGravity, b.CentreOfGravity);
  EXPECT_EQ(a.SurfaceArea, b.SurfaceArea);
  EXPECT_EQ(a.Volume, b.Volume);
}

}  // namespace orvane::testing
