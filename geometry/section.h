// Section generation: the streamlined outline as a conformal map of a circle
// (or two half-ellipses), its modeller, flips, scaling and side ordering.
#pragma once

#include "geometry/build_inputs.h"
#include "geometry/engine_state.h"

namespace orvane {

// Builds the section into SectionX/SectionY (sized to SectionPointCount):
// the upper side, then the lower. Edge angles in degrees, already doubled
// (0..180); fZ scales every y. The chord runs from 0 to Norm: Versus 1 puts
// the leading edge at x = 0 and the trailing edge at x = Norm, 0 the reverse.
void GenerateSection(EngineState& st, const SectionShape& Shape, const EdgeAngles& Angles,
                     double fZ, Chord chord);

// One side of the section with that side's edge angles, and the leading
// edge; Finish (the second side) settles the leading edge and SectionMinY.
void MapSectionHalf(EngineState& st, const SectionShape& Shape, double fZ, Chord chord,
                    SideAngles Angles, SectionSide Side, bool Finish);

// Callers pass tz - SectionMinY. The result has unit chord from (0, 0) to (1, 0).
void ApplySectionModeller(EngineState& st, double tx, double tz, double kc, double kt);

void ScaleSection(EngineState& st, double Norm, int Versus);
void FlipSection(EngineState& st);
void MirrorSectionChord(EngineState& st);
void OrderSectionSurfaces(EngineState& st);

}  // namespace orvane
