// The foil surface grid: a closed streamlined body swept around the x axis.
//
// Every ring of the grid (one grid row) is the image of a circle under a
// conformal map (1 + Z^k)/(1 - Z^k), Z = (1 - w)/(1 + w), whose exponent k runs
// along the body from the trailing-edge angle to the leading-edge angle. The
// lower half of a ring (columns 0..c/2) uses the lower edge angles, the upper
// half the upper ones, so the two halves of a ring may sit at slightly
// different x when the angles differ. The modeller is a second map of the same
// kind that bends the whole grid and brings its tips to x = 0 and x = 1.
//
// Exactness: the angle tables are exact (0, +-1, +-sqrt(1/2)) at their quarter
// and eighth points, and the quarter columns of every ring are set to exact
// zeros, so the creases lie exactly on the planes y = 0 and z = 0 before the
// modeller. Nothing guards against a modeller circle that passes through a
// grid point (rho = 0 there gives a non-finite point), nor against a
// trailing-edge angle of 360 (a parameter file's 180 doubled): row 1 takes
// the trailing-edge exponent, 0 then, and lies at infinity, where the rows of
// the angles below it go. The model driver reports non-finite geometry.
#include "geometry/foil_grid.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/modeller_map.h"
#include "geometry/parallel_rows.h"
#include "geometry/tangents.h"

