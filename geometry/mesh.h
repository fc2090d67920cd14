// The triangle mesh of the surface grid, its placement, cuts, mirror,
// normalisation and mass properties.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"
#include "geometry/status.h"

namespace orvane {

struct CutOutputs {
  // Each cut plane in the final frame of the mesh, the frame of the facets.
  double CutPositionX = 0.0;
  double CutPositionY = 0.0;
  double CutPositionZ = 0.0;
  double CutOffsetX = 0.0;
  double CutOffsetY = 0.0;
  double CutOffsetZ = 0.0;
  // What the final move to the origin subtracted on each axis, times the
  // scale factor: a position of the final frame plus this shift lies in the
  // frame of the placed grid (scaled), in which the surface writers export
  // the grid. It is 0.0 unless a cut has taken the lowest part of the body on
  // that axis away; on y under Mirror it holds the mirror's own move as well.
  double FrameShiftX = 0.0;
  double FrameShiftY = 0.0;
  double FrameShiftZ = 0.0;
};

// The sign factors by which the grid is placed: (sx, sy, sz) of the rotation
// (1: half-turn about x, 2: about y, 3: about z), with sy times OrientationSign.
std::array<double, 3> PlacementSigns(int Rotation, int OrientationSign);

// Items per chunk of the finiteness checks: a plain scan of memory.
inline constexpr int64_t kItemsPerFiniteCheck = int64_t{1} << 17;

// True when every value is finite (a scan on several threads).
bool AllFinite(const array1Df& values);

// True when every coordinate of the grid is finite.
bool GridFinite(const EngineState& st);

// The mesh of the grid, placed by the rotation and OrientationSign, cut at
// the cut sections when CutSections is on, mirrored with the orientation's
// Mirror, and scaled to the dimension overrides; its mass properties with
// MassProperties. Of the cuts it reads the section types (1 keeps the part
// below the cut plane, 2 the part above it) and the fractions csX, csY, csZ
// (0..1 of the extent; a cut is made only strictly inside). The finished mesh
// faces out: one with a negative signed volume is turned round whole, and so
// is each connected part of a cut mesh whose volume is negative (unless flat).
// A grid with a coordinate that is not finite is refused at once
// (NonFiniteCoordinates), and so is a cut whose cap would meet one: the cuts
// and caps work on finite points only. Refused, the triangle list is empty.
Status BuildMesh(EngineState& st, int OrientationSign, const CutSettings& Cuts,
                 const ModelOrientation& Orientation, bool CutSections, bool MassProperties,
                 CutOutputs& out);

// Surface area, signed enclosed volume and the area-weighted surface centroid
// of Triangles[0..TriangleLastIndex].
void ComputeMassProperties(EngineState& st);

// True when every coordinate of the facet is finite.
inline bool FacetFinite(const T3p& f) {
  for (float v : f.c) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// True when two corners of the facet are the same point (all three
// coordinates exactly equal): a facet without area or normal.
inline bool DegenerateFacet(const T3p& f) {
  auto same = [&f](int m, int n) {
    return f.c[3 * m] == f.c[3 * n] && f.c[3 * m + 1] == f.c[3 * n + 1] &&
           f.c[3 * m + 2] == f.c[3 * n + 2];
  };
  return same(0, 1) || same(1, 2) || same(0, 2);
}

// True when the mirror drops the facet of a half-body as lying in its plane
// y = 0: no corner lies above 1e-7 (in single precision).
inline bool InMirrorPlane(const T3p& f) {
  const float limit = 1e-7f;
  return !(f.c[1] > limit || f.c[4] > limit || f.c[7] > limit);
}

// Moves WorkTriangles into Triangles (TriangleLastIndex is set by the caller).
void CommitWorkTriangles(EngineState& st);

}  // namespace orvane
