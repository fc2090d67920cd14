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

// What the section plot shows besides the section's area and height: with
// ShowCoefficients the pressure coefficients, and Cl and Cd at the angle of
// attack AOA (degrees).
struct SectionFigures {
  bool ShowCoefficients = false;
  double Cl = 0.0;
  double Cd = 0.0;
  double AOA = 0.0;
};

// What the dimension views show: the cap of the chosen plane (TypeSec2D 0 YZ,
// 1 XZ, 2 XY), from the positions of the three cut planes in the mesh's
// final frame.
struct DimensionCuts {
  int TypeSec2D = 0;
  double CutPositionX = 0.0;
  double CutPositionY = 0.0;
  double CutPositionZ = 0.0;
};

class ModelViews {
 public:
  virtual ~ModelViews() = default;

  // 2D build: the section with its area and height, and the figures, in a
  // paint box of Size. Appends to InfoText.
  virtual void DrawSectionPlot(EngineState& st, ViewSize Size, const SectionFigures& Figures,
                               std::string& InfoText) = 0;

  // Cut-section build: the cap of the chosen plane with its dimensions, in a
  // paint box of Size. Appends to InfoText.
  virtual void DrawDimensionViews(EngineState& st, ViewSize Size, const DimensionCuts& Cuts,
                                  std::string& InfoText) = 0;
};

class NullModelViews final : public ModelViews {
 public:
  void DrawSectionPlot(EngineState&, ViewSize, const SectionFigures&, std::string&) override {}
  void DrawDimensionViews(EngineState&, ViewSize, const DimensionCuts&, std::string&) override {}
};

}  // namespace orvane
