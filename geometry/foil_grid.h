// The foil: a closed streamlined body swept around its axis, its modeller,
// its cut, and the patch columns of its four quarter-ring surfaces.
#pragma once

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"

namespace orvane {

// Tables of sin and cos over a half turn (n a multiple of 4) or a full turn
// (n a multiple of 8), n + 1 entries, exact at the quarter and eighth points.
void FillHalfTurnTable(array1Df& SinTable, array1Df& CosTable, int32_t n);
void FillFullTurnTable(array1Df& SinTable, array1Df& CosTable, int32_t n);

// Sizes the grid and the tangent tables and builds every ring: the lower
// half of the columns with the lower edge angles, then the upper half with
// the upper ones. Edge angles doubled (0..180); fY and fZ scale y and z; the
// chord's Norm is the body's length and its Versus the tip at x = 0
// (kTrailingEdgeAtZero: the trailing-edge tip).
void BuildFoilSurface(EngineState& st, const SectionShape& Shape, const EdgeAngles& Angles,
                      const StretchFactors& Stretch, Chord chord, int Cut);

// The tip rows and one half of every ring between them, with that half's
// edge angles.
void BuildFoilHalf(EngineState& st, const SectionShape& Shape, SideAngles Angles,
                   const StretchFactors& Stretch, Chord chord, int Cut, SectionSide Half);

// The lowest z of the lower half at its quarter column, sampled at n steps,
// for the lower edge angles and the body's length nm.
double FoilDepth(EngineState& st, const SectionShape& Shape, SideAngles Angles, double nm,
                 double fZ, int32_t n);

// Bends and rescales the whole grid so that FoilStartX lands on x = 0 and
// FoilEndX on x = 1. Used by the foil and the wing.
void ApplyModeller(EngineState& st, double kc, double kt, double tx, double tz, double dY);

void FinishFoilGrid(EngineState& st, int Cut, int Sign);

}  // namespace orvane
