// Boundary tangents of the surface patches and end tangents of the section.
#pragma once

#include <array>

#include "geometry/engine_state.h"

namespace orvane {

// Unit direction from point 2 to point 1; a given component (other than 2.0)
// replaces the computed one.
void DirectionComponents(double gx, double gy, double gz, double x1, double y1, double z1,
                         double x2, double y2, double z2, double& tx, double& ty, double& tz);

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

void ComputeBoundaryTangents(EngineState& st, bool Wing, int Cut, double wty, double f0, double f1,
                             double f2, double f3);

void ComputeSectionEndTangents(EngineState& st, int FlipHorizontal, int SplitSurface,
                               double TeaUpper, double TeaLower, double f0, double f1, double f2,
                               double f3);

}  // namespace orvane
