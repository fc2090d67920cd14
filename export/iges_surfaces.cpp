// IGES surface export; see iges_surfaces.h.
#include "export/iges_surfaces.h"

#include <cmath>
#include <vector>

#include "export/surface_fit.h"

namespace orvane {

namespace {

// Leading text, knots, weights, control net (u fastest) and parameter range
// of the surface just fitted.
IgesEntity SurfaceEntity(const TNurbs& fit, std::string label, bool& finite) {
  // LastU and LastV are last indices, so the net holds (n + 3) by (m + 3) control points. With n =
  // 10 and m = 4 the leading text starts "128,12,6,3,3," and there are 91 points. The flags give
  // an open, polynomial, non-periodic bicubic surface.
  const int32_t n = fit.LastU;
  const int32_t m = fit.LastV;
  IgesEntity entity;
  entity.Type = 128;
  entity.Label = std::move(label);
  entity.Leading = "128," + std::to_string(n + 2) + "," + std::to_string(m + 2) + ",3,3,0,0,1,0,0,";
  // The reservation counts every knot and coordinate at up to 19 characters, 3 characters for each
  // "1.," weight, and 12 for the four range items.
  const std::size_t reals = fit.KnotU.size() + fit.KnotV.size() +
                            3 * static_cast<std::size_t>(n + 3) * static_cast<std::size_t>(m + 3);
  const std::size_t weights = static_cast<std::size_t>(n + 3) * static_cast<std::size_t>(m + 3);
  entity.Params.Reserve(reals + weights + 4, 19 * reals + 3 * weights + 12);
  IgesParamList params(entity);
  for (double k : fit.KnotU) params.AddReal(k);
  for (double k : fit.KnotV) params.AddReal(k);
  for (int32_t k = 0; k < (n + 3) * (m + 3); ++k) params.AddText("1.,");
  // j is the outer loop, so u, the index i, varies fastest, as the net's order requires.
  for (int32_t j = 0; j <= m + 2; ++j) {
    for (int32_t i = 0; i <= n + 2; ++i) {
      params.AddReal(fit.CtrlX[i][j]);
      params.AddReal(fit.CtrlY[i][j]);
      params.AddReal(fit.CtrlZ[i][j]);
    }
  }
  // The parameter range is 0 to 1 in u and then 0 to 1 in v.
  params.AddText("0.,");
  params.AddText("1.,");
  params.AddText("0.,");
  params.AddText("1.,");
  params.Close();
  // finite is shared by all of the file's entities, so one non-finite value in any of them refuses
  // the whole file.
  finite = finite && params.finite();
  return entity;
}

}  // namespace

Status FormatIgesSurfaces(const EngineState& st, const std::string& FileName,
                          const IgesExportOptions& Options, const IgesClock& Clock,
                          std::string& out) {
  // Cleared first, so a refused call leaves out empty.
  out.clear();
  const int32_t c = st.ChordwiseCount;
  if (CutsKeepNothing(st)) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, kCutsKeepNothingText);
  }
  if (st.GridX.empty()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, "nothing to export (no surface)");
  }
  if (!SurfaceArraysMatchCounts(st)) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the surface's counts do not match its arrays");
  }
  if (!st.GeometryFinite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the surface has non-finite coordinates");
  }

  // Only present patches are fitted. Each patch's columns must lie within 1 to c + 1 before
  // anything is fitted.
  std::vector<int> patches;
  for (int p = 0; p < 6; ++p) {
    if (!PatchPresent(st, p)) continue;
    const int32_t first = st.PatchFirstColumn[p];
    const int32_t last = st.PatchLastColumn[p];
    if (first < 1 || last < first || last > c + 1) {
      return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                         "a patch's columns lie outside the grid");
    }
    patches.push_back(p);
  }
  if (const std::string_view few = TooFewPointsForCubicSurface(st); !few.empty()) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName, few);
  }

  const double sx = st.ScaleX;
  const double sy = st.ScaleY;
  const double sz = st.ScaleZ;
  // Non-finite scales are folded into finite, and the refusal waits until after the fits and
  // extents.
  bool finite = std::isfinite(sx) && std::isfinite(sy) && std::isfinite(sz);

  std::vector<IgesEntity> entities;
  SurfaceFitter fitter(st);
  // The grid is parameterised once, and only when some patch will be fitted. Each entity is built
  // from Fit() directly after the call that fitted it.
  if (!patches.empty()) fitter.ParameteriseGrid();
  int number = 0;
  for (int p : patches) {
    fitter.FitPatch(p);
    // Labels count present patches in order. If only patches 0 and 3 are present, they become
    // Surface1 and Surface2.
    entities.push_back(SurfaceEntity(fitter.Fit(), "Surface" + std::to_string(++number), finite));
  }
  const char* labels[3] = {"CutYZ", "CutXZ", "CutXY"};
  for (int k = 0; k < 3; ++k) {
    if (!st.CutPresent[k]) continue;
    fitter.FitCutNet(k);
    entities.push_back(SurfaceEntity(fitter.Fit(), labels[k], finite));
  }
  // Reached when no patch and no cut is present.
  if (entities.empty()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, "nothing to export (no patch)");
  }

  // Parameter 20: the largest scaled uncut extent, each rounded half to even.
  const double extents[3] = {sx * st.UncutExtentX, sy * st.UncutExtentY, sz * st.UncutExtentZ};
  // The largest raw extent decides, and its rounded value is kept. Extents 2.4, 2.6 and 1.0 give 2
  // and then 3.
  double maxCoordinate = std::nearbyint(extents[0]);
  for (int k = 0; k < 3; ++k) {
    finite = finite && std::isfinite(extents[k]);
    if (extents[k] > maxCoordinate) maxCoordinate = std::nearbyint(extents[k]);
  }
  if (!finite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the fitted surfaces have non-finite values");
  }

  IgesGlobalInfo info;
  info.FileName = FileName;
  info.MaxCoordinate = maxCoordinate;
  // An empty clock falls back to the system's local time.
  info.Time = Clock ? Clock() : IgesLocalNow();
  out = FormatIgesFile(IgesGlobalParameters(Options, info), entities);
  return {};
}

// The file is written only when formatting succeeded. A refusal creates no file.
Status SaveIgesSurfaces(const EngineState& st, const std::string& FileName,
                        const IgesExportOptions& Options, const IgesClock& Clock) {
  std::string bytes;
  Status r = FormatIgesSurfaces(st, FileName, Options, Clock, bytes);
  if (!r.ok()) return r;
  return WriteFileAtomically(FileName, bytes);
}

}  // namespace orvane
