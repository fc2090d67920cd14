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

  void DrawSectionPlot(EngineState&, ViewSize Size, const SectionFigures& f,
                       std::string&) override {
    const double w = Size.Width;
    const double h = Size.Height;
    last = {0, w, h, f.ShowCoefficients ? 1.0 : 0.0, f.Cl, f.Cd, f.AOA};
  }
  void DrawDimensionViews(EngineState&, ViewSize Size, const DimensionCuts& c,
                          std::string&) override {
    const double w = Size.Width;
    const double h = Size.Height;
    last = {1, w, h, double(c.TypeSec2D), c.CutPositionX, c.CutPositionY, c.CutPositionZ};
  }
};

}  // namespace orvane::testing
