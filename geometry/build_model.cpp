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

// Items per chunk of the finiteness checks: a plain scan of memory.
constexpr int64_t kItemsPerCheck = int64_t{1} << 17;

bool AllFinite(const array1Df& values) {
  const int64_t n = static_cast<int64_t>(values.size());
  return FirstFailing(n, kItemsPerCheck, [&values](int64_t i) {
           return std::isfinite(values[static_cast<std::size_t>(i)]);
         }) == n;
}

bool TrianglesFinite(const EngineState& st) {
  const int64_t n = static_cast<int64_t>(st.TriangleLastIndex) + 1;
  return FirstFailing(n, kItemsPerCheck, [&st](int64_t t) {
           return FacetFinite(st.Triangles[static_cast<std::size_t>(t)]);
         }) == n;
}

// The section inputs shared by the wing and the 2D build: each section is
// generated from the same shape values and flipped the same way; only the
// chord length and direction differ with the active modeller sets.
struct SectionRecipe {
  EngineState& st;
  SectionShape Shape;
  EdgeAngles Angles;
  double fZ;
  int FlipVertical, FlipHorizontal;

  void Generate(double Norm, int Versus) const {
    GenerateSection(st, Shape, Angles, fZ, {Norm, Versus});
  }
  void Flips() const {
    if (FlipVertical > 0) FlipSection(st);
    if (FlipHorizontal > 0) MirrorSectionChord(st);
  }
};

bool SurfaceFinite(const EngineState& st) {
  return AllFinite(st.GridX) && AllFinite(st.GridY) && AllFinite(st.GridZ) && TrianglesFinite(st);
}

void BuildSection2D(EngineState& st, ModelViews& views, int ViewWidth, int ViewHeight, int Versus,
                    int Versus2, int FlipVertical, int FlipHorizontal, bool Wing, bool Tunnel,
                    double x0, double y0, double TeaUpper, double LeaUpper, double TeaLower,
                    double LeaLower, double tx3, double tz3, double kc3, double kt3, double nm3,
                    double tx2, double tz2, double kc2, double kt2, double nm2, double rc1,
                    double rc2, double fZ, double AOA, std::string& InfoText) {
  const bool set3 = ModellerActive(tx3, tz3);
  const bool set2 = ModellerActive(tx2, tz2);
  const SectionRecipe recipe{st,
                             {.x0 = x0, .y0 = y0, .rc1 = rc1, .rc2 = rc2},
                             {TeaUpper, LeaUpper, TeaLower, LeaLower},
                             fZ,
                             FlipVertical,
                             FlipHorizontal};

  if (Wing) {
    if (set2) {
      recipe.Generate(nm2, Versus2);
      ApplySectionModeller(st, tx2, tz2 - st.SectionMinY, kc2, kt2);
      recipe.Flips();
      if (set3) ScaleSection(st, nm3, Versus);
    } else {
      if (set3) {
        recipe.Generate(nm3, Versus);
      } else {
        recipe.Generate(1.0, kLeadingEdgeAtZero);
      }
      recipe.Flips();
    }
    if (set3) ApplySectionModeller(st, tx3, tz3 - st.SectionMinY, kc3, kt3);
  } else if (set3) {
    recipe.Generate(nm3, Versus);
    ApplySectionModeller(st, tx3, tz3 - st.SectionMinY, kc3, kt3);
  } else {
    recipe.Generate(1.0, kLeadingEdgeAtZero);
  }
  OrderSectionSurfaces(st);

  double Cl = 0.0;
  double Cd = 0.0;
  if (st.SectionLastIndex < 640 && Tunnel) ComputeSectionCoefficients(st, AOA, Cl, Cd);
  // A section with non-finite points is not drawn: the view shows nothing.
  if (AllFinite(st.SectionX) && AllFinite(st.SectionY)) {
    views.DrawSectionPlot(st, ViewWidth, ViewHeight, Tunnel, Cl, Cd, AOA, InfoText);
  }
}

