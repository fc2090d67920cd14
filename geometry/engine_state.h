// The geometry engine's whole model: section polyline, surface grid, boundary
// tangent tables, triangle list, cut data, extents and mass properties.
//
// One EngineState holds one model. BuildModel rebuilds it in place; the
// writers, the renderer and the window read it between builds. There is no
// global state, so several models can be built side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

// One facet of the triangle mesh: x, y, z of vertex 0, then of vertex 1, then
// of vertex 2, in single precision. The vertex order is the orientation: the
// normal is (P1 - P0) x (P2 - P0).
struct T3p {
  float c[9];
};

// One polygon vertex of the cap triangulation.
struct vertex {
  float x;
  float y;
  bool ear;
  int32_t next;
  int32_t prev;
  int32_t index;
};

using array1Df = std::vector<double>;
using array2Df = std::vector<std::vector<double>>;
using arrayOfLongInt = std::vector<int32_t>;
using arrayOfT3p = std::vector<T3p>;
using arrayOfVertex = std::vector<vertex>;

// A cut segment in the plane-aligned frame of one cut: start (b, c) and end (b, c).
struct CutSegment {
  double startB;
  double startC;
  double endB;
  double endC;
};

// [plane 0..2][row 0..3][column 0..3]
using CutNet = std::array<std::array<std::array<double, 4>, 4>, 3>;

// A foil crease tangent waiting for the final placement: the raw difference
// (column A minus column B) of 1-based grid row RowNumber, for one row of the
// span-edge tables. It becomes a unit direction once the signs and scale
// factors of the same build are known.
struct PendingCrease {
  int32_t RowNumber;
  int32_t TableRow;
  double dx;
  double dy;
  double dz;
};

struct PlotPoint {
  int32_t x;
  int32_t y;
};

// Chord directions, the Versus of the section and the foil: which end of the
// chord lies at x = 0. The designer passes no other value.
inline constexpr int kTrailingEdgeAtZero = 0;
inline constexpr int kLeadingEdgeAtZero = 1;

// The value that marks a tangent component as "not given": the fit computes it.
inline constexpr double kTangentNotGiven = 2.0;

struct EngineState {
  // Counts, set by BuildModel before anything is built; the wing loft may
  // replace the chordwise pair.
  int32_t ChordwiseCount = 0;     // c, a multiple of 8
  int32_t ChordwisePoints = 0;    // c + 1
  int32_t SpanwiseCount = 0;      // s, a multiple of 4
  int32_t SpanwisePoints = 0;     // s + 1
  int32_t SectionLastIndex = 0;   // N
  int32_t SectionPointCount = 0;  // N + 1
  int32_t LeadingEdgeIndex = 0;   // N div 2

  // Section polyline: 0 and N trailing edge, LeadingEdgeIndex leading edge,
  // 1..LE-1 lower side, LE+1..N-1 upper side.
  array1Df SectionX;
  array1Df SectionY;
  double SectionMinY = 0.0;

  // Surface grid: point (row j, column i) at j * ChordwisePoints + i;
  // column c repeats column 0.
  array1Df GridX;
  array1Df GridY;
  array1Df GridZ;

  // Boundary tangent tables; 2.0 in a component means "not given".
  // Chord-edge: 2 rows x (ChordwisePoints + 1); span-edge: 12 rows x (SpanwisePoints + 1).
  array2Df ChordEdgeTangentX;
  array2Df ChordEdgeTangentY;
  array2Df ChordEdgeTangentZ;
  array2Df SpanEdgeTangentX;
  array2Df SpanEdgeTangentY;
  array2Df SpanEdgeTangentZ;

  // x of tangents 0..3, then their y, then their z.
  std::array<double, 12> SectionEndTangents{};

  // 1-based first and last grid column of each surface patch.
  std::array<int32_t, 6> PatchFirstColumn{};
  std::array<int32_t, 6> PatchLastColumn{};

  // Triangle list: facets 0..TriangleLastIndex; -1 means empty.
  arrayOfT3p Triangles;
  int32_t TriangleLastIndex = -1;

  // Cut data.
  std::array<bool, 3> CutPresent{};
  CutNet CutNetX{};
  CutNet CutNetY{};
  CutNet CutNetZ{};

  // Dimensions and figures.
  double LengthXOverride = -1.0;
  double WidthYOverride = -1.0;
  double HeightZOverride = -1.0;
  uint8_t KeepProportions = 1;
  double ExtentX = 0.0;
  double ExtentY = 0.0;
  double ExtentZ = 0.0;
  double UncutExtentX = 0.0;
  double UncutExtentY = 0.0;
  double UncutExtentZ = 0.0;
  double ScaledUncutExtentX = 0.0;
  double ScaledUncutExtentY = 0.0;
  double ScaledUncutExtentZ = 0.0;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  double ScaleZ = 1.0;
  std::array<double, 3> CentreOfGravity{};
  double SurfaceArea = 0.0;
  double Volume = 0.0;

  double FoilStartX = 0.0;
  double FoilEndX = 0.0;
  int32_t PlotWidth = 0;
  int32_t PlotHeight = 0;

  // False when the last build produced a non-finite coordinate somewhere in
  // its section, grid or mesh: views show nothing and writers refuse.
  bool GeometryFinite = true;

  // Work arrays: valid only during one BuildModel call.
  array2Df PanelSystem;
  array1Df PressureCoefficients;
  std::vector<CutSegment> CutSegments;
  arrayOfT3p WorkTriangles;
  array1Df RingSin;
  array1Df RingCos;
  array1Df MeridianSin;
  array1Df MeridianCos;
  std::vector<PlotPoint> PlotPoints;
  std::vector<PendingCrease> PendingCreaseTangents;
};

// Grid: empties and sizes the grid and all six tangent tables (entries 0.0).
// Section: sizes SectionX/SectionY to SectionPointCount, keeping old values.
void AllocSurfaceArrays(EngineState& st, bool Grid, bool Section);

// What ReleaseWorkArrays empties besides the work arrays. Any other value
// empties the work arrays only.
enum class ReleaseMode : uint8_t {
  Triangles = 0,  // the triangle list: after a 2D build, which keeps its section
  Section = 1,    // the section: after a surface build, which keeps its mesh
  Both = 2,       // before a build, and when a 2D build was skipped
};

// Empties the work arrays, and what Mode names. An emptied triangle list
// always has TriangleLastIndex -1.
void ReleaseWorkArrays(EngineState& st, ReleaseMode Mode);

void ResetPatchColumns(EngineState& st);

// Sets every entry of the six tangent tables to 2.0 (not given).
void ClearTangents(EngineState& st);

void ResetDimensionOverrides(EngineState& st);

// Empties the model and frees its memory: the engine then holds no model,
// as when it was made. The dimension overrides and KeepProportions, which
// the caller sets rather than a build, stay as they are.
void DiscardModel(EngineState& st);

// Each output is its override when that is greater than -1.0, else the extent.
void GetDimensions(const EngineState& st, double& LengthX, double& WidthY, double& HeightZ);

// How PermuteFacetAxes turns every vertex (x, y, z). Any other value leaves
// the facet unchanged.
enum class AxisOrder : uint8_t {
  Keep = 0,  // (x, y, z)
  YZX = 1,   // (y, z, x)
  ZXY = 2,   // (z, x, y)
};

void PermuteFacetAxes(T3p& Facet, AxisOrder Mode);

}  // namespace orvane
