// The model build driver: validates the counts, chooses the build by mode
// (foil or wing surface, or the 2D section), runs the builders in their fixed
// order, draws the 2D views through the caller's ModelViews and releases the
// work arrays on every exit.
//
// A build depends only on its inputs and the dimension overrides: nothing of an
// earlier build leaks into the next one, except area and volume, which keep
// their last values while mass properties are off.
//
// An allocation that fails, here or on a thread of a builder, ends the build
// with an exception; BuildModel catches it, discards the model, which may be
// half built by then, and returns the failure as a value.
#include "geometry/build_model.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "geometry/foil_grid.h"
#include "geometry/mesh.h"
#include "geometry/parallel_rows.h"
#include "geometry/plane_cut.h"
#include "geometry/section.h"
#include "geometry/section_figures.h"
#include "geometry/tangents.h"
#include "geometry/wing_loft.h"

namespace orvane {

namespace {

// Releases the work arrays with whatever mode the build has reached, also when
// a builder throws.
class ReleaseGuard {
 public:
  explicit ReleaseGuard(EngineState& st) : st_(st) {}
  ~ReleaseGuard() { ReleaseWorkArrays(st_, mode_); }
  ReleaseGuard(const ReleaseGuard&) = delete;
  ReleaseGuard& operator=(const ReleaseGuard&) = delete;
  void SetMode(ReleaseMode mode) { mode_ = mode; }

 private:
  EngineState& st_;
  ReleaseMode mode_ = ReleaseMode::Both;
};

std::string CountError(const char* what, int32_t value, int32_t max) {
  return std::string(what) + " " + std::to_string(value) + " is outside " +
         std::to_string(kMinSubdivisions) + ".." + std::to_string(max);
}

bool TrianglesFinite(const EngineState& st) {
  const int64_t n = static_cast<int64_t>(st.TriangleLastIndex) + 1;
  return FirstFailing(n, kItemsPerFiniteCheck, [&st](int64_t t) {
           return FacetFinite(st.Triangles[static_cast<std::size_t>(t)]);
         }) == n;
}

// The section inputs shared by the wing and the 2D build: each section is
// generated from the same shape values and flipped the same way; only the
// chord length and direction differ with the active modeller sets.
struct SectionRecipe {
  EngineState& st;
  const SectionShape& Shape;
  const EdgeAngles& Angles;  // doubled
  double fZ;
  int FlipVertical, FlipHorizontal;

