/*
 * Checks the section plot's layout and drawing against a recording canvas. The tests cover the
 * pixel layout and pressure scale for a bitmap size, the text appended to the info string, and the
 * polygons, polylines and labels that DrawSectionPlot issues for a default section. Whether the
 * section is turned and whether the pressure diagram appears depend on the tunnel flag and the
 * panel count N, so the cases cover both sides of each. Each drawing test builds its state with
 * testing::DefaultSection, calls ComputeSectionCoefficients first where a diagram is wanted, then
 * calls DrawSectionPlot, which both draws and appends to the info text.
 */
#include "app/view/core/section_plot.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/core/number_text.h"
#include "geometry/section_figures.h"
#include "tests/support/default_section.h"
#include "tests/view/recording_canvas.h"

namespace orvane {
namespace {

TEST(SectionPlot, LayoutOfA400By301Bitmap) {
  const SectionPlotLayout layout = SectionPlotLayoutFor(400, 301);
  EXPECT_EQ(layout.PlotWidth, 400);
  EXPECT_EQ(layout.PlotHeight, 300);  // odd height: the last row stays black
  // An even height is kept as it is, so 300 and 301 give the same plot.
  EXPECT_EQ(SectionPlotLayoutFor(400, 300).PlotHeight, 300);

  // Rows j * H / 17, the same whatever the scale.
  const std::array<int, 16> rows{18,  35,  53,  71,  88,  106, 124, 141,
                                 159, 176, 194, 212, 229, 247, 265, 282};
  // Grid columns are the chord tenths 0.1 to 1.0 between the axis column 39 and the chord end 387,
  // a span of 348: 39 + 0.1 x 348 = 73.8 rounds to 74, and the tenth tenth is 387 itself.
  const std::array<int, 10> gridColumns{74, 109, 143, 178, 213, 248, 283, 317, 352, 387};

  struct Case {
    double smallestCp;
    double m;
    std::array<const char*, 16> labels;
  };
  // The sixteen labels run evenly from m to +1 in 15 steps, e.g. (1 - (-3)) / 15 = 0.267 for m =
  // -3. In these cases m is smallestCp rounded down to a whole number, at most -1 and no lower
  // than -3.
  const Case cases[] = {
      {-0.4,
       -1.0,
       {"-1.00", "-0.87", "-0.73", "-0.60", "-0.47", "-0.33", "-0.20", "-0.07", "0.07", "0.20",
        "0.33", "0.47", "0.60", "0.73", "0.87", "1.00"}},
      {-1.5,
       -2.0,
       {"-2.00", "-1.80", "-1.60", "-1.40", "-1.20", "-1.00", "-0.80", "-0.60", "-0.40", "-0.20",
        "0.00", "0.20", "0.40", "0.60", "0.80", "1.00"}},
      {-2.5,
       -3.0,
       {"-3.00", "-2.73", "-2.47", "-2.20", "-1.93", "-1.67", "-1.40", "-1.13", "-0.87", "-0.60",
        "-0.33", "-0.07", "0.20", "0.47", "0.73", "1.00"}},
      {-7.2,  // limited to -3
       -3.0,
       {"-3.00", "-2.73", "-2.47", "-2.20", "-1.93", "-1.67", "-1.40", "-1.13", "-0.87", "-0.60",
        "-0.33", "-0.07", "0.20", "0.47", "0.73", "1.00"}},
  };
  for (const Case& c : cases) {
    // The scale depends only on the layout and the smallest Cp, so the axis, chord end and grid
    // columns stay fixed while m and the labels change.
    const PressureScale scale = PressureScaleFor(layout, c.smallestCp);
    EXPECT_EQ(scale.m, c.m) << c.smallestCp;
    EXPECT_EQ(scale.AxisColumn, 39);
    EXPECT_EQ(scale.ChordEndColumn, 387);
    EXPECT_EQ(scale.GridColumns, gridColumns);
    for (int j = 0; j < 16; ++j) {
      EXPECT_EQ(scale.Rows[j], rows[j]) << c.smallestCp << " line " << j + 1;
      EXPECT_EQ(scale.Labels[j], c.labels[j]) << c.smallestCp << " line " << j + 1;
    }
    // m sits on the first line and +1 on the last.
    EXPECT_EQ(PressureRow(scale, c.m), rows[0]);
    // Rows grow downward with Cp, so the most negative value is plotted at the top, row 18, and +1
    // at row 282.
    EXPECT_EQ(PressureRow(scale, 1.0), rows[15]);
  }
}

TEST(SectionPlot, InfoText) {
  struct Case {
    std::string before;
    bool showCoefficients;
    double cl;
    double cd;
    double aoa;
    std::string after;
  };
  const Case cases[] = {
      {"", false, 0.6144, 0.05362, 5.0, "Height= 16.7752%\r\nArea= 0.118871"},
      {"Length= 1", false, 0.0, 0.0, 0.0, "Length= 1\r\nHeight= 16.7752%\r\nArea= 0.118871"},
      {"", true, 0.6144, 0.05362, 5.0,
       "Height= 16.7752%\r\nArea= 0.118871\r\nCl= 0.614\r\nCd= 0.054\r\nAOA= 5"},
      {"Length= 1", true, -0.6144, 0.05362, -2.5,
       "Length= 1\r\nHeight= 16.7752%\r\nArea= 0.118871\r\nCl= -0.614\r\nCd= 0.054\r\nAOA= -2.5"},
  };
  for (const Case& c : cases) {
    std::string info = c.before;
    // Height arrives as a fraction, 0.167752, and is written as a percentage. A non-empty starting
    // text is joined by a line break. Cl and Cd show three places and AOA has no trailing zeros,
    // and all three appear only when showCoefficients is set.
    AppendSectionInfo(info, 0.118871, 0.167752, {c.showCoefficients, c.cl, c.cd, c.aoa});
    EXPECT_EQ(info, c.after);
  }
}

TEST(SectionPlot, DiagramAndTurnOfTheSection) {
  // 400 x 301: the trailing edge (1, 0) sits at (387, 150) unturned and, turned
  // by 10 degrees at 0.9 scale, at (347, 204), below the centre line.
  struct Case {
    int N;
    bool tunnel;
    double aoa;
    bool diagram;
    PlotPoint trailingEdge;
  };
  // In these cases the diagram appears only with the tunnel flag and N below 640, and with it the
  // section stays unturned even at AOA 10; N = 640 falls back to the turned plot. The turned point
  // fits a turn about the leading edge (39, 150): 39 + 0.9 x 348 x cos 10 = 347 and 150 + 0.9 x
  // 348 x sin 10 = 204.
  const Case cases[] = {
      {40, false, 0.0, false, {387, 150}},  {40, false, 10.0, false, {347, 204}},
      {40, true, 10.0, true, {387, 150}},   {632, true, 10.0, true, {387, 150}},
      {640, true, 10.0, false, {347, 204}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N " + std::to_string(c.N) + " tunnel " + std::to_string(c.tunnel) + " AOA " +
                 std::to_string(c.aoa));
    EngineState st = testing::DefaultSection(c.N);
    double cl = 0.0;
    double cd = 0.0;
    // Coefficients are computed only where the diagram is expected; elsewhere cl and cd stay 0 and
    // are passed as they are.
    if (c.tunnel && c.N < 640) ComputeSectionCoefficients(st, c.aoa, cl, cd);
    RecordingCanvas canvas;
    std::string info;
    DrawSectionPlot(canvas, st, {400, 301}, {c.tunnel, cl, cd, c.aoa}, info);

    // DrawSectionPlot stores the layout size in the state and leaves PlotPoints and
    // PressureCoefficients empty on return, even after ComputeSectionCoefficients has filled the
    // latter.
    EXPECT_EQ(st.PlotWidth, 400);
    EXPECT_EQ(st.PlotHeight, 300);
    EXPECT_TRUE(st.PlotPoints.empty());
    EXPECT_TRUE(st.PressureCoefficients.empty());

    const auto polygons = canvas.OfKind(CanvasOpKind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].brush, kNavy);
    EXPECT_EQ(polygons[0].pen, kWhite);
    // The filled outline has N + 1 points and starts at the trailing edge.
    ASSERT_EQ(polygons[0].points.size(), static_cast<std::size_t>(c.N + 1));
    EXPECT_EQ(polygons[0].points[0].x, c.trailingEdge.x);
    EXPECT_EQ(polygons[0].points[0].y, c.trailingEdge.y);

    EXPECT_EQ(canvas.FindText("CP") != nullptr, c.diagram);
    EXPECT_EQ(canvas.FindText(" UPPER SURFACE") != nullptr, c.diagram);
    const bool clOnPlot = canvas.FindText(" Cl = " + FormatNumber(cl, "###")) != nullptr;
    EXPECT_EQ(clOnPlot, c.diagram);
    // Outline, yellow copy, red and lime curves with the diagram; outline only without.
    EXPECT_EQ(canvas.OfKind(CanvasOpKind::Polyline).size(), c.diagram ? 4u : 1u);
    if (c.N == 40) {
      EXPECT_NE(canvas.FindText(" Height = 16.775%"), nullptr);
    }
    // The coefficient lines follow the tunnel flag alone, so N = 640 still adds them, with cl and
    // cd at 0.
    EXPECT_EQ(info.find("\r\nCl= ") != std::string::npos, c.tunnel);
    EXPECT_EQ(info.find("\r\nAOA= 10") != std::string::npos, c.tunnel);
  }
}

TEST(SectionPlot, CurvesAndLegendOfTheDefaultSection) {
  EngineState st = testing::DefaultSection(40);
  double cl = 0.0;
  double cd = 0.0;
  ComputeSectionCoefficients(st, 5.0, cl, cd);
  // The 16 is the text height th used below: the legend column is 400 - 128 + 5 = 277, and the
  // rows are 8, 24, 40, 56, 72 and 88.
  RecordingCanvas canvas(16);
  std::string info = "Length= 1";
  DrawSectionPlot(canvas, st, {400, 301}, {true, cl, cd, 5.0}, info);

  // Legend at column 400 - 8 * 16 + 5, rows round(0.5 th), round(1.5 th), ...
  struct Text {
    const char* text;
    PlotColour colour;
    PlotPoint at;
  };
  const Text texts[] = {
      {" UPPER SURFACE", kLime, {277, 8}},
      {" LOWER SURFACE", kRed, {277, 24}},
      {" Cl = 0.614", kWhite, {277, 40}},
      {" Cd = 0.054", kWhite, {277, 56}},
      {" Height = 16.775%", kWhite, {277, 72}},
      {" Area = 0.119", kWhite, {277, 88}},
      {"CP", kWhite, {43, 10}},
  };
  for (const Text& t : texts) {
    const CanvasOp* op = canvas.FindText(t.text);
    ASSERT_NE(op, nullptr) << t.text;
    EXPECT_EQ(op->font, t.colour) << t.text;
    EXPECT_EQ(op->points[0].x, t.at.x) << t.text;
    EXPECT_EQ(op->points[0].y, t.at.y) << t.text;
    EXPECT_EQ(op->fontName, "Arial");
    EXPECT_EQ(op->fontSize, 9);
    EXPECT_TRUE(op->bold);
  }

  // Lower side: leading edge + 1 panels in red; upper side: the rest in lime.
  const auto lines = canvas.OfKind(CanvasOpKind::Polyline);
  // The first polyline is the section outline. The yellow copy repeats its 41 points, and the red
  // and lime curves share those same points out, 21 + 20 = 41.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].pen, kYellow);
  EXPECT_EQ(lines[1].points.size(), 41u);
  EXPECT_EQ(lines[2].pen, kRed);
  EXPECT_EQ(lines[2].points.size(), 21u);
  EXPECT_EQ(lines[3].pen, kLime);
  EXPECT_EQ(lines[3].points.size(), 20u);
  // Every curve point lies between the chord's first and last column.
  for (std::size_t side : {2u, 3u}) {
    for (const PlotPoint& p : lines[side].points) {
      EXPECT_GE(p.x, 39);
      EXPECT_LE(p.x, 387);
    }
  }
  // Height 0.167752 and area 0.118871 to six figures.
  const std::string head = "Length= 1\r\nHeight= ";
  ASSERT_EQ(info.rfind(head, 0), 0u) << info;
  const std::size_t percent = info.find("%\r\nArea= ");
  ASSERT_NE(percent, std::string::npos) << info;
  // The height is checked to within half a unit in the fourth decimal of the percentage, so the
  // test does not depend on how many digits are written.
  EXPECT_NEAR(TextToFloat(info.substr(head.size(), percent - head.size())).value(), 16.7752, 5e-5);
  // 9 skips the percent sign, the line break and "Area= ", so area indexes the first digit of the
  // area.
  const std::size_t area = percent + 9;
  const std::size_t clLine = info.find("\r\nCl= ");
  ASSERT_NE(clLine, std::string::npos) << info;
  EXPECT_NEAR(TextToFloat(info.substr(area, clLine - area)).value(), 0.118871, 5e-7);
  const std::string tail = "\r\nCl= 0.614\r\nCd= 0.054\r\nAOA= 5";
  ASSERT_GE(info.size(), tail.size());
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
}

// The legend's column is 8 text heights less 5 pixels from the right edge
// while its widest label, with a blank after it, fits there; a font wider
// than its height suggests moves the column left until the label fits.
TEST(SectionPlot, TheLegendColumnMovesLeftOnlyForALabelThatWouldNotFit) {
  struct Case {
    int charWidth;
    int width;
    int column;
  };
  // The room right of the default column is 8 x 16 - 5 = 123 pixels, and the widest label with its
  // trailing blank is 15 characters. At 9 pixels a character that needs 135, which moves the
  // column to 400 - 135 = 265. At width 900 the default column would be 777, but 150 pixels still
  // do not fit there, giving 750.
  const Case cases[] = {
      {7, 400, 277},   // 15 x 7 = 105 of 123 pixels: 400 - 8 x 16 + 5
      {8, 400, 277},   // 120 of 123
      {9, 400, 265},   // 135: 400 - 135
      {10, 400, 250},  // 150
      {10, 900, 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("char width " + std::to_string(c.charWidth) + ", width " +
                 std::to_string(c.width));
    EngineState st = testing::DefaultSection(40);
    double cl = 0.0;
    double cd = 0.0;
    ComputeSectionCoefficients(st, 5.0, cl, cd);
    RecordingCanvas canvas(16, c.charWidth);
    std::string info;
    DrawSectionPlot(canvas, st, {c.width, 301}, {true, cl, cd, 5.0}, info);
    // All legend labels share one column, so three of them are enough to check it.
    for (const char* text : {" UPPER SURFACE", " LOWER SURFACE", " Area = 0.119"}) {
      const CanvasOp* op = canvas.FindText(text);
      ASSERT_NE(op, nullptr) << text;
      EXPECT_EQ(op->points[0].x, c.column) << text;
    }
  }
}

}  // namespace
}  // namespace orvane
