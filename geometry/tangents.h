// Boundary tangents of the surface patches and end tangents of the section.
#pragma once

#include <array>

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"

namespace orvane {

// A point, a difference or a direction in space.
struct Vec3 {
  double x;
  double y;
  double z;
};

// T: the unit direction from point P2 to point P1; a component of Given other
// than 2.0 (kTangentNotGiven) replaces the computed one.
void DirectionComponents(const Vec3& Given, const Vec3& P1, const Vec3& P2, Vec3& T);

// Foil crease tangent of 1-based grid row RowNumber across the crease from the
// 1-based column ColumnB to ColumnA, for the span-edge table rows TableRowA and
// TableRowB. The difference is recorded now, before a cut flattens the row, and
// becomes a tangent in ApplyCreaseTangents once the build's placement signs and
// scale factors are known. Sign is the foil's orientation sign.
void CreaseTangent(EngineState& st, int32_t RowNumber, int32_t ColumnA, int32_t ColumnB,
                   int32_t TableRowA, int32_t TableRowB, int32_t Sign);

// Writes the recorded crease tangents into the span-edge tables, each taken
// with the placement signs of this build and the current ScaleX/Y/Z.
void ApplyCreaseTangents(EngineState& st, const std::array<double, 3>& Signs);

// The boundary tangents of the wing's or the foil's patches, from the placed
// grid, scaled by the tangent factors. Cut and wty as the build left them.
void ComputeBoundaryTangents(EngineState& st, bool Wing, int Cut, double wty,
                             const SurfaceTangentFactors& Factors);

// The section's end tangents at leading and trailing edge, upper and lower
// side, scaled by the tangent factors where the edge is rounded. Edge angles
// doubled; only the trailing-edge angles are read.
void ComputeSectionEndTangents(EngineState& st, int FlipHorizontal, int SplitSurface,
                               const EdgeAngles& Angles, const SurfaceTangentFactors& Factors);

}  // namespace orvane
