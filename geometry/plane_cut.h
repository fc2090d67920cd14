// Plane cuts of the triangle mesh, the caps that close them, and the flat
// point nets that describe the cut planes for the surface writers.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "geometry/engine_state.h"
#include "geometry/mesh.h"
#include "geometry/mesh_parts.h"
#include "geometry/status.h"

namespace orvane {

// Cuts Triangles[0..TriangleLastIndex] at a = Position, where a is the
// coordinate given row 0 by (RowOfX, RowOfY, RowOfZ). KeepLower keeps a <= Position.
// The kept and cap facets go to WorkTriangles; returns their last index.
// Segments, when given, receives the segments in which the kept facets meet
// the plane, as (b, c) of rows 1 and 2, in the order the cut finds them
// (before chaining), each start once: the ones the chain of loops takes. The
// repeated starts go to the cap's fill alone. The facets lying in the plane
// stay, after the kept pieces and before the cap, only where they close the
// cut's segments by themselves (their segments then leave the chain), and
// go otherwise.
//
// A cap that meets a point that is not finite is refused
// (NonFiniteCoordinates), and WorkTriangles is left empty.
//
// The one-plane cut, plainly written: the build itself cuts with
// CutMeshAtPlanes, whose final list the tests hold against a series of these.
StatusOr<int32_t> CutMesh(EngineState& st, bool KeepLower, float Position, int RowOfX, int RowOfY,
                          int RowOfZ, std::vector<CutSegment>* Segments = nullptr);

// One plane of a series of cuts: the arguments of one CutMesh call.
struct PlaneCut {
  bool KeepLower;
  float Position;
  int RowOfX;
  int RowOfY;
  int RowOfZ;
};

// The most planes CutMeshAtPlanes takes: one per axis.
inline constexpr std::size_t kMaxPlaneCuts = 3;

// Facets handed out a row at a time, for cuts of a mesh that is never stored
// whole. Rows must be readable from several threads at once.
class FacetRows {
 public:
  virtual ~FacetRows() = default;
  virtual int32_t Rows() const = 0;
  // Rows per chunk of work on one thread.
  virtual int64_t RowsPerChunk() const = 0;
  // Replaces Out by the facets of row r; the list is rows 0, 1, ... in turn.
  virtual void RowFacets(int32_t r, std::vector<T3p>& Out) const = 0;
  // As RowFacets, and Ids[k] the id of Out[k], for a source that names its
  // facets (each id other than kNoFacetId, and never the same twice); false,
  // with Ids unspecified, for one that does not.
  virtual bool RowFacetsWithIds(int32_t r, std::vector<T3p>& Out,
                                [[maybe_unused]] std::vector<uint32_t>& Ids) const {
    RowFacets(r, Out);
    return false;
  }
};

// What CutMeshAtPlanes made.
struct PlaneCutsResult {
  int32_t LastIndex = -1;    // of the triangle list left in Triangles
  int64_t SourceFacets = 0;  // the facets Source handed out
  // With KeptWhole asked for: per facet of the list, the id of the source's
  // facet when it is that facet kept whole, its bits and vertex order as the
  // source gave them; kNoFacetId for the pieces of cut facets, the caps, and
  // a source without ids. Empty otherwise.
  std::vector<uint32_t> KeptWhole;
};

// Cuts Source's facets at Cuts[0], Cuts[1], ... in turn (at most
// kMaxPlaneCuts planes) and leaves in Triangles the very list that storing
// the facets in Triangles and calling CutMesh and CommitWorkTriangles once per
// plane would leave, facet for facet. No list between two planes is
// stored: in one pass over Source every facet goes through all the planes at
// once, each chunk of rows keeping its final pieces and the segments they
// offer to each cut; then the caps are made, and the list is put together
// from the caps and the chunks' pieces, each chunk released as it is copied.
// A cap that meets a point that is not finite refuses the cuts
// (NonFiniteCoordinates); Triangles is then left as it was. With KeptWhole,
// the result tells which facets of the list are the source's facets kept
// whole, by their ids (RowFacetsWithIds).
StatusOr<PlaneCutsResult> CutMeshAtPlanes(EngineState& st, const FacetRows& Source,
                                          std::span<const PlaneCut> Cuts, bool KeptWhole = false);

// The flat 4 x 4 net of each cut plane whose CutPresent flag is set, in the
// frame of the placed grid, scaled: the positions of the mesh's final frame
// plus the frame shifts (on y under Mirror: half the final position), each
// net reaching 10 % beyond the model on both in-plane axes.
// Cuts: the cut positions, offsets and frame shifts of the mesh build.
void BuildCutPlaneNets(EngineState& st, const CutOutputs& Cuts, bool Mirror);

}  // namespace orvane
