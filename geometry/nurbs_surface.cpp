// Bicubic B-spline surface interpolation with end derivatives (TNurbs).
//
// Parameters: for each direction, the normalised running chord length of
// every line of the net, averaged over the lines; a line shorter than 1e-15
// does not vote. When no line votes (every point of each line coincides, as
// in a collapsed patch or cut net), the parameters are uniform instead: the
// average would otherwise leave every interior parameter at 0, the knots
// would coincide and the solve would divide zero by zero.
//
// Knots: clamped, the interior knot 4 + j the mean of parameters j .. j + 2.
//
// Solve: along u, each data column with the derivatives D0 and D1 at its ends
// becomes a column of n + 3 intermediate points (Stage); along v, each Stage
// row becomes a row of m + 3 control points. Each line is a tridiagonal
// system, eliminated without pivoting; averaged knots keep it diagonally
// dominant for sound data, and nothing is checked. The end derivatives are
// the polyline length of the line times its end direction, where a direction
// is taken from the tangent tables when given and from the first or last
// two points otherwise; the two Stage rows next to the u boundaries have no
// table entry and always get computed directions.
#include "geometry/nurbs_surface.h"

#include <cmath>
#include <cstddef>

#include "geometry/bspline_basis.h"
#include "geometry/tangents.h"

namespace orvane {

namespace {

// 1/3 as the fit has always written it; it is the double nearest to 1/3.
constexpr double kOneThird = 0.3333333333333333;

// A line of the net shorter than this has no direction to vote for.
constexpr double kMinLineLength = 1e-15;

double Distance(double ax, double ay, double az, double bx, double by, double bz) {
  const double dx = ax - bx;
  const double dy = ay - by;
  const double dz = az - bz;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Turns the summed parameters of the voting lines into their average, or into
// uniform parameters when no line voted.
void AverageParameters(array1Df& param, int32_t last, int32_t count) {
  if (count > 0) {
    for (int32_t i = 1; i <= last - 1; ++i) param[i] = param[i] / count;
  } else {
    for (int32_t i = 1; i <= last - 1; ++i) param[i] = static_cast<double>(i) / last;
  }
}

void Resize2D(array2Df& table, int32_t rows, int32_t columns) {
  table.resize(static_cast<std::size_t>(rows));
  for (auto& row : table) row.resize(static_cast<std::size_t>(columns));
}

// One coordinate of one line: data q(0..last), result r(0..last + 2), end
// derivatives D0 and D1, knots U, and the line's elimination factors f.
template <class Factors, class DataAt, class ResultAt>
void SolveLine(const Factors& f, const array1Df& U, int32_t last, DataAt q, ResultAt r, double D0,
               double D1) {
  r(0) = q(0);
  r(last + 2) = q(last);
  r(1) = q(0) + D0 * U[4] * kOneThird;
  r(last + 1) = q(last) - D1 * (1.0 - U[last + 2]) * kOneThird;
  r(2) = (q(1) - f.FirstLower * r(1)) / f.FirstDen;
  for (int32_t i = 3; i <= last - 1; ++i) {
    r(i) = (q(i - 1) - f.Lower[i] * r(i - 1)) / f.Den[i];
  }
  r(last) = (q(last - 1) - f.LastUpper * r(last + 1) - f.LastLower * r(last - 1)) / f.LastDen;
  for (int32_t i = last - 1; i >= 2; --i) r(i) = r(i) - f.Multiplier[i + 1] * r(i + 1);
}

}  // namespace

void TNurbs::Clear() {
  KnotV.clear();
  Basis.clear();
  Left.clear();
  Right.clear();
  ParamV.clear();
  CtrlX.clear();
  CtrlY.clear();
  CtrlZ.clear();
  DataX.clear();
  DataY.clear();
  DataZ.clear();
  StageX.clear();
  StageY.clear();
  StageZ.clear();
  ColumnLength.clear();
  RowLength.clear();
}

void TNurbs::ClearParameters() {
  KnotU.clear();
  ParamU.clear();
}

void TNurbs::Allocate() {
  const auto p1 = static_cast<std::size_t>(Degree) + 1;
  Left.resize(p1);
  Right.resize(p1);
  Basis.resize(p1);
  ColumnLength.resize(static_cast<std::size_t>(LastV) + 1);
  RowLength.resize(static_cast<std::size_t>(LastU) + 1);
  ParamU.resize(static_cast<std::size_t>(LastU) + 1);
  ParamV.resize(static_cast<std::size_t>(LastV) + 1);
  KnotU.resize(static_cast<std::size_t>(LastU + Degree) + 4);
  KnotV.resize(static_cast<std::size_t>(LastV + Degree) + 4);
  for (array2Df* t : {&StageX, &StageY, &StageZ, &CtrlX, &CtrlY, &CtrlZ}) {
    Resize2D(*t, LastU + 3, LastV + 3);
  }
  for (array2Df* t : {&DataX, &DataY, &DataZ}) Resize2D(*t, LastU + 1, LastV + 1);
}

void TNurbs::ComputeParameters() {
  const int32_t n = LastU;
  const int32_t m = LastV;
  array1Df chordWork(static_cast<std::size_t>(n) + 1, 0.0);
  int32_t count = m + 1;
  ParamU.assign(static_cast<std::size_t>(n) + 1, 0.0);
  ParamU[0] = 0.0;
  ParamU[n] = 1.0;
  for (int32_t j = 0; j <= m; ++j) {
    double total = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      chordWork[i] = Distance(DataX[i][j], DataY[i][j], DataZ[i][j], DataX[i - 1][j],
                              DataY[i - 1][j], DataZ[i - 1][j]);
      total += chordWork[i];
    }
    if (total >= kMinLineLength) {
      double d = 0.0;
      for (int32_t i = 1; i <= n - 1; ++i) {
        d += chordWork[i];
        ParamU[i] += d / total;
      }
    } else {
      --count;
    }
  }
  AverageParameters(ParamU, n, count);
  KnotsU();
}

void TNurbs::ComputeParametersV() {
  const int32_t n = LastU;
  const int32_t m = LastV;
  ColumnLength.assign(static_cast<std::size_t>(m) + 1, 0.0);
  for (int32_t j = 0; j <= m; ++j) {
    double total = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      total += Distance(DataX[i][j], DataY[i][j], DataZ[i][j], DataX[i - 1][j], DataY[i - 1][j],
                        DataZ[i - 1][j]);
    }
    ColumnLength[j] = total;
  }

