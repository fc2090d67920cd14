// Ear-clipping triangulation of a simple counter-clockwise polygon.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// Poly holds N >= 3 vertices linked into a ring (next/prev/index filled by the
// caller). Writes triangle t as (A[t], B[t], C[t]) = (previous, ear tip, next);
// Count is N - 2 for a simple counter-clockwise polygon, fewer otherwise.
void TriangulatePolygon(arrayOfVertex& Poly, int32_t N, int32_t& Count, arrayOfLongInt& A,
                        arrayOfLongInt& B, arrayOfLongInt& C);

// Orientation tests in single precision, each difference and product rounded
// to single, compared exactly.
bool Left(const vertex& a, const vertex& b, const vertex& c);       // c strictly left of a->b
bool LeftOn(const vertex& a, const vertex& b, const vertex& c);     // left of or on a->b
bool Collinear(const vertex& a, const vertex& b, const vertex& c);  // the two products are equal
// c is collinear with a and b and inside the closed segment (range tested on
// x, or on y when a and b share their x).
bool OnSegment(const vertex& a, const vertex& b, const vertex& c);
// Proper crossing: False as soon as any three of the points test collinear.
bool SegmentsCross(const vertex& a, const vertex& b, const vertex& c, const vertex& d);
bool SegmentsMeet(const vertex& a, const vertex& b, const vertex& c, const vertex& d);

// Ring tests; a, b and start are positions in Poly.
// True when no edge of the ring (walked from start) that shares no endpoint
// index with a or b meets the segment a-b.
bool ClearOfEdges(const arrayOfVertex& Poly, int32_t a, int32_t b, int32_t start);
// b lies inside the angle of the ring at a.
bool InCone(const arrayOfVertex& Poly, int32_t a, int32_t b);
// The vertex with the smallest x when the polygon is wider than tall, else the
// smallest y; vertex 0 wins a tie, otherwise the highest index.
int32_t StartVertex(const arrayOfVertex& Poly, int32_t LastIndex);

}  // namespace orvane
