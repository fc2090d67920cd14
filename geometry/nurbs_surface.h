// Bicubic B-spline surface fitted through a rectangular net of points, with
// end derivatives on all four boundaries (the surface writers' TNurbs).
//
// Global cubic interpolation: chord-length parameters averaged over the net,
// knots that average three consecutive parameters, and one tridiagonal system
// per column (along u) and then per row of the intermediate net (along v),
// solved without pivoting. Weights are not used (all 1).
//
// The result is a clamped degree 3 x 3 surface with (LastU + 3) x (LastV + 3)
// control points. It meets Data[k][l] at (KnotU[k + 3], KnotV[l + 3]) for every
// k = 0..LastU and l = 0..LastV. Exact interpolation needs at least four points
// in each direction; with three the middle point is only approximated, with
// two the system is singular. Nothing is checked or reported.
#pragma once

#include <cstdint>

#include "geometry/engine_state.h"

namespace orvane {

class TNurbs {
 public:
  // Degree, LastU and LastV start at 0; the caller sets them before Allocate.
  TNurbs() = default;

  // Empties every array except ParamU and KnotU, which a grid's patches share.
  void Clear();
  // Empties ParamU and KnotU.
  void ClearParameters();
  // Sizes every array from Degree, LastU and LastV. Arrays keep the entries
  // that still fit, so ParamU and KnotU survive Clear + Allocate with the same
  // LastU.
  void Allocate();
  // ParamU from all of Data, then KnotU. Called once for a whole grid; its
  // patches are then fitted with these u parameters.
  void ComputeParameters();
  // Fits the net in Data: ParamV, KnotV, ColumnLength, RowLength, then Stage
  // and Ctrl. Needs ParamU and KnotU from ComputeParameters and Degree 3.
  //
  // The tables are the engine's boundary tangent tables (components equal to
  // kTangentNotGiven are computed from the data). Data column j is 1-based grid
  // column FirstColumn + j, whose chord-edge entries are at FirstColumn + j;
  // entries 1 .. LastU + 1 of span-edge rows 2 Patch and 2 Patch + 1 hold the
  // tangents at the first and last data column. The tables must have those
  // entries; they are only read.
  void Interpolate(const array2Df& ChordEdgeTangentX, const array2Df& ChordEdgeTangentY,
                   const array2Df& ChordEdgeTangentZ, const array2Df& SpanEdgeTangentX,
                   const array2Df& SpanEdgeTangentY, const array2Df& SpanEdgeTangentZ,
                   int32_t FirstColumn, int32_t Patch);

  array1Df Left;          // differences of the basis recurrence, Degree + 1
  array1Df Right;         // differences of the basis recurrence, Degree + 1
  array1Df ColumnLength;  // polyline length along u of each data column, LastV + 1
  array1Df RowLength;     // polyline length along v of each data row, LastU + 1
  array1Df ParamU;        // parameter of each data row, LastU + 1
  array1Df ParamV;        // parameter of each data column, LastV + 1
  array1Df Basis;         // basis values of one span, Degree + 1
  array2Df StageX;        // the net after the solve along u, (LastU + 3) x (LastV + 3)
  array2Df StageY;
  array2Df StageZ;
  array1Df KnotU;  // LastU + Degree + 4 knots
  array1Df KnotV;  // LastV + Degree + 4 knots
  array2Df DataX;  // the points to interpolate, [row i along u][column j along v]
  array2Df DataY;
  array2Df DataZ;
  array2Df CtrlX;  // the control net, (LastU + 3) x (LastV + 3)
  array2Df CtrlY;
  array2Df CtrlZ;
  int32_t Degree = 0;  // p; the solver is written for 3
  int32_t LastU = 0;   // n, last data index along u
  int32_t LastV = 0;   // m, last data index along v

 private:
  // What the elimination of one direction needs. It depends on the knots
  // alone, so it is worked out once per direction and reused for every
  // column or row; the solves then do exactly the arithmetic they would do
  // with the basis evaluated afresh each time.
  struct EliminationFactors {
    double FirstLower = 0.0;  // sub-diagonal of the first unknown row (2)
    double FirstDen = 0.0;    // its pivot
    array1Df Lower;           // sub-diagonal of rows 3 .. last - 1
    array1Df Den;             // their pivots
    array1Df Multiplier;      // back-substitution factors, rows 3 .. last
    double LastLower = 0.0;   // row `last`: sub-diagonal, super-diagonal and pivot
    double LastUpper = 0.0;
    double LastDen = 0.0;
  };

  void ComputeParametersV();
  void KnotsU();
  void KnotsV();
  void BasisFuns(int32_t Span, const array1Df& Knots);
  EliminationFactors Factorize(const array1Df& Knots, int32_t Last);
  void SolveU(int32_t Column, const EliminationFactors& f, double D0x, double D0y, double D0z,
              double D1x, double D1y, double D1z);
  void SolveV(int32_t Row, const EliminationFactors& f, double D0x, double D0y, double D0z,
              double D1x, double D1y, double D1z);
};

}  // namespace orvane
