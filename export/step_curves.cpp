// STEP curve writer; see step_curves.h.
//
// Each curve is fitted, its control points are written, then its
// B_SPLINE_CURVE_WITH_KNOTS instance in the line buffer. The presentation
// instances that follow the curves sit at fixed offsets from W, the first
// number after the last curve, and the closing block starts at W + 13.
#include "export/step_curves.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "export/surface_fit.h"
#include "geometry/cubic_spline.h"

namespace orvane {

namespace {

struct CurvePlan {
  const char* Name;
  bool Reversed;               // data point i is section point L - i
  std::array<int, 4> Tangent;  // indices into SectionEndTangents: start x, y, end x, y
  int32_t LastIndex;           // n: the curve runs through data points 0..n
};

std::string Ref(int32_t n) {
  std::string t;
  AppendStepRef(t, n);
  return t;
}

// The curves of the section: one from its first point to its last, or two
// that meet at the leading edge.
std::vector<CurvePlan> PlanCurves(const EngineState& st, bool SplitSurface) {
  if (SplitSurface) {
    const int32_t E = st.LeadingEdgeIndex;
    return {{"UpperSrf", true, {1, 5, 0, 4}, E}, {"LowerSrf", false, {3, 7, 2, 6}, E}};
  }
  return {{"AirfoilC", false, {3, 7, 1, 5}, st.SectionPointCount - 1}};
}

// Refuses a section that cannot be written as the plans say; ok otherwise.
Status CheckSection(const EngineState& st, const StepCurveOptions& Options,
                    const std::vector<CurvePlan>& plans, const std::string& FileName) {
  const int32_t L = st.SectionLastIndex;
  const int32_t E = st.LeadingEdgeIndex;
  if (st.SectionX.empty() || st.SectionY.empty()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, "nothing to export (no section)");
  }
  // Each curve needs at least two points, and every index must be in range.
  if (L < 1 || static_cast<std::size_t>(L) >= st.SectionX.size() ||
      static_cast<std::size_t>(L) >= st.SectionY.size() ||
      (Options.SplitSurface && (E < 1 || E >= L || L - E < 1))) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the section does not match its counts");
  }
  const double c = Options.ChordLength;
  bool finite = st.GeometryFinite && std::isfinite(c);
  for (double t : st.SectionEndTangents) finite = finite && std::isfinite(t);
  for (int32_t i = 0; i <= L && finite; ++i) {
    finite = std::isfinite(st.SectionX[i] * c) && std::isfinite(st.SectionY[i] * c);
  }
  if (!finite) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName, "the section has non-finite values");
  }
  if (!Options.SplitSurface && plans.front().LastIndex != L) {
    return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                       "the section does not match its counts");
  }
  if (const std::string_view none = ChordLengthLeavesNoCurve(c); !none.empty()) {
    return RefuseWrite(StatusCode::NothingToWrite, FileName, none);
  }
  for (const CurvePlan& plan : plans) {
    if (const std::string_view few = TooFewPointsForCubicCurve(plan.LastIndex); !few.empty()) {
      return RefuseWrite(StatusCode::InvalidGeometry, FileName, few);
    }
  }
  return {};
}

// Fits the curve of one plan through the section points times the chord
// length c, with the section's end tangents unscaled.
void FitCurve(const EngineState& st, const CurvePlan& plan, double c, TCubicSpline& fit) {
  const int32_t L = st.SectionLastIndex;
  const int32_t n = plan.LastIndex;
  fit.LastPoint = n;
  fit.Allocate();
  for (int32_t i = 0; i <= n; ++i) {
    const int32_t src = plan.Reversed ? L - i : i;
    fit.DataX[i] = st.SectionX[src] * c;
    fit.DataY[i] = st.SectionY[src] * c;
  }
  const auto& T = st.SectionEndTangents;
  fit.Interpolate(T[plan.Tangent[0]], T[plan.Tangent[1]], T[plan.Tangent[2]], T[plan.Tangent[3]]);
}

// Writes the control points of a fitted curve and then its
// B_SPLINE_CURVE_WITH_KNOTS instance. N is the last instance number written
// so far and is advanced; returns the curve's number.
int32_t AppendCurve(std::string& out, const TCubicSpline& fit, const char* Name, bool XZPlane,
                    int32_t& N) {
  const int32_t n = fit.LastPoint;
  const int32_t P = N + 1;
  for (int32_t i = 0; i <= n + 2; ++i) {
    ++N;
    out += Ref(N);
    out += "=CARTESIAN_POINT('',(";
    out += StepFloatToStr(fit.CtrlX[i]);
    out += XZPlane ? ",0.0," : ",";
    out += StepFloatToStr(fit.CtrlY[i]);
    out += XZPlane ? "));\r\n" : ",0.0));\r\n";
  }

  std::vector<int32_t> controlPoints(static_cast<std::size_t>(n) + 3);
  for (int32_t i = 0; i <= n + 2; ++i) controlPoints[static_cast<std::size_t>(i)] = P + i;
  ++N;
  AppendStepBSplineCurve(out, N, Name, fit.Degree, controlPoints, fit.Knot, false);
  return N;
}