  void Generate(Chord chord) const { GenerateSection(st, Shape, Angles, fZ, chord); }
  void Flips() const {
    if (FlipVertical > 0) FlipSection(st);
    if (FlipHorizontal > 0) MirrorSectionChord(st);
  }
};

SectionRecipe SectionRecipeOf(EngineState& st, const BuildInputs& in, const EdgeAngles& Angles) {
  return {st,
          in.Shape,
          Angles,
          in.Stretch.fZ,
          in.Orientation.FlipVertical,
          in.Orientation.FlipHorizontal};
}

// The section modeller of a set, the section's lowest point tz above its axis.
void ApplySectionModellerSet(EngineState& st, const ModellerSet& set) {
  ApplySectionModeller(st, set.tx, set.tz - st.SectionMinY, set.kc, set.kt);
}

bool SurfaceFinite(const EngineState& st) { return GridFinite(st) && TrianglesFinite(st); }

// The 2D section with its figures and plot. The flips act only with the wing.
void BuildSection2D(EngineState& st, ModelViews& views, const BuildInputs& in,
                    const EdgeAngles& Angles, std::string& InfoText) {
  const ModellerSet& m3 = in.Modeller3;
  const ModellerSet& m2 = in.Modeller2;
  const bool set3 = ModellerActive(m3.tx, m3.tz);
  const bool set2 = ModellerActive(m2.tx, m2.tz);
  const SectionRecipe recipe = SectionRecipeOf(st, in, Angles);

  if (in.Modes.Wing) {
    if (set2) {
      recipe.Generate(m2.ChordOf());
      ApplySectionModellerSet(st, m2);
      recipe.Flips();
      if (set3) ScaleSection(st, m3.nm, m3.Versus);
    } else {
      if (set3) {
        recipe.Generate(m3.ChordOf());
      } else {
        recipe.Generate({1.0, kLeadingEdgeAtZero});
      }
      recipe.Flips();
    }
    if (set3) ApplySectionModellerSet(st, m3);
  } else if (set3) {
    recipe.Generate(m3.ChordOf());
    ApplySectionModellerSet(st, m3);
  } else {
    recipe.Generate({1.0, kLeadingEdgeAtZero});
  }
  OrderSectionSurfaces(st);

  double Cl = 0.0;
  double Cd = 0.0;
  if (st.SectionLastIndex < 640 && in.Modes.Tunnel) ComputeSectionCoefficients(st, in.AOA, Cl, Cd);
  // A section with non-finite points is not drawn: the view shows nothing.
  if (AllFinite(st.SectionX) && AllFinite(st.SectionY)) {
    views.DrawSectionPlot(st, in.View, {in.Modes.Tunnel, Cl, Cd, in.AOA}, InfoText);
  }
}

// Refuses the counts before anything is touched, so no count can overflow an
// index or ask for an absurd allocation.
Status CheckCounts(const BuildInputs& in, bool surface) {
  const int32_t maxChordwise = surface ? kMaxSubdivisions : kMaxSubdivisions2D;
  if (in.Counts.ChordwisePosition < kMinSubdivisions ||
      in.Counts.ChordwisePosition > maxChordwise) {
    return {StatusCode::CountOutOfRange,
            CountError("chordwise count", in.Counts.ChordwisePosition, maxChordwise)};
  }
  if (in.Counts.SpanwisePosition < kMinSubdivisions ||
      in.Counts.SpanwisePosition > kMaxSubdivisions) {
    return {StatusCode::CountOutOfRange,
            CountError("spanwise count", in.Counts.SpanwisePosition, kMaxSubdivisions)};
  }
  if (in.Counts.SpanwiseMax < kMinSubdivisions || in.Counts.SpanwiseMax > kMaxSubdivisions) {
    return {StatusCode::CountOutOfRange,
            CountError("spanwise maximum", in.Counts.SpanwiseMax, kMaxSubdivisions)};
  }
  return {};
}

// The chordwise count rounded up to a multiple of 8 (a foil surface takes 16
// for 8), the spanwise count to a multiple of 4; the section has one point
// per chordwise column.
void SetCounts(EngineState& st, const BuildInputs& in, bool surface) {
  int32_t c = in.Counts.ChordwisePosition;
  int32_t s = in.Counts.SpanwisePosition;
  if (c == 8 && !in.Modes.Wing && surface) c = 16;
  c = c + ((8 - (c % 8)) % 8);
  s = s + ((4 - (s % 4)) % 4);
  st.ChordwiseCount = c;
  st.SpanwiseCount = s;
  st.SpanwisePoints = s + 1;
  st.ChordwisePoints = c + 1;
  st.SectionLastIndex = c;
  st.SectionPointCount = c + 1;
}

// The build's own copies of the values it changes on the way: the doubled
// edge angles, what the drivers write back and the rounded-trailing-edge
// factors that the edge angles switch off. The caller's inputs stay as they
// are.
struct BuildValues {
  EdgeAngles Angles;  // doubled
  int Cut;
  WingTip Tip;
  SurfaceTangentFactors Factors;
};

BuildValues BuildValuesOf(const BuildInputs& in) {
  const EdgeAngles& a = in.Angles;
  return {{a.TeaUpper * 2.0, a.LeaUpper * 2.0, a.TeaLower * 2.0, a.LeaLower * 2.0},
          in.Cuts.Cut,
          in.Tip,
          in.TangentFactors};
}

// The wing or the foil grid; returns the orientation sign for the mesh.
int BuildSurfaceGrid(EngineState& st, const BuildInputs& in, BuildValues& v) {
  int OrientationSign = 1;
  if (in.Modes.Wing) {
    // Either trailing-edge angle below 180 switches the upper factor off, and
    // the lower factor passes unchanged, on purpose: the wing's tangents use
    // both rounded-trailing-edge factors only while the upper one is positive.
    if (180.0 > v.Angles.TeaUpper) v.Factors.UpperRoundedTrailingEdge = 0.0;
    if (180.0 > v.Angles.TeaLower) v.Factors.UpperRoundedTrailingEdge = 0.0;
    BuildWing(st, in, v.Angles, v.Cut, v.Tip, OrientationSign);
  } else {
    if (180.0 > v.Angles.TeaUpper) {
      v.Factors.UpperRoundedTrailingEdge = 0.0;
      v.Factors.LowerRoundedTrailingEdge = 0.0;
    }
    BuildFoil(st, in, v.Angles, v.Cut, OrientationSign);
  }
  return OrientationSign;
}

// The 3D or cut-section build: the grid, the mesh with its cuts and caps,
// the dimension views of a cut-section build, then (the section no longer
// needed) the boundary tangents and the cut-plane nets. A grid with a
// coordinate that is not finite gets no mesh: the build stops there.
Status RunSurfaceBuild(EngineState& st, const BuildInputs& in, BuildValues& v, ModelViews& views,
                       std::string& InfoText, ReleaseGuard& release) {
  const int OrientationSign = BuildSurfaceGrid(st, in, v);
  st.CutPresent = {false, false, false};

  CutOutputs cut;
  if (Status meshed = BuildMesh(st, OrientationSign, in.Cuts, in.Orientation, in.Modes.CutSec,
                                in.Modes.Axes, cut);
      !meshed.ok()) {
    return meshed;
  }
  if (in.Modes.CutSec && !in.Modes.Mode3D && in.View.Width > 10 && in.View.Height > 10 &&
      SurfaceFinite(st)) {
    views.DrawDimensionViews(
        st, in.View, {in.Cuts.TypeSec2D, cut.CutPositionX, cut.CutPositionY, cut.CutPositionZ},
        InfoText);
  }
  release.SetMode(ReleaseMode::Section);
  // The foil's crease tangents take this build's placement and scale factors.
  ApplyCreaseTangents(st, PlacementSigns(in.Orientation.Rotation, OrientationSign));
  ComputeBoundaryTangents(st, in.Modes.Wing, v.Cut, v.Tip.wty, v.Factors);
  BuildCutPlaneNets(st, cut, in.Orientation.Mirror);
  return {};
}

// The 2D build: the section with its figures and plot, then (the triangle
// list no longer needed) the section's end tangents.
void Run2DBuild(EngineState& st, const BuildInputs& in, BuildValues& v, ModelViews& views,
                std::string& InfoText, ReleaseGuard& release) {
  // Without the wing a 2D section is never flipped, so the hidden flip
  // positions must not reach its end tangents either.
  const int FlipVertical = in.Modes.Wing ? in.Orientation.FlipVertical : 0;
  const int FlipHorizontal = in.Modes.Wing ? in.Orientation.FlipHorizontal : 0;
  BuildSection2D(st, views, in, v.Angles, InfoText);
  release.SetMode(ReleaseMode::Triangles);
  if (FlipVertical > 0 && v.Angles.TeaUpper != v.Angles.TeaLower)
    std::swap(v.Angles.TeaUpper, v.Angles.TeaLower);
  ComputeSectionEndTangents(st, FlipHorizontal, in.SplitSurface, v.Angles, v.Factors);
}

// BuildModel's work once the counts are accepted.
Status RunBuild(EngineState& st, const BuildInputs& in, bool surface, ModelViews& views,
                std::string& InfoText) {
  BuildValues v = BuildValuesOf(in);
  ReleaseWorkArrays(st, ReleaseMode::Both);
  SetCounts(st, in, surface);
  ResetPatchColumns(st);
  st.GeometryFinite = true;

  {
    ReleaseGuard release(st);
    if (surface) {
      if (Status meshed = RunSurfaceBuild(st, in, v, views, InfoText, release); !meshed.ok()) {
        st.GeometryFinite = false;
        return meshed;
      }
    } else if (in.View.Width > 10 && in.View.Height > 10) {
      Run2DBuild(st, in, v, views, InfoText, release);
    }
  }

  // Only what this build made counts: a 2D build leaves the grid of an earlier
  // surface build in place, unread.
  st.GeometryFinite =
      surface ? SurfaceFinite(st) : AllFinite(st.SectionX) && AllFinite(st.SectionY);
  if (!st.GeometryFinite) {
    return NonFiniteCoordinates();
  }
  return {};
}

}  // namespace

bool ModellerActive(double tx, double tz) { return tx > 0.0 && tz > 0.004; }

bool HasModel(const Status& Built) {
  return Built.ok() || Built.code() == StatusCode::NonFiniteGeometry;
}

void BuildFoil(EngineState& st, const BuildInputs& in, const EdgeAngles& Angles, int& Cut,
               int& OrientationSign) {
  const ModellerSet& m3 = in.Modeller3;
  const bool set3 = ModellerActive(m3.tx, m3.tz);
  // Without the modeller the body runs from its trailing-edge tip at x = 0 to
  // its leading-edge tip at x = 1.
  const Chord body = set3 ? m3.ChordOf() : Chord{1.0, kTrailingEdgeAtZero};
  if (!in.Cuts.CutMode) Cut = 0;
  BuildFoilSurface(st, in.Shape, Angles, in.Stretch, body, Cut);
  // Row 1, column 1 decides the orientation; a NaN there counts as below 0.
  const std::size_t probe = static_cast<std::size_t>(st.ChordwisePoints) + 1;
  OrientationSign = !(st.GridY[probe] >= 0.0) ? -1 : 1;
  if (set3) {
    const double h =
        FoilDepth(st, in.Shape, Angles.Lower(), body.Norm, in.Stretch.fZ, in.Counts.SpanwiseMax);
    ApplyModeller(st, m3.kc, m3.kt, m3.tx, m3.tz - h, in.Stretch.dY);
  }
  if (st.GridY[probe] < 0.0) OrientationSign = -OrientationSign;
  OrientationSign *= body.Versus != kTrailingEdgeAtZero ? 1 : -1;
  FinishFoilGrid(st, Cut, OrientationSign);
}

void BuildWing(EngineState& st, const BuildInputs& in, const EdgeAngles& Angles, int& Cut,
               WingTip& Tip, int& OrientationSign) {
  if (!in.Cuts.CutMode) Cut = 0;
  st.SectionLastIndex = 2 * st.SpanwiseCount;
  st.SectionPointCount = 2 * st.SpanwiseCount + 1;

  const ModellerSet& m3 = in.Modeller3;
  const ModellerSet& m2 = in.Modeller2;
  const bool set3 = ModellerActive(m3.tx, m3.tz);
  const bool set2 = ModellerActive(m2.tx, m2.tz);
  const int Versus = m3.Versus;
  const SectionRecipe recipe = SectionRecipeOf(st, in, Angles);
  if (set3 && set2) {
    recipe.Generate(m2.ChordOf());
    ApplySectionModellerSet(st, m2);
    recipe.Flips();
    ScaleSection(st, m3.nm, Versus);
  } else if (set3) {
    recipe.Generate(m3.ChordOf());
    recipe.Flips();
  } else if (set2) {
    recipe.Generate(m2.ChordOf());
    ApplySectionModellerSet(st, m2);
    if (Versus == kTrailingEdgeAtZero) ScaleSection(st, 1.0, kTrailingEdgeAtZero);
    recipe.Flips();
  } else {
    recipe.Generate({1.0, Versus});
    recipe.Flips();
  }
  OrderSectionSurfaces(st);

  LoftWing(st, in.Stretch.fY, in.Planform, Tip, Cut);

  if (set3) {
    const std::size_t probe = static_cast<std::size_t>(st.ChordwisePoints) + 1;
    OrientationSign = !(st.GridY[probe] >= 0.0) ? -1 : 1;
    ApplyModeller(st, m3.kc, m3.kt, m3.tx, m3.tz - st.SectionMinY, in.Stretch.dY);
    if (st.GridY[probe] < 0.0) OrientationSign = -OrientationSign;
    OrientationSign *= Versus != kTrailingEdgeAtZero ? 1 : -1;
  } else {
    OrientationSign = Versus != kTrailingEdgeAtZero ? 1 : -1;
  }
}

Status BuildModel(EngineState& st, const BuildInputs& in, ModelViews& views,
                  std::string& InfoText) {
  const bool surface = in.Modes.Mode3D || in.Modes.CutSec;
  if (Status checked = CheckCounts(in, surface); !checked.ok()) return checked;
  try {
    return RunBuild(st, in, surface, views, InfoText);
  } catch (const std::bad_alloc&) {
    // The model's memory goes first, so that the words below find some.
    DiscardModel(st);
    return MemoryRanOut();
  } catch (const std::exception& e) {
    DiscardModel(st);
    return GuardedStatus([&e] { return Status(StatusCode::Failed, e.what()); });
  }
}

Status BuildModel(EngineState& st, const BuildInputs& in) {
  NullModelViews views;
  std::string info;
  return BuildModel(st, in, views, info);
}

}  // namespace orvane
