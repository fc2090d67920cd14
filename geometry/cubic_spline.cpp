// Cubic B-spline curve interpolation with end derivatives (TCubicSpline).
//
// Parameters are the normalised running chord length (plane distances). When
// the polyline has no length (all points coincide) they are uniform, k / n,
// and the end derivatives are zero vectors, so the curve collapses to the
// point instead of dividing by zero.
//
// Knots: clamped, the interior knot 4 + j the mean of parameters j .. j + 2.
// The end derivatives D0 and D1 fix the second and the second-to-last control
// points; the others solve a tridiagonal system, eliminated without pivoting
// (averaged knots keep it diagonally dominant for sound data; nothing is
// checked).
#include "geometry/cubic_spline.h"

#include <cmath>
#include <cstddef>

#include "geometry/bspline_basis.h"

namespace orvane {

namespace {

// 1/3 as the fit has always written it; it is the double nearest to 1/3.
constexpr double kOneThird = 0.3333333333333333;

}  // namespace

void TCubicSpline::Clear() {
  Left.clear();
  Right.clear();
  Knot.clear();
  Basis.clear();
  DataX.clear();
  DataY.clear();
  CtrlX.clear();
  CtrlY.clear();
  Param.clear();
}

void TCubicSpline::Allocate() {
  LastKnot = LastPoint + Degree + 3;
  const auto p1 = static_cast<std::size_t>(Degree) + 1;
  Left.resize(p1);
  Right.resize(p1);
  Basis.resize(p1);
  Knot.resize(static_cast<std::size_t>(LastKnot) + 1);
  DataX.resize(static_cast<std::size_t>(LastPoint) + 1);
  DataY.resize(static_cast<std::size_t>(LastPoint) + 1);
  CtrlX.resize(static_cast<std::size_t>(LastPoint) + 3);
  CtrlY.resize(static_cast<std::size_t>(LastPoint) + 3);
  Param.resize(static_cast<std::size_t>(LastPoint) + 1);
}

void TCubicSpline::BasisFuns(int32_t Span, double u, const array1Df& Knots, array1Df& basis,
                             array1Df& left, array1Df& right) const {
  BSplineBasis(Degree, Span, u, Knots, basis, left, right);
}

void TCubicSpline::Interpolate(double StartX, double StartY, double EndX, double EndY) {
  const int32_t n = LastPoint;
  const int32_t p = Degree;
  const array1Df& Qx = DataX;
  const array1Df& Qy = DataY;
  array1Df& Px = CtrlX;
  array1Df& Py = CtrlY;
  array1Df& U = Knot;
  array1Df dd(static_cast<std::size_t>(n) + 1, 0.0);
  array1Df Rx(static_cast<std::size_t>(n) + 1, 0.0);
  array1Df Ry(static_cast<std::size_t>(n) + 1, 0.0);

  auto distance = [&](int32_t k) {
    const double dx = Qx[k] - Qx[k - 1];
    const double dy = Qy[k] - Qy[k - 1];
    return std::sqrt(dx * dx + dy * dy);
  };
  double L = 0.0;
  for (int32_t k = 1; k <= n; ++k) L += distance(k);

  Param[0] = 0.0;
  Param[n] = 1.0;
  if (L <= 0.0) {
    for (int32_t k = 1; k <= n - 1; ++k) Param[k] = static_cast<double>(k) / n;
  } else {
    for (int32_t k = 1; k <= n - 1; ++k) Param[k] = Param[k - 1] + distance(k) / L;
  }

  AveragedKnots(Param, n, p, U);

  const double D0x = L * StartX;
  const double D0y = L * StartY;
  const double D1x = L * EndX;
  const double D1y = L * EndY;

  Px[0] = Qx[0];
  Py[0] = Qy[0];
  Px[n + 2] = Qx[n];
  Py[n + 2] = Qy[n];
  Px[1] = Qx[0] + D0x * U[4] * kOneThird;
  Py[1] = Qy[0] + D0y * U[4] * kOneThird;
  Px[n + 1] = Qx[n] - D1x * (1.0 - U[n + 2]) * kOneThird;
  Py[n + 1] = Qy[n] - D1y * (1.0 - U[n + 2]) * kOneThird;

  for (int32_t k = 3; k <= n - 1; ++k) {
    Rx[k] = Qx[k - 1];
    Ry[k] = Qy[k - 1];
  }

  BasisFuns(4, U[4], U, Basis, Left, Right);
  double den = Basis[1];
  Px[2] = (Qx[1] - Basis[0] * Px[1]) / den;
  Py[2] = (Qy[1] - Basis[0] * Py[1]) / den;

  for (int32_t i = 3; i <= n - 1; ++i) {
    dd[i] = Basis[2] / den;
    BasisFuns(i + 2, U[i + 2], U, Basis, Left, Right);
    den = Basis[1] - Basis[0] * dd[i];
    Px[i] = (Rx[i] - Basis[0] * Px[i - 1]) / den;
    Py[i] = (Ry[i] - Basis[0] * Py[i - 1]) / den;
  }

  dd[n] = Basis[2] / den;
  BasisFuns(n + 2, U[n + 2], U, Basis, Left, Right);
  den = Basis[1] - Basis[0] * dd[n];
  Px[n] = (Qx[n - 1] - Basis[2] * Px[n + 1] - Basis[0] * Px[n - 1]) / den;
  Py[n] = (Qy[n - 1] - Basis[2] * Py[n + 1] - Basis[0] * Py[n - 1]) / den;

  for (int32_t i = n - 1; i >= 2; --i) {
    Px[i] = Px[i] - dd[i + 1] * Px[i + 1];
    Py[i] = Py[i] - dd[i + 1] * Py[i + 1];
  }
}

}  // namespace orvane
