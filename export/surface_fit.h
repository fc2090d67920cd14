// The surface fits that the IGES and STEP surface writers share: one TNurbs
// per export, fitted in turn through each present patch of the grid and each
// cut-plane net, in a fixed order.
//
// Patches: the whole grid (every coordinate times the scale factor of its
// axis) is parameterised once, and every patch is then fitted with those u
// parameters and knots and with the engine's boundary tangents. Neighbouring
// patches therefore solve their shared grid column alike, and their boundary
// control columns are bit-identical; the last patch meets the first the same
// way where grid column c repeats column 0.
//
// Cut nets: each 4 x 4 net is fitted on its own, unscaled, with every end
// direction computed from its points. They are fitted against private
// tangent tables that say "not given" throughout, so the engine's tables are
// left as the build made them and a second export gives the same file.
//
// The fitter checks nothing: the writers refuse what the fit cannot take
// (arrays that do not match the counts, too few points, non-finite values).
// The refusals that all four IGES and STEP writers share, with their words,
// are declared here too.
#pragma once

#include <cstdint>
#include <string_view>

#include "geometry/engine_state.h"
#include "geometry/nurbs_surface.h"

namespace orvane {

// Patch p (0..5) is present when its last column is positive and differs
// from its first.
bool PatchPresent(const EngineState& st, int32_t p);

// The grid holds (s + 1) x (c + 1) points and the six tangent tables have
// the rows and entries the patch fits read, for s = SpanwiseCount and
// c = ChordwiseCount of at least 1.
bool SurfaceArraysMatchCounts(const EngineState& st);

// Plane cuts that keep nothing of the model (an empty mesh with a cut
// present): the surface writers then have nothing to write, although the
// grid and the cut-plane nets are still there.
bool CutsKeepNothing(const EngineState& st);
inline constexpr std::string_view kCutsKeepNothingText =
    "nothing to write (the cuts keep nothing of the model)";

// A cubic interpolation meets every data point only from four points on;
// with fewer its system is singular or skips points. Both return the words
// of the refusal, empty when there are points enough: for a section curve
// through data points 0..LastIndex, and for the grid's rows and the columns
// of each present patch.
std::string_view TooFewPointsForCubicCurve(int32_t LastIndex);
std::string_view TooFewPointsForCubicSurface(const EngineState& st);

// The section curves are the section times the chord length: a chord of 0
// puts every point at the origin, and one below 0 (or not a number) gives no
// section either, so there is nothing to write. The words of the refusal,
// empty for a chord above 0.
std::string_view ChordLengthLeavesNoCurve(double ChordLength);

class SurfaceFitter {
 public:
  // st is read, never changed, and must outlive the fitter.
  explicit SurfaceFitter(const EngineState& st);

  // The whole-grid parameter pass; once, before the first FitPatch.
  void ParameteriseGrid();
  // Fits patch p (0..5, present) through rows 0..s and its grid columns.
  void FitPatch(int32_t p);
  // Fits the net of cut plane k (0, 1, 2 for the cuts normal to x, y, z).
  void FitCutNet(int32_t k);

  // The fit just made: control net, knot vectors, degree and last indices.
  const TNurbs& Fit() const { return fit_; }

 private:
  const EngineState& st_;
  TNurbs fit_;
  array2Df notGiven_;
};

}  // namespace orvane
