// The fill of a cut's cap where ear clipping cannot close it: the cut
// section's loops touch, nest, cross or do not chain into simple polygons.
#pragma once

#include <span>
#include <vector>

#include "geometry/engine_state.h"
#include "geometry/status.h"

namespace orvane {

// A point of a cap in the plane of its cut, (b, c) of the cut's frame.
struct CapPoint {
  float b;
  float c;
};

struct CapTriangle {
  CapPoint v[3];
};

// Triangles that close the segments: every segment a -> b is met by a
// triangle edge b -> a, and every other triangle edge by its reverse, so
// that the kept mesh together with the triangles has no open edge. The
// segments must form closed paths (at every point as many segments start as
// end), as the cut segments of a closed mesh do; their points are used as
// they are, bit for bit.
//
// The triangles cover each region of the plane as often as the segments wind
// round it, turned against them. Where segments cross (a body that passes
// through itself), the crossing points are new points, rounded to single
// precision, and a thin triangle along each crossed segment restores its
// edge. Segments that run both ways between the same two points cancel and
// need no cap.
//
// The segments' points must be finite: a segment with a point that is not
// is refused at once (NonFiniteCoordinates), before any work.
StatusOr<std::vector<CapTriangle>> FillCap(std::span<const CutSegment> Segments);

}  // namespace orvane
