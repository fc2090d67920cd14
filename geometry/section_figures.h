// Section figures: a linear-doublet panel method for the pressure
// coefficients, Cl and Cd, and the section's area and height.
#pragma once

#include "geometry/engine_state.h"

namespace orvane {

// AOA in degrees. Fills PressureCoefficients (one per panel).
void ComputeSectionCoefficients(EngineState& st, double AOA, double& Cl, double& Cd);

void SectionAreaHeight(const EngineState& st, double& Area, double& Height);

}  // namespace orvane
