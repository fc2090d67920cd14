#include "geometry/section.h"

namespace orvane {

void GenerateSection(EngineState&, double, double, double, double, double, double, double, double,
                     double, double, int) {}
void MapSectionHalf(EngineState&, double, double, double, double, double, double, double, double,
                    int, bool, bool, bool) {}
void ApplySectionModeller(EngineState&, double, double, double, double) {}
void ScaleSection(EngineState&, double, int) {}
void FlipSection(EngineState&) {}
void MirrorSectionChord(EngineState&) {}
void OrderSectionSurfaces(EngineState&) {}

}  // namespace orvane