// Refuses the counts before anything is touched, so no count can overflow an
// index or ask for an absurd allocation.
BuildResult CheckCounts(const BuildInputs& in, bool surface) {
  const int32_t maxChordwise = surface ? kMaxSubdivisions : kMaxSubdivisions2D;
  if (in.Counts.ChordwisePosition < kMinSubdivisions ||
      in.Counts.ChordwisePosition > maxChordwise) {
    return {BuildStatus::CountOutOfRange,
            CountError("chordwise count", in.Counts.ChordwisePosition, maxChordwise)};
  }
  if (in.Counts.SpanwisePosition < kMinSubdivisions ||
      in.Counts.SpanwisePosition > kMaxSubdivisions) {
    return {BuildStatus::CountOutOfRange,
            CountError("spanwise count", in.Counts.SpanwisePosition, kMaxSubdivisions)};
  }
  if (in.Counts.SpanwiseMax < kMinSubdivisions || in.Counts.SpanwiseMax > kMaxSubdivisions) {
    return {BuildStatus::CountOutOfRange,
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
    if (180.0 > v.Angles.TeaUpper) v.Factors.UpperRoundedTrailingEdge = 0.0;
    if (180.0 > v.Angles.TeaLower) v.Factors.UpperRoundedTrailingEdge = 0.0;
    BuildWing(st, in.Modeller3.Versus, in.Modeller2.Versus, in.Orientation.FlipVertical,
              in.Orientation.FlipHorizontal, v.Cut, OrientationSign, in.Cuts.CutMode,
              in.Planform.Elliptical, in.Shape.x0, in.Shape.y0, v.Angles.TeaUpper,
              v.Angles.LeaUpper, v.Angles.TeaLower, v.Angles.LeaLower, in.Modeller3.tx,
              in.Modeller3.tz, in.Modeller3.kc, in.Modeller3.kt, in.Modeller3.nm, in.Modeller2.tx,
              in.Modeller2.tz, in.Modeller2.kc, in.Modeller2.kt, in.Modeller2.nm, in.Shape.rc1,
              in.Shape.rc2, in.Stretch.fY, in.Stretch.fZ, in.Stretch.dY, in.Planform.foldX,
              in.Planform.foldZ, in.Planform.ss, v.Tip.wty, v.Tip.wtx, v.Tip.wtz);
  } else {
    if (180.0 > v.Angles.TeaUpper) {
      v.Factors.UpperRoundedTrailingEdge = 0.0;
      v.Factors.LowerRoundedTrailingEdge = 0.0;
    }
    BuildFoil(st, in.Modeller3.Versus, in.Counts.SpanwiseMax, v.Cut, OrientationSign,
              in.Cuts.CutMode, in.Shape.x0, v.Angles.TeaUpper, v.Angles.LeaUpper, v.Angles.TeaLower,
              v.Angles.LeaLower, in.Modeller3.tx, in.Modeller3.tz, in.Modeller3.kc, in.Modeller3.kt,
              in.Modeller3.nm, in.Shape.rb, in.Shape.rc1, in.Shape.rc2, in.Stretch.fY,
              in.Stretch.fZ, in.Stretch.dY);
  }
  return OrientationSign;
}

// The 3D or cut-section build: the grid, the mesh with its cuts and caps,
// the dimension views of a cut-section build, then (the section no longer
// needed) the boundary tangents and the cut-plane nets.
void RunSurfaceBuild(EngineState& st, const BuildInputs& in, BuildValues& v, ModelViews& views,
                     std::string& InfoText, ReleaseGuard& release) {
  const int OrientationSign = BuildSurfaceGrid(st, in, v);
  st.CutPresent = {false, false, false};

  CutOutputs cut;
  BuildMesh(st, OrientationSign, in.Cuts, in.Orientation, in.Modes.CutSec, in.Modes.Axes, cut);
  if (in.Modes.CutSec && !in.Modes.Mode3D && in.View.Width > 10 && in.View.Height > 10 &&
      SurfaceFinite(st)) {
    views.DrawDimensionViews(st, in.View.Width, in.View.Height, in.Cuts.TypeSec2D, cut.CutPositionX,
                             cut.CutPositionY, cut.CutPositionZ, InfoText);
  }
  release.SetMode(ReleaseMode::Section);
  // The foil's crease tangents take this build's placement and scale factors.
  ApplyCreaseTangents(st, PlacementSigns(in.Orientation.Rotation, OrientationSign));
  ComputeBoundaryTangents(st, in.Modes.Wing, v.Cut, v.Tip.wty, v.Factors);
  BuildCutPlaneNets(st, cut, in.Orientation.Mirror);
}

// The 2D build: the section with its figures and plot, then (the triangle
// list no longer needed) the section's end tangents.
void Run2DBuild(EngineState& st, const BuildInputs& in, BuildValues& v, ModelViews& views,
                std::string& InfoText, ReleaseGuard& release) {
  // Without the wing a 2D section is never flipped, so the hidden flip
  // positions must not reach its end tangents either.
  const int FlipVertical = in.Modes.Wing ? in.Orientation.FlipVertical : 0;
  const int FlipHorizontal = in.Modes.Wing ? in.Orientation.FlipHorizontal : 0;
  BuildSection2D(st, views, in.View.Width, in.View.Height, in.Modeller3.Versus, in.Modeller2.Versus,
                 FlipVertical, FlipHorizontal, in.Modes.Wing, in.Modes.Tunnel, in.Shape.x0,
                 in.Shape.y0, v.Angles.TeaUpper, v.Angles.LeaUpper, v.Angles.TeaLower,
                 v.Angles.LeaLower, in.Modeller3.tx, in.Modeller3.tz, in.Modeller3.kc,
                 in.Modeller3.kt, in.Modeller3.nm, in.Modeller2.tx, in.Modeller2.tz,
                 in.Modeller2.kc, in.Modeller2.kt, in.Modeller2.nm, in.Shape.rc1, in.Shape.rc2,
                 in.Stretch.fZ, in.AOA, InfoText);
  release.SetMode(ReleaseMode::Triangles);
  if (FlipVertical > 0 && v.Angles.TeaUpper != v.Angles.TeaLower)
    std::swap(v.Angles.TeaUpper, v.Angles.TeaLower);
  ComputeSectionEndTangents(st, FlipHorizontal, in.SplitSurface, v.Angles, v.Factors);
}

// BuildModel's work once the counts are accepted.
BuildResult RunBuild(EngineState& st, const BuildInputs& in, bool surface, ModelViews& views,
                     std::string& InfoText) {
  BuildValues v = BuildValuesOf(in);
  ReleaseWorkArrays(st, ReleaseMode::Both);
  SetCounts(st, in, surface);
  ResetPatchColumns(st);
  st.GeometryFinite = true;

  {
    ReleaseGuard release(st);
    if (surface) {
      RunSurfaceBuild(st, in, v, views, InfoText, release);
    } else if (in.View.Width > 10 && in.View.Height > 10) {
      Run2DBuild(st, in, v, views, InfoText, release);
    }
  }

  // Only what this build made counts: a 2D build leaves the grid of an earlier
  // surface build in place, unread.
  st.GeometryFinite =
      surface ? SurfaceFinite(st) : AllFinite(st.SectionX) && AllFinite(st.SectionY);
  if (!st.GeometryFinite) {
    return {BuildStatus::NonFiniteGeometry, "the design produces coordinates that are not finite"};
  }
  return {};
}

}  // namespace

