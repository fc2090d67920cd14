// Plane cubic B-spline curve fitted through a sequence of points with
// prescribed end tangents (the curve writers' TCubicSpline).
//
// Global cubic interpolation: chord-length parameters, knots that average
// three consecutive parameters, end derivatives equal to the given tangents
// times the total chord length, and one tridiagonal system solved without
// pivoting. Weights are not used.
//
// The result is a clamped cubic with LastPoint + 3 control points. It meets
// point k at Knot[k + 3] for every k = 0..LastPoint, with parameters running
// from 0 to 1. Exact interpolation needs at least four points; with three the
// middle point is only approximated, with two the system is singular. Nothing
// is checked or reported.
#pragma once

#include <cstdint>

#include "geometry/engine_state.h"

namespace orvane {

class TCubicSpline {
 public:
  TCubicSpline() = default;

  // Empties every array.
  void Clear();
  // LastKnot := LastPoint + Degree + 3, then sizes every array.
  void Allocate();
  // Fits DataX/DataY with the tangent (StartX, StartY) at the first point and
  // (EndX, EndY) at the last: fills Param, Knot, CtrlX and CtrlY. Unit
  // tangents give end derivatives as long as the data's polyline.
  void Interpolate(double StartX, double StartY, double EndX, double EndY);
  // The Degree + 1 basis functions of span Span at u (callers pass
  // u = Knots[Span]) into basis, with left and right as work space (the
  // callers pass Basis, Left and Right).
  void BasisFuns(int32_t Span, double u, const array1Df& Knots, array1Df& basis, array1Df& left,
                 array1Df& right) const;

  array1Df Left;   // differences of the basis recurrence, Degree + 1
  array1Df Right;  // differences of the basis recurrence, Degree + 1
  array1Df Knot;   // LastKnot + 1 knots
  array1Df Basis;  // basis values of one span, Degree + 1
  array1Df DataX;  // the points to interpolate, LastPoint + 1
  array1Df DataY;
  array1Df CtrlX;  // the control points, LastPoint + 3
  array1Df CtrlY;
  array1Df Param;         // parameter of each data point, LastPoint + 1
  int32_t LastKnot = 6;   // last knot index, LastPoint + Degree + 3
  int32_t Degree = 3;     // p; the solver is written for 3
  int32_t LastPoint = 0;  // n, last data index
};

}  // namespace orvane
