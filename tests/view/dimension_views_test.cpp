#include "app/view/core/dimension_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "app/view/core/canvas_model_views.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/view/recording_canvas.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;
using orvane::testing::DefaultWing;

TEST(DimensionViews, FitKeepsOneScaleForBothAxes) {
  struct Case {
    int width;
    int height;
    double eh;
    double ev;
    double fittedH;
    double fittedV;
    double scale;
  };
  const Case cases[] = {
      {415, 365, 2.0, 1.0, 2.0, 1.5, 200.0},        // wide cut: the vertical extent grows
      {415, 365, 1.0, 2.0, 8.0 / 3.0, 2.0, 150.0},  // tall cut: the horizontal one grows
      {415, 365, 4.0, 3.0, 4.0, 3.0, 100.0},        // same proportions as the area
      {115, 465, 1.0, 1.0, 1.0, 4.0, 100.0},        // tall drawing area
  };
  for (const Case& c : cases) {
    const DimensionFit fit = FitDimensionView(c.width, c.height, c.eh, c.ev);
    EXPECT_EQ(fit.PlotWidth, c.width - 15);
    EXPECT_EQ(fit.PlotHeight, c.height - 65);
    EXPECT_DOUBLE_EQ(fit.eh, c.fittedH) << c.width << " x " << c.height << ", " << c.eh;
    EXPECT_DOUBLE_EQ(fit.ev, c.fittedV) << c.width << " x " << c.height << ", " << c.eh;
    EXPECT_DOUBLE_EQ(fit.sx, c.scale);
    EXPECT_DOUBLE_EQ(fit.sy, c.scale);
  }
}

// A facet with its vertices given as (plane, horizontal, vertical) triples
// for the view's axes.
T3p Facet(const DimensionViewAxes& axes, const std::array<std::array<float, 3>, 3>& vertices) {
  T3p f{};
  for (int p = 0; p < 3; ++p) {
    f.c[3 * p + axes.Plane] = vertices[p][0];
    f.c[3 * p + axes.Horizontal] = vertices[p][1];
    f.c[3 * p + axes.Vertical] = vertices[p][2];
  }
  return f;
}

// A cap of two facets covering 0..2 across and 0..1 up in the plane at 0.5,
// one body facet that touches the plane with an edge only, one away from it,
// and a stray facet past TriangleLastIndex lying in the plane.
EngineState CapFixture(int SectionType) {
  const DimensionViewAxes axes = AxesOfView(SectionType);
  EngineState st;
  st.Triangles = {
      Facet(axes, {{{0.5f, 0, 0}, {0.5f, 2, 0}, {0.5f, 2, 1}}}),
      Facet(axes, {{{0.5f, 0, 0}, {0.5f, 2, 1}, {0.5f, 0, 1}}}),
      Facet(axes, {{{0.5f, 0, 0}, {0.5f, 2, 0}, {0.75f, 3, -2}}}),
      Facet(axes, {{{0.25f, 0, 0}, {0.25f, 5, 0}, {0.25f, 5, 5}}}),
      Facet(axes, {{{0.5f, 0, 0}, {0.5f, 9, 0}, {0.5f, 9, 9}}}),
  };
  st.TriangleLastIndex = 3;
  std::array<double, 3> extents{};
  extents[static_cast<std::size_t>(axes.Plane)] = 7.0;
  extents[static_cast<std::size_t>(axes.Horizontal)] = 2.0;
  extents[static_cast<std::size_t>(axes.Vertical)] = 1.0;
  st.ScaledUncutExtentX = extents[0];
  st.ScaledUncutExtentY = extents[1];
  st.ScaledUncutExtentZ = extents[2];
  return st;
}

