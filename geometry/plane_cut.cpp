#include "geometry/plane_cut.h"

namespace orvane {

int32_t CutMesh(EngineState&, bool, float, int, int, int) { return -1; }
void BuildCutPlaneNets(EngineState&, double, double, double, double, double, double, bool) {}

}  // namespace orvane
