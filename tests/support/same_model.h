// Exact comparison of two engine models: what a build makes current, bit
// for bit, for tests that reach one model by two roads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "geometry/engine_state.h"

namespace orvane::testing {

// The first part of the model in which a and b differ ("" when none does).
inline std::string ModelDifference(const EngineState& a, const EngineState& b) {
  if (a.TriangleLastIndex != b.TriangleLastIndex) return "the triangle count";
  const std::size_t facets = static_cast<std::size_t>(a.TriangleLastIndex + 1);
  if (a.Triangles.size() < facets || b.Triangles.size() < facets) return "the triangle list";
  // The data of an empty list may be null, which memcmp must not get.
  if (facets > 0 && std::memcmp(a.Triangles.data(), b.Triangles.data(), facets * sizeof(T3p)) != 0)
    return "the triangles";
  const std::pair<const char*, bool> parts[] = {
      {"SectionX", a.SectionX == b.SectionX},
      {"SectionY", a.SectionY == b.SectionY},
      {"GridX", a.GridX == b.GridX},
      {"GridY", a.GridY == b.GridY},
      {"GridZ", a.GridZ == b.GridZ},
      {"ChordEdgeTangentX", a.ChordEdgeTangentX == b.ChordEdgeTangentX},
      {"SpanEdgeTangentZ", a.SpanEdgeTangentZ == b.SpanEdgeTangentZ},
      {"SectionEndTangents", a.SectionEndTangents == b.SectionEndTangents},
      {"CutPresent", a.CutPresent == b.CutPresent},
      {"CutNetX", a.CutNetX == b.CutNetX},
      {"ExtentX", a.ExtentX == b.ExtentX},
      {"ExtentY", a.ExtentY == b.ExtentY},
      {"ExtentZ", a.ExtentZ == b.ExtentZ},
      {"UncutExtentX", a.UncutExtentX == b.UncutExtentX},
      {"CentreOfGravity", a.CentreOfGravity == b.CentreOfGravity},
      {"SurfaceArea", a.SurfaceArea == b.SurfaceArea},
      {"Volume", a.Volume == b.Volume},
  };
  for (const auto& [name, same] : parts) {
    if (!same) return name;
  }
  return "";
}

inline void ExpectSameModel(const EngineState& a, const EngineState& b) {
  EXPECT_EQ(ModelDifference(a, b), "") << "the two models differ";
}

}  // namespace orvane::testing