bool ModellerActive(double tx, double tz) { return tx > 0.0 && tz > 0.004; }

void BuildFoil(EngineState& st, int Versus, int SpanwiseMax, int& Cut, int& OrientationSign,
               bool CutMode, double x0, double TeaUpper, double LeaUpper, double TeaLower,
               double LeaLower, double tx3, double tz3, double kc3, double kt3, double nm3,
               double rb, double rc1, double rc2, double fY, double fZ, double dY) {
  const bool set3 = ModellerActive(tx3, tz3);
  if (!set3) {
    nm3 = 1.0;
    Versus = kTrailingEdgeAtZero;
  }
  if (!CutMode) Cut = 0;
  const SectionShape shape{.x0 = x0, .rb = rb, .rc1 = rc1, .rc2 = rc2};
  const EdgeAngles angles{TeaUpper, LeaUpper, TeaLower, LeaLower};
  BuildFoilSurface(st, shape, angles, {fY, fZ, dY}, {nm3, Versus}, Cut);
  // Row 1, column 1 decides the orientation; a NaN there counts as below 0.
  const std::size_t probe = static_cast<std::size_t>(st.ChordwisePoints) + 1;
  OrientationSign = !(st.GridY[probe] >= 0.0) ? -1 : 1;
  if (set3) {
    const double h = FoilDepth(st, shape, angles.Lower(), nm3, fZ, SpanwiseMax);
    ApplyModeller(st, kc3, kt3, tx3, tz3 - h, dY);
  }
  if (st.GridY[probe] < 0.0) OrientationSign = -OrientationSign;
  OrientationSign *= Versus != kTrailingEdgeAtZero ? 1 : -1;
  FinishFoilGrid(st, Cut, OrientationSign);
}

