// The wing: the section swept along the span with taper, fold, rounded tips
// and an optional half-wing cut.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// Reads the section; writes the grid, the chordwise counts, the patch columns,
// FoilStartX and FoilEndX. May set wty to 0.
void LoftWing(EngineState& st, double L, double foldX, double foldZ, double ss, double& wty,
              double& wtx, double& wtz, int Elliptical, int Cut);

}  // namespace orvane
