// IGES surface export; see iges_surfaces.h.
#include "export/iges_surfaces.h"

#include <cmath>
#include <vector>

#include "geometry/nurbs_surface.h"

namespace orvane {

namespace {

bool TableFits(const array2Df& table, std::size_t rows, std::size_t entries) {
  if (table.size() < rows) return false;
  for (std::size_t r = 0; r < rows; ++r) {
    if (table[r].size() < entries) return false;
  }
  return true;
}

// Leading text, knots, weights, control net (u fastest) and parameter range
// of the surface just fitted.
IgesEntity SurfaceEntity(const TNurbs& fit, std::string label, bool& finite) {
  const int32_t n = fit.LastU;
  const int32_t m = fit.LastV;
  IgesEntity entity;
  entity.Type = 128;
  entity.Label = std::move(label);
  entity.Leading = "128," + std::to_string(n + 2) + "," + std::to_string(m + 2) + ",3,3,0,0,1,0,0,";
  IgesParamList params(entity);
  for (double k : fit.KnotU) params.AddReal(k);
  for (double k : fit.KnotV) params.AddReal(k);
  for (int32_t k = 0; k < (n + 3) * (m + 3); ++k) params.AddText("1.,");
  for (int32_t j = 0; j <= m + 2; ++j) {
    for (int32_t i = 0; i <= n + 2; ++i) {
      params.AddReal(fit.CtrlX[i][j]);
      params.AddReal(fit.CtrlY[i][j]);
      params.AddReal(fit.CtrlZ[i][j]);
    }
  }
  params.AddText("0.,");
  params.AddText("1.,");
  params.AddText("0.,");
  params.AddText("1.,");
  params.Close();
  finite = finite && params.finite();
  return entity;
}

}  // namespace

WriteResult FormatIgesSurfaces(const EngineState& st, const std::string& FileName,
                               const IgesExportOptions& Options, const IgesClock& Clock,
                               std::string& out) {
  out.clear();
  const int32_t s = st.SpanwiseCount;
  const int32_t c = st.ChordwiseCount;
  const std::size_t cp = static_cast<std::size_t>(c) + 1;
  if (st.GridX.empty()) {
    return IgesRefuse(WriteErrorKind::NothingToExport, FileName, "nothing to export (no surface)");
  }
  const std::size_t points = (static_cast<std::size_t>(s) + 1) * cp;
  if (s < 1 || c < 1 || st.GridX.size() < points || st.GridY.size() < points ||
      st.GridZ.size() < points || !TableFits(st.ChordEdgeTangentX, 2, cp + 1) ||
      !TableFits(st.ChordEdgeTangentY, 2, cp + 1) || !TableFits(st.ChordEdgeTangentZ, 2, cp + 1) ||
      !TableFits(st.SpanEdgeTangentX, 12, s + 2) || !TableFits(st.SpanEdgeTangentY, 12, s + 2) ||
      !TableFits(st.SpanEdgeTangentZ, 12, s + 2)) {
    return IgesRefuse(WriteErrorKind::InvalidGeometry, FileName,
                      "the surface's counts do not match its arrays");
  }
  if (!st.GeometryFinite) {
    return IgesRefuse(WriteErrorKind::InvalidGeometry, FileName,
                      "the surface has non-finite coordinates");
  }

  std::vector<int> patches;
  for (int p = 0; p < 6; ++p) {
    const int32_t first = st.PatchFirstColumn[p];
    const int32_t last = st.PatchLastColumn[p];
    if (last <= 0 || last == first) continue;
    if (first < 1 || last < first || last > c + 1) {
      return IgesRefuse(WriteErrorKind::InvalidGeometry, FileName,
                        "a patch's columns lie outside the grid");
    }
    patches.push_back(p);
  }
  // Exact interpolation needs four points in each direction; with fewer the
  // fit's system is singular or skips points.
  if (s < 3) {
    return IgesRefuse(WriteErrorKind::InvalidGeometry, FileName,
                      "the surface has too few rows for a cubic surface");
  }
  for (int p : patches) {
    if (st.PatchLastColumn[p] - st.PatchFirstColumn[p] < 3) {
      return IgesRefuse(WriteErrorKind::InvalidGeometry, FileName,
                        "a patch has too few columns for a cubic surface");
    }
  }

  const double sx = st.ScaleX;
  const double sy = st.ScaleY;
  const double sz = st.ScaleZ;
  bool finite = std::isfinite(sx) && std::isfinite(sy) && std::isfinite(sz);

  std::vector<IgesEntity> entities;
  TNurbs fit;
  if (!patches.empty()) {
    fit.Degree = 3;
    fit.LastU = s;
    fit.LastV = c;
    fit.Allocate();
    for (int32_t i = 0; i <= s; ++i) {
      for (int32_t j = 0; j <= c; ++j) {
        const std::size_t g = static_cast<std::size_t>(i) * cp + j;
        fit.DataX[i][j] = sx * st.GridX[g];
        fit.DataY[i][j] = sy * st.GridY[g];
        fit.DataZ[i][j] = sz * st.GridZ[g];
      }
    }
    fit.ComputeParameters();
  }
  int number = 0;
  for (int p : patches) {
    const int32_t first = st.PatchFirstColumn[p];
    const int32_t last = st.PatchLastColumn[p];
    fit.Clear();
    fit.Degree = 3;
    fit.LastU = s;
    fit.LastV = last - first;
    fit.Allocate();
    for (int32_t i = 0; i <= s; ++i) {
      for (int32_t j = first; j <= last; ++j) {
        const std::size_t g = static_cast<std::size_t>(i) * cp + (j - 1);
        fit.DataX[i][j - first] = sx * st.GridX[g];
        fit.DataY[i][j - first] = sy * st.GridY[g];
        fit.DataZ[i][j - first] = sz * st.GridZ[g];
      }
    }
    fit.Interpolate(st.ChordEdgeTangentX, st.ChordEdgeTangentY, st.ChordEdgeTangentZ,
                    st.SpanEdgeTangentX, st.SpanEdgeTangentY, st.SpanEdgeTangentZ, first, p);
    entities.push_back(SurfaceEntity(fit, "Surface" + std::to_string(++number), finite));
  }

  // The cut faces have no given tangents. Their own tables, all "not given",
  // sized for FirstColumn 0 and Patch 0 of a 4 x 4 net; the engine's tables
  // stay as the build left them.
  const array2Df notGiven(2, array1Df(5, kTangentNotGiven));
  const char* labels[3] = {"CutYZ", "CutXZ", "CutXY"};
  for (int k = 0; k < 3; ++k) {
    if (!st.CutPresent[k]) continue;
    fit.Clear();
    fit.ClearParameters();
    fit.Degree = 3;
    fit.LastU = 3;
    fit.LastV = 3;
    fit.Allocate();
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        fit.DataX[i][j] = st.CutNetX[k][i][j];
        fit.DataY[i][j] = st.CutNetY[k][i][j];
        fit.DataZ[i][j] = st.CutNetZ[k][i][j];
      }
    }
    fit.ComputeParameters();
    fit.Interpolate(notGiven, notGiven, notGiven, notGiven, notGiven, notGiven, 0, 0);
    entities.push_back(SurfaceEntity(fit, labels[k], finite));
  }
  if (entities.empty()) {
    return IgesRefuse(WriteErrorKind::NothingToExport, FileName, "nothing to export (no patch)");
  }

  // Parameter 20: the largest scaled uncut extent, each rounded half to even.
  const double extents[3] = {sx * st.UncutExtentX, sy * st.UncutExtentY, sz * st.UncutExtentZ};
  double maxCoordinate = std::nearbyint(extents[0]);
  for (int k = 0; k < 3; ++k) {
    finite = finite && std::isfinite(extents[k]);
    if (extents[k] > maxCoordinate) maxCoordinate = std::nearbyint(extents[k]);
  }
  if (!finite) {
    return IgesRefuse(WriteErrorKind::InvalidGeometry, FileName,
                      "the fitted surfaces have non-finite values");
  }

  IgesGlobalInfo info;
  info.FileName = FileName;
  info.MaxCoordinate = maxCoordinate;
  info.Time = Clock ? Clock() : IgesLocalNow();
  out = FormatIgesFile(IgesGlobalParameters(Options, info), entities);
  return {};
}

WriteResult SaveIgesSurfaces(const EngineState& st, const std::string& FileName,
                             const IgesExportOptions& Options, const IgesClock& Clock) {
  std::string bytes;
  WriteResult r = FormatIgesSurfaces(st, FileName, Options, Clock, bytes);
  if (!r.ok()) return r;
  return WriteFileAtomically(FileName, bytes);
}

}  // namespace orvane
