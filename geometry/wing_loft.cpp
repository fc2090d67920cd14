// The wing loft: the section swept along the span into the surface grid.
//
// Algorithm: grid row j pairs section point j with point 2s - j (row 0 the
// trailing edge, row s the leading edge). The columns run once round the
// planform: side one from the first span end to the second, the first tip,
// side two back, the second tip, and a closing column. Along the span the
// section is scaled by the chord factor f = 1 - 2 * slope * w, with w = |y|
// (linear taper) or w = 1 - sqrt(1 - y^2 / H^2) (elliptical), and lifted by
// the fold foldX * e, foldZ * e. A rounded tip is a half turn of the local
// section about its mid-chord line, bulging wty times the local half
// thickness beyond the span end; without it the tip is a straight closing.
// Column counts are shared out between sides and tips in proportion to their
// lengths, odd per side so that a whole wing has a column exactly at y = 0,
// and each tip's count (plus one) a multiple of 4 for its angle table.
//
// Degenerate cases: a span of 0 collapses each side to one column on y = 0.
// A span of 0 with a section of no thickness makes the proportions 0/0 and
// the taper 1/0; the loft then takes every proportion as 0 (sides of one
// column, tips at their minimum of three inner columns) and the curvature and
// linear slope as 0, and so gives a flat, finite grid.
//
// Not guaranteed: the inputs are not checked; counts are only bounded so
// that converting them to integers stays defined.
#include "geometry/wing_loft.h"

#include <cmath>
#include <cstddef>

#include "geometry/foil_grid.h"
#include "geometry/parallel_rows.h"

namespace orvane {

namespace {

constexpr double kTan75 = 3.732050807568876;

// Far beyond any grid that could be allocated, yet small enough that the sums
// of counts below cannot overflow.
constexpr double kCountBound = 268435456.0;

// Rounds to the nearest integer, halves to even (the default rounding mode).
// A value that is not a number counts as 0; huge values are bounded.
int32_t RoundCount(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r > kCountBound) return static_cast<int32_t>(kCountBound);
  if (r < -kCountBound) return -static_cast<int32_t>(kCountBound);
  return static_cast<int32_t>(r);
}

// v rounded up to a multiple of 4.
int32_t Ceil4(int32_t v) { return v + ((4 - (v % 4)) % 4); }

// A share of the columns: num / den, or 0 when den is not positive (span and
// thickness both 0: nothing to share out).
double Share(double num, double den) { return den > 0.0 ? num / den : 0.0; }

}  // namespace