// The presentation and representation instances from W, the first number
// after the last curve, on, then the closing block at W + 13. Unsplit, the
// slots that would name a second curve name the one curve.
void AppendPresentation(std::string& out, int32_t W, const std::vector<int32_t>& curves) {
  const int32_t C0 = curves.front();
  const int32_t C1 = curves.back();
  const auto row = [&](int32_t number, const std::string& text) {
    out += Ref(number) + text + "\r\n";
  };
  row(W, "=SHAPE_REPRESENTATION_RELATIONSHIP('',''," + Ref(W + 31) + "," + Ref(W + 2) + ");");
  row(W + 1, "=GEOMETRIC_CURVE_SET('curve_set_0',(" + Ref(C0) +
                 (curves.size() > 1 ? "," + Ref(C1) : std::string()) + "));");
  row(W + 2, "=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('wireframe_rep_0',(" +
                 Ref(W + 1) + "," + Ref(W + 32) + ")," + Ref(W + 30) + ");");
  row(W + 3, "=COLOUR_RGB('',0.,0.,0.);");
  // A curve style must name its font: AP214 readers reject "$" there. The
  // font instance goes after the closing block, so that every other number
  // stays where the layout puts it.
  const int32_t font = W + 13 + kStepClosingInstances;
  row(W + 4, "=CURVE_STYLE('UpperSrf'," + Ref(font) + ",POSITIVE_LENGTH_MEASURE(0.02)," +
                 Ref(W + 3) + ");");
  row(W + 5, "=CURVE_STYLE('LowerSrf'," + Ref(font) + ",POSITIVE_LENGTH_MEASURE(0.02)," +
                 Ref(W + 3) + ");");
  row(W + 6, "=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(" + Ref(W + 9) + "," +
                 Ref(W + 10) + ")," + Ref(W + 30) + ");");
  row(W + 7, "=PRESENTATION_STYLE_ASSIGNMENT((" + Ref(W + 4) + "));");
  row(W + 8, "=PRESENTATION_STYLE_ASSIGNMENT((" + Ref(W + 5) + "));");
  row(W + 9, "=STYLED_ITEM('',(" + Ref(W + 7) + ")," + Ref(C0) + ");");
  row(W + 10, "=STYLED_ITEM('',(" + Ref(W + 8) + ")," + Ref(C1) + ");");
  row(W + 11, "=PRESENTATION_LAYER_ASSIGNMENT('Default','',(" + Ref(C0) + "));");
  row(W + 12, "=PRESENTATION_LAYER_ASSIGNMENT('Default','',(" + Ref(C1) + "));");
  AppendStepClosingBlock(out, W + 13,
                         Ref(font) + "=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');");
}

}  // namespace

Status FormatStepCurves(const EngineState& st, const StepCurveOptions& Options,
                        const std::string& FileName, const StepClock& When, std::string& out) {
  out.clear();
  const std::vector<CurvePlan> plans = PlanCurves(st, Options.SplitSurface);
  if (Status checked = CheckSection(st, Options, plans, FileName); !checked.ok()) {
    return checked;
  }

  AppendStepHeader(out, FileName, When);
  int32_t N = 0;
  std::vector<int32_t> curves;
  TCubicSpline fit;
  for (const CurvePlan& plan : plans) {
    FitCurve(st, plan, Options.ChordLength, fit);
    if (!AllFinite(fit.CtrlX) || !AllFinite(fit.CtrlY) || !AllFinite(fit.Knot)) {
      out.clear();
      return RefuseWrite(StatusCode::InvalidGeometry, FileName,
                         "the fitted curve has non-finite values");
    }
    curves.push_back(AppendCurve(out, fit, plan.Name, Options.XZPlane, N));
    fit.Clear();
  }
  AppendPresentation(out, N + 1, curves);
  return {};
}

Status SaveStepCurves(const EngineState& st, const StepCurveOptions& Options,
                      const std::string& FileName, const StepClockSource& Clock) {
  std::string bytes;
  if (Status formatted = FormatStepCurves(st, Options, FileName, Clock(), bytes); !formatted.ok()) {
    return formatted;
  }
  return WriteFileAtomically(FileName, bytes);
}

}  // namespace orvane
