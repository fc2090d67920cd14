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

// The shape of the planform along the span, as the loft uses it.
struct SpanShape {
  double L;
  double foldX;
  double foldZ;
  double wtx;
  double wtz;
  double k2;     // 1 / H^2, the curvature of the elliptical span
  double kt;     // the tip factor 1 / (wty T)^2, 0 without rounded tips
  double slope;  // the taper slope of the chord factor
  int Elliptical;
};

// Where the columns go: side one (0 .. ns - 1), the first tip (ns .. ns + nA
// - 1), side two (ns + nA .. back - 1), the second tip (back .. cw - 1) and
// the closing column cw.
struct ColumnLayout {
  int32_t ns;      // points per side
  int32_t nA;      // inner points of the first tip
  int32_t nB;      // inner points of the second tip
  int32_t mid;     // the middle column of side one, 1-based
  double y0e;      // span at the start of side one
  double y1e;      // span at its end
  double dy;       // span step along side one
  int32_t cw;      // the new chordwise count
  int32_t back;    // first column of the second tip
  int32_t tipEnd;  // 1-based column where the first tip meets side two
};

// The largest distance between section points j and 2s - j, j = 1..s - 1.
double SectionThickness(const EngineState& st) {
  const int32_t s = st.SpanwiseCount;
  const int32_t n = 2 * s;
  double T = 0.0;
  for (int32_t j = 1; j <= s - 1; ++j) {
    const double dx =
        st.SectionX[static_cast<std::size_t>(j)] - st.SectionX[static_cast<std::size_t>(n - j)];
    const double dz =
        st.SectionY[static_cast<std::size_t>(j)] - st.SectionY[static_cast<std::size_t>(n - j)];
    const double d = std::sqrt(dx * dx + dz * dz);
    if (d > T) T = d;
  }
  return T;
}

SpanShape SpanShapeOf(double L, const WingPlanform& Planform, const WingTip& Tip, double T) {
  const double ss = Planform.ss;
  const double wty = Tip.wty;
  const int Elliptical = Planform.Elliptical;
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
  return {L, Planform.foldX, Planform.foldZ, Tip.wtx, Tip.wtz, k2, kt, slope, Elliptical};
}

// Shares the c columns out between the sides and the tips in proportion to
// their lengths. c is the chordwise count before the loft.
ColumnLayout LayOutColumns(double c, double L, double T, double ss, const WingTip& Tip, int Cut) {
  const double wty = Tip.wty;
  const double S = ss > 1.0 ? ss : 1.0;
  const double W = std::sqrt(Tip.wtx * Tip.wtx + Tip.wtz * Tip.wtz + wty * wty);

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
  return {ns, nA, nB, mid, y0e, y1e, dy, cw, cw - nB, ns + nA + 1};
}

// Six patches for a whole wing (each side split at its middle, and the two
// tips), four for a half wing; the tips of a span section of 0 are absent.
void SetPatchColumns(EngineState& st, const ColumnLayout& lay, double ss, int Cut) {
  const int32_t ns = lay.ns;
  const int32_t mid = lay.mid;
  const int32_t tipEnd = lay.tipEnd;
  const int32_t back = lay.back;
  if (Cut == 0) {
    st.PatchFirstColumn = {1, mid, ns, tipEnd, tipEnd + mid - 1, back};
    st.PatchLastColumn = {mid, ns, tipEnd, tipEnd + mid - 1, back, lay.cw + 1};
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
    st.PatchLastColumn[3] = lay.cw + 1;
    if (ss == 0.0) st.PatchLastColumn[Cut == 1 ? 1 : 3] = 0;
  }
}

// One grid row: its x, y and z, and the two section points it pairs, a
// (section point j) and b (section point 2s - j).
struct GridRow {
  double* gx;
  double* gy;
  double* gz;
  double ax;
  double az;
  double bx;
  double bz;
};

