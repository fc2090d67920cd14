// Section plot; see section_plot.h.
//
// Every pixel position is rounded to the nearest integer, ties to even. The
// vertical scale of the pressure diagram divides the drawing height into 17
// equal steps: the 16 labelled lines sit at steps 1 to 16, with m on the
// first and +1 on the last, so values below m run off the top of the image.
// The big section is drawn unturned while the diagram is shown, because the
// curves are plotted against the unturned chord; only the small copy turns.
#include "app/view/core/section_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "app/core/number_text.h"
#include "geometry/section_figures.h"

namespace orvane {

namespace {

// π/180 in double precision, used to turn the angle of attack from degrees into radians before
// taking its sine and cosine.
constexpr double kDegreesToRadians = 0.017453292519943295;
// With s = (1 - m) / 15, the labels j*s + base run from m at j = 1 to exactly +1 at j = 16.
constexpr double kOneFifteenth = 0.06666666666666667;
// The diagram is drawn only when SectionLastIndex is below this count.
constexpr int kPanelLimit = 640;

// A scale label: always two decimals with a "." separator.
std::string ScaleLabel(double value) {
  // std::to_chars ignores the locale, so the separator stays "." whatever the system settings; a
  // value too long for the buffer gives an empty label.
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return std::string();
  return std::string(buffer, end);
}

constexpr std::string_view kUpperLabel = " UPPER SURFACE";
constexpr std::string_view kLowerLabel = " LOWER SURFACE";

// TextHeight and TextWidth measure in the current font, so callers set this font before they
// measure or write legend text.
void SetLegendFont(PlotCanvas& canvas) {
  canvas.SetFontName("Arial");
  canvas.SetFontBold(true);
  canvas.SetFontSize(9);
}

// Clears the engine's list of screen points however the drawing ends.
class PlotPointsRelease {
 public:
  explicit PlotPointsRelease(EngineState& st) : st_(st) {}
  ~PlotPointsRelease() { st_.PlotPoints.clear(); }
  PlotPointsRelease(const PlotPointsRelease&) = delete;
  PlotPointsRelease& operator=(const PlotPointsRelease&) = delete;

