/*
 * Checks the renderer's display-free helpers against fixed values: packing a facet normal into one
 * 32-bit word, repeating that word per vertex, axis line end points, view angle wrapping after a
 * drag, zoom and start values, and the exact shader texts. Each test builds its own facets or
 * ViewState, so no window or GL context is needed.
 */
#include "app/view/core/renderer_logic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/view/core/shaders.h"

namespace orvane {
namespace {

// A facet in the plane through the origin spanned by u and v, wound so
// that its normal is u x v.
T3p Facet(float ux, float uy, float uz, float vx, float vy, float vz) {
  // The first vertex is the origin, so the edges are u and v themselves; Facet(0,2,0,0,0,3) gives
  // (0,2,0) x (0,0,3) = (6,0,0), the +x case.
  return T3p{{0.0f, 0.0f, 0.0f, ux, uy, uz, vx, vy, vz}};
}

TEST(RendererLogic, PackedNormalWords) {
  struct Case {
    const char* name;
    T3p facet;
    std::uint32_t word;
  };
  // Each axis gets ten bits, x in bits 0..9, y in 10..19 and z in 20..29; a unit +1 packs as 0x1FF
  // and -1 as 0x200, and facets without area expect 0.
  const Case cases[] = {
      {"+x", Facet(0, 2, 0, 0, 0, 3), 0x1FFu},
      {"-x", Facet(0, 0, 3, 0, 2, 0), 0x200u},
      {"+y", Facet(0, 0, 1, 1, 0, 0), 0x1FFu << 10},
      {"-y", Facet(1, 0, 0, 0, 0, 1), 0x200u << 10},
      {"+z", Facet(5, 0, 0, 0, 5, 0), 0x1FF00000u},
      {"-z", Facet(0, 1, 0, 1, 0, 0), 0x200u << 20},
      // (0.6, 0.8, 0): round(0.6 * 32767) = 19660 and round(0.8 * 32767) =
      // 26214, top ten bits 307 and 409.
      {"(0.6, 0.8, 0)", Facet(0, 0, 1, 4, -3, 0), 307u | (409u << 10)},
      // (-0.6, 0, -0.8): round(-0.6 * 32768) = -19661 and round(-0.8 * 32768)
      // = -26214, top ten bits of the 16-bit words 716 and 614.
      {"(-0.6, 0, -0.8)", Facet(0, 1, 0, 4, 0, -3), 716u | (614u << 20)},
      {"zero area", Facet(1, 1, 1, 2, 2, 2), 0u},
      {"a point", Facet(0, 0, 0, 0, 0, 0), 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackFacetNormal(c.facet), c.word) << c.name;
  }
}

TEST(RendererLogic, OneWordPerVertexForTheListedFacets) {
  const arrayOfT3p triangles = {Facet(0, 2, 0, 0, 0, 3), Facet(5, 0, 0, 0, 5, 0),
                                Facet(1, 0, 0, 0, 0, 1)};
  // The second argument is the last facet index: -1 gives nothing, and 1 covers the first two
  // facets, three words each, leaving out the third.
  EXPECT_TRUE(PackFacetNormals(triangles, -1).empty());
  const std::vector<std::uint32_t> words = PackFacetNormals(triangles, 1);
  const std::vector<std::uint32_t> expected = {0x1FF,      0x1FF,      0x1FF,
                                               0x1FF00000, 0x1FF00000, 0x1FF00000};
  EXPECT_EQ(words, expected);
}

TEST(RendererLogic, AxisLinesScaleTheCentre) {
  // Each end is -100 or +100 times the centre coordinate on that axis, the other two coordinates
  // kept: 0.5 gives -50..50, and -2 gives 200..-200.
  const auto lines = AxisLines(0.5f, -2.0f, 0.0f);
  EXPECT_EQ(lines[0], (AxisLine{-50.0f, -2.0f, 0.0f, 50.0f, -2.0f, 0.0f}));
  EXPECT_EQ(lines[1], (AxisLine{0.5f, 200.0f, 0.0f, 0.5f, -200.0f, 0.0f}));
  // A centre at 0 on z collapses the z line to a point.
  EXPECT_EQ(lines[2][2], lines[2][5]);
}

TEST(RendererLogic, AxisLinesWithoutAModelNeverCollapse) {
  // Here the lines run a fixed -100..100 through the centre, so a zero centre coordinate still
  // leaves a full line.
  const auto lines = AxisLinesWithoutModel(0.5f, -2.0f, 0.0f);
  EXPECT_EQ(lines[0], (AxisLine{-100.0f, -2.0f, 0.0f, 100.0f, -2.0f, 0.0f}));
  EXPECT_EQ(lines[1], (AxisLine{0.5f, -100.0f, 0.0f, 0.5f, 100.0f, 0.0f}));
  EXPECT_EQ(lines[2], (AxisLine{0.5f, -2.0f, -100.0f, 0.5f, -2.0f, 100.0f}));
}

TEST(RendererLogic, RotateViewWrapsBothAngles) {
  struct Case {
    float azimuth, elevation;
    std::int32_t dx, dy;
    float toAzimuth, toElevation;
  };
  // dx is added to the azimuth and dy to the elevation, then wrapped by whole turns: 10 - 740 =
  // -730 becomes 350 and 10 + 1090 = 1100 becomes 20, while exactly 360 is kept.
  const Case cases[] = {
      {30, 30, 400, 0, 70, 30},                                  // 430 - 360
      {30, 20, 0, -50, 30, 330},                                 // -30 + 360
      {30, 30, 330, 0, 360, 30},                                 // exactly 360 stays
      {30, 30, 0, 330, 30, 360}, {10, 10, -740, 1090, 350, 20},  // several turns
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ViewState view;
    SetViewAngles(view, c.azimuth, c.elevation);
    RotateView(view, c.dx, c.dy);
    EXPECT_EQ(view.AzimuthAngle, c.toAzimuth) << c.dx << " " << c.dy;
    EXPECT_EQ(view.ElevationAngle, c.toElevation) << c.dx << " " << c.dy;
  }
}

TEST(RendererLogic, SetZoomAndStartValues) {
  ViewState view;
  // The expected values show the stored zoom is 1 minus the argument; after a reset it is 1 -
  // 0.31, with both angles at 30.
  SetZoom(view, 0.25f);
  EXPECT_EQ(view.ZoomFactor, 0.75f);
  SetViewAngles(view, 1.0f, 2.0f);
  ResetViewAngles(view);
  EXPECT_EQ(view.AzimuthAngle, 30.0f);
  EXPECT_EQ(view.ElevationAngle, 30.0f);
  EXPECT_EQ(view.ZoomFactor, 1.0f - 0.31f);
  EXPECT_NEAR(view.ZoomFactor, 0.69f, 1e-6f);
}

TEST(RendererLogic, ShaderTexts) {
  // The sources are compared character for character, so any change to a shader, even in spacing,
  // must be made here too.
  EXPECT_EQ(std::string(kVertexShaderSource),
            "#version 330\nlayout (location=0) in vec3 vtx;layout (location=1) in vec3 nrm;out "
            "vec3 vnrm;out vec3 vpos;uniform mat4 MVP;void "
            "main(){gl_Position=MVP*vec4(vtx,1.0);vnrm=nrm;vpos=vtx;}");
  EXPECT_EQ(std::string(kFragmentShaderSource),
            "#version 330\nin vec3 vnrm;in vec3 vpos;out vec4 color;uniform vec3 clr;uniform int "
            "light;uniform mat3 NormalMatrix;uniform mat4 ModelViewMatrix;void main(){if "
            "(light==0){color=vec4(clr,1.0);return;}vec3 n=normalize(NormalMatrix*vnrm);vec3 "
            "v=normalize(-vec3(ModelViewMatrix*vec4(vpos,1.0)));vec3 "
            "h=normalize(vec3(0.0,0.5547,0.83205)+v);float "
            "diff=dot(vec3(0.0,0.5547,0.83205),n);float "
            "spec=pow(max(0.0,dot(n,h)),100.0);color=vec4(clr.rgb*(0.4+diff*0.7)+vec3(0.75,0.75,"
            "0.75)*spec,1.0);}");
}

}  // namespace
}  // namespace orvane