// Both sides of the row, scaled by the chord factor and lifted by the fold,
// with the exact span values at the ends and the middle.
void LoftSides(const GridRow& row, const SpanShape& p, const ColumnLayout& lay) {
  double* gx = row.gx;
  double* gy = row.gy;
  double* gz = row.gz;
  const int32_t back = lay.back;
  if (p.L == 0.0) {
    gx[0] = row.bx;
    gz[0] = row.bz;
    gx[back - 1] = row.ax;
    gz[back - 1] = row.az;
  } else {
    for (int32_t m = 0; m <= lay.ns - 1; ++m) {
      const double y = lay.y0e + m * lay.dy;
      const double e = 1.0 - std::sqrt(1.0 - p.k2 * (y * y));
      const double w = p.Elliptical == 1 ? e : std::fabs(y);
      const double f = 1.0 - 2.0 * p.slope * w;
      gx[m] = f * row.bx + p.foldX * e;
      gy[m] = y;
      gz[m] = f * row.bz + p.foldZ * e;
      gx[back - 1 - m] = f * row.ax + p.foldX * e;
      gy[back - 1 - m] = y;
      gz[back - 1 - m] = f * row.az + p.foldZ * e;
    }
  }

  gy[0] = lay.y0e;
  gy[back - 1] = lay.y0e;
  gy[lay.ns - 1] = lay.y1e;
  gy[lay.tipEnd - 1] = lay.y1e;
  gy[lay.mid - 1] = 0.0;
  gy[back - lay.mid] = 0.0;
}

// The local section of a row as a rounded tip sees it: the chord vector b - a,
// the sum b + a and the bulge R, wty times half the local thickness.
struct TipSection {
  double dx;
  double dz;
  double sx;
  double sz;
  double R;
};

TipSection TipSectionOf(const GridRow& row, double wty) {
  const double dx = row.bx - row.ax;
  const double dz = row.bz - row.az;
  const double sx = row.bx + row.ax;
  const double sz = row.bz + row.az;
  return {dx, dz, sx, sz, 0.5 * wty * std::sqrt(dx * dx + dz * dz)};
}

// The half-turn table of the rounded tips.
struct TipAngles {
  const array1Df& Sin;
  const array1Df& Cos;
};

// One point of a rounded tip at angle index k, at span y.
void RoundedTipPoint(const GridRow& row, const SpanShape& p, const TipSection& tip,
                     const TipAngles& angles, int32_t col, int32_t k, double y, bool firstTip) {
  const double sn = angles.Sin[static_cast<std::size_t>(k)];
  const double cs = angles.Cos[static_cast<std::size_t>(k)];
  const double e = 1.0 - std::sqrt(1.0 - p.k2 * (y * y));
  const double g = 1.0 - std::sqrt(1.0 - p.kt * (tip.R * tip.R) * (sn * sn));
  double h;
  if (p.Elliptical == 0) {
    h = firstTip ? 0.5 + p.slope * y : 0.5 - p.slope * y;
  } else {
    h = 0.5 - p.slope * e;
  }
  row.gx[col] = p.wtx * g + p.foldX * e + (cs * tip.dx + tip.sx) * h;
  row.gy[col] = y;
  row.gz[col] = p.wtz * g + p.foldZ * e + (cs * tip.dz + tip.sz) * h;
}

// One point of a straight tip at column col, the fraction t of the way from
// column a to column b, at span y.
void StraightTipPoint(const GridRow& row, int32_t col, double t, int32_t a, int32_t b, double y) {
  row.gx[col] = row.gx[a] + t * (row.gx[b] - row.gx[a]);
  row.gy[col] = y;
  row.gz[col] = row.gz[a] + t * (row.gz[b] - row.gz[a]);
}

// The first tip, columns ns .. ns + nA - 1 between the end of side one and
// the start of side two: rounded beyond y1e, or straight at y1e.
void LoftFirstTip(const GridRow& row, const SpanShape& p, const ColumnLayout& lay,
                  const TipSection& tip, const TipAngles& angles, bool rounded) {
  const int32_t nA = lay.nA;
  for (int32_t k = 1; k <= nA; ++k) {
    const int32_t col = lay.ns - 1 + k;
    if (rounded) {
      const double sn = angles.Sin[static_cast<std::size_t>(k)];
      RoundedTipPoint(row, p, tip, angles, col, k, lay.y1e - tip.R * sn, true);
    } else {
      const double t = static_cast<double>(k) / (nA + 1);
      StraightTipPoint(row, col, t, lay.ns - 1, lay.ns + nA, lay.y1e);
    }
  }
}