 private:
  EngineState& st_;
};

// Needs a scale from PressureScaleFor on the same layout; labels sit 35 pixels left of the axis
// and 7 pixels up, near their line.
void DrawPressureGrid(PlotCanvas& canvas, const SectionPlotLayout& layout,
                      const PressureScale& scale) {
  const std::int32_t H = layout.PlotHeight;
  const std::int32_t x0 = scale.AxisColumn;
  SetLegendFont(canvas);
  canvas.SetFontColour(kWhite);
  canvas.SetPenColour(kGrey);
  canvas.TextOut(x0 + 4, 10, "CP");
  canvas.MoveTo(x0, H);
  canvas.LineTo(x0, 0);
  for (std::size_t j = 0; j < scale.Rows.size(); ++j) {
    const std::int32_t y = scale.Rows[j];
    canvas.TextOut(x0 - 35, y - 7, scale.Labels[j]);
    canvas.SetPenColour(kWhite);
    canvas.MoveTo(x0 - 2, y);
    canvas.LineTo(x0 + 2, y);
    canvas.SetPenColour(kGrey);
    // LineTo continues from the tick's right end (x0 + 2), so each grey row line runs from there
    // to the column of chord 1.
    canvas.LineTo(scale.ChordEndColumn, y);
  }
  canvas.SetPenColour(kGrey);
  for (const std::int32_t c : scale.GridColumns) {
    canvas.MoveTo(c, 0);
    canvas.LineTo(c, H);
  }
}

void DrawPressureCurves(PlotCanvas& canvas, EngineState& st, const SectionPlotLayout& layout,
                        const PressureScale& scale, const SectionFigures& Figures) {
  canvas.SetPenColour(kYellow);
  // The small copy is shrunk to 0.35 of the chord, moved 0.1 chord right, turned by the angle of
  // attack and drawn open in yellow, over the diagram.
  st.PlotPoints = SectionOutlinePixels(layout, st, true, Figures.AOA, 0.35, 0.1);
  canvas.Polyline(st.PlotPoints);

  // The first half of the section (up to the leading edge) is the lower side.
  canvas.SetPenColour(kRed);
  // Panel LeadingEdgeIndex ends this curve and starts the next, so the two curves meet at the
  // leading edge.
  st.PlotPoints = PressureCurvePixels(layout, scale, st, 0, st.LeadingEdgeIndex);
  canvas.Polyline(st.PlotPoints);
  canvas.SetPenColour(kLime);
  st.PlotPoints =
      PressureCurvePixels(layout, scale, st, st.LeadingEdgeIndex, st.SectionLastIndex - 1);
  canvas.Polyline(st.PlotPoints);

  SetLegendFont(canvas);
  // Legend lines sit at half-steps of the text height (0.5, 1.5, 2.5, 3.5); DrawSectionPlot
  // continues at 4.5 and 5.5.
  const std::int32_t th = canvas.TextHeight("H");
  const std::int32_t xl = LegendColumnOn(canvas, layout.PlotWidth);
  canvas.SetFontColour(kLime);
  canvas.TextOut(xl, RoundToPixel(0.5 * th), kUpperLabel);
  canvas.SetFontColour(kRed);
  canvas.TextOut(xl, RoundToPixel(1.5 * th), kLowerLabel);
  canvas.SetFontColour(kWhite);
  canvas.TextOut(xl, RoundToPixel(2.5 * th), " Cl = " + FormatNumber(Figures.Cl, "###"));
  canvas.TextOut(xl, RoundToPixel(3.5 * th), " Cd = " + FormatNumber(Figures.Cd, "###"));
}

// The drawing reads every section point and, for the diagram, one
// coefficient per panel; arrays shorter than the counts are a broken build.
void CheckSectionArrays(const EngineState& st, bool diagram) {
  const auto points = static_cast<std::size_t>(std::max(st.SectionLastIndex + 1, 0));
  // At least one point is required, and the leading edge must be one of them; SectionLastIndex -1
  // gives points 0 and fails here.
  if (st.SectionLastIndex < 0 || st.SectionX.size() < points || st.SectionY.size() < points ||
      st.LeadingEdgeIndex < 0 || st.LeadingEdgeIndex > st.SectionLastIndex) {
    throw std::logic_error("section plot: section arrays do not match the counts");
  }
  // The upper curve needs at least one panel after the leading edge, and panels 0 to
  // SectionLastIndex - 1 each need a coefficient.
  if (diagram && (st.LeadingEdgeIndex >= st.SectionLastIndex ||
                  st.PressureCoefficients.size() < static_cast<std::size_t>(st.SectionLastIndex))) {
    throw std::logic_error("section plot: pressure coefficients missing");
  }
}

}  // namespace

SectionPlotLayout SectionPlotLayoutFor(int Width, int Height) {
  SectionPlotLayout layout{};
  layout.PlotWidth = Width;
  // An odd height loses its last row, so the centre line yc falls on a whole pixel: Height 401
  // gives 400 and y = 0 on row 200.
  layout.PlotHeight = Height % 2 != 0 ? Height - 1 : Height;
  const double W = layout.PlotWidth;
  // Example W = 600: xmin = -0.075, xmax = 1.025, k = 600 / 1.1 ≈ 545.45, so chord 0 is at column
  // 41 and chord 1 at column 586.
  layout.xmin = -45.0 / W;
  layout.xmax = 1.0 + 15.0 / W;
  layout.k = W / (layout.xmax - layout.xmin);
  // Equals (PlotHeight / 2) / k, so y = 0 maps to the middle row.
  layout.yc = layout.PlotHeight * (layout.xmax - layout.xmin) / (2.0 * W);
  return layout;
}

std::int32_t ChordColumn(const SectionPlotLayout& layout, double x) {
  return RoundToPixel((x - layout.xmin) * layout.k);
}

PlotPoint SectionPixel(const SectionPlotLayout& layout, double x, double y) {
  return PlotPoint{ChordColumn(layout, x), RoundToPixel((layout.yc - y) * layout.k)};
}

bool PressureDiagramDrawn(bool ShowCoefficients, std::int32_t SectionLastIndex) {
  return ShowCoefficients && SectionLastIndex < kPanelLimit;
}

PressureScale PressureScaleFor(const SectionPlotLayout& layout, double SmallestCp) {
  PressureScale scale{};
  // Example SmallestCp = -1.4: trunc gives -1, m = -2, s = 0.2, base = -2.2; any m of -3 or lower
  // becomes -3.
  scale.m = std::trunc(SmallestCp) - 1.0;
  if (scale.m <= -3.0) scale.m = -3.0;
  scale.s = (1.0 - scale.m) * kOneFifteenth;
  scale.base = scale.m - scale.s;
  const double W = layout.PlotWidth;
  const double H = layout.PlotHeight;
  // span = -(1 - m) * 17 / 15, so each row is j * H / 17: with H = 340 the rows run 20, 40, ...,
  // 320.
  const double span = (scale.m - 1.0) - 2.0 * scale.s;
  // Negative, so larger Cp lands lower: with m = -3 and H = 340, v = -75, PressureRow(-3) = 20 and
  // PressureRow(1) = 320, matching rows 1 and 16.
  scale.v = H / span;
  scale.AxisColumn = RoundToPixel(W * (0.0 - layout.xmin) / (layout.xmax - layout.xmin));
  scale.ChordEndColumn = ChordColumn(layout, 1.0);
  for (int j = 1; j <= 16; ++j) {
    scale.Rows[j - 1] = RoundToPixel(-static_cast<double>(j) * H * scale.s / span);
    scale.Labels[j - 1] = ScaleLabel(j * scale.s + scale.base);
  }
  for (int j = 1; j <= 10; ++j) scale.GridColumns[j - 1] = ChordColumn(layout, 0.1 * j);
  return scale;
}

std::int32_t PressureRow(const PressureScale& scale, double Cp) {
  return RoundToPixel((scale.base - Cp) * scale.v);
}

std::vector<PlotPoint> SectionOutlinePixels(const SectionPlotLayout& layout, const EngineState& st,
                                            bool Turned, double AOA, double Factor, double Shift) {
  const double a = AOA * kDegreesToRadians;
  const double sn = std::sin(a);
  const double cs = std::cos(a);
  // Indexed by i, so the points keep the section's order though the loop runs backwards; the
  // arrays must hold SectionLastIndex + 1 points, which CheckSectionArrays ensures.
  std::vector<PlotPoint> points(static_cast<std::size_t>(st.SectionLastIndex + 1));
  for (std::int32_t i = st.SectionLastIndex; i >= 0; --i) {
    const double x = st.SectionX[static_cast<std::size_t>(i)];
    const double y = st.SectionY[static_cast<std::size_t>(i)];
    if (Turned) {
      // Rotation about chord 0 by -AOA in the y-up frame, which shows as clockwise on the screen,
      // then scaled and moved along the chord.
      const double xr = (y * sn + x * cs) * Factor + Shift;
      const double yr = (y * cs - x * sn) * Factor;
      points[static_cast<std::size_t>(i)] = SectionPixel(layout, xr, yr);
    } else {
      points[static_cast<std::size_t>(i)] = SectionPixel(layout, x, y);
    }
  }
  return points;
}

std::vector<PlotPoint> PressureCurvePixels(const SectionPlotLayout& layout,
                                           const PressureScale& scale, const EngineState& st,
                                           std::int32_t First, std::int32_t Last) {
  std::vector<PlotPoint> points;
  points.reserve(static_cast<std::size_t>(std::max(Last - First + 1, 0)));
  for (std::int32_t i = First; i <= Last; ++i) {
    const auto u = static_cast<std::size_t>(i);
    // Panel i lies between points i and i + 1, so Last may be at most SectionLastIndex - 1.
    const double midChord = (st.SectionX[u] + st.SectionX[u + 1]) / 2.0;
    points.push_back(
        PlotPoint{ChordColumn(layout, midChord), PressureRow(scale, st.PressureCoefficients[u])});
  }
  return points;
}

std::int32_t LegendColumn(std::int32_t PlotWidth, std::int32_t th, std::int32_t LabelWidth) {
  // Example PlotWidth 600, th 15, LabelWidth 100: min(485, 500) gives 485; a 130-pixel label gives
  // 470.
  return std::min(PlotWidth - 8 * th + 5, PlotWidth - LabelWidth);
}

std::int32_t LegendColumnOn(PlotCanvas& Canvas, std::int32_t PlotWidth) {
  SetLegendFont(Canvas);
  const std::int32_t widest =
      std::max(Canvas.TextWidth(kUpperLabel), Canvas.TextWidth(kLowerLabel)) +
      Canvas.TextWidth(" ");
  return LegendColumn(PlotWidth, Canvas.TextHeight("H"), widest);
}

void AppendSectionInfo(std::string& InfoText, double Area, double Height,
                       const SectionFigures& Figures) {
  // Lines are separated by "\r\n"; Height is written as a percentage.
  if (!InfoText.empty()) InfoText += "\r\n";
  InfoText += "Height= " + FormatNumber(Height * 100.0, "#######") +
              "%\r\nArea= " + FormatNumber(Area, "#######");
  if (Figures.ShowCoefficients) {
    InfoText += "\r\nCl= " + FormatNumber(Figures.Cl, "###") +
                "\r\nCd= " + FormatNumber(Figures.Cd, "###") +
                "\r\nAOA= " + FormatNumber(Figures.AOA, "###");
  }
}

void DrawSectionPlot(PlotCanvas& canvas, EngineState& st, ViewSize Size,
                     const SectionFigures& Figures, std::string& InfoText) {
  const int Width = Size.Width;
  const int Height = Size.Height;
  PlotPointsRelease release(st);

  canvas.SetSize(Width, Height);
  canvas.SetBrushColour(kBlack);
  canvas.SetPenWidth(1);
  // The rectangle reaches one pixel past each side, so its pen outline falls outside the bitmap
  // and the whole image is black.
  canvas.Rectangle(-1, -1, Width + 1, Height + 1);

  // Laid out from the canvas's own size, the bitmap it actually holds after SetSize.
  const SectionPlotLayout layout = SectionPlotLayoutFor(canvas.Width(), canvas.Height());
  st.PlotWidth = layout.PlotWidth;
  st.PlotHeight = layout.PlotHeight;
  const bool diagram = PressureDiagramDrawn(Figures.ShowCoefficients, st.SectionLastIndex);
  CheckSectionArrays(st, diagram);

  PressureScale scale{};
  if (diagram) {
    const auto panels = st.PressureCoefficients.begin() + st.SectionLastIndex;
    // The range is never empty: the diagram requires LeadingEdgeIndex < SectionLastIndex, so
    // SectionLastIndex is at least 1.
    scale = PressureScaleFor(layout, *std::min_element(st.PressureCoefficients.begin(), panels));
    DrawPressureGrid(canvas, layout, scale);
  }

  // With the diagram the big section stays unturned; without it, a nonzero AOA turns it at 0.9 of
  // the chord.
  const bool turned = !diagram && Figures.AOA != 0.0;
  st.PlotPoints = SectionOutlinePixels(layout, st, turned, Figures.AOA, 0.9, 0.0);
  canvas.SetBrushColour(kNavy);
  canvas.SetPenColour(kWhite);
  // Polygon fills navy; the Polyline then draws the same points as an open white line.
  canvas.Polygon(st.PlotPoints);
  canvas.Polyline(st.PlotPoints);
  // TextOut fills each text cell with the brush, so it must be black again before any text.
  canvas.SetBrushColour(kBlack);

  if (diagram) DrawPressureCurves(canvas, st, layout, scale, Figures);

  // The coefficients belong to this one drawing.
  st.PressureCoefficients.clear();
  SetLegendFont(canvas);
  canvas.SetFontColour(kWhite);
  const std::int32_t th = canvas.TextHeight("H");
  const std::int32_t xl = LegendColumnOn(canvas, layout.PlotWidth);
  double area = 0.0;
  double height = 0.0;
  SectionAreaHeight(st, area, height);
  canvas.TextOut(xl, RoundToPixel(4.5 * th),
                 " Height = " + FormatNumber(height * 100.0, "###") + "%");
  canvas.TextOut(xl, RoundToPixel(5.5 * th), " Area = " + FormatNumber(area, "###"));
  AppendSectionInfo(InfoText, area, height, Figures);
}

}  // namespace orvane
