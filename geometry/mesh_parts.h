// The connected parts of a closed mesh and their orientation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geometry/engine_state.h"

namespace orvane {

// No facet id: a facet that is not a grid facet kept whole.
inline constexpr uint32_t kNoFacetId = 0xFFFFFFFFu;

// The grid's cells as the mesh splits them: Spanwise rows of Chordwise cells,
// cell (r, i) numbered r * Chordwise + i, between grid points (r, i) and
// (r + 1, i + 1), column Chordwise being column 0 again. The cell is split
// from (r, i) to (r + 1, i + 1) when Spanwise - 1 - r + i is even, into
// facets ((r, i), (r + 1, i), (r + 1, i + 1)) and ((r, i), (r + 1, i + 1),
// (r, i + 1)); else from (r, i + 1) to (r + 1, i), into ((r, i + 1), (r, i),
// (r + 1, i)) and ((r, i + 1), (r + 1, i), (r + 1, i + 1)). Its facets are
// numbered 2 * cell and 2 * cell + 1 in that order.
struct GridLayout {
  int32_t Chordwise = 0;
  int32_t Spanwise = 0;
};

// Whether the grid's facets have ids: each facet's number times 2, plus 1 for
// its mirrored copy, fits in 32 bits below kNoFacetId.
bool GridFacetIds(const GridLayout& Grid);

// Whether a signed volume is no more than the rounding of a flat body of that
// surface area: |Volume| at most 1e-9 of Area^(3/2). A flat body or part has
// no inside to face.
bool FlatVolume(double Volume, double Area);

// The connected parts of a facet list, as FindParts found them: the signed
// volume of each part but the largest (six times, by the divergence theorem
// along z, as the mass properties take it).
class MeshParts {
 public:
  // The number of parts (0 when none were found).
  std::size_t Count() const { return found_ ? others_.size() + 1 : 0; }

  // Multiplies the volumes, for the list that a mirror and a scaling have made
  // of the one the parts were found in: each part's copies then hold Factor
  // times its volume (2 for the mirror's two halves, times the three scale
  // factors).
  void Scale(double Factor);

 private:
  friend MeshParts FindParts(const arrayOfT3p&, int32_t, std::span<const uint32_t>,
                             const GridLayout&, bool);
  friend int64_t TurnPartsOut(arrayOfT3p&, int32_t, const MeshParts&, double, bool,
                              std::span<const uint32_t>, const GridLayout&);
  std::vector<std::pair<uint32_t, double>> others_;  // per part: root, 6 x signed volume
  bool found_ = false;
};

// The parts of Facets[0..Last]. A part is a set of facets joined by edges
// that meet their reverse: facet edge a -> b and another facet's edge
// b -> a, points compared by their bits. Each part so made has as many edges
// a -> b as b -> a at every edge, as a closed mesh has, and keeps that when
// it is turned, so a closed mesh stays closed.
//
// Origins, when not empty, holds per facet where it comes from: a grid facet
// kept whole, number f of Grid, has 2 * f with its vertices in the grid's
// order and 2 * f + 1 in order 0, 2, 1, each point moved as every other
// facet's copy of it is; at most one facet of the list has each origin. Any
// other facet has kNoFacetId. They let the grid facets pair by their numbers
// rather than by their points.
//
// Where more than two facets meet at an edge (a body that touches or passes
// through itself), which edge meets which follows the list's order, so the
// parts are then one of several valid splits, always the same for the same
// list whatever the thread count. Only reads Facets, so that other readers
// may run beside it. With LeaveOutMirrorPlane, the facets that the mirror
// drops (InMirrorPlane) are left out: for a half-body whose parts are to be
// those of its mirrored list, where those facets no longer join anything.
MeshParts FindParts(const arrayOfT3p& Facets, int32_t Last, std::span<const uint32_t> Origins = {},
                    const GridLayout& Grid = {}, bool LeaveOutMirrorPlane = false);

// Turns round (vertices 1 and 2 exchanged) every part of Facets[0..Last]
// whose signed volume is negative and not flat, so that each part faces out;
// the other facets keep their bits and the list its order. Returns the number
// of parts turned.
//
// Parts: as found in this list, or in the half that a mirror has made this
// list of (scaled, MeshParts::Scale); Whole: six times the signed volume of
// all of Facets (the sum the mass properties take, before their factor 1/6);
// TurnedWhole: every facet has been turned round since the parts were found.
// When no part may face in, that is all. Otherwise the parts of this list are
// found again, with each one's facets and volume, by Origins and Grid as for
// FindParts (given for this list, or empty).
int64_t TurnPartsOut(arrayOfT3p& Facets, int32_t Last, const MeshParts& Parts, double Whole,
                     bool TurnedWhole, std::span<const uint32_t> Origins = {},
                     const GridLayout& Grid = {});

}  // namespace orvane
