// Section figures: pressure coefficients, Cl and Cd of the section, and its
// area and height.
//
// Algorithm: a potential-flow panel method. The outline carries a doublet
// distribution that varies linearly along each straight panel (panel k runs
// from node k-1 to node k), with a wake from the trailing edge along +x. A
// Dirichlet condition at the trailing edge T = (1, 0) and at every inner
// node, closed by a trailing-edge condition, gives the node potentials; the
// system is solved by Gaussian elimination without pivoting. The pressure
// coefficient of a panel follows from the potential difference along it, the
// circulation from the potential jump across the wake; Cl is twice that jump
// and Cd is Cl times the angle of attack in radians.
//
// The method always takes T = (1, 0) and a unit chord, whatever the stored
// section: a section of another chord, direction or offset is used as it
// stands. Results below 1e-15 in magnitude are shown as exactly 0.0; anything
// larger (the rounding-size Cl of a symmetric section at zero incidence, say)
// is kept.
//
// Not guaranteed: coinciding nodes (a zero-length panel) or a zero pivot give
// infinities or not-a-numbers, which pass unchanged into the pressure
// coefficients and the figures. The dense solve is cubic in the node count;
// the caller keeps it below 640 nodes.
#include "geometry/section_figures.h"

#include <cmath>
#include <cstddef>

namespace orvane {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMinusTwoPi = -6.283185307179586;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kTwoDegToRad = 0.03490658503988659;
constexpr double kZeroThreshold = 1e-15;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The panel method's own two-argument arc tangent. Unlike std::atan2 it
// treats a y of -0.0 with x < 0 as not below zero (result near +pi), so the
// branch cut of every angle below matches the "add 2 pi when below 0" tests.
double PanelAtan2(double y, double x) {
  if (x == 0.0) {
    if (y == 0.0) return 0.0;
    return y > 0.0 ? kHalfPi : -kHalfPi;
  }
  if (x > 0.0) return std::atan(y / x);
  if (y < 0.0) return std::atan(y / x) - kPi;
  return std::atan(y / x) + kPi;
}

// Adds the influence of the panel from node a to node b (columns a + 1 and
// b + 1) at the field point (fx, fy) to one row of the system.
void AddPanelInfluence(const EngineState& st, std::vector<double>& row, double fx, double fy, int a,
                       int b) {
  const double ax = st.SectionX[At(a)];
  const double ay = st.SectionY[At(a)];
  const double bx = st.SectionX[At(b)];
  const double by = st.SectionY[At(b)];
  const double dx = bx - ax;
  const double dy = by - ay;
  const double l2 = dx * dx + dy * dy;
  const double ex = fx - ax;
  const double ey = fy - ay;
  const double p = ex * dx + ey * dy;
  const double h = ey * dx - ex * dy;
  const double t = PanelAtan2(h, p - l2) - PanelAtan2(h, p);
  const double gx = fx - bx;
  const double gy = fy - by;
  const double ratio = (gx * gx + gy * gy) / (ex * ex + ey * ey);
  const double influence = (0.5 * h * std::log(ratio) + t * p) / l2;
  row[At(b + 1)] += influence;
  row[At(a + 1)] = (row[At(a + 1)] - influence) + t;
}

// Row 1 of the system: the Dirichlet condition at the trailing edge
// T = (1, 0), with every panel but the two that end at T.
void FillTrailingEdgeRow(const EngineState& st, std::vector<double>& row, int n, double cosA) {
  const auto& X = st.SectionX;
  const auto& Y = st.SectionY;
  row[At(n + 2)] = kMinusTwoPi * cosA;
  for (int k = 2; k <= n - 1; ++k) AddPanelInfluence(st, row, 1.0, 0.0, k - 1, k);
  const double y1 = -Y[1];
  double ta = PanelAtan2(y1, X[1] - 1.0);
  if (y1 < 0.0) ta += kTwoPi;
  row[1] = -ta;
  const double yb = Y[At(n - 1)];
  double tb = PanelAtan2(yb, X[At(n - 1)] - 1.0);
  if (yb < 0.0) tb += kTwoPi;
  row[At(n + 1)] = -tb;
}

// Row r (2..N) of the system: the Dirichlet condition at node r - 1, with
// the wake's angle, the node's own angle on the diagonal and every panel but
// the two that touch the node.
void FillNodeRow(const EngineState& st, std::vector<double>& row, int r, int n, double cosA,
                 double sinA) {
  const auto& X = st.SectionX;
  const auto& Y = st.SectionY;
  const double fx = X[At(r - 1)];
  const double fy = Y[At(r - 1)];
  row[At(n + 2)] = kMinusTwoPi * (fx * cosA + fy * sinA);

  double w = PanelAtan2(fy, fx - 1.0);
  if (fy < 0.0) w += kTwoPi;
  row[1] = w - kPi;

  const double ux = fx - X[At(r)];
  const double uy = fy - Y[At(r)];
  const double vx = fx - X[At(r - 2)];
  const double vy = fy - Y[At(r - 2)];
  const double cross = uy * vx - ux * vy;
  double beta = PanelAtan2(cross, ux * vx + uy * vy);
  if (cross < 0.0) beta += kTwoPi;
  row[At(r)] = beta - kTwoPi;

  for (int k = 1; k <= n; ++k) {
    if (k == r - 1 || k == r) continue;
    AddPanelInfluence(st, row, fx, fy, k - 1, k);
  }
  row[At(n + 1)] += -(w - kPi);
}

// Row N + 1 of the system: the trailing-edge condition
// (mu0 - mu1) / la + (mu(N-1) - muN) / lb = 0.
void FillTrailingEdgeCondition(const EngineState& st, std::vector<double>& row, int n) {
  const auto& X = st.SectionX;
  const auto& Y = st.SectionY;
  const double lax = X[1] - 1.0;
  const double lay = Y[1];
  const double la = std::sqrt(lax * lax + lay * lay);
  const double lbx = X[At(n - 1)] - 1.0;
  const double lby = Y[At(n - 1)];
  const double lb = std::sqrt(lbx * lbx + lby * lby);
  row[1] = 1.0 / la;
  row[2] = -1.0 / la;
  row[At(n)] = 1.0 / lb;
  row[At(n + 1)] = -1.0 / lb;
}

// Forward elimination without pivoting over rows 1..N + 1.
void EliminateForward(array2Df& P, int n) {
  const int rhs = n + 2;
  for (int p = 1; p <= n; ++p) {
    const auto& pivotRow = P[At(p)];
    const double pivot = pivotRow[At(p)];
    for (int q = p + 1; q <= n + 1; ++q) {
      auto& row = P[At(q)];
      const double f = row[At(p)] / pivot;
      for (int c = p + 1; c <= rhs; ++c) row[At(c)] -= f * pivotRow[At(c)];
    }
  }
}

// Back substitution in the panel system; each panel's pressure coefficient
// as soon as both of its node potentials are known. mu(k) ends in
// PanelSystem[k + 1][N + 2].
void SubstituteBack(EngineState& st, int n) {
  array2Df& P = st.PanelSystem;
  array1Df& cp = st.PressureCoefficients;
  const auto& X = st.SectionX;
  const auto& Y = st.SectionY;
  const int rhs = n + 2;
  P[At(n + 1)][At(rhs)] /= P[At(n + 1)][At(n + 1)];
  for (int p = n; p >= 1; --p) {
    auto& row = P[At(p)];
    double sum = 0.0;
    for (int c = n + 1; c >= p + 1; --c) sum += row[At(c)] * P[At(c)][At(rhs)];
    row[At(rhs)] = (row[At(rhs)] - sum) / row[At(p)];

    const double dmu = P[At(p + 1)][At(rhs)] - row[At(rhs)];
    const double px = X[At(p)] - X[At(p - 1)];
    const double py = Y[At(p)] - Y[At(p - 1)];
    cp[At(p - 1)] = 1.0 - dmu * dmu / (px * px + py * py);
  }
}

}  // namespace

