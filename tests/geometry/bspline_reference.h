// Reference evaluation of clamped B-spline curves and surfaces by de Boor's
// algorithm, written independently of the fitting code so that the fits can
// be checked against it.
#pragma once

#include <cstddef>
#include <vector>

namespace orvane::reference {

// Span k with knots[k] <= u < knots[k + 1]; at the end of the range the last
// non-empty span.
inline int FindSpan(const std::vector<double>& knots, int degree, int lastCtrl, double u) {
  if (u >= knots[lastCtrl + 1]) return lastCtrl;
  int k = degree;
  while (!(knots[k] <= u && u < knots[k + 1])) ++k;
  return k;
}

inline double DeBoor(const std::vector<double>& knots, int degree, const std::vector<double>& ctrl,
                     double u) {
  const int last = static_cast<int>(ctrl.size()) - 1;
  const int k = FindSpan(knots, degree, last, u);
  std::vector<double> d(static_cast<std::size_t>(degree) + 1);
  for (int j = 0; j <= degree; ++j) d[j] = ctrl[j + k - degree];
  for (int r = 1; r <= degree; ++r) {
    for (int j = degree; j >= r; --j) {
      const double alpha =
          (u - knots[j + k - degree]) / (knots[j + 1 + k - r] - knots[j + k - degree]);
      d[j] = (1.0 - alpha) * d[j - 1] + alpha * d[j];
    }
  }
  return d[degree];
}

// First derivative: the curve of degree - 1 over the inner knots whose control
// points are degree (P[i + 1] - P[i]) / (U[i + degree + 1] - U[i + 1]).
inline double DeBoorDerivative(const std::vector<double>& knots, int degree,
                               const std::vector<double>& ctrl, double u) {
  std::vector<double> q(ctrl.size() - 1);
  for (std::size_t i = 0; i + 1 < ctrl.size(); ++i) {
    q[i] = degree * (ctrl[i + 1] - ctrl[i]) / (knots[i + degree + 1] - knots[i + 1]);
  }
  const std::vector<double> inner(knots.begin() + 1, knots.end() - 1);
  return DeBoor(inner, degree - 1, q, u);
}

// Surface of degree 3 x 3, ctrl[i][j] with i along u. du / dv select the first
// partial derivative in u or v.
inline double Surface(const std::vector<double>& ku, const std::vector<double>& kv,
                      const std::vector<std::vector<double>>& ctrl, double u, double v,
                      bool du = false, bool dv = false) {
  std::vector<double> column(ctrl.size());
  for (std::size_t i = 0; i < ctrl.size(); ++i) {
    column[i] = dv ? DeBoorDerivative(kv, 3, ctrl[i], v) : DeBoor(kv, 3, ctrl[i], v);
  }
  return du ? DeBoorDerivative(ku, 3, column, u) : DeBoor(ku, 3, column, u);
}

}  // namespace orvane::reference
