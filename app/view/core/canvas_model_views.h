// The engine's 2D views drawn on a PlotCanvas: the section plot of a 2D
// build and the dimension views of a cut-section build. The window hands in
// its off-screen bitmap's canvas; the canvas must outlive this object.
#pragma once

#include <string>

#include "app/view/core/plot_canvas.h"
#include "geometry/model_views.h"

namespace orvane {

class CanvasModelViews final : public ModelViews {
 public:
  explicit CanvasModelViews(PlotCanvas& canvas) : canvas_(canvas) {}

  void DrawSectionPlot(EngineState& st, ViewSize Size, const SectionFigures& Figures,
                       std::string& InfoText) override;
  void DrawDimensionViews(EngineState& st, ViewSize Size, const DimensionCuts& Cuts,
                          std::string& InfoText) override;

 private:
  PlotCanvas& canvas_;
};

}  // namespace orvane
