// Dimension views; see dimension_views.h.
//
// A facet belongs to the cut when all three of its vertices lie exactly on
// the plane: the cap facets are built on the plane position itself, so no
// tolerance is needed, and facets of the body that merely touch the plane
// with one edge are left out. The facets are single precision, so the plane
// position is rounded to single before the comparison, as the cut itself
// rounds it: the mesh's final move to the origin and its scale factors are
// computed in double, and the position that they give is in general not a
// single-precision number, while the cap facets hold it rounded. The text
// shows the position as given.
#include "app/view/core/dimension_views.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/core/number_text.h"

namespace orvane {

namespace {

constexpr int kMinimumSide = 70;
constexpr int kMargin = 7;
constexpr const char* kDecimals = "#######";

std::string F(double value) { return FormatNumber(value, kDecimals); }

std::string AxisName(int Axis) { return std::string(1, AxisLetter(Axis)); }

// "Ymin= a  ;  Ymax= b  ;  Ymax-Ymin= c" for one axis.
std::string RangeLine(int Axis, double lo, double hi) {
  const std::string n = AxisName(Axis);
  return n + "min= " + F(lo) + "  ;  " + n + "max= " + F(hi) + "  ;  " + n + "max-" + n +
         "min= " + F(hi - lo);
}

std::string RangeInfo(int Axis, double lo, double hi) {
  const std::string n = AxisName(Axis);
  return "\r\n" + n + "min= " + F(lo) + "\r\n" + n + "max= " + F(hi) + "\r\n" + n + "max-" + n +
         "min= " + F(hi - lo);
}

void DrawLegend(PlotCanvas& canvas, const DimensionViewAxes& axes) {
  const int H = canvas.Height();
  canvas.SetPenWidth(2);
  canvas.SetFontName("Tahoma");
  canvas.SetFontSize(8);
  canvas.SetFontBold(true);
  canvas.SetFontColour(AxisColour(axes.Horizontal));
  canvas.SetPenColour(AxisColour(axes.Horizontal));
  canvas.MoveTo(17, H - 13);
  canvas.LineTo(35, H - 13);
  canvas.TextOut(40, H - 15, AxisName(axes.Horizontal));
  canvas.SetFontColour(AxisColour(axes.Vertical));
  canvas.SetPenColour(AxisColour(axes.Vertical));
  canvas.MoveTo(17, H - 13);
  canvas.LineTo(17, H - 31);
  canvas.TextOut(5, H - 43, AxisName(axes.Vertical));
}

void DrawView(PlotCanvas& canvas, const EngineState& st, const DimensionViewAxes& axes,
              double Position, double sx, double sy, double ev, std::string& InfoText) {
  CutBounds bounds{ev, -1.0, ev, -1.0};
  // Only the facets up to TriangleLastIndex are the mesh; the array may be longer.
  const std::int32_t last = std::min<std::int32_t>(
      st.TriangleLastIndex, static_cast<std::int32_t>(st.Triangles.size()) - 1);
  const float plane = static_cast<float>(Position);
  for (std::int32_t t = last; t >= 0; --t) {
    const float* c = st.Triangles[static_cast<std::size_t>(t)].c;
    bool inPlane = true;
    for (int p = 0; p < 3; ++p) {
      inPlane = inPlane && c[3 * p + axes.Plane] == plane;
    }
    if (!inPlane) continue;
    std::array<PlotPoint, 3> pixels{};
    for (int p = 0; p < 3; ++p) {
      const double h = c[3 * p + axes.Horizontal];
      const double v = c[3 * p + axes.Vertical];
      pixels[static_cast<std::size_t>(p)] = DimensionPixel(h, v, sx, sy, ev);
      bounds.hmin = std::min(bounds.hmin, h);
      bounds.hmax = std::max(bounds.hmax, h);
      bounds.vmin = std::min(bounds.vmin, v);
      bounds.vmax = std::max(bounds.vmax, v);
    }
    canvas.MoveTo(pixels[0].x, pixels[0].y);
    canvas.LineTo(pixels[1].x, pixels[1].y);
    canvas.LineTo(pixels[2].x, pixels[2].y);
    canvas.LineTo(pixels[0].x, pixels[0].y);
  }

  DrawLegend(canvas, axes);
  if (!bounds.Found()) return;

  const int H = canvas.Height();
  const DimensionTexts texts = DimensionFigureTexts(axes, Position, bounds);
  canvas.SetFontBold(false);
  canvas.SetFontName("Tahoma");
  canvas.SetFontColour(kWhite);
  canvas.TextOut(70, H - 45, texts.Position);
  canvas.TextOut(70, H - 32, texts.Horizontal);
  canvas.TextOut(70, H - 19, texts.Vertical);
  AppendDimensionInfo(InfoText, axes, Position, bounds);
}

}  // namespace

DimensionViewAxes AxesOfView(int SectionType) {
  switch (SectionType) {
    case 1:
      return DimensionViewAxes{1, 0, 2};
    case 2:
      return DimensionViewAxes{2, 0, 1};
    default:
      return DimensionViewAxes{0, 1, 2};
  }
}

char AxisLetter(int Axis) { return static_cast<char>('X' + Axis); }

PlotColour AxisColour(int Axis) {
  static constexpr std::array<PlotColour, 3> kColours{kRed, kLime, kBlue};
  return kColours[static_cast<std::size_t>(Axis)];
}

bool DimensionViewsDrawn(int Width, int Height) {
  return Width > kMinimumSide && Height > kMinimumSide;
}

DimensionFit FitDimensionView(int Width, int Height, double eh, double ev) {
  DimensionFit fit{};
  fit.PlotHeight = Height - 65;
  fit.PlotWidth = Width - 15;
  const double pw = fit.PlotWidth;
  const double ph = fit.PlotHeight;
  // Widen the extent that is relatively short, so the cut keeps its proportions.
  if (ev / eh <= ph / pw) {
    ev = ph * eh / pw;
  } else {
    eh = pw * ev / ph;
  }
  fit.eh = eh;
  fit.ev = ev;
  fit.sx = pw / eh;
  fit.sy = ph / ev;
  return fit;
}

PlotPoint DimensionPixel(double h, double v, double sx, double sy, double ev) {
  return PlotPoint{RoundToPixel(h * sx) + kMargin, RoundToPixel((ev - v) * sy) + kMargin};
}

DimensionTexts DimensionFigureTexts(const DimensionViewAxes& axes, double Position,
                                    const CutBounds& bounds) {
  return DimensionTexts{AxisName(axes.Plane) + "= " + F(Position),
                        RangeLine(axes.Horizontal, bounds.hmin, bounds.hmax),
                        RangeLine(axes.Vertical, bounds.vmin, bounds.vmax)};
}

void AppendDimensionInfo(std::string& InfoText, const DimensionViewAxes& axes, double Position,
                         const CutBounds& bounds) {
  if (!InfoText.empty()) InfoText += "\r\n";
  InfoText += AxisName(axes.Plane) + "= " + F(Position) +
              RangeInfo(axes.Horizontal, bounds.hmin, bounds.hmax) +
              RangeInfo(axes.Vertical, bounds.vmin, bounds.vmax);
}

void DrawViewAcrossX(PlotCanvas& canvas, const EngineState& st, double Position, double sx,
                     double sy, double ev, std::string& InfoText) {
  DrawView(canvas, st, AxesOfView(0), Position, sx, sy, ev, InfoText);
}

void DrawViewAcrossY(PlotCanvas& canvas, const EngineState& st, double Position, double sx,
                     double sy, double ev, std::string& InfoText) {
  DrawView(canvas, st, AxesOfView(1), Position, sx, sy, ev, InfoText);
}

void DrawViewAcrossZ(PlotCanvas& canvas, const EngineState& st, double Position, double sx,
                     double sy, double ev, std::string& InfoText) {
  DrawView(canvas, st, AxesOfView(2), Position, sx, sy, ev, InfoText);
}

void DrawDimensionViews(PlotCanvas& canvas, EngineState& st, ViewSize Size,
                        const DimensionCuts& Cuts, std::string& InfoText) {
  const int Width = Size.Width;
  const int Height = Size.Height;
  const int SectionType = Cuts.TypeSec2D;
  if (!DimensionViewsDrawn(Width, Height)) return;
  canvas.SetSize(Width, Height);
  canvas.SetBrushColour(kBlack);
  canvas.SetPenColour(kWhite);
  canvas.SetPenWidth(1);
  canvas.Rectangle(-1, -1, Width + 1, Height + 1);

  const DimensionViewAxes axes = AxesOfView(SectionType);
  const std::array<double, 3> extents{st.ScaledUncutExtentX, st.ScaledUncutExtentY,
                                      st.ScaledUncutExtentZ};
  const DimensionFit fit = FitDimensionView(canvas.Width(), canvas.Height(),
                                            extents[static_cast<std::size_t>(axes.Horizontal)],
                                            extents[static_cast<std::size_t>(axes.Vertical)]);
  st.PlotWidth = fit.PlotWidth;
  st.PlotHeight = fit.PlotHeight;

  switch (SectionType) {
    case 0:
      DrawViewAcrossX(canvas, st, Cuts.CutPositionX, fit.sx, fit.sy, fit.ev, InfoText);
      break;
    case 1:
      DrawViewAcrossY(canvas, st, Cuts.CutPositionY, fit.sx, fit.sy, fit.ev, InfoText);
      break;
    case 2:
      DrawViewAcrossZ(canvas, st, Cuts.CutPositionZ, fit.sx, fit.sy, fit.ev, InfoText);
      break;
    default:
      break;
  }
}

}  // namespace orvane
