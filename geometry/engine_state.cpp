// Sizing, resetting and releasing the engine's arrays.
#include "geometry/engine_state.h"

#include <utility>

namespace orvane {

namespace {

// Replaces the whole table with rows rows of entries zeros each, so any previous sizes and
// contents are dropped.
void SizeTable(array2Df& table, int rows, int entries) {
  table.assign(static_cast<std::size_t>(rows),
               std::vector<double>(static_cast<std::size_t>(entries), 0.0));
}

void FillTable(array2Df& table, double value) {
  for (auto& row : table) {
    for (auto& v : row) v = value;
  }
}

}  // namespace

// Grid arrays are always zeroed by assign. Section arrays use resize, which keeps existing values
// and zeroes only the added tail.
void AllocSurfaceArrays(EngineState& st, bool Grid, bool Section) {
  if (Grid) {
    const std::size_t n =
        static_cast<std::size_t>(st.SpanwisePoints) * static_cast<std::size_t>(st.ChordwisePoints);
    st.GridX.assign(n, 0.0);
    st.GridY.assign(n, 0.0);
    st.GridZ.assign(n, 0.0);
    // Each edge-tangent row holds one entry more than the point count. Chordwise tables have 2
    // rows and spanwise tables have 12.
    SizeTable(st.ChordEdgeTangentX, 2, st.ChordwisePoints + 1);
    SizeTable(st.ChordEdgeTangentY, 2, st.ChordwisePoints + 1);
    SizeTable(st.ChordEdgeTangentZ, 2, st.ChordwisePoints + 1);
    SizeTable(st.SpanEdgeTangentX, 12, st.SpanwisePoints + 1);
    SizeTable(st.SpanEdgeTangentY, 12, st.SpanwisePoints + 1);
    SizeTable(st.SpanEdgeTangentZ, 12, st.SpanwisePoints + 1);
  }
  if (Section) {
    st.SectionX.resize(static_cast<std::size_t>(st.SectionPointCount), 0.0);
    st.SectionY.resize(static_cast<std::size_t>(st.SectionPointCount), 0.0);
  }
}

// Assigning {} empties each work array. Mode only decides whether the triangle list, the section
// arrays, or both are emptied as well.
void ReleaseWorkArrays(EngineState& st, ReleaseMode Mode) {
  st.PanelSystem = {};
  st.PressureCoefficients = {};
  st.CutSegments = {};
  st.WorkTriangles = {};
  st.RingSin = {};
  st.RingCos = {};
  st.MeridianSin = {};
  st.MeridianCos = {};
  st.PlotPoints = {};
  st.PendingCreaseTangents = {};
  if (Mode == ReleaseMode::Triangles || Mode == ReleaseMode::Both) {
    st.Triangles = {};
    // Readers index the list up to TriangleLastIndex: an empty list is -1.
    st.TriangleLastIndex = -1;
  }
  if (Mode == ReleaseMode::Section || Mode == ReleaseMode::Both) {
    st.SectionX = {};
    st.SectionY = {};
  }
}

void ResetPatchColumns(EngineState& st) {
  st.PatchFirstColumn.fill(0);
  st.PatchLastColumn.fill(0);
}

// Marks every tangent entry as not given. The tables keep their sizes, so AllocSurfaceArrays must
// have run first for the marks to reach anything.
void ClearTangents(EngineState& st) {
  FillTable(st.ChordEdgeTangentX, kTangentNotGiven);
  FillTable(st.ChordEdgeTangentY, kTangentNotGiven);
  FillTable(st.ChordEdgeTangentZ, kTangentNotGiven);
  FillTable(st.SpanEdgeTangentX, kTangentNotGiven);
  FillTable(st.SpanEdgeTangentY, kTangentNotGiven);
  FillTable(st.SpanEdgeTangentZ, kTangentNotGiven);
}

// Starts from a default state but carries over the three dimension overrides and KeepProportions,
// so the user's sizing survives discarding the model.
void DiscardModel(EngineState& st) {
  EngineState empty;
  empty.LengthXOverride = st.LengthXOverride;
  empty.WidthYOverride = st.WidthYOverride;
  empty.HeightZOverride = st.HeightZOverride;
  empty.KeepProportions = st.KeepProportions;
  st = std::move(empty);
}

void ResetDimensionOverrides(EngineState& st) {
  st.KeepProportions = 1;
  st.LengthXOverride = -1.0;
  st.WidthYOverride = -1.0;
  st.HeightZOverride = -1.0;
}

// An override is used only when it is above -1.0. For example, LengthXOverride 2.5 gives 2.5,
// while -1.0 falls back to ExtentX.
void GetDimensions(const EngineState& st, double& LengthX, double& WidthY, double& HeightZ) {
  LengthX = st.LengthXOverride > -1.0 ? st.LengthXOverride : st.ExtentX;
  WidthY = st.WidthYOverride > -1.0 ? st.WidthYOverride : st.ExtentY;
  HeightZ = st.HeightZOverride > -1.0 ? st.HeightZOverride : st.ExtentZ;
}

void PermuteFacetAxes(T3p& Facet, AxisOrder Mode) {
  if (Mode != AxisOrder::YZX && Mode != AxisOrder::ZXY) return;
  for (int v = 0; v < 3; ++v) {
    float* p = &Facet.c[3 * v];
    // The coordinates are copied before writing, since p[0] is overwritten first. YZX turns
    // (1,2,3) into (2,3,1), and ZXY turns it into (3,1,2).
    const float x = p[0], y = p[1], z = p[2];
    if (Mode == AxisOrder::YZX) {
      p[0] = y;
      p[1] = z;
      p[2] = x;
    } else {
      p[0] = z;
      p[1] = x;
      p[2] = y;
    }
  }
}

}  // namespace orvane
