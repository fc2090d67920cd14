// IGES curve export; see iges_curves.h.
#include "export/iges_curves.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "export/surface_fit.h"
#include "geometry/cubic_spline.h"

namespace orvane {

namespace {

// One curve's walk through the section: data point k, for k from 0 to Last, is section point First
// + Step * k, and StartTangent and EndTangent pick that curve's end slopes from
// SectionEndTangents. For example, the lower plan with le = 20 takes indices 0 to 20.
struct CurvePlan {
  const char* Label;
  bool Closed;
  int32_t First;     // section index of the first point
  int32_t Step;      // +1 or -1
  int32_t Last;      // last data index n
  int StartTangent;  // index of the x entry in SectionEndTangents; y is 4 further
  int EndTangent;
};

}  // namespace

Status FormatIgesCurves(const EngineState& st, const std::string& FileName,
                        const IgesExportOptions& Options, const IgesClock& Clock,
                        std::string& out) {
  // Cleared first, so a refused call leaves out empty.
  out.clear();
  const int32_t N = st.SectionLastIndex;
  const int32_t le = st.LeadingEdgeIndex;
  if (st.SectionX.empty() || st.SectionY.empty()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, "nothing to export (no section)");
  }
  // N must index both arrays, and le must lie strictly between 0 and N. Every plan's indices are
  // then in range.
  if (N < 1 || static_cast<std::size_t>(N) >= st.SectionX.size() ||
      static_cast<std::size_t>(N) >= st.SectionY.size() || le < 1 || le >= N) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the section's counts do not match its arrays");
  }
  if (!std::isfinite(Options.ChordLength)) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName, "the chord length is not finite");
  }
  if (!st.GeometryFinite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the section has non-finite coordinates");
  }

  // Split gives two open curves and unsplit gives one closed curve. Each pair of tangent indices
  // points at the x entries.
  std::vector<CurvePlan> plans;
  if (Options.SplitSurface) {
    plans.push_back({"UpperSrf", false, N, -1, le, 1, 0});
    plans.push_back({"LowerSrf", false, 0, +1, le, 3, 2});
  } else {
    plans.push_back({"AirfoilC", true, 0, +1, N, 3, 1});
  }
  // A non-empty text is the reason for refusing. An empty one lets the export go on.
  if (const std::string_view none = ChordLengthLeavesNoCurve(Options.ChordLength); !none.empty()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, none);
  }
  // All plans are checked before any fitting, so a refusal never follows partial work.
  for (const CurvePlan& plan : plans) {
    if (const std::string_view few = TooFewPointsForCubicCurve(plan.Last); !few.empty()) {
      return RefuseWrite(StatusCode::InvalidGeometry, FileName, few);
    }
  }

  const double chord = Options.ChordLength;
  std::vector<IgesEntity> entities;
  bool finite = true;
  // One spline is reused. Each plan resets it and sizes it for the n + 1 data points written
  // below.
  TCubicSpline spline;
  for (const CurvePlan& plan : plans) {
    const int32_t n = plan.Last;
    spline.Clear();
    spline.LastPoint = n;
    spline.Allocate();
    for (int32_t k = 0; k <= n; ++k) {
      const int32_t i = plan.First + plan.Step * k;
      spline.DataX[k] = chord * st.SectionX[i];
      spline.DataY[k] = chord * st.SectionY[i];
    }
    // Each slope is passed as its x entry and the entry 4 places further on as y.
    const auto& t = st.SectionEndTangents;
    spline.Interpolate(t[plan.StartTangent], t[plan.StartTangent + 4], t[plan.EndTangent],
                       t[plan.EndTangent + 4]);

    IgesEntity entity;
    entity.Type = 126;
    entity.Label = plan.Label;
    // Degree 3 with upper index n + 2, so there are n + 3 control points and n + 3 weights. With n
    // = 20 this reads "126,22,3,...". The flags mark the curve planar and polynomial,
    // non-periodic, and closed only for the single whole-section curve.
    entity.Leading =
        "126," + std::to_string(n + 2) + ",3" + (plan.Closed ? ",1,1,1,0," : ",1,0,1,0,");
    IgesParamList params(entity);
    for (int32_t k = 0; k <= spline.LastKnot; ++k) params.AddReal(spline.Knot[k]);
    for (int32_t k = 0; k <= n + 2; ++k) params.AddText("1.,");
    for (int32_t k = 0; k <= n + 2; ++k) {
      params.AddReal(spline.CtrlX[k]);
      // In the XZ plane the section's y goes to z and the middle coordinate is 0.
      if (Options.XZPlane) {
        params.AddReal(0.0);
        params.AddReal(spline.CtrlY[k]);
      } else {
        params.AddReal(spline.CtrlY[k]);
        params.AddReal(0.0);
      }
    }
    // Parameter range 0 to 1, then the plane normal, which follows the same mapping as the points.
    params.AddText("0.,");
    params.AddText("1.,");
    params.AddReal(0.0);
    params.AddReal(Options.XZPlane ? -1.0 : 0.0);
    params.AddReal(Options.XZPlane ? 0.0 : 1.0);
    params.Close();
    // AddReal has already written any non-finite value as 0. The flag gathers this over all plans,
    // and the refusal comes once after the loop.
    finite = finite && params.finite();
    entities.push_back(std::move(entity));
  }
  if (!finite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the fitted curve has non-finite values");
  }

  IgesGlobalInfo info;
  info.FileName = FileName;
  // Halves to even, as the default rounding mode does.
  info.MaxCoordinate = std::nearbyint(chord);
  // An empty clock falls back to the system's local time.
  info.Time = Clock ? Clock() : IgesLocalNow();
  out = FormatIgesFile(IgesGlobalParameters(Options, info), entities);
  return {};
}

// The file is written only when formatting succeeded. A refusal creates no file.
Status SaveIgesCurves(const EngineState& st, const std::string& FileName,
                      const IgesExportOptions& Options, const IgesClock& Clock) {
  std::string bytes;
  Status r = FormatIgesCurves(st, FileName, Options, Clock, bytes);
  if (!r.ok()) return r;
  return WriteFileAtomically(FileName, bytes);
}

}  // namespace orvane
