// Boundary tangents of the surface patches and end tangents of the section.
//
// Every tangent is a unit direction between two grid (or section) points,
// taken through spherical angles so that a purely vertical difference gives
// x and y exactly 0, possibly scaled by one of the four surface tangent
// factors. Components that no rule writes keep the value 2.0 ("not given"),
// and the surface fit computes them itself.
//
// Grid tangents are taken from the placed grid (after the mesh build has
// applied the rotation signs and the orientation sign) and multiplied by the
// current scale factors. The foil's crease tangents are the exception in
// timing: their differences are recorded while the grid is built, before a
// cut flattens half of every ring, and are turned into directions only once
// the same build's placement signs and scale factors are known.
//
// Nothing here checks that the patch columns are consistent with the grid;
// an unsized grid or unsized tables leave the tables untouched.
#include "geometry/tangents.h"

#include <cmath>

namespace orvane {

namespace {

// Differences below this are treated as zero: two points this close give no
// direction, and direction components this small are written as exact zeros.
constexpr double kDirectionThreshold = 1e-15;

Vec3 Scaled(const Vec3& v, double f) { return {v.x * f, v.y * f, v.z * f}; }
Vec3 Negated(const Vec3& v) { return {-v.x, -v.y, -v.z}; }

// Unit direction from b to a, nothing given.
Vec3 Direction(const Vec3& a, const Vec3& b) {
  Vec3 t;
  DirectionComponents({kTangentNotGiven, kTangentNotGiven, kTangentNotGiven}, a, b, t);
  return t;
}

bool GridIsSized(const EngineState& st) {
  const std::size_t points =
      static_cast<std::size_t>(st.SpanwisePoints) * static_cast<std::size_t>(st.ChordwisePoints);
  return st.SpanwisePoints > 1 && st.ChordwisePoints > 1 && st.GridX.size() >= points &&
         st.GridY.size() >= points && st.GridZ.size() >= points &&
         st.ChordEdgeTangentX.size() == 2 &&
         st.ChordEdgeTangentX[0].size() >= static_cast<std::size_t>(st.ChordwisePoints) + 1 &&
         st.SpanEdgeTangentX.size() == 12 &&
         st.SpanEdgeTangentX[0].size() >= static_cast<std::size_t>(st.SpanwisePoints) + 1;
}

// Scaled grid point of grid row j and grid column i (0-based).
Vec3 GridPoint(const EngineState& st, int32_t j, int32_t i) {
  const std::size_t at =
      static_cast<std::size_t>(j) * static_cast<std::size_t>(st.ChordwisePoints) +
      static_cast<std::size_t>(i);
  return {st.ScaleX * st.GridX[at], st.ScaleY * st.GridY[at], st.ScaleZ * st.GridZ[at]};
}

// Scaled grid point of grid row j and the 1-based column number k.
Vec3 P(const EngineState& st, int32_t j, int32_t k) { return GridPoint(st, j, k - 1); }

Vec3 ChordEdge(const EngineState& st, int row, int32_t entry) {
  return {st.ChordEdgeTangentX[row][entry], st.ChordEdgeTangentY[row][entry],
          st.ChordEdgeTangentZ[row][entry]};
}

void SetChordEdge(EngineState& st, int row, int32_t entry, const Vec3& t) {
  st.ChordEdgeTangentX[row][entry] = t.x;
  st.ChordEdgeTangentY[row][entry] = t.y;
  st.ChordEdgeTangentZ[row][entry] = t.z;
}

void SetSpanEdge(EngineState& st, int row, int32_t entry, const Vec3& t) {
  st.SpanEdgeTangentX[row][entry] = t.x;
  st.SpanEdgeTangentY[row][entry] = t.y;
  st.SpanEdgeTangentZ[row][entry] = t.z;
}

void ComputeFoilEndTangents(EngineState& st, double f0, double f1) {
  const int32_t c = st.ChordwiseCount;
  const int32_t s = st.SpanwiseCount;
  for (int32_t i = c; i >= 0; --i) {
    const Vec3 d = Direction(GridPoint(st, s, i), GridPoint(st, s - 1, i));
    SetChordEdge(st, 1, i + 1, {0.0, d.y * f0, d.z * f0});
  }
  if (f1 > 0.0) {
    for (int32_t i = c; i >= 0; --i) {
      const Vec3 d = Direction(GridPoint(st, 1, i), GridPoint(st, 0, i));
      SetChordEdge(st, 0, i + 1, {0.0, d.y * f1, d.z * f1});
    }
  }
}

// The entries of a rounded tip's chord-edge tangents: its middle column, half
// its width, and the two runs of entries from the tip's ends towards the
// middle, each from its first entry by its step.
struct TipEntries {
  int32_t middle;
  int32_t half;
  int32_t risingFrom;
  int32_t risingStep;
  int32_t fallingFrom;
  int32_t fallingStep;
};

// Blends the chord-edge tangents across a rounded tip from the side values
// at its ends to M at its middle column. The entries `rising` run from T
// towards M, the entries `falling` from -T towards M.
void BlendTip(EngineState& st, int row, const TipEntries& tip, const Vec3& M, const Vec3& T) {
  const int32_t half = tip.half;
  for (int32_t i = 1; i <= half; ++i) {
    SetChordEdge(
        st, row, tip.risingFrom + tip.risingStep * i,
        {T.x + i * (M.x - T.x) / half, T.y + i * (M.y - T.y) / half, T.z + i * (M.z - T.z) / half});
    SetChordEdge(st, row, tip.fallingFrom + tip.fallingStep * i,
                 {-T.x + i * (M.x + T.x) / half, -T.y + i * (M.y + T.y) / half,
                  -T.z + i * (M.z + T.z) / half});
  }
  SetChordEdge(st, row, tip.middle, M);
}

// f0..f3: the upper leading-edge, upper rounded trailing-edge, lower
// leading-edge and lower rounded trailing-edge factors.
void ComputeWingTangents(EngineState& st, int Cut, double wty,
                         const SurfaceTangentFactors& Factors) {
  const double f0 = Factors.UpperLeadingEdge;
  const double f1 = Factors.UpperRoundedTrailingEdge;
  const double f2 = Factors.LowerLeadingEdge;
  const double f3 = Factors.LowerRoundedTrailingEdge;
  const int32_t s = st.SpanwiseCount;
  const int p1 = Cut == 0 ? 2 : 1;
  const int p2 = Cut == 0 ? 5 : 3;
  const int32_t ns = st.PatchFirstColumn[p1];
  const int32_t back = st.PatchFirstColumn[p2];
  const int32_t closing = st.PatchLastColumn[p2];

  for (int32_t k = 1; k <= ns; ++k) {
    const int32_t m = back - k + 1;
    const Vec3 d = Direction(P(st, s - 1, k), P(st, s - 1, m));
    SetChordEdge(st, 1, k, Scaled(Negated(d), f0));
    SetChordEdge(st, 1, m, Scaled(d, f2));
  }
  SetChordEdge(st, 1, closing, ChordEdge(st, 1, 1));

  if (f1 > 0.0) {
    for (int32_t k = 1; k <= ns; ++k) {
      const int32_t m = back - k + 1;
      const Vec3 d = Direction(P(st, 1, k), P(st, 1, m));
      SetChordEdge(st, 0, k, Scaled(d, f1));
      SetChordEdge(st, 0, m, Scaled(Negated(d), f3));
    }
    SetChordEdge(st, 0, closing, ChordEdge(st, 0, 1));
  }

  if (!(wty > 0.0)) return;

  if (Cut == 0 || Cut == 1) {
    const int32_t F = st.PatchFirstColumn[p1];
    const int32_t G = st.PatchLastColumn[p1];
    const int32_t half = (G - F) / 2;
    const int32_t middle = (F + G) / 2;
    int32_t a = st.PatchLastColumn[p1 - 1];
    if (a == 1) a = 2;

    const TipEntries tip{middle, half, F, 1, G, -1};
    const Vec3 lead = Scaled(Direction(P(st, s, a - 1), P(st, s, a)), f0 * f0);
    BlendTip(st, 1, tip, lead, ChordEdge(st, 1, F));
    if (f1 > 0.0) {
      const Vec3 trail = Scaled(Direction(P(st, 0, a + 1), P(st, 0, a - 1)), f1 * f1);
      BlendTip(st, 0, tip, trail, ChordEdge(st, 0, F));
    }

    int32_t A = st.PatchLastColumn[p1 - 1] - 1;
    if (A < 1) A = 1;
    const int32_t B = st.PatchFirstColumn[p1 + 1] == st.PatchFirstColumn[p1 + 2]
                          ? st.PatchLastColumn[p1] - 1
                          : st.PatchFirstColumn[p1 + 1];
    for (int32_t r = 1; r <= s + 1; ++r) {
      SetSpanEdge(st, 2 * p1, r, Direction(P(st, r - 1, A + 1), P(st, r - 1, A)));
      SetSpanEdge(st, 2 * p1 + 1, r, Negated(Direction(P(st, r - 1, B), P(st, r - 1, B + 1))));
    }
  }

  if (Cut == 0 || Cut == 2) {
    const int32_t F = st.PatchFirstColumn[p2];
    const int32_t G = st.PatchLastColumn[p2];
    const int32_t half = (G - F) / 2;
    const int32_t middle = (F + G) / 2;

    const TipEntries tip{middle, half, G, -1, F, 1};
    const Vec3 lead = Scaled(Direction(P(st, s, 2), P(st, s, 1)), f0 * f0);
    BlendTip(st, 1, tip, lead, ChordEdge(st, 1, 1));
    if (f1 > 0.0) {
      const Vec3 trail = Scaled(Direction(P(st, 0, 1), P(st, 0, 2)), f1 * f1);
      BlendTip(st, 0, tip, trail, ChordEdge(st, 0, 1));
    }

    const int32_t A = st.PatchFirstColumn[p2 - 1] == F ? F : F - 1;
    const int32_t B =
        st.PatchFirstColumn[0] == st.PatchFirstColumn[1] ? G - 1 : st.PatchFirstColumn[0];
    for (int32_t r = 1; r <= s + 1; ++r) {
      SetSpanEdge(st, 2 * p2, r, Direction(P(st, r - 1, A + 1), P(st, r - 1, A)));
      SetSpanEdge(st, 2 * p2 + 1, r, Negated(Direction(P(st, r - 1, B), P(st, r - 1, B + 1))));
    }
  }
}

}  // namespace

void DirectionComponents(const Vec3& Given, const Vec3& P1, const Vec3& P2, Vec3& T) {
  const double gx = Given.x;
  const double gy = Given.y;
  const double gz = Given.z;
  const double dx = P1.x - P2.x;
  const double dy = P1.y - P2.y;
  const double dz = P1.z - P2.z;
  T.x = 0.0;
  T.y = 0.0;
  T.z = 0.0;
  if (std::fabs(dx) < kDirectionThreshold && std::fabs(dy) < kDirectionThreshold &&
      std::fabs(dz) < kDirectionThreshold) {
    return;
  }
  const double theta = std::atan2(std::sqrt(dx * dx + dy * dy), dz);
  T.z = gz != kTangentNotGiven ? gz : std::cos(theta);
  // A vertical difference has no azimuth: x and y stay exactly 0, even when given.
  if (!(std::fabs(dx) <= kDirectionThreshold && std::fabs(dy) <= kDirectionThreshold)) {
    const double psi = std::atan2(dy, dx);
    T.x = gx != kTangentNotGiven ? gx : std::sin(theta) * std::cos(psi);
    T.y = gy != kTangentNotGiven ? gy : std::sin(theta) * std::sin(psi);
  }
  if (std::fabs(T.x) < kDirectionThreshold) T.x = 0.0;
  if (std::fabs(T.y) < kDirectionThreshold) T.y = 0.0;
  if (std::fabs(T.z) < kDirectionThreshold) T.z = 0.0;
}

// The orientation sign is not applied here: the placement signs that
// ApplyCreaseTangents receives already carry it, together with the rotation.
void CreaseTangent(EngineState& st, int32_t RowNumber, int32_t ColumnA, int32_t ColumnB,
                   int32_t TableRowA, int32_t TableRowB, int32_t /*Sign*/) {
  const std::size_t row =
      static_cast<std::size_t>(RowNumber - 1) * static_cast<std::size_t>(st.ChordwisePoints);
  const std::size_t a = row + static_cast<std::size_t>(ColumnA - 1);
  const std::size_t b = row + static_cast<std::size_t>(ColumnB - 1);
  const double dx = st.GridX[a] - st.GridX[b];
  const double dy = st.GridY[a] - st.GridY[b];
  const double dz = st.GridZ[a] - st.GridZ[b];
  st.PendingCreaseTangents.push_back({RowNumber, TableRowA, dx, dy, dz});
  st.PendingCreaseTangents.push_back({RowNumber, TableRowB, dx, dy, dz});
}

void ApplyCreaseTangents(EngineState& st, const std::array<double, 3>& Signs) {
  for (const PendingCrease& p : st.PendingCreaseTangents) {
    Vec3 t;
    DirectionComponents(
        {kTangentNotGiven, kTangentNotGiven, kTangentNotGiven},
        {Signs[0] * st.ScaleX * p.dx, Signs[1] * st.ScaleY * p.dy, Signs[2] * st.ScaleZ * p.dz},
        {0.0, 0.0, 0.0}, t);
    st.SpanEdgeTangentX[p.TableRow][p.RowNumber] = t.x;
    st.SpanEdgeTangentY[p.TableRow][p.RowNumber] = t.y;
    st.SpanEdgeTangentZ[p.TableRow][p.RowNumber] = t.z;
  }
}

void ComputeBoundaryTangents(EngineState& st, bool Wing, int Cut, double wty,
                             const SurfaceTangentFactors& Factors) {
  if (!GridIsSized(st)) return;
  if (Wing) {
    ComputeWingTangents(st, Cut, wty, Factors);
  } else {
    ComputeFoilEndTangents(st, Factors.UpperLeadingEdge, Factors.UpperRoundedTrailingEdge);
  }
}

void ComputeSectionEndTangents(EngineState& st, int FlipHorizontal, int SplitSurface,
                               const EdgeAngles& Angles, const SurfaceTangentFactors& Factors) {
  const double f0 = Factors.UpperLeadingEdge;
  const double f1 = Factors.UpperRoundedTrailingEdge;
  const double f2 = Factors.LowerLeadingEdge;
  const double f3 = Factors.LowerRoundedTrailingEdge;
  const int32_t LE = st.LeadingEdgeIndex;
  const int32_t N = st.SectionLastIndex;
  if (LE < 1 || LE + 1 > N || N < 2 || st.SectionX.size() <= static_cast<std::size_t>(N) ||
      st.SectionY.size() <= static_cast<std::size_t>(N)) {
    return;
  }
  // Section directions lie in the plane: z is given as 0.
  auto dir = [&st](int32_t i1, int32_t i2) {
    Vec3 t;
    DirectionComponents({kTangentNotGiven, kTangentNotGiven, 0.0},
                        {st.SectionX[i1], st.SectionY[i1], 0.0},
                        {st.SectionX[i2], st.SectionY[i2], 0.0}, t);
    return t;
  };
  const bool rounded = Angles.TeaUpper >= 180.0 && Angles.TeaLower >= 180.0;

  Vec3 t0, t1, t2, t3;
  if (FlipHorizontal < 1 || rounded) {
    const Vec3 d = dir(LE - 1, LE + 1);
    t0 = Scaled(d, f0);
    t2 = Scaled(Negated(d), f2);
  } else {
    t2 = dir(LE, LE - 1);
    t0 = dir(LE, LE + 1);
  }
  if (FlipHorizontal != 0 || rounded) {
    const Vec3 d = dir(1, N - 1);
    t1 = SplitSurface != 0 ? Scaled(Negated(d), f1) : Scaled(d, f1);
    t3 = Scaled(d, f3);
  } else {
    t3 = dir(1, 0);
    t1 = SplitSurface != 0 ? dir(N - 1, 0) : dir(0, N - 1);
  }

  const Vec3 t[4] = {t0, t1, t2, t3};
  for (int i = 0; i < 4; ++i) {
    st.SectionEndTangents[i] = t[i].x;
    st.SectionEndTangents[4 + i] = t[i].y;
    st.SectionEndTangents[8 + i] = 0.0;
  }
}

}  // namespace orvane
