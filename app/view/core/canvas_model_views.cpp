// The engine's 2D views on a PlotCanvas; see canvas_model_views.h.
#include "app/view/core/canvas_model_views.h"

#include "app/view/core/dimension_views.h"
#include "app/view/core/section_plot.h"

namespace orvane {

void CanvasModelViews::DrawSectionPlot(EngineState& st, ViewSize Size,
                                       const SectionFigures& Figures, std::string& InfoText) {
  // The name is qualified because the member of the same name would otherwise hide the free
  // function, which draws on the canvas given at construction.
  orvane::DrawSectionPlot(canvas_, st, Size, Figures, InfoText);
}

void CanvasModelViews::DrawDimensionViews(EngineState& st, ViewSize Size, const DimensionCuts& Cuts,
                                          std::string& InfoText) {
  // This forwards in the same way as DrawSectionPlot, with the cut positions and the section type
  // in Cuts.
  orvane::DrawDimensionViews(canvas_, st, Size, Cuts, InfoText);
}

}  // namespace orvane
