// Boundary tangents of the surface patches and end tangents of the section.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// Unit direction from point 2 to point 1; a given component (other than 2.0)
// replaces the computed one.
void DirectionComponents(double gx, double gy, double gz, double x1, double y1, double z1,
                         double x2, double y2, double z2, double& tx, double& ty, double& tz);

// Foil crease tangent of 1-based row RowNumber across the crease between the
// 1-based columns ColumnA and ColumnB, stored in two rows of the span-edge tables.
void CreaseTangent(EngineState& st, int32_t RowNumber, int32_t ColumnA, int32_t ColumnB,
                   int32_t TableRowA, int32_t TableRowB, int32_t Sign);

void ComputeBoundaryTangents(EngineState& st, bool Wing, int Cut, double wty, double f0,
                             double f1, double f2, double f3);

void ComputeSectionEndTangents(EngineState& st, int FlipHorizontal, int SplitSurface,
                               double TeaUpper, double TeaLower, double f0, double f1, double f2,
                               double f3);

}  // namespace orvane
