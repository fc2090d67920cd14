// The foil: a closed streamlined body swept around its axis, its modeller,
// its cut, and the patch columns of its four quarter-ring surfaces.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// Tables of sin and cos over a half turn (n a multiple of 4) or a full turn
// (n a multiple of 8), n + 1 entries, exact at the quarter and eighth points.
void FillHalfTurnTable(array1Df& SinTable, array1Df& CosTable, int32_t n);
void FillFullTurnTable(array1Df& SinTable, array1Df& CosTable, int32_t n);

void BuildFoilSurface(EngineState& st, double x0, double TeaUpper, double LeaUpper, double TeaLower,
                      double LeaLower, double nm, double rb, double rc1, double rc2, double fY,
                      double fZ, int Versus, int Cut);

void BuildFoilHalf(EngineState& st, double x0, double Tea, double Lea, double nm, double rb,
                   double rc1, double rc2, double fY, double fZ, int Versus, int Cut,
                   bool LowerHalf, bool UpperHalf);

// The lowest z of the lower half at its quarter column, sampled at n steps.
double FoilDepth(EngineState& st, double x0, double Tea, double Lea, double nm, double fZ,
                 double rc1, int32_t n);

// Bends and rescales the whole grid so that FoilStartX lands on x = 0 and
// FoilEndX on x = 1. Used by the foil and the wing.
void ApplyModeller(EngineState& st, double kc, double kt, double tx, double tz, double dY);

void FinishFoilGrid(EngineState& st, int Cut, int Sign);

}  // namespace orvane