void LoftWing(EngineState& st, double L, double foldX, double foldZ, double ss, double& wty,
              double& wtx, double& wtz, int Elliptical, int Cut) {
  const int32_t s = st.SpanwiseCount;
  const int32_t n = 2 * s;
  const double c = st.ChordwiseCount;

  if (Elliptical == 2 || ss == 0.0) {
    wty = 0.0;
    ss = 0.0;
  }

  double T = 0.0;
  for (int32_t j = 1; j <= s - 1; ++j) {
    const double dx =
        st.SectionX[static_cast<std::size_t>(j)] - st.SectionX[static_cast<std::size_t>(n - j)];
    const double dz =
        st.SectionY[static_cast<std::size_t>(j)] - st.SectionY[static_cast<std::size_t>(n - j)];
    const double d = std::sqrt(dx * dx + dz * dz);
    if (d > T) T = d;
  }

  // H is 0 only for a span of 0 without rounded tips; the curvature and the
  // linear slope are then never used, and 0 keeps them finite.
  const double H = wty * T + L;
  const double k2 = H > 0.0 ? 1.0 / (H * H) : 0.0;
  const double kt = (wty > 0.0 && T > 0.0) ? 1.0 / ((wty * wty) * (T * T)) : 0.0;
  double slope;
  if (Elliptical == 1) {
    slope = (1.0 - ss) * kTan75;
  } else {
    slope = H > 0.0 ? (1.0 - ss) / H : 0.0;
  }
  const double S = ss > 1.0 ? ss : 1.0;
  const double W = std::sqrt(wtx * wtx + wtz * wtz + wty * wty);

  int32_t ns, nA, nB, mid;
  double y0e, y1e, dy;
  if (Cut == 1 || Cut == 2) {
    const double D = (S + 1.0 + wty) * T + L;
    ns = RoundCount(Share(c * L, 2.0 * D)) + 2;
    const int32_t longTip = Ceil4(RoundCount(Share(c * T * (W + S), D)) + 2) - 1;
    const int32_t flatTip = Ceil4(RoundCount(Share(c * T, D)) + 2) - 1;
    if (ns % 2 == 0) ns += 1;
    if (ns < 5) ns = 5;
    dy = -L / (2.0 * ns - 2.0);
    if (Cut == 1) {
      nA = longTip;
      nB = flatTip;
      y0e = 0.0;
      y1e = -L / 2.0;
      mid = 1;
    } else {
      nA = flatTip;
      nB = longTip;
      y0e = L / 2.0;
      y1e = 0.0;
      mid = ns;
    }
  } else {
    const double D2 = 2.0 * ((S + wty) * T + L);
    ns = RoundCount(Share(2.0 * c * L, D2)) + 2;
    nA = Ceil4(RoundCount(Share(2.0 * c * T * (W + S), D2)) + 2) - 1;
    nB = nA;
    if (ns % 2 == 0) ns += 1;
    if (ns < 7) ns = 7;
    dy = -L / (ns - 1.0);
    y0e = L / 2.0;
    y1e = -L / 2.0;
    mid = ns / 2 + 1;
  }
  if (L == 0.0) {
    y0e = 0.0;
    y1e = 0.0;
    dy = 0.0;
    ns = 1;
    mid = 1;
  }

  const int32_t cw = 2 * ns + nA + nB;
  st.ChordwiseCount = cw;
  st.ChordwisePoints = cw + 1;
  const int32_t back = cw - nB;
  const int32_t tipEnd = ns + nA + 1;

  AllocSurfaceArrays(st, true, false);
  ClearTangents(st);

  if (wty != 0.0 && Cut != 2) {
    FillHalfTurnTable(st.RingSin, st.RingCos, nA + 1);
  } else if (wty != 0.0 && Cut != 1) {
    FillHalfTurnTable(st.RingSin, st.RingCos, nB + 1);
  }

  if (Cut == 0) {
    st.PatchFirstColumn = {1, mid, ns, tipEnd, tipEnd + mid - 1, back};
    st.PatchLastColumn = {mid, ns, tipEnd, tipEnd + mid - 1, back, cw + 1};
    if (ss == 0.0) {
      st.PatchLastColumn[2] = 0;
      st.PatchLastColumn[5] = 0;
    }
  } else {
    st.PatchFirstColumn[0] = 1;
    st.PatchFirstColumn[1] = ns;
    st.PatchFirstColumn[2] = tipEnd;
    st.PatchFirstColumn[3] = back;
    st.PatchLastColumn[0] = ns;
    st.PatchLastColumn[1] = tipEnd;
    st.PatchLastColumn[2] = back;
    st.PatchLastColumn[3] = cw + 1;
    if (ss == 0.0) st.PatchLastColumn[Cut == 1 ? 1 : 3] = 0;
  }

  const std::size_t stride = static_cast<std::size_t>(cw) + 1;
  // Rows are independent: each chunk of rows is computed on its own thread.
  ParallelChunks(0, s + 1, RowsPerChunk(cw), [&](unsigned, int64_t firstRow, int64_t endRow) {
    for (int32_t j = static_cast<int32_t>(firstRow); j < endRow; ++j) {
      const std::size_t row = static_cast<std::size_t>(j) * stride;
      double* gx = &st.GridX[row];
      double* gy = &st.GridY[row];
      double* gz = &st.GridZ[row];
      const double ax = st.SectionX[static_cast<std::size_t>(j)];
      const double az = st.SectionY[static_cast<std::size_t>(j)];
      const double bx = st.SectionX[static_cast<std::size_t>(n - j)];
      const double bz = st.SectionY[static_cast<std::size_t>(n - j)];

      if (L == 0.0) {
        gx[0] = bx;
        gz[0] = bz;
        gx[back - 1] = ax;
        gz[back - 1] = az;
      } else {
        for (int32_t m = 0; m <= ns - 1; ++m) {
          const double y = y0e + m * dy;
          const double e = 1.0 - std::sqrt(1.0 - k2 * (y * y));
          const double w = Elliptical == 1 ? e : std::fabs(y);
          const double f = 1.0 - 2.0 * slope * w;
          gx[m] = f * bx + foldX * e;
          gy[m] = y;
          gz[m] = f * bz + foldZ * e;
          gx[back - 1 - m] = f * ax + foldX * e;
          gy[back - 1 - m] = y;
          gz[back - 1 - m] = f * az + foldZ * e;
        }
      }

      gy[0] = y0e;
      gy[back - 1] = y0e;
      gy[ns - 1] = y1e;
      gy[tipEnd - 1] = y1e;
      gy[mid - 1] = 0.0;
      gy[back - mid] = 0.0;

      const double dx = bx - ax;
      const double dz = bz - az;
      const double sx = bx + ax;
      const double sz = bz + az;
      const double R = 0.5 * wty * std::sqrt(dx * dx + dz * dz);

      // One point of a rounded tip at angle index k, with y already set.
      auto RoundedPoint = [&](int32_t col, int32_t k, double y, bool firstTip) {
        const double sn = st.RingSin[static_cast<std::size_t>(k)];
        const double cs = st.RingCos[static_cast<std::size_t>(k)];
        const double e = 1.0 - std::sqrt(1.0 - k2 * (y * y));
        const double g = 1.0 - std::sqrt(1.0 - kt * (R * R) * (sn * sn));
        double h;
        if (Elliptical == 0) {
          h = firstTip ? 0.5 + slope * y : 0.5 - slope * y;
        } else {
          h = 0.5 - slope * e;
        }
        gx[col] = wtx * g + foldX * e + (cs * dx + sx) * h;
        gy[col] = y;
        gz[col] = wtz * g + foldZ * e + (cs * dz + sz) * h;
      };

      if (wty == 0.0 || Cut == 2) {
        const int32_t from = ns - 1;
        const int32_t to = ns + nA;
        for (int32_t k = 1; k <= nA; ++k) {
          const double t = static_cast<double>(k) / (nA + 1);
          gx[from + k] = gx[from] + t * (gx[to] - gx[from]);
          gy[from + k] = y1e;
          gz[from + k] = gz[from] + t * (gz[to] - gz[from]);
        }
      } else {
        for (int32_t k = 1; k <= nA; ++k) {
          const double sn = st.RingSin[static_cast<std::size_t>(k)];
          RoundedPoint(ns - 1 + k, k, y1e - R * sn, true);
        }
      }

      if (wty != 0.0 && Cut != 1) {
        for (int32_t k = nB; k >= 1; --k) {
          const double sn = st.RingSin[static_cast<std::size_t>(k)];
          RoundedPoint(cw - k, k, y0e + R * sn, false);
        }
      } else {
        const int32_t to = back - 1;
        for (int32_t k = nB; k >= 1; --k) {
          const double t = static_cast<double>(k) / (nB + 1);
          gx[cw - k] = gx[0] + t * (gx[to] - gx[0]);
          gy[cw - k] = y0e;
          gz[cw - k] = gz[0] + t * (gz[to] - gz[0]);
        }
      }

      gx[cw] = gx[0];
      gy[cw] = gy[0];
      gz[cw] = gz[0];
    }
  });

  st.FoilStartX = st.SectionX[0];
  st.FoilEndX = st.SectionX[static_cast<std::size_t>(st.LeadingEdgeIndex)];
}

}  // namespace orvane