namespace orvane {

namespace {

// 1/180 and 1/360 as the angle-to-exponent constants of the maps.
constexpr double kInv180 = 0.005555555555555556;
constexpr double kInv360 = 0.002777777777777778;
constexpr double kRootHalf = 0.7071067811865476;

std::size_t At(const EngineState& st, int32_t row, int32_t column) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(st.ChordwisePoints) +
         static_cast<std::size_t>(column);
}

void SizeTables(array1Df& SinTable, array1Df& CosTable, int32_t n) {
  const std::size_t size = n < 0 ? 0 : static_cast<std::size_t>(n) + 1;
  SinTable.clear();
  CosTable.clear();
  SinTable.assign(size, 0.0);
  CosTable.assign(size, 0.0);
}

// Where the tips of the foil lie along x and how the ring abscissa is
// scaled to put them there: the trailing-edge tip at 0 or nm by Versus, the
// leading-edge tip at the other end.
struct FoilAxis {
  double StartX;
  double EndX;
  double offset;
  double scale;
};

FoilAxis FoilAxisOf(double nm, double E, int Versus) {
  if (Versus == kTrailingEdgeAtZero) return {0.0, nm, 1.0, (0.5 / E - 0.5) * nm};
  return {nm, 0.0, (1.0 + E) / (1.0 - E), (0.5 - 0.5 / E) * nm};
}

// The column by which the ring's start is moved for the cut.
int32_t RingShift(int32_t c, int Cut) {
  if (Cut == 1) return 3 * c / 4;
  if (Cut == 2) return c / 4;
  if (Cut == 3) return c / 2;
  return 0;
}

// Rows 0 and s: every point on the axis at the tip.
void SetTipRows(EngineState& st, double StartX, double EndX) {
  const int32_t c = st.ChordwiseCount;
  const int32_t s = st.SpanwiseCount;
  for (int32_t i = 0; i <= c; ++i) {
    st.GridX[At(st, 0, i)] = StartX;
    st.GridY[At(st, 0, i)] = 0.0;
    st.GridZ[At(st, 0, i)] = 0.0;
    st.GridX[At(st, s, i)] = EndX;
    st.GridY[At(st, s, i)] = 0.0;
    st.GridZ[At(st, s, i)] = 0.0;
  }
}

// What one call of BuildFoilHalf makes of every ring between the tips.
struct HalfRing {
  double x0;
  double rb;
  double rc1;
  double rc2;
  double kT;      // the exponent at the trailing-edge tip, 2 - Tea/180
  double dk;      // the exponent's step per row
  double offset;  // of the ring abscissa, as FoilAxis
  double scale;
  double Fy;  // y and z factors of the ring points
  double Fz;
  int32_t shift;  // RingShift
  int Cut;
  bool LowerHalf;
  bool UpperHalf;
};

// The factor G of a ring point at (u, t) about the axis: the point's y and z
// are Fy u G and Fz t G.
double RingPointFactor(double t, double u, double A, double B, double k) {
  const double rho2 = t * t + u * u;
  const double rho = std::sqrt(rho2);
  const double Dr = A - rho2;
  const double phi = std::atan2(-2.0 * rho, Dr);
  const double Rr =
      std::exp(0.5 * k * std::log((4.0 * rho2 + Dr * Dr) / ((B + rho2) * (B + rho2))));
  const double sn = std::sin(k * phi);
  const double cs = std::cos(k * phi);
  return sn / ((1.0 / Rr + Rr - 2.0 * cs) * rho);
}

// Sets the quarter columns of row j exactly on their planes, not a rounding
// error away.
void ZeroQuarterColumns(EngineState& st, int32_t j, int Cut) {
  const int32_t c = st.ChordwiseCount;
  if (Cut == 1 || Cut == 2) {
    st.GridY[At(st, j, 0)] = 0.0;
    st.GridY[At(st, j, c / 2)] = 0.0;
    st.GridZ[At(st, j, c / 4)] = 0.0;
    st.GridZ[At(st, j, 3 * c / 4)] = 0.0;
  } else {
    st.GridZ[At(st, j, 0)] = 0.0;
    st.GridZ[At(st, j, c / 2)] = 0.0;
    st.GridY[At(st, j, c / 4)] = 0.0;
    st.GridY[At(st, j, 3 * c / 4)] = 0.0;
  }
}

// Row j (1..s - 1): the columns of this half of the ring, all at the same
// abscissa x; then the exact quarter columns and the closing column.
void BuildHalfRing(EngineState& st, int32_t j, const HalfRing& ring) {
  const int32_t c = st.ChordwiseCount;
  const double x0 = ring.x0;
  const double p = ring.rb * (1.0 - x0) * st.MeridianSin[j];
  const double q = x0 + (1.0 - x0) * st.MeridianCos[j];
  const double A = 1.0 - q * q;
  const double B = (q + 1.0) * (q + 1.0);
  // The exponent starts at the trailing-edge value in the first row between the tips.
  const double k = (j - 1) * ring.dk + ring.kT;

  const double D = A - p * p;
  const double theta = std::atan2(-2.0 * p, D);
  const double R =
      std::exp(0.5 * k * std::log((4.0 * (p * p) + D * D) / ((B + p * p) * (B + p * p))));
  const double C = std::cos(k * theta);
  const double x = ((1.0 - R * R) / ((R - 2.0 * C) * R + 1.0) - ring.offset) * ring.scale;

  const int32_t middle = c / 2 + 1;
  for (int32_t i = 1; i <= c; ++i) {
    const bool inLower = i <= middle;
    if ((inLower && !ring.LowerHalf) || (!inLower && !ring.UpperHalf)) continue;
    int32_t column = i + ring.shift;
    if (column > c) column -= c;
    column -= 1;

    const double rc = i < middle ? ring.rc1 : ring.rc2;
    const double t = rc * (1.0 - x0) * st.MeridianSin[j] * st.RingSin[i - 1];
    const double u = p * st.RingCos[i - 1];
    const double G = RingPointFactor(t, u, A, B, k);

    st.GridX[At(st, j, column)] = x;
    st.GridY[At(st, j, column)] = ring.Fy * u * G;
    st.GridZ[At(st, j, column)] = ring.Fz * t * G;
  }

  ZeroQuarterColumns(st, j, ring.Cut);

  st.GridX[At(st, j, c)] = st.GridX[At(st, j, 0)];
  st.GridY[At(st, j, c)] = st.GridY[At(st, j, 0)];
  st.GridZ[At(st, j, c)] = st.GridZ[At(st, j, 0)];
}

}  // namespace

