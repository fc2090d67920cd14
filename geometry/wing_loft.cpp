#include "geometry/wing_loft.h"

namespace orvane {

void LoftWing(EngineState&, double, double, double, double, double&, double&, double&, int, int) {}

}  // namespace orvane