void ComputeSectionCoefficients(EngineState& st, double AOA, double& Cl, double& Cd) {
  const int n = st.SectionLastIndex;
  Cl = 0.0;
  Cd = 0.0;
  // A system needs two panels and a stored node for every index; anything
  // less would read past the section, so it yields no figures.
  if (n < 2 || st.SectionX.size() < At(n + 1) || st.SectionY.size() < At(n + 1)) {
    st.PressureCoefficients.clear();
    st.PanelSystem.clear();
    return;
  }

  st.PanelSystem.assign(At(n + 2), std::vector<double>(At(n + 3), 0.0));
  st.PressureCoefficients.assign(At(n), 0.0);
  auto& P = st.PanelSystem;
  const int rhs = n + 2;

  const double a = AOA * kDegToRad;
  const double sinA = std::sin(a);
  const double cosA = std::cos(a);

  FillTrailingEdgeRow(st, P[1], n, cosA);
  for (int r = 2; r <= n; ++r) FillNodeRow(st, P[At(r)], r, n, cosA, sinA);
  FillTrailingEdgeCondition(st, P[At(n + 1)], n);
  EliminateForward(P, n);
  SubstituteBack(st, n);

  const double jump = P[At(n + 1)][At(rhs)] - P[1][At(rhs)];
  Cl = 2.0 * jump;
  Cd = jump * (AOA * kTwoDegToRad);
  if (std::fabs(Cl) < kZeroThreshold) Cl = 0.0;
  if (std::fabs(Cd) < kZeroThreshold) Cd = 0.0;

  st.PanelSystem.clear();
}

void SectionAreaHeight(const EngineState& st, double& Area, double& Height) {
  const int n = st.SectionLastIndex;
  Area = 0.0;
  Height = 0.0;
  // An empty or short section has no outline to measure.
  if (n < 1 || st.SectionX.size() < At(n + 1) || st.SectionY.size() < At(n + 1)) return;
  const auto& X = st.SectionX;
  const auto& Y = st.SectionY;

  double sum = 0.0;
  for (int i = n - 1; i >= 0; --i) sum += (X[At(i + 1)] - X[At(i)]) * (Y[At(i)] + Y[At(i + 1)]);
  Area = std::fabs(0.5 * sum);

  double highest = Y[0];
  double lowest = Y[0];
  for (int i = 1; i <= n - 1; ++i) {
    if (Y[At(i)] > highest) highest = Y[At(i)];
    if (Y[At(i)] < lowest) lowest = Y[At(i)];
  }
  Height = highest - lowest;
}

}  // namespace orvane
