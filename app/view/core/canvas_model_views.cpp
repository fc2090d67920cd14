// The engine's 2D views on a PlotCanvas; see canvas_model_views.h.
#include "app/view/core/canvas_model_views.h"

#include "app/view/core/dimension_views.h"
#include "app/view/core/section_plot.h"

namespace orvane {

void CanvasModelViews::DrawSectionPlot(EngineState& st, int Width, int Height,
                                       bool ShowCoefficients, double Cl, double Cd, double AOA,
                                       std::string& InfoText) {
  orvane::DrawSectionPlot(canvas_, st, Width, Height, ShowCoefficients, Cl, Cd, AOA, InfoText);
}

void CanvasModelViews::DrawDimensionViews(EngineState& st, int Width, int Height, int TypeSec2D,
                                          double CutPositionX, double CutPositionY,
                                          double CutPositionZ, std::string& InfoText) {
  orvane::DrawDimensionViews(canvas_, st, Width, Height, TypeSec2D, CutPositionX, CutPositionY,
                             CutPositionZ, InfoText);
}

}  // namespace orvane
