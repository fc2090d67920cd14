// Plane cuts of the triangle mesh, the caps that close them, and the flat
// point nets that describe the cut planes for the surface writers.
#pragma once

#include <vector>

#include "geometry/engine_state.h"

namespace orvane {

// Cuts Triangles[0..TriangleLastIndex] at a = Position, where a is the
// coordinate given row 0 by (RowOfX, RowOfY, RowOfZ). KeepLower keeps a <= Position.
// The kept and cap facets go to WorkTriangles; returns their last index.
int32_t CutMesh(EngineState& st, bool KeepLower, float Position, int RowOfX, int RowOfY,
                int RowOfZ);

// Facets handed out on demand, for a cut of a mesh that is never stored
// whole. Facets must be readable from several threads at once.
class FacetSource {
 public:
  virtual ~FacetSource() = default;
  // The last facet index; -1 for none.
  virtual int32_t LastIndex() const = 0;
  // Writes facets Hi, Hi - 1, ... down to Lo at most (Lo <= Hi) to Out, in that
  // order, and returns how many it wrote (at least one).
  virtual int64_t FacetsDown(int64_t Hi, int64_t Lo, std::vector<T3p>& Out) const = 0;
};

// CutMesh of the facets of Source instead of Triangles; the same result as
// cutting Source's facets stored in Triangles. Triangles is left as it is.
int32_t CutMesh(EngineState& st, const FacetSource& Source, bool KeepLower, float Position,
                int RowOfX, int RowOfY, int RowOfZ);

// The segments in which the facets kept by the same cut meet the plane, as
// (b, c) of rows 1 and 2, in the order the cut finds them (before chaining).
// Leaves the engine state untouched.
std::vector<CutSegment> CollectCutSegments(const EngineState& st, bool KeepLower, float Position,
                                           int RowOfX, int RowOfY, int RowOfZ);

// The flat 4 x 4 net of each cut plane whose CutPresent flag is set, in the
// frame of the placed grid, scaled: the positions of the mesh's final frame
// plus the frame shifts (on y under Mirror: half the final position), each
// net reaching 10 % beyond the model on both in-plane axes.
void BuildCutPlaneNets(EngineState& st, double CutPositionX, double CutPositionY,
                       double CutPositionZ, double CutOffsetX, double CutOffsetY, double CutOffsetZ,
                       double FrameShiftX, double FrameShiftY, double FrameShiftZ, bool Mirror);

}  // namespace orvane
