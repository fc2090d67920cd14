// A ModelViews that keeps the arguments of the last drawing of the 2D views,
// for tests that check what a build hands to them.
#pragma once

#include <string>
#include <vector>

#include "geometry/model_views.h"

namespace orvane::testing {

class LastDrawing final : public ModelViews {
 public:
  // {0, width, height, coefficients shown, Cl, Cd, angle of attack} after the
  // section plot; {1, width, height, view, x, y, z} after the dimension views
  // (the view's number and the three cut planes); empty before any drawing.
  std::vector<double> last;

  void DrawSectionPlot(EngineState&, int Width, int Height, bool ShowCoefficients, double Cl,
                       double Cd, double AOA, std::string&) override {
    last = {0, double(Width), double(Height), double(ShowCoefficients), Cl, Cd, AOA};
  }
  void DrawDimensionViews(EngineState&, int Width, int Height, int TypeSec2D, double X, double Y,
                          double Z, std::string&) override {
    last = {1, double(Width), double(Height), double(TypeSec2D), X, Y, Z};
  }
};

}  // namespace orvane::testing
