#include "geometry/foil_grid.h"

namespace orvane {

void FillHalfTurnTable(array1Df&, array1Df&, int32_t) {}
void FillFullTurnTable(array1Df&, array1Df&, int32_t) {}
void BuildFoilSurface(EngineState&, double, double, double, double, double, double, double, double,
                      double, double, double, int, int) {}
void BuildFoilHalf(EngineState&, double, double, double, double, double, double, double, double,
                   double, int, int, bool, bool) {}
double FoilDepth(EngineState&, double, double, double, double, double, double, int32_t) {
  return 0.0;
}
void ApplyModeller(EngineState&, double, double, double, double, double) {}
void FinishFoilGrid(EngineState&, int, int) {}

}  // namespace orvane
