// Patch and cut-net fits of the surface writers; see surface_fit.h.
#include "export/surface_fit.h"

#include <cstddef>

namespace orvane {

namespace {

// True when the table has at least rows rows and each of those holds at least entries entries;
// longer tables pass, so callers may hand in tables larger than the counts need.
bool TableFits(const array2Df& table, std::size_t rows, std::size_t entries) {
  if (table.size() < rows) return false;
  for (std::size_t r = 0; r < rows; ++r) {
    if (table[r].size() < entries) return false;
  }
  return true;
}

// A 4 x 4 net fitted as FirstColumn 0, Patch 0 reads entries 0..3 of the two
// chord-edge rows and entries 1..4 of span-edge rows 0 and 1.
constexpr std::size_t kNetTangentRows = 2;
constexpr std::size_t kNetTangentEntries = 5;

}  // namespace

bool PatchPresent(const EngineState& st, int32_t p) {
  return st.PatchLastColumn[p] > 0 && st.PatchLastColumn[p] != st.PatchFirstColumn[p];
}

// A TriangleLastIndex below 0 marks an empty mesh; an empty mesh with no cut present is not this
// case.
bool CutsKeepNothing(const EngineState& st) {
  return st.TriangleLastIndex < 0 && (st.CutPresent[0] || st.CutPresent[1] || st.CutPresent[2]);
}

// An empty view means no refusal; LastIndex 3 (points 0..3, four points) is the least that passes.
std::string_view TooFewPointsForCubicCurve(int32_t LastIndex) {
  if (LastIndex < 3) return "the section has too few points for a cubic curve";
  return {};
}

std::string_view ChordLengthLeavesNoCurve(double ChordLength) {
  if (!(ChordLength > 0.0)) return "nothing to write (the chord length is not above 0)";
  return {};
}

// SpanwiseCount 3 gives rows 0..3, four rows; a patch with first 2 and last 5 spans four columns
// and passes, while last 4 is refused.
std::string_view TooFewPointsForCubicSurface(const EngineState& st) {
  if (st.SpanwiseCount < 3) return "the surface has too few rows for a cubic surface";
  for (int32_t p = 0; p < 6; ++p) {
    if (PatchPresent(st, p) && st.PatchLastColumn[p] - st.PatchFirstColumn[p] < 3) {
      return "a patch has too few columns for a cubic surface";
    }
  }
  return {};
}

// For c = 10 and s = 8 the grid needs 9 * 11 = 99 points, each chord-edge table two rows of 12
// entries and each span-edge table twelve rows of 10.
bool SurfaceArraysMatchCounts(const EngineState& st) {
  const int32_t s = st.SpanwiseCount;
  const int32_t c = st.ChordwiseCount;
  if (s < 1 || c < 1) return false;
  const std::size_t cp = static_cast<std::size_t>(c) + 1;
  const std::size_t sp = static_cast<std::size_t>(s) + 1;
  const std::size_t points = sp * cp;
  return st.GridX.size() >= points && st.GridY.size() >= points && st.GridZ.size() >= points &&
         TableFits(st.ChordEdgeTangentX, 2, cp + 1) && TableFits(st.ChordEdgeTangentY, 2, cp + 1) &&
         TableFits(st.ChordEdgeTangentZ, 2, cp + 1) && TableFits(st.SpanEdgeTangentX, 12, sp + 1) &&
         TableFits(st.SpanEdgeTangentY, 12, sp + 1) && TableFits(st.SpanEdgeTangentZ, 12, sp + 1);
}

// notGiven_ is two rows of five kTangentNotGiven entries, just what FitCutNet's interpolation with
// FirstColumn 0 and Patch 0 reads.
SurfaceFitter::SurfaceFitter(const EngineState& st)
    : st_(st), notGiven_(kNetTangentRows, array1Df(kNetTangentEntries, kTangentNotGiven)) {}

// Grid point (i, j) sits at i * (c + 1) + j; the parameters and knots computed here are the ones
// FitPatch reuses, since it computes none itself.
void SurfaceFitter::ParameteriseGrid() {
  const int32_t s = st_.SpanwiseCount;
  const int32_t c = st_.ChordwiseCount;
  const std::size_t cp = static_cast<std::size_t>(c) + 1;
  fit_.Degree = 3;
  fit_.LastU = s;
  fit_.LastV = c;
  fit_.Allocate();
  for (int32_t i = 0; i <= s; ++i) {
    for (int32_t j = 0; j <= c; ++j) {
      const std::size_t g = static_cast<std::size_t>(i) * cp + j;
      fit_.DataX[i][j] = st_.ScaleX * st_.GridX[g];
      fit_.DataY[i][j] = st_.ScaleY * st_.GridY[g];
      fit_.DataZ[i][j] = st_.ScaleZ * st_.GridZ[g];
    }
  }
  fit_.ComputeParameters();
}

void SurfaceFitter::FitPatch(int32_t p) {
  const int32_t s = st_.SpanwiseCount;
  const std::size_t cp = static_cast<std::size_t>(st_.ChordwiseCount) + 1;
  const int32_t first = st_.PatchFirstColumn[p];
  const int32_t last = st_.PatchLastColumn[p];
  fit_.Clear();
  fit_.Degree = 3;
  fit_.LastU = s;
  fit_.LastV = last - first;
  fit_.Allocate();
  for (int32_t i = 0; i <= s; ++i) {
    for (int32_t j = first; j <= last; ++j) {
      // Patch columns count from 1: first 1 and last 5 read grid columns 0..4 into fit columns
      // 0..4.
      const std::size_t g = static_cast<std::size_t>(i) * cp + (j - 1);
      fit_.DataX[i][j - first] = st_.ScaleX * st_.GridX[g];
      fit_.DataY[i][j - first] = st_.ScaleY * st_.GridY[g];
      fit_.DataZ[i][j - first] = st_.ScaleZ * st_.GridZ[g];
    }
  }
  fit_.Interpolate(st_.ChordEdgeTangentX, st_.ChordEdgeTangentY, st_.ChordEdgeTangentZ,
                   st_.SpanEdgeTangentX, st_.SpanEdgeTangentY, st_.SpanEdgeTangentZ, first, p);
}

void SurfaceFitter::FitCutNet(int32_t k) {
  // ClearParameters drops the grid parameters so the net gets its own, so ParameteriseGrid must
  // run again before any later FitPatch.
  fit_.Clear();
  fit_.ClearParameters();
  fit_.Degree = 3;
  fit_.LastU = 3;
  fit_.LastV = 3;
  fit_.Allocate();
  for (int32_t i = 0; i <= 3; ++i) {
    for (int32_t j = 0; j <= 3; ++j) {
      fit_.DataX[i][j] = st_.CutNetX[k][i][j];
      fit_.DataY[i][j] = st_.CutNetY[k][i][j];
      fit_.DataZ[i][j] = st_.CutNetZ[k][i][j];
    }
  }
  fit_.ComputeParameters();
  // Column 0 and patch 0 keep every read inside the 2 x 5 notGiven_ tables, so every end tangent
  // comes from the net's points.
  fit_.Interpolate(notGiven_, notGiven_, notGiven_, notGiven_, notGiven_, notGiven_, 0, 0);
}

}  // namespace orvane