void BuildWing(EngineState& st, int Versus, int Versus2, int FlipVertical, int FlipHorizontal,
               int& Cut, int& OrientationSign, bool CutMode, int Elliptical, double x0, double y0,
               double TeaUpper, double LeaUpper, double TeaLower, double LeaLower, double tx3,
               double tz3, double kc3, double kt3, double nm3, double tx2, double tz2, double kc2,
               double kt2, double nm2, double rc1, double rc2, double fY, double fZ, double dY,
               double foldX, double foldZ, double ss, double& wty, double& wtx, double& wtz) {
  if (!CutMode) Cut = 0;
  st.SectionLastIndex = 2 * st.SpanwiseCount;
  st.SectionPointCount = 2 * st.SpanwiseCount + 1;

  const bool set3 = ModellerActive(tx3, tz3);
  const bool set2 = ModellerActive(tx2, tz2);
  const SectionRecipe recipe{st,
                             {.x0 = x0, .y0 = y0, .rc1 = rc1, .rc2 = rc2},
                             {TeaUpper, LeaUpper, TeaLower, LeaLower},
                             fZ,
                             FlipVertical,
                             FlipHorizontal};
  if (set3 && set2) {
    recipe.Generate(nm2, Versus2);
    ApplySectionModeller(st, tx2, tz2 - st.SectionMinY, kc2, kt2);
    recipe.Flips();
    ScaleSection(st, nm3, Versus);
  } else if (set3) {
    recipe.Generate(nm3, Versus);
    recipe.Flips();
  } else if (set2) {
    recipe.Generate(nm2, Versus2);
    ApplySectionModeller(st, tx2, tz2 - st.SectionMinY, kc2, kt2);
    if (Versus == kTrailingEdgeAtZero) ScaleSection(st, 1.0, kTrailingEdgeAtZero);
    recipe.Flips();
  } else {
    recipe.Generate(1.0, Versus);
    recipe.Flips();
  }
  OrderSectionSurfaces(st);

  WingTip tip{wty, wtx, wtz};
  LoftWing(st, fY, {foldX, foldZ, ss, Elliptical}, tip, Cut);
  wty = tip.wty;

  if (set3) {
    const std::size_t probe = static_cast<std::size_t>(st.ChordwisePoints) + 1;
    OrientationSign = !(st.GridY[probe] >= 0.0) ? -1 : 1;
    ApplyModeller(st, kc3, kt3, tx3, tz3 - st.SectionMinY, dY);
    if (st.GridY[probe] < 0.0) OrientationSign = -OrientationSign;
    OrientationSign *= Versus != kTrailingEdgeAtZero ? 1 : -1;
  } else {
    OrientationSign = Versus != kTrailingEdgeAtZero ? 1 : -1;
  }
}

BuildResult BuildModel(EngineState& st, const BuildInputs& in, ModelViews& views,
                       std::string& InfoText) {
  const bool surface = in.Modes.Mode3D || in.Modes.CutSec;
  if (BuildResult checked = CheckCounts(in, surface); !checked.ok()) return checked;
  try {
    return RunBuild(st, in, surface, views, InfoText);
  } catch (const std::bad_alloc&) {
    // The model's memory goes first, so that the words below find some.
    DiscardModel(st);
    return {BuildStatus::OutOfMemory, std::string(kMemoryRanOutText)};
  } catch (const std::exception& e) {
    DiscardModel(st);
    return {BuildStatus::Failed, e.what()};
  }
}

BuildResult BuildModel(EngineState& st, const BuildInputs& in) {
  NullModelViews views;
  std::string info;
  return BuildModel(st, in, views, info);
}

}  // namespace orvane
