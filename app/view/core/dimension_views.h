// The cut-section views: one planar cut through the meshed body, seen
// straight on across x (showing y and z), across y (x and z) or across z
// (x and y). The cap facets lying in the plane are outlined, a small axis
// legend is drawn, and the plane position and the cut's minimum, maximum and
// size along both axes are written on the view and appended to the info text.
//
// The fit and the texts are pure functions; DrawDimensionViews puts them
// together on a PlotCanvas.
#pragma once

#include <cstdint>
#include <string>

#include "app/view/core/plot_canvas.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"

namespace orvane {

// The two axes shown by a view and the axis of its plane, as coordinate
// indices 0 (x), 1 (y), 2 (z).
struct DimensionViewAxes {
  int Plane;
  int Horizontal;
  int Vertical;
};

// Section type 0 across x, 1 across y, 2 across z; any other type is shown
// as type 0 for the fit.
DimensionViewAxes AxesOfView(int SectionType);

// The letter and legend colour of an axis index: X red, Y lime, Z blue.
char AxisLetter(int Axis);
PlotColour AxisColour(int Axis);

// Paint boxes of 70 pixels or less on either side are not drawn at all.
bool DimensionViewsDrawn(int Width, int Height);

// The drawing area (bitmap less 15 pixels across and 65 down, leaving room
// for the margin and the texts) and the extents widened to its proportions,
// so both axes share one scale.
struct DimensionFit {
  std::int32_t PlotWidth;
  std::int32_t PlotHeight;
  double eh;  // horizontal extent after the fit
  double ev;  // vertical extent after the fit
  double sx;  // pixels per unit across
  double sy;  // pixels per unit down
};

DimensionFit FitDimensionView(int Width, int Height, double eh, double ev);

// Pixel of the in-plane point (h, v) of a view fitted to vertical extent ev:
// h to the right, v up, 7 pixels in from the top-left corner.
PlotPoint DimensionPixel(double h, double v, double sx, double sy, double ev);

// Bounds of the cut along the view's two axes. They start at
// (ev, -1) for both axes, so a cut that never rises above -1 counts as
// not found.
struct CutBounds {
  double hmin;
  double hmax;
  double vmin;
  double vmax;
  bool Found() const { return hmax > -1.0 && vmax > -1.0; }
};

// The three lines written on the view: the plane position, then the
// horizontal and the vertical minimum, maximum and size.
struct DimensionTexts {
  std::string Position;
  std::string Horizontal;
  std::string Vertical;
};

DimensionTexts DimensionFigureTexts(const DimensionViewAxes& axes, double Position,
                                    const CutBounds& bounds);

// Appends the same figures to the info text, one per line, after a line
// break when it is not empty.
void AppendDimensionInfo(std::string& InfoText, const DimensionViewAxes& axes, double Position,
                         const CutBounds& bounds);

// The three view drawers: the cap facets of the plane at Position, the
// legend and the figures, with the scales and the fitted vertical extent of
// FitDimensionView.
void DrawViewAcrossX(PlotCanvas& canvas, const EngineState& st, double Position, double sx,
                     double sy, double ev, std::string& InfoText);
void DrawViewAcrossY(PlotCanvas& canvas, const EngineState& st, double Position, double sx,
                     double sy, double ev, std::string& InfoText);
void DrawViewAcrossZ(PlotCanvas& canvas, const EngineState& st, double Position, double sx,
                     double sy, double ev, std::string& InfoText);

// Clears a bitmap of Size, fits to it the scaled uncut extents of the view
// that Cuts.TypeSec2D chooses, and draws that view at its plane's cut
// position; sets PlotWidth and PlotHeight. Does nothing at all when the
// bitmap would be 70 pixels or less on a side.
void DrawDimensionViews(PlotCanvas& canvas, EngineState& st, ViewSize Size,
                        const DimensionCuts& Cuts, std::string& InfoText);

}  // namespace orvane
