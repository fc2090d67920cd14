#include "geometry/tangents.h"

namespace orvane {

void DirectionComponents(double, double, double, double, double, double, double, double, double,
                         double& tx, double& ty, double& tz) {
  tx = ty = tz = 0.0;
}
void CreaseTangent(EngineState&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void ApplyCreaseTangents(EngineState&, const std::array<double, 3>&) {}
void ComputeBoundaryTangents(EngineState&, bool, int, double, double, double, double, double) {}
void ComputeSectionEndTangents(EngineState&, int, int, double, double, double, double, double,
                               double) {}

}  // namespace orvane
