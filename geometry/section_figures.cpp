#include "geometry/section_figures.h"

namespace orvane {

void ComputeSectionCoefficients(EngineState&, double, double& Cl, double& Cd) { Cl = Cd = 0.0; }
void SectionAreaHeight(const EngineState&, double& Area, double& Height) { Area = Height = 0.0; }

}  // namespace orvane
