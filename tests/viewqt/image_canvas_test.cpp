#include "app/view/qt/image_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/view/core/section_plot.h"
#include "geometry/section_figures.h"
#include "tests/support/default_section.h"
#include "tests/viewqt/qt_test_app.h"

namespace orvane {
namespace {

PlotColour At(const ImageCanvas& canvas, int x, int y) {
  const QRgb p = canvas.Image().pixel(x, y);
  return PlotColour{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                    static_cast<std::uint8_t>(qBlue(p))};
}

class ImageCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureQtApplication(); }

  // A 40 x 30 canvas filled black.
  void SetUp() override {
    canvas_.SetSize(40, 30);
    canvas_.SetBrushColour(kBlack);
    canvas_.Rectangle(-1, -1, 41, 31);
  }

  ImageCanvas canvas_;
};

TEST_F(ImageCanvasTest, RectangleCoversUpToButNotIncludingItsFarCorner) {
  EXPECT_EQ(canvas_.Width(), 40);
  EXPECT_EQ(canvas_.Height(), 30);
  EXPECT_EQ(CountPixels(canvas_.Image(), 0, 0, 0, 0), 40 * 30);

  canvas_.SetPenColour(kRed);
  canvas_.SetBrushColour(kBlue);
  canvas_.Rectangle(5, 5, 15, 10);
  const struct {
    int x, y;
    PlotColour colour;
  } probes[] = {
      {5, 5, kRed},     {14, 9, kRed},   {14, 5, kRed},    {10, 7, kBlue},
      {15, 10, kBlack}, {15, 7, kBlack}, {10, 10, kBlack}, {4, 4, kBlack},
  };
  for (const auto& p : probes) EXPECT_EQ(At(canvas_, p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_EQ(CountPixels(canvas_.Image(), 255, 0, 0, 0) + CountPixels(canvas_.Image(), 0, 0, 255, 0),
            10 * 5);
}

TEST_F(ImageCanvasTest, PolygonFilledWithTheBrushAndOutlinedWithThePen) {
  canvas_.SetPenColour(kWhite);
  canvas_.SetBrushColour(kNavy);
  canvas_.Polygon({{2, 2}, {30, 2}, {30, 25}, {2, 25}});
  EXPECT_EQ(At(canvas_, 16, 14), kNavy);
  EXPECT_EQ(At(canvas_, 2, 2), kWhite);
  EXPECT_EQ(At(canvas_, 30, 14), kWhite);
  EXPECT_EQ(At(canvas_, 35, 14), kBlack);
  EXPECT_EQ(At(canvas_, 16, 28), kBlack);
}

TEST_F(ImageCanvasTest, LinesWithThePen) {
  canvas_.SetPenColour(kLime);
  canvas_.MoveTo(0, 20);
  canvas_.LineTo(39, 20);
  canvas_.SetPenColour(kYellow);
  canvas_.Polyline({{10, 0}, {10, 29}});
  EXPECT_EQ(At(canvas_, 25, 20), kLime);
  EXPECT_EQ(At(canvas_, 10, 5), kYellow);
  EXPECT_EQ(At(canvas_, 10, 20), kYellow);  // drawn last
  EXPECT_EQ(At(canvas_, 25, 21), kBlack);
  EXPECT_EQ(At(canvas_, 25, 19), kBlack);
}

TEST_F(ImageCanvasTest, FarCoordinatesAreClipped) {
  canvas_.SetPenColour(kWhite);
  canvas_.SetBrushColour(kNavy);
  canvas_.Polygon({{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000}});
  EXPECT_EQ(At(canvas_, 20, 15), kNavy);
  canvas_.MoveTo(-1000000000, 15);
  canvas_.LineTo(1000000000, 15);
  EXPECT_EQ(At(canvas_, 20, 15), kWhite);
}

TEST_F(ImageCanvasTest, TextHeightIsTheFontsFullHeight) {
  canvas_.SetFontName("Arial");
  canvas_.SetFontBold(true);
  canvas_.SetFontSize(9);
  const int h9 = canvas_.TextHeight("H");
  EXPECT_EQ(canvas_.TextHeight("gy"), h9);
  EXPECT_EQ(canvas_.TextHeight(""), h9);
  // 9 points at 96 pixels per inch are 12 pixels of em; the line is taller.
  EXPECT_GE(h9, 12);
  EXPECT_LE(h9, 20);
  canvas_.SetFontSize(18);
  EXPECT_GT(canvas_.TextHeight("H"), h9);
  // Text below the canvas leaves it untouched.
  canvas_.SetFontColour(kWhite);
  canvas_.TextOut(0, 30, "HHHH");
  EXPECT_EQ(CountPixels(canvas_.Image(), 0, 0, 0, 0), 40 * 30);
}

TEST_F(ImageCanvasTest, TextStandsOnACellOfTheBrushColour) {
  canvas_.SetPenColour(kGrey);
  canvas_.MoveTo(0, 3);
  canvas_.LineTo(39, 3);
  canvas_.SetFontName("Arial");
  canvas_.SetFontSize(9);
  canvas_.SetFontColour(kWhite);
  canvas_.SetBrushColour(kBlue);
  canvas_.TextOut(2, 1, " H");  // a blank first, as the plots' labels have
  // The cell runs from the text's top-left corner over the font's height.
  EXPECT_EQ(At(canvas_, 2, 1), kBlue);
  EXPECT_EQ(At(canvas_, 2, 3), kBlue);  // the line behind the cell is hidden
  EXPECT_EQ(At(canvas_, 2, canvas_.TextHeight("H")), kBlue);
  // Left of the cell, right of its two letters and above it nothing changed.
  EXPECT_EQ(At(canvas_, 1, 3), kGrey);
  EXPECT_EQ(At(canvas_, 30, 3), kGrey);
  EXPECT_EQ(At(canvas_, 2, 0), kBlack);
  // The letter itself, smoothed at its edges.
  EXPECT_GT(CountPixels(canvas_.Image(), 255, 255, 255, 64), 0);
}

TEST(ImageCanvas, ZeroSizeIgnoresDrawing) {
  EnsureQtApplication();
  ImageCanvas canvas;
  canvas.SetSize(0, 10);
  EXPECT_EQ(canvas.Width(), 0);
  canvas.Rectangle(0, 0, 5, 5);
  canvas.Polygon({{0, 0}, {3, 0}, {0, 3}});
  canvas.LineTo(4, 4);
  canvas.TextOut(0, 0, "x");
  EXPECT_TRUE(canvas.Image().isNull());
}

TEST(ImageCanvasSectionPlot, BackgroundSectionAndGrid) {
  EnsureQtApplication();
  const SectionPlotLayout layout = SectionPlotLayoutFor(400, 301);

  // Without the pressure diagram: the navy section on black.
  {
    EngineState st = testing::DefaultSection();
    ImageCanvas canvas;
    std::string info;
    DrawSectionPlot(canvas, st, {400, 301}, {}, info);
    ASSERT_EQ(canvas.Width(), 400);
    for (const PlotPoint p : {PlotPoint{3, 3}, PlotPoint{200, 290}, PlotPoint{10, 150}}) {
      EXPECT_EQ(At(canvas, p.x, p.y), kBlack) << p.x << "," << p.y;
    }
    for (const double x : {0.2, 0.3, 0.5}) {
      const PlotPoint p = SectionPixel(layout, x, 0.0);
      EXPECT_EQ(At(canvas, p.x, p.y), kNavy) << x;
    }
    // No grid without the diagram.
    const int column = ChordColumn(layout, 0.5);
    for (int y = 0; y < 300; ++y) EXPECT_NE(At(canvas, column, y), kGrey) << y;
  }

  // With it: the grey grid lines at the chord tenths.
  {
    EngineState st = testing::DefaultSection();
    double cl = 0.0;
    double cd = 0.0;
    ComputeSectionCoefficients(st, 5.0, cl, cd);
    const double smallest = *std::min_element(
        st.PressureCoefficients.begin(), st.PressureCoefficients.begin() + st.SectionLastIndex);
    const PressureScale scale = PressureScaleFor(layout, smallest);
    ImageCanvas canvas;
    std::string info;
    DrawSectionPlot(canvas, st, {400, 301}, {true, cl, cd, 5.0}, info);
    for (const int k : {1, 5, 8}) {
      const int column = scale.GridColumns[k];
      int grey = 0;
      for (int y = 0; y < 300; ++y) {
        if (At(canvas, column, y) == kGrey) ++grey;
      }
      EXPECT_GT(grey, 150) << "grid column " << column;
    }
    EXPECT_EQ(At(canvas, 3, 298), kBlack);

    // The legend's labels stand on black cells: the grid line of chord 0.9
    // does not run through " UPPER SURFACE".
    const int th = canvas.TextHeight("H");
    const int column = scale.GridColumns[8];
    ASSERT_GT(column, LegendColumnOn(canvas, 400) + 20);
    ASSERT_LT(column, LegendColumnOn(canvas, 400) + 80);
    const int top = RoundToPixel(0.5 * th);
    for (int y = top; y < top + th; ++y) EXPECT_NE(At(canvas, column, y), kGrey) << y;
  }
}

// Pixels in the text colour, whole or blended with the black cell, in rows
// [Top, Top + Height) from column Left on.
int TextPixels(const ImageCanvas& canvas, PlotColour colour, int Left, int Top, int Height) {
  int count = 0;
  for (int y = Top; y < Top + Height; ++y) {
    for (int x = Left; x < canvas.Width(); ++x) {
      const PlotColour p = At(canvas, x, y);
      const bool tinted = (p.r != 0) == (colour.r != 0) && (p.g != 0) == (colour.g != 0) &&
                          (p.b != 0) == (colour.b != 0);
      count += tinted && !(p == kBlack);
    }
  }
  return count;
}

// The legend stays whole inside the picture with the fonts of this system,
// at the window's default paint box size (519 x 529) and larger: each label
// has as many pixels as when written alone with room to spare, and none in
// the picture's last column.
TEST(ImageCanvasSectionPlot, TheLegendStaysInsideThePicture) {
  EnsureQtApplication();
  struct Label {
    const char* text;
    PlotColour colour;
    double row;  // in text heights
  };
  const Label labels[] = {{" UPPER SURFACE", kLime, 0.5}, {" LOWER SURFACE", kRed, 1.5}};
  for (const int width : {519, 800, 1200}) {
    SCOPED_TRACE("width " + std::to_string(width));
    EngineState st = testing::DefaultSection();
    double cl = 0.0;
    double cd = 0.0;
    ComputeSectionCoefficients(st, 5.0, cl, cd);
    ImageCanvas canvas;
    std::string info;
    DrawSectionPlot(canvas, st, {width, 529}, {true, cl, cd, 5.0}, info);
    const int th = canvas.TextHeight("H");
    for (const Label& label : labels) {
      SCOPED_TRACE(label.text);
      ImageCanvas alone;
      alone.SetSize(400, 40);
      alone.SetBrushColour(kBlack);
      alone.Rectangle(-1, -1, 401, 41);
      alone.SetFontName("Arial");
      alone.SetFontBold(true);
      alone.SetFontSize(9);
      alone.SetFontColour(label.colour);
      alone.TextOut(10, 10, label.text);
      const int whole = TextPixels(alone, label.colour, 0, 10, th);
      ASSERT_GT(whole, 100);
      // The curves lie lower on the right half; the legend's cells are black.
      const int top = RoundToPixel(label.row * th);
      EXPECT_EQ(TextPixels(canvas, label.colour, width / 2, top, th), whole);
      EXPECT_EQ(TextPixels(canvas, label.colour, width - 1, top, th), 0);
    }
  }
}

}  // namespace
}  // namespace orvane
