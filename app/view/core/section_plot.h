// The 2D view of a section: the section filled on a black background with
// its height and area, and, when the pressure figures were computed, the
// pressure-coefficient diagram of both sides with its grid and scale, a small
// copy of the section turned to the angle of attack, and Cl and Cd.
//
// The layout is split into pure functions (chord window, pressure scale,
// pixel placement, texts) so that it can be checked without a display;
// DrawSectionPlot puts them together on a PlotCanvas.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/view/core/plot_canvas.h"
#include "geometry/engine_state.h"
#include "geometry/model_views.h"

namespace orvane {

// The drawing area and the chord window that maps chord units to pixels.
struct SectionPlotLayout {
  std::int32_t PlotWidth;   // W: the bitmap's width
  std::int32_t PlotHeight;  // H: the bitmap's height rounded down to even
  double xmin;              // -45 / W: about 45 pixels of margin on the left
  double xmax;              // 1 + 15 / W: about 15 pixels on the right
  double k;                 // pixels per chord unit
  double yc;                // chord-unit height of the image's centre line
};

SectionPlotLayout SectionPlotLayoutFor(int Width, int Height);

// Pixel column of chord position x.
std::int32_t ChordColumn(const SectionPlotLayout& layout, double x);

// Pixel of the chord-unit point (x, y), y up.
PlotPoint SectionPixel(const SectionPlotLayout& layout, double x, double y);

// The pressure diagram needs the coefficients, which are only computed for
// sections of fewer than 640 panels.
bool PressureDiagramDrawn(bool ShowCoefficients, std::int32_t SectionLastIndex);

// The pressure diagram's vertical scale, from m at the top to +1 at the
// bottom (negative pressure upward), with its sixteen labelled lines and the
// ten vertical grid lines at chord tenths.
struct PressureScale {
  double m;                     // top value: Int(smallest Cp) - 1, at least -3
  double s;                     // (1 - m) / 15, the step between lines
  double base;                  // m - s
  double v;                     // pixels per unit of Cp (negative)
  std::int32_t AxisColumn;      // column of chord 0
  std::int32_t ChordEndColumn;  // column of chord 1
  std::array<std::int32_t, 16> Rows;
  std::array<std::string, 16> Labels;
  std::array<std::int32_t, 10> GridColumns;
};

PressureScale PressureScaleFor(const SectionPlotLayout& layout, double SmallestCp);

// Row of the pressure value Cp on that scale.
std::int32_t PressureRow(const PressureScale& scale, double Cp);

// The section's points on the screen. Turned: rotated by AOA degrees
// (clockwise on the screen for a positive angle), scaled by Factor and moved
// right by Shift chord units; unturned: as they stand.
std::vector<PlotPoint> SectionOutlinePixels(const SectionPlotLayout& layout, const EngineState& st,
                                            bool Turned, double AOA, double Factor, double Shift);

// The pressure curve of one side: for each panel i in [First, Last], its
// mid-chord against its coefficient.
std::vector<PlotPoint> PressureCurvePixels(const SectionPlotLayout& layout,
                                           const PressureScale& scale, const EngineState& st,
                                           std::int32_t First, std::int32_t Last);

// Left column of the legend and figure texts: 8 text heights th of "H"
// less 5 pixels from the right edge, where the widest legend label fits
// (LabelWidth: its width with a blank after it); else as far left as it
// needs to fit, so that fonts wider than the text height suggests stay
// inside the picture.
std::int32_t LegendColumn(std::int32_t PlotWidth, std::int32_t th, std::int32_t LabelWidth);

// That column on Canvas, in the legend's font, which it sets.
std::int32_t LegendColumnOn(PlotCanvas& Canvas, std::int32_t PlotWidth);

// Appends the section's figures to the info text (after a line break when it
// is not empty); Cl, Cd and AOA only with ShowCoefficients.
void AppendSectionInfo(std::string& InfoText, double Area, double Height,
                       const SectionFigures& Figures);

// Draws the whole plot into a bitmap of Size and appends the figures to
// InfoText. Reads the section and, for the diagram, PressureCoefficients,
// which it empties; sets PlotWidth and PlotHeight; leaves PlotPoints empty.
void DrawSectionPlot(PlotCanvas& canvas, EngineState& st, ViewSize Size,
                     const SectionFigures& Figures, std::string& InfoText);

}  // namespace orvane