  array1Df chordWork(static_cast<std::size_t>(m) + 1, 0.0);
  int32_t count = n + 1;
  RowLength.assign(static_cast<std::size_t>(n) + 1, 0.0);
  ParamV.assign(static_cast<std::size_t>(m) + 1, 0.0);
  ParamV[0] = 0.0;
  ParamV[m] = 1.0;
  for (int32_t i = 0; i <= n; ++i) {
    double total = 0.0;
    for (int32_t j = 1; j <= m; ++j) {
      chordWork[j] = Distance(DataX[i][j], DataY[i][j], DataZ[i][j], DataX[i][j - 1],
                              DataY[i][j - 1], DataZ[i][j - 1]);
      total += chordWork[j];
    }
    RowLength[i] = total;
    if (total >= kMinLineLength) {
      double d = 0.0;
      for (int32_t j = 1; j <= m - 1; ++j) {
        d += chordWork[j];
        ParamV[j] += d / total;
      }
    } else {
      --count;
    }
  }
  AverageParameters(ParamV, m, count);
}

void TNurbs::KnotsU() { AveragedKnots(ParamU, LastU, Degree, KnotU); }

void TNurbs::KnotsV() { AveragedKnots(ParamV, LastV, Degree, KnotV); }

// The Degree + 1 basis functions of span `Span`, evaluated at u = Knots[Span];
// there only Basis[0..2] are non-zero.
void TNurbs::BasisFuns(int32_t Span, const array1Df& Knots) {
  BSplineBasis(Degree, Span, Knots[Span], Knots, Basis, Left, Right);
}

// Forward elimination of the system of one direction with last data index
// `Last`: the row of data point k - 1 (k = 2..Last) is evaluated at knot k + 2.
TNurbs::EliminationFactors TNurbs::Factorize(const array1Df& Knots, int32_t Last) {
  EliminationFactors f;
  f.Lower.assign(static_cast<std::size_t>(Last) + 1, 0.0);
  f.Den.assign(static_cast<std::size_t>(Last) + 1, 0.0);
  f.Multiplier.assign(static_cast<std::size_t>(Last) + 1, 0.0);
  BasisFuns(4, Knots);
  double den = Basis[1];
  f.FirstLower = Basis[0];
  f.FirstDen = den;
  for (int32_t i = 3; i <= Last - 1; ++i) {
    f.Multiplier[i] = Basis[2] / den;
    BasisFuns(i + 2, Knots);
    den = Basis[1] - Basis[0] * f.Multiplier[i];
    f.Lower[i] = Basis[0];
    f.Den[i] = den;
  }
  f.Multiplier[Last] = Basis[2] / den;
  BasisFuns(Last + 2, Knots);
  den = Basis[1] - Basis[0] * f.Multiplier[Last];
  f.LastLower = Basis[0];
  f.LastUpper = Basis[2];
  f.LastDen = den;
  return f;
}