// The second tip, columns back .. cw - 1 between the end of side two and
// column 0: rounded beyond y0e, or straight at y0e.
void LoftSecondTip(const GridRow& row, const SpanShape& p, const ColumnLayout& lay,
                   const TipSection& tip, const TipAngles& angles, bool rounded) {
  const int32_t nB = lay.nB;
  for (int32_t k = nB; k >= 1; --k) {
    const int32_t col = lay.cw - k;
    if (rounded) {
      const double sn = angles.Sin[static_cast<std::size_t>(k)];
      RoundedTipPoint(row, p, tip, angles, col, k, lay.y0e + tip.R * sn, false);
    } else {
      const double t = static_cast<double>(k) / (nB + 1);
      StraightTipPoint(row, col, t, 0, lay.back - 1, lay.y0e);
    }
  }
}

}  // namespace

void LoftWing(EngineState& st, double L, const WingPlanform& Planform, WingTip& Tip, int Cut) {
  const int32_t s = st.SpanwiseCount;
  const int32_t n = 2 * s;

  WingPlanform plan = Planform;
  if (plan.Elliptical == 2 || plan.ss == 0.0) {
    Tip.wty = 0.0;
    plan.ss = 0.0;
  }
  const double wty = Tip.wty;

  const double T = SectionThickness(st);
  const SpanShape p = SpanShapeOf(L, plan, Tip, T);
  const ColumnLayout lay = LayOutColumns(st.ChordwiseCount, L, T, plan.ss, Tip, Cut);
  st.ChordwiseCount = lay.cw;
  st.ChordwisePoints = lay.cw + 1;

  AllocSurfaceArrays(st, true, false);
  ClearTangents(st);

  // A whole wing's tips have the same count, so one table serves both.
  const bool firstRounded = wty != 0.0 && Cut != 2;
  const bool secondRounded = wty != 0.0 && Cut != 1;
  if (firstRounded) {
    FillHalfTurnTable(st.RingSin, st.RingCos, lay.nA + 1);
  } else if (secondRounded) {
    FillHalfTurnTable(st.RingSin, st.RingCos, lay.nB + 1);
  }
  SetPatchColumns(st, lay, plan.ss, Cut);

  const TipAngles angles{st.RingSin, st.RingCos};
  const std::size_t stride = static_cast<std::size_t>(lay.cw) + 1;
  // Rows are independent: each chunk of rows is computed on its own thread.
  ParallelChunks(0, s + 1, RowsPerChunk(lay.cw), [&](unsigned, int64_t firstRow, int64_t endRow) {
    for (int32_t j = static_cast<int32_t>(firstRow); j < endRow; ++j) {
      const std::size_t at = static_cast<std::size_t>(j) * stride;
      const GridRow row{&st.GridX[at],
                        &st.GridY[at],
                        &st.GridZ[at],
                        st.SectionX[static_cast<std::size_t>(j)],
                        st.SectionY[static_cast<std::size_t>(j)],
                        st.SectionX[static_cast<std::size_t>(n - j)],
                        st.SectionY[static_cast<std::size_t>(n - j)]};
      LoftSides(row, p, lay);
      const TipSection tip = TipSectionOf(row, wty);
      LoftFirstTip(row, p, lay, tip, angles, firstRounded);
      LoftSecondTip(row, p, lay, tip, angles, secondRounded);
      row.gx[lay.cw] = row.gx[0];
      row.gy[lay.cw] = row.gy[0];
      row.gz[lay.cw] = row.gz[0];
    }
  });

  st.FoilStartX = st.SectionX[0];
  st.FoilEndX = st.SectionX[static_cast<std::size_t>(st.LeadingEdgeIndex)];
}

}  // namespace orvane