void FillHalfTurnTable(array1Df& SinTable, array1Df& CosTable, int32_t n) {
  SizeTables(SinTable, CosTable, n);
  if (n < 0) return;
  const int32_t h = n / 2;
  const int32_t q = n / 4;
  const double step = std::numbers::pi / n;
  for (int32_t m = q - 1; m >= 1; --m) {
    const double s = std::sin(m * step);
    const double c = std::cos(m * step);
    SinTable[m] = s;
    SinTable[h - m] = c;
    SinTable[h + m] = c;
    SinTable[n - m] = s;
    CosTable[m] = c;
    CosTable[h - m] = s;
    CosTable[h + m] = -s;
    CosTable[n - m] = -c;
  }
  SinTable[0] = 0.0;
  SinTable[q] = kRootHalf;
  SinTable[h] = 1.0;
  SinTable[3 * q] = kRootHalf;
  SinTable[n] = 0.0;
  CosTable[0] = 1.0;
  CosTable[q] = kRootHalf;
  CosTable[h] = 0.0;
  CosTable[3 * q] = -kRootHalf;
  CosTable[n] = -1.0;
}

void FillFullTurnTable(array1Df& SinTable, array1Df& CosTable, int32_t n) {
  SizeTables(SinTable, CosTable, n);
  if (n < 0) return;
  const int32_t h = n / 2;
  const int32_t q = n / 4;
  const int32_t e = n / 8;
  const double step = std::numbers::pi / h;
  for (int32_t m = e - 1; m >= 1; --m) {
    const double s = std::sin(m * step);
    const double c = std::cos(m * step);
    SinTable[m] = s;
    SinTable[q - m] = c;
    SinTable[q + m] = c;
    SinTable[h - m] = s;
    SinTable[h + m] = -s;
    SinTable[3 * q - m] = -c;
    SinTable[3 * q + m] = -c;
    SinTable[n - m] = -s;
    CosTable[m] = c;
    CosTable[q - m] = s;
    CosTable[q + m] = -s;
    CosTable[h - m] = -c;
    CosTable[h + m] = -c;
    CosTable[3 * q - m] = -s;
    CosTable[3 * q + m] = s;
    CosTable[n - m] = c;
  }
  SinTable[0] = 0.0;
  SinTable[e] = kRootHalf;
  SinTable[q] = 1.0;
  SinTable[3 * e] = kRootHalf;
  SinTable[h] = 0.0;
  SinTable[5 * e] = -kRootHalf;
  SinTable[3 * q] = -1.0;
  SinTable[7 * e] = -kRootHalf;
  SinTable[n] = 0.0;
  CosTable[0] = 1.0;
  CosTable[e] = kRootHalf;
  CosTable[q] = 0.0;
  CosTable[3 * e] = -kRootHalf;
  CosTable[h] = -1.0;
  CosTable[5 * e] = -kRootHalf;
  CosTable[3 * q] = 0.0;
  CosTable[7 * e] = kRootHalf;
  CosTable[n] = 1.0;
}

void BuildFoilSurface(EngineState& st, const SectionShape& Shape, const EdgeAngles& Angles,
                      const StretchFactors& Stretch, Chord chord, int Cut) {
  AllocSurfaceArrays(st, true, false);
  ClearTangents(st);
  FillHalfTurnTable(st.MeridianSin, st.MeridianCos, st.SpanwiseCount);
  FillFullTurnTable(st.RingSin, st.RingCos, st.ChordwiseCount);
  BuildFoilHalf(st, Shape, Angles.Lower(), Stretch, chord, Cut, SectionSide::Lower);
  BuildFoilHalf(st, Shape, Angles.Upper(), Stretch, chord, Cut, SectionSide::Upper);
}