TEST(DimensionViews, CapOfEachViewGivesItsFigures) {
  struct Case {
    int type;
    std::string before;
    std::array<const char*, 3> lines;
    std::string info;
    PlotColour horizontal;
    PlotColour vertical;
  };
  const Case cases[] = {
      {0,
       "",
       {"X= 0.5", "Ymin= 0  ;  Ymax= 2  ;  Ymax-Ymin= 2", "Zmin= 0  ;  Zmax= 1  ;  Zmax-Zmin= 1"},
       "X= 0.5\r\nYmin= 0\r\nYmax= 2\r\nYmax-Ymin= 2\r\nZmin= 0\r\nZmax= 1\r\nZmax-Zmin= 1",
       kLime,
       kBlue},
      {1,
       "Volume= 3",
       {"Y= 0.5", "Xmin= 0  ;  Xmax= 2  ;  Xmax-Xmin= 2", "Zmin= 0  ;  Zmax= 1  ;  Zmax-Zmin= 1"},
       "Volume= 3\r\nY= 0.5\r\nXmin= 0\r\nXmax= 2\r\nXmax-Xmin= 2\r\nZmin= 0\r\nZmax= 1\r\n"
       "Zmax-Zmin= 1",
       kRed,
       kBlue},
      {2,
       "",
       {"Z= 0.5", "Xmin= 0  ;  Xmax= 2  ;  Xmax-Xmin= 2", "Ymin= 0  ;  Ymax= 1  ;  Ymax-Ymin= 1"},
       "Z= 0.5\r\nXmin= 0\r\nXmax= 2\r\nXmax-Xmin= 2\r\nYmin= 0\r\nYmax= 1\r\nYmax-Ymin= 1",
       kRed,
       kLime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("section type " + std::to_string(c.type));
    EngineState st = CapFixture(c.type);
    RecordingCanvas canvas;
    std::string info = c.before;
    DrawDimensionViews(canvas, st, {415, 365}, {c.type, 0.5, 0.5, 0.5}, info);
    EXPECT_EQ(info, c.info);
    EXPECT_EQ(st.PlotWidth, 400);
    EXPECT_EQ(st.PlotHeight, 300);

    // 200 pixels a unit: 0..2 across is columns 7..407, 0..1 up rows 307..107.
    // Only the two cap facets are outlined (four pen moves each).
    std::vector<PlotPoint> outline;
    for (const CanvasOp& op : canvas.ops) {
      if ((op.kind == CanvasOpKind::MoveTo || op.kind == CanvasOpKind::LineTo) &&
          op.penWidth == 1) {
        EXPECT_EQ(op.pen, kWhite);
        outline.push_back(op.points[0]);
      }
    }
    ASSERT_EQ(outline.size(), 8u);
    for (const PlotPoint& p : outline) {
      EXPECT_TRUE(p.x == 7 || p.x == 407) << p.x;
      EXPECT_TRUE(p.y == 107 || p.y == 307) << p.y;
    }
    // Facets are taken from the last to the first.
    EXPECT_EQ(outline[0].x, 7);
    EXPECT_EQ(outline[0].y, 307);
    EXPECT_EQ(outline[1].x, 407);
    EXPECT_EQ(outline[1].y, 107);

    const int rows[] = {320, 333, 346};  // H - 45, H - 32, H - 19
    for (int i = 0; i < 3; ++i) {
      const CanvasOp* op = canvas.FindText(c.lines[i]);
      ASSERT_NE(op, nullptr) << c.lines[i];
      EXPECT_EQ(op->points[0].x, 70);
      EXPECT_EQ(op->points[0].y, rows[i]);
      EXPECT_EQ(op->font, kWhite);
      EXPECT_FALSE(op->bold);
    }
    const auto texts = canvas.OfKind(CanvasOpKind::Text);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].font, c.horizontal);  // legend letter at (40, H - 15)
    EXPECT_EQ(texts[0].points[0].x, 40);
    EXPECT_EQ(texts[0].points[0].y, 350);
    EXPECT_EQ(texts[1].font, c.vertical);  // legend letter at (5, H - 43)
    EXPECT_EQ(texts[1].points[0].x, 5);
    EXPECT_EQ(texts[1].points[0].y, 322);
    EXPECT_TRUE(texts[1].bold);
  }
}

TEST(DimensionViews, NoCutWritesNoFigures) {
  struct Case {
    const char* name;
    double position;
    bool belowMinusOne;
  };
  const Case cases[] = {
      {"plane meets no facet", 0.3, false},
      {"cut below -1", 0.5, true},
  };
  for (const Case& c : cases) {
    EngineState st = CapFixture(0);
    if (c.belowMinusOne) {
      for (T3p& f : st.Triangles) {
        for (int p = 0; p < 3; ++p) {
          f.c[3 * p + 1] -= 5.0f;
          f.c[3 * p + 2] -= 5.0f;
        }
      }
    }
    RecordingCanvas canvas;
    std::string info = "Volume= 3";
    DrawDimensionViews(canvas, st, {415, 365}, {0, c.position, 0.0, 0.0}, info);
    EXPECT_EQ(info, "Volume= 3") << c.name;
    // Only the two legend letters.
    EXPECT_EQ(canvas.OfKind(CanvasOpKind::Text).size(), 2u) << c.name;
  }
}