void TNurbs::SolveU(int32_t Column, const EliminationFactors& f, double D0x, double D0y, double D0z,
                    double D1x, double D1y, double D1z) {
  const std::size_t j = static_cast<std::size_t>(Column);
  auto solve = [&](const array2Df& q, array2Df& r, double D0, double D1) {
    SolveLine(
        f, KnotU, LastU, [&](int32_t i) { return q[i][j]; },
        [&](int32_t i) -> double& { return r[i][j]; }, D0, D1);
  };
  solve(DataX, StageX, D0x, D1x);
  solve(DataY, StageY, D0y, D1y);
  solve(DataZ, StageZ, D0z, D1z);
}

void TNurbs::SolveV(int32_t Row, const EliminationFactors& f, double D0x, double D0y, double D0z,
                    double D1x, double D1y, double D1z) {
  auto solve = [&](const array1Df& q, array1Df& r, double D0, double D1) {
    SolveLine(
        f, KnotV, LastV, [&](int32_t i) { return q[i]; },
        [&](int32_t i) -> double& { return r[i]; }, D0, D1);
  };
  solve(StageX[Row], CtrlX[Row], D0x, D1x);
  solve(StageY[Row], CtrlY[Row], D0y, D1y);
  solve(StageZ[Row], CtrlZ[Row], D0z, D1z);
}

void TNurbs::Interpolate(const array2Df& ChordEdgeTangentX, const array2Df& ChordEdgeTangentY,
                         const array2Df& ChordEdgeTangentZ, const array2Df& SpanEdgeTangentX,
                         const array2Df& SpanEdgeTangentY, const array2Df& SpanEdgeTangentZ,
                         int32_t FirstColumn, int32_t Patch) {
  const int32_t n = LastU;
  const int32_t m = LastV;
  ComputeParametersV();
  KnotsV();
  const EliminationFactors alongU = Factorize(KnotU, n);
  const EliminationFactors alongV = Factorize(KnotV, m);

  for (int32_t j = 0; j <= m; ++j) {
    const int32_t e = FirstColumn + j;
    Vec3 d0, d1;
    DirectionComponents({ChordEdgeTangentX[0][e], ChordEdgeTangentY[0][e], ChordEdgeTangentZ[0][e]},
                        {DataX[1][j], DataY[1][j], DataZ[1][j]},
                        {DataX[0][j], DataY[0][j], DataZ[0][j]}, d0);
    DirectionComponents({ChordEdgeTangentX[1][e], ChordEdgeTangentY[1][e], ChordEdgeTangentZ[1][e]},
                        {DataX[n][j], DataY[n][j], DataZ[n][j]},
                        {DataX[n - 1][j], DataY[n - 1][j], DataZ[n - 1][j]}, d1);
    const double L = ColumnLength[j];
    SolveU(j, alongU, L * d0.x, L * d0.y, L * d0.z, L * d1.x, L * d1.y, L * d1.z);
  }

  const int32_t first = 2 * Patch;
  const int32_t last = 2 * Patch + 1;
  for (int32_t r = 0; r <= n + 2; ++r) {
    // The Stage rows next to the u boundaries (1 and n + 1) lie between data
    // rows: they take the mean length of their neighbours and no table entry.
    double L;
    int32_t entry = 0;
    if (r == 0) {
      L = RowLength[0];
      entry = 1;
    } else if (r == 1) {
      L = (RowLength[0] + RowLength[1]) * 0.5;
    } else if (r <= n) {
      L = RowLength[r - 1];
      entry = r;
    } else if (r == n + 1) {
      L = (RowLength[n - 1] + RowLength[n]) * 0.5;
    } else {
      L = RowLength[n];
      entry = n + 1;
    }
    double g0x = kTangentNotGiven, g0y = kTangentNotGiven, g0z = kTangentNotGiven;
    double g1x = kTangentNotGiven, g1y = kTangentNotGiven, g1z = kTangentNotGiven;
    if (entry > 0) {
      g0x = SpanEdgeTangentX[first][entry];
      g0y = SpanEdgeTangentY[first][entry];
      g0z = SpanEdgeTangentZ[first][entry];
      g1x = SpanEdgeTangentX[last][entry];
      g1y = SpanEdgeTangentY[last][entry];
      g1z = SpanEdgeTangentZ[last][entry];
    }
    Vec3 d0, d1;
    DirectionComponents({g0x, g0y, g0z}, {StageX[r][1], StageY[r][1], StageZ[r][1]},
                        {StageX[r][0], StageY[r][0], StageZ[r][0]}, d0);
    DirectionComponents({g1x, g1y, g1z}, {StageX[r][m], StageY[r][m], StageZ[r][m]},
                        {StageX[r][m - 1], StageY[r][m - 1], StageZ[r][m - 1]}, d1);
    SolveV(r, alongV, L * d0.x, L * d0.y, L * d0.z, L * d1.x, L * d1.y, L * d1.z);
  }
}

}  // namespace orvane