void BuildFoilHalf(EngineState& st, const SectionShape& Shape, SideAngles Angles,
                   const StretchFactors& Stretch, Chord chord, int Cut, SectionSide Half) {
  const int32_t c = st.ChordwiseCount;
  const int32_t s = st.SpanwiseCount;
  const double x0 = Shape.x0;
  const double Tea = Angles.Tea;
  const double Lea = Angles.Lea;
  const double nm = chord.Norm;
  const double E = std::exp(std::log(1.0 / x0 - 1.0) * (2.0 - Lea * kInv180));

  const FoilAxis axis = FoilAxisOf(nm, E, chord.Versus);
  st.FoilStartX = axis.StartX;
  st.FoilEndX = axis.EndX;
  SetTipRows(st, axis.StartX, axis.EndX);

  const HalfRing ring{x0,
                      Shape.rb,
                      Shape.rc1,
                      Shape.rc2,
                      2.0 - Tea * kInv180,
                      (Tea - Lea) / static_cast<double>(180 * s),
                      axis.offset,
                      axis.scale,
                      (1.0 - 1.0 / E) * (Stretch.fY * nm),
                      (1.0 - 1.0 / E) * (Stretch.fZ * nm),
                      RingShift(c, Cut),
                      Cut,
                      Half == SectionSide::Lower,
                      Half == SectionSide::Upper};

  // Rows are independent: each chunk of rows is computed on its own thread.
  ParallelChunks(1, s, RowsPerChunk(c), [&](unsigned, int64_t firstRow, int64_t endRow) {
    for (int32_t j = static_cast<int32_t>(firstRow); j < endRow; ++j) BuildHalfRing(st, j, ring);
  });
}

// A spanwise maximum that is not a multiple of 4 cannot use the symmetric
// half-turn table (its quarter points are not grid points), so the angles are
// then evaluated one by one.
double FoilDepth(EngineState& st, const SectionShape& Shape, SideAngles Angles, double nm,
                 double fZ, int32_t n) {
  const double x0 = Shape.x0;
  const double rc1 = Shape.rc1;
  const double Tea = Angles.Tea;
  const double Lea = Angles.Lea;
  if (n >= 0 && n % 4 == 0) {
    FillHalfTurnTable(st.RingSin, st.RingCos, n);
  } else {
    SizeTables(st.RingSin, st.RingCos, n);
    const double step = std::numbers::pi / n;
    for (int32_t m = 0; m <= n; ++m) {
      st.RingSin[m] = std::sin(m * step);
      st.RingCos[m] = std::cos(m * step);
    }
  }

  const double E = std::exp(std::log(1.0 / x0 - 1.0) * (2.0 - Lea * kInv180));
  double lowest = 0.0;
  const double dk = (Tea - Lea) / static_cast<double>(180 * n);
  for (int32_t m = n - 1; m >= 1; --m) {
    const double a = rc1 * (1.0 - x0) * st.RingSin[m];
    const double q = (1.0 - x0) * st.RingCos[m] + x0;
    const double k = m * dk + (2.0 - Tea * kInv180);
    const double D = 1.0 - q * q - a * a;
    const double phi = std::atan2(-2.0 * a, D);
    const double sn = std::sin(k * phi);
    const double cs = std::cos(k * phi);
    const double F = (q + 1.0) * (q + 1.0) + a * a;
    const double R = std::exp(0.5 * k * std::log((4.0 * (a * a) + D * D) / (F * F)));
    const double v = R * sn / ((R - 2.0 * cs) * R + 1.0);
    if (v < lowest) lowest = v;
  }
  return ((1.0 - 1.0 / E) * (fZ * nm)) * lowest;
}

void ApplyModeller(EngineState& st, double kc, double kt, double tx, double tz, double dY) {
  const int32_t c = st.ChordwiseCount;
  const int32_t s = st.SpanwiseCount;
  const double kExp = 2.0 - kt / 180.0;
  const double half = 1.0 - kt * kInv360;

  const ModellerImage P1 =
      ImageOf(MapModellerPoint(kc, kExp, half, st.FoilStartX + tx, tz, tz * tz));
  const ModellerImage P2 = ImageOf(MapModellerPoint(kc, kExp, half, st.FoilEndX + tx, tz, tz * tz));
  const double dre = P2.re - P1.re;
  const double dim = P2.im - P1.im;
  const double d2 = dre * dre + dim * dim;
  const double cr = dre / d2;
  const double ci = -dim / d2;
  const double yFactor = dY / std::sqrt(d2);

  ParallelChunks(0, s + 1, RowsPerChunk(c), [&](unsigned, int64_t firstRow, int64_t endRow) {
    for (int32_t j = static_cast<int32_t>(firstRow); j < endRow; ++j) {
      for (int32_t i = c - 1; i >= 0; --i) {
        const std::size_t at = At(st, j, i);
        const double a = st.GridX[at] + tx;
        const double b = st.GridZ[at] + tz;
        const double y = st.GridY[at];
        const double rho2 = b * b + y * y;
        const double rho = std::sqrt(rho2);
        const ModellerQuotient w = MapModellerPoint(kc, kExp, half, a, rho, rho2);
        const double re = w.re / w.den;
        // The map's imaginary part over rho: the ring is rotated about the
        // modeller's axis, not flattened onto it.
        const double g = w.im / (rho * w.den);
        const double Ax = re - P1.re;
        const double Bz = g * b - P1.im;
        st.GridX[at] = cr * Ax - ci * Bz;
        st.GridZ[at] = cr * Bz + ci * Ax;
        st.GridY[at] = (g * y) * yFactor;
      }
      st.GridX[At(st, j, c)] = st.GridX[At(st, j, 0)];
      st.GridY[At(st, j, c)] = st.GridY[At(st, j, 0)];
      st.GridZ[At(st, j, c)] = st.GridZ[At(st, j, 0)];
    }
  });
}