// Whole cut-section builds: whatever the other cuts, the view across a cut
// plane outlines that cut's cap and writes its figures, and a view across a
// plane that was not cut finds nothing there (neither body has a flat face
// across an axis). The cap closes the body, so it spans the body's vertices
// on the cut face exactly: the face is the body's far side across the axis
// when the lower part is kept, its near side when the upper part is.
TEST(DimensionViews, EveryCutShowsItsCapWhateverTheOtherCuts) {
  for (bool wing : {false, true}) {
    const std::array<double, 3> fractions =
        wing ? std::array<double, 3>{0.5, 0.4, 0.55} : std::array<double, 3>{0.37, 0.6, 0.45};
    const std::array<int, 3> sides =
        wing ? std::array<int, 3>{1, 1, 2} : std::array<int, 3>{1, 2, 1};
    for (int combination = 1; combination < 8; ++combination) {
      for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(::testing::Message()
                     << (wing ? "wing" : "foil") << ", cuts " << combination << ", view " << view);
        BuildInputs in = wing ? DefaultWing() : DefaultDesign();
        in.Modes.Mode3D = false;
        in.Modes.CutSec = true;
        in.Cuts.TypeSec2D = view;
        in.Cuts.csX = (combination & 1) ? fractions[0] : 1.0;
        in.Cuts.csY = (combination & 2) ? fractions[1] : 1.0;
        in.Cuts.csZ = (combination & 4) ? fractions[2] : 1.0;
        in.Cuts.TypeSecX = sides[0];
        in.Cuts.TypeSecY = sides[1];
        in.Cuts.TypeSecZ = sides[2];
        EngineState st;
        RecordingCanvas canvas;
        CanvasModelViews views(canvas);
        std::string info;
        ASSERT_TRUE(BuildModel(st, in, views, info).ok());

        int outlined = 0;
        for (const CanvasOp& op : canvas.ops) {
          outlined += op.kind == CanvasOpKind::MoveTo && op.penWidth == 1 ? 1 : 0;
        }
        const auto texts = canvas.OfKind(CanvasOpKind::Text);
        if (!(combination & (1 << view))) {
          EXPECT_EQ(outlined, 0);
          EXPECT_EQ(texts.size(), 2u);  // the legend letters only
          continue;
        }

        const DimensionViewAxes axes = AxesOfView(view);
        const bool keepLower = sides[static_cast<std::size_t>(view)] == 1;
        float face = st.Triangles[0].c[axes.Plane];
        for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
          for (int p = 0; p < 3; ++p) {
            const float a = st.Triangles[static_cast<std::size_t>(t)].c[3 * p + axes.Plane];
            face = keepLower ? std::max(face, a) : std::min(face, a);
          }
        }
        CutBounds onFace{1e30, -1e30, 1e30, -1e30};
        for (int32_t t = 0; t <= st.TriangleLastIndex; ++t) {
          const float* c = st.Triangles[static_cast<std::size_t>(t)].c;
          for (int p = 0; p < 3; ++p) {
            if (c[3 * p + axes.Plane] != face) continue;
            onFace.hmin = std::min(onFace.hmin, static_cast<double>(c[3 * p + axes.Horizontal]));
            onFace.hmax = std::max(onFace.hmax, static_cast<double>(c[3 * p + axes.Horizontal]));
            onFace.vmin = std::min(onFace.vmin, static_cast<double>(c[3 * p + axes.Vertical]));
            onFace.vmax = std::max(onFace.vmax, static_cast<double>(c[3 * p + axes.Vertical]));
          }
        }
        const DimensionTexts expected = DimensionFigureTexts(axes, face, onFace);
        EXPECT_GT(outlined, 0);
        if (texts.size() != 5u) {
          ADD_FAILURE() << "no figures: " << texts.size() << " texts";
          continue;
        }
        // The plane is written to seven decimals, from the position in double.
        const std::string& line = texts[2].text;
        EXPECT_EQ(line.substr(0, 3), expected.Position.substr(0, 3));
        double written = -1.0;
        std::from_chars(line.data() + 3, line.data() + line.size(), written);
        EXPECT_NEAR(written, face, 1e-7) << line;
        EXPECT_EQ(texts[3].text, expected.Horizontal);
        EXPECT_EQ(texts[4].text, expected.Vertical);
      }
    }
  }
}

TEST(DimensionViews, SmallBitmapsAreLeftUntouched) {
  struct Case {
    int width;
    int height;
    bool drawn;
  };
  const Case cases[] = {{70, 500, false}, {500, 70, false}, {10, 10, false}, {71, 71, true}};
  for (const Case& c : cases) {
    EngineState st = CapFixture(0);
    st.PlotWidth = 12;
    RecordingCanvas canvas;
    std::string info = "Volume= 3";
    DrawDimensionViews(canvas, st, {c.width, c.height}, {0, 0.5, 0.0, 0.0}, info);
    EXPECT_EQ(canvas.ops.empty(), !c.drawn) << c.width << " x " << c.height;
    EXPECT_EQ(st.PlotWidth == 12, !c.drawn) << c.width << " x " << c.height;
    EXPECT_EQ(info == "Volume= 3", !c.drawn) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace orvane
