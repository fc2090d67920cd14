// The 2D views that a build draws: the section plot of a 2D build and the
// dimension views of a cut-section build. The engine declares them; the
// designer supplies the drawing, and headless callers use NullModelViews.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/engine_state.h"

namespace orvane {

// The size of the 2D paint box, in pixels.
struct ViewSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

class ModelViews {
 public:
  virtual ~ModelViews() = default;

  // 2D build: the section with its area and height; with ShowCoefficients the
  // pressure coefficients and Cl, Cd at AOA (degrees). Appends to InfoText.
  virtual void DrawSectionPlot(EngineState& st, int Width, int Height, bool ShowCoefficients,
                               double Cl, double Cd, double AOA, std::string& InfoText) = 0;

  // Cut-section build: the cap of the chosen plane (TypeSec2D 0 YZ, 1 XZ, 2 XY)
  // with its dimensions. Appends to InfoText.
  virtual void DrawDimensionViews(EngineState& st, int Width, int Height, int TypeSec2D,
                                  double CutPositionX, double CutPositionY, double CutPositionZ,
                                  std::string& InfoText) = 0;
};

class NullModelViews final : public ModelViews {
 public:
  void DrawSectionPlot(EngineState&, int, int, bool, double, double, double,
                       std::string&) override {}
  void DrawDimensionViews(EngineState&, int, int, int, double, double, double,
                          std::string&) override {}
};

}  // namespace orvane
