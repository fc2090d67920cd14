// Ear-clipping triangulation of a simple counter-clockwise polygon.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// Poly holds N >= 3 vertices linked into a ring (next/prev/index filled by the
// caller). Writes triangle t as (A[t], B[t], C[t]) = (previous, ear tip, next);
// Count is N - 2 for a simple counter-clockwise polygon, fewer otherwise.
void TriangulatePolygon(arrayOfVertex& Poly, int32_t N, int32_t& Count, arrayOfLongInt& A,
                        arrayOfLongInt& B, arrayOfLongInt& C);

}  // namespace orvane