void FinishFoilGrid(EngineState& st, int Cut, int Sign) {
  const int32_t c = st.ChordwiseCount;
  const int32_t s = st.SpanwiseCount;
  const int32_t h = c / 2 + 1;
  const int32_t q = c / 4 + 1;
  const int32_t r = c + 1 - c / 4;
  st.PendingCreaseTangents.clear();

  for (int32_t r1 = s; r1 >= 2; --r1) {
    const int32_t j = r1 - 1;
    CreaseTangent(st, r1, 2, c, 0, 7, Sign);
    CreaseTangent(st, r1, h + 1, h - 1, 3, 4, Sign);
    CreaseTangent(st, r1, q + 1, q - 1, 1, 2, Sign);
    CreaseTangent(st, r1, r + 1, r - 1, 5, 6, Sign);

    if (Cut == 1 || Cut == 2) {
      st.GridY[At(st, j, 0)] = 0.0;
      st.GridY[At(st, j, c / 2)] = 0.0;
      st.GridY[At(st, j, c)] = 0.0;
      const double zHalf = st.GridZ[At(st, j, c / 2)];
      const double slope = (st.GridZ[At(st, j, 0)] - zHalf) / static_cast<double>(c / 2);
      for (int32_t i = c / 2 + 1; i <= c - 1; ++i) {
        st.GridY[At(st, j, i)] = 0.0;
        st.GridZ[At(st, j, i)] = (i - c / 2) * slope + zHalf;
      }
    } else {
      st.GridY[At(st, j, c / 4)] = 0.0;
      st.GridY[At(st, j, 3 * c / 4)] = 0.0;
      if (Cut == 3 || Cut == 4) {
        const double yHalf = st.GridY[At(st, j, c / 2)];
        const double zStart = st.GridZ[At(st, j, 0)];
        const double slope = (st.GridY[At(st, j, 0)] - yHalf) / static_cast<double>(c / 2);
        for (int32_t i = c / 2 + 1; i <= c - 1; ++i) {
          st.GridZ[At(st, j, i)] = zStart;
          st.GridY[At(st, j, i)] = (i - c / 2) * slope + yHalf;
        }
      }
    }

    // The flat half has no given tangent at its edges: the fit computes them.
    if (Cut > 0) {
      for (int32_t row = 4; row <= 7; ++row) {
        st.SpanEdgeTangentX[row][r1] = kTangentNotGiven;
        st.SpanEdgeTangentY[row][r1] = kTangentNotGiven;
        st.SpanEdgeTangentZ[row][r1] = kTangentNotGiven;
      }
      std::erase_if(st.PendingCreaseTangents, [r1](const PendingCrease& p) {
        return p.RowNumber == r1 && p.TableRow >= 4 && p.TableRow <= 7;
      });
    }
  }

  st.PatchFirstColumn[0] = 1;
  st.PatchFirstColumn[1] = q;
  st.PatchFirstColumn[2] = h;
  st.PatchFirstColumn[3] = r;
  st.PatchLastColumn[0] = q;
  st.PatchLastColumn[1] = h;
  st.PatchLastColumn[2] = r;
  st.PatchLastColumn[3] = c + 1;
}

}  // namespace orvane
