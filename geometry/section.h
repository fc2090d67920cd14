// Section generation: the streamlined outline as a conformal map of a circle
// (or two half-ellipses), its modeller, flips, scaling and side ordering.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// Builds the section into SectionX/SectionY (sized to SectionPointCount).
// Edge angles in degrees, already doubled (0..180). Versus 1: leading edge at
// x = 0, trailing edge at x = Norm; 0: the reverse.
void GenerateSection(EngineState& st, double x0, double y0, double rc1, double rc2, double fZ,
                     double Norm, double TeaUpper, double LeaUpper, double TeaLower,
                     double LeaLower, int Versus);

void MapSectionHalf(EngineState& st, double x0, double y0, double rc1, double rc2, double fZ,
                    double Norm, double Tea, double Lea, int Versus, bool UpperSide, bool LowerSide,
                    bool Finish);

// Callers pass tz - SectionMinY. The result has unit chord from (0, 0) to (1, 0).
void ApplySectionModeller(EngineState& st, double tx, double tz, double kc, double kt);

void ScaleSection(EngineState& st, double Norm, int Versus);
void FlipSection(EngineState& st);
void MirrorSectionChord(EngineState& st);
void OrderSectionSurfaces(EngineState& st);

}  // namespace orvane
