// The wing: the section swept along the span with taper, fold, rounded tips
// and an optional half-wing cut.
#pragma once

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"

namespace orvane {

// Sweeps the section along the span L (the stretch fY) with the planform and
// the tips. Reads the section; writes the grid, the chordwise counts, the
// patch columns, FoilStartX and FoilEndX. May set Tip.wty to 0 (span law 2,
// or a span section of 0), which the tangents then see.
void LoftWing(EngineState& st, double L, const WingPlanform& Planform, WingTip& Tip, int Cut);

}  // namespace orvane
