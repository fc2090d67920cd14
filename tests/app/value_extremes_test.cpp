// Every design value at the ends of its range, alone: each parameter-file
// key at both ends of the range a file may give it (wider than its slider's
// for the edge angles and the counts), and each slider at both ends of its
// own, with every other value as the window's default, in every mode the
// window can set. Each builds a finite model, but for the few whose shape has
// no finite limit: they are refused as not finite. And the modeller's angle
// at the slider's maximum, 360, builds the limit of the angles below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/design_values.h"
#include "app/core/params_file.h"
#include "geometry/build_model.h"
#include "geometry/model_views.h"
#include "tests/support/params_keys.h"
#include "tests/support/random_design.h"

namespace orvane {
namespace {

// The text with the keys of Keys ("Key=Value ...") set.
std::string WithKeys(std::string text, const std::string& Keys) {
  std::istringstream in(Keys);
  for (std::string kv; in >> kv;) {
    const std::size_t eq = kv.find('=');
    text = testing::WithKey(text, kv.substr(0, eq), kv.substr(eq + 1));
  }
  return text;
}

// The inputs a batch run builds from the text; the text must be valid.
BuildInputs InputsOf(const std::string& text) {
  const ParamsReadResult read = ParseParamsText(text);
  EXPECT_TRUE(read.status.ok()) << read.status.message();
  return BatchBuildInputs(read.Values);
}

std::string ValueText(double v, bool integer) {
  std::ostringstream out;
  out.precision(17);
  out << (integer ? std::round(v) : v);
  return out.str();
}

struct Extreme {
  std::string key;
  std::string value;
};

// Both ends of each key's range, and of its slider's where they differ; for
// the counts, whose file limits make the largest designs, the slider's ends
// alone unless CountLimits.
std::vector<Extreme> KeyExtremes(bool Wing, bool Surface, bool CountLimits) {
  std::vector<Extreme> ends;
  for (const DesignValue& row : kDesignValues) {
    if (!row.InParamsFile() || row.Key.Range == KeyRange::None) continue;
    const bool slider = row.Where == Holder::SliderPosition;
    const double scale = slider && IsRealValued(row.Bar) ? row.Bar.ScaleFactor : 1.0;
    const bool integer = (slider && !IsRealValued(row.Bar)) || row.Where == Holder::SpanLaw;
    std::vector<double> values;
    switch (row.Key.Range) {
      case KeyRange::None:
        break;
      case KeyRange::Fixed:
        values = {row.Key.Min, row.Key.Max};
        break;
      case KeyRange::SliderRange:
        values = {row.Bar.Min / scale, row.Bar.Max / scale};
        break;
      case KeyRange::UpToSliderMax:
        values = {0.0, row.Bar.Max / scale};
        break;
      case KeyRange::CutChoice:
        values = {static_cast<double>(row.Bar.Min),
                  static_cast<double>(Wing ? kMaxCutWithWing : row.Bar.Max)};
        break;
      case KeyRange::Chordwise:
      case KeyRange::Spanwise:
        if (CountLimits) {
          values = {static_cast<double>(kMinSubdivisions),
                    static_cast<double>(SubdivisionLimit(row.Bar.Id, Surface))};
        }
        break;
    }
    // With a wing the window narrows the cut's slider as the file's range.
    if (slider && row.Key.Range != KeyRange::CutChoice) {
      values.push_back(row.Bar.Min / scale);
      values.push_back(row.Bar.Max / scale);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (double v : values) ends.push_back({std::string(row.Key.Name), ValueText(v, integer)});
  }
  return ends;
}

// The designs whose shape has no finite limit. A foil's first ring takes the
// trailing-edge exponent, which a trailing-edge angle of 180 (360 doubled)
// makes 0: the ring lies at infinity, and goes there as the angle grows.
bool NotFiniteByDesign(const Extreme& e, bool Wing, bool Surface) {
  return !Wing && Surface && (e.key == "TeaUpper" || e.key == "TeaLower") && e.value == "180";
}

// Builds the design of Text with the key of e set, and checks the model.
void ExpectFiniteModel(const std::string& Text, const std::string& Mode, const Extreme& e,
                       bool Wing) {
  SCOPED_TRACE(Mode + " " + e.key + "=" + e.value);
  const BuildInputs in = InputsOf(testing::WithKey(Text, e.key, e.value));
  const bool surface = in.Modes.Mode3D || in.Modes.CutSec;
  EngineState st;
  const Status built = BuildModel(st, in);
  if (NotFiniteByDesign(e, Wing, surface)) {
    EXPECT_EQ(built.code(), StatusCode::NonFiniteGeometry);
  } else {
    EXPECT_TRUE(built.ok()) << built.message();
    EXPECT_TRUE(st.GeometryFinite);
  }
}

// The builds: 3D, cut sections, both, or neither (2D).
constexpr const char* kBuilds[] = {"Mod3D=1 ModCutSection=0", "Mod3D=0 ModCutSection=1",
                                   "Mod3D=1 ModCutSection=1", "Mod3D=0 ModCutSection=0"};

TEST(ValueExtremes, EveryValueAtAnEndOfItsRangeBuildsAFiniteModel) {
  const std::string base = testing::Default3DParamsText();
  ASSERT_FALSE(base.empty());
  // The modeller sets: neither, set 3, set 2 (the wing's section), both.
  const char* modellers[] = {"", "tx3=1 tz3=1", "tx2=1 tz2=1", "tx3=1 tz3=1 tx2=1 tz2=1"};
  int designs = 0;
  for (bool wing : {false, true}) {
    for (const char* build : kBuilds) {
      const bool surface = std::string(build) != kBuilds[3];
      for (const char* cutMirror : {"ModCut=0 ModMirror=0", "ModCut=1 ModMirror=1"}) {
        for (int span = 0; span <= (wing ? 2 : 0); ++span) {
          for (const char* modeller : modellers) {
            const std::string mode = std::string(wing ? "ModWing=1 " : "ModWing=0 ") + build + " " +
                                     cutMirror + " ModSpan=" + std::to_string(span) + " " +
                                     modeller;
            const std::string text = WithKeys(base, mode);
            for (const Extreme& e : KeyExtremes(wing, surface, false)) {
              ExpectFiniteModel(text, mode, e, wing);
              ++designs;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(designs, 10000);
}

// The counts at the limits of a parameter file, one at a time, in each build.
TEST(ValueExtremes, EachCountAtItsLimitBuildsAFiniteModel) {
  const std::string base = testing::Default3DParamsText();
  ASSERT_FALSE(base.empty());
  for (bool wing : {false, true}) {
    for (const char* build : kBuilds) {
      const bool surface = std::string(build) != kBuilds[3];
      const std::string mode = std::string(wing ? "ModWing=1 " : "ModWing=0 ") + build;
      const std::string text = WithKeys(base, mode);
      for (const Extreme& e : KeyExtremes(wing, surface, true)) {
        if (e.key == "nX" || e.key == "mYZ") ExpectFiniteModel(text, mode, e, wing);
      }
    }
  }
}

// The section's figures as the 2D view receives them.
class FigureViews final : public ModelViews {
 public:
  SectionFigures Figures;
  void DrawSectionPlot(EngineState&, ViewSize, const SectionFigures& f, std::string&) override {
    Figures = f;
  }
  void DrawDimensionViews(EngineState&, ViewSize, const DimensionCuts&, std::string&) override {}
};

// The angle of attack, which no parameter file carries, at the ends of its
// slider: the section's figures in 2D, with and without a wing and the
// modeller at either end of its angle.
TEST(ValueExtremes, TheAngleOfAttackAtItsEndsGivesFiniteFigures) {
  const std::string base = testing::Default3DParamsText();
  ASSERT_FALSE(base.empty());
  for (const char* keys :
       {"Mod3D=0", "Mod3D=0 ModWing=1", "Mod3D=0 tx3=1 tz3=1 kt3=0", "Mod3D=0 tx3=1 tz3=1 kt3=360",
        "Mod3D=0 ModWing=1 tx2=1 tz2=1 kt2=360"}) {
    for (double aoa : {SliderMinValue(SliderId::BarAOA), SliderMaxValue(SliderId::BarAOA)}) {
      SCOPED_TRACE(std::string(keys) + " AOA=" + std::to_string(aoa));
      BuildInputs in = InputsOf(WithKeys(base, keys));
      in.Modes.Tunnel = true;
      in.AOA = aoa;
      EngineState st;
      FigureViews views;
      std::string info;
      ASSERT_TRUE(BuildModel(st, in, views, info).ok());
      EXPECT_TRUE(views.Figures.ShowCoefficients);
      EXPECT_TRUE(std::isfinite(views.Figures.Cl));
      EXPECT_TRUE(std::isfinite(views.Figures.Cd));
    }
  }
}

// The points of the model: the grid after a surface build, the section after
// a 2D build.
std::vector<double> ModelPoints(const EngineState& st, bool Surface) {
  std::vector<double> points;
  if (Surface) {
    points.insert(points.end(), st.GridX.begin(), st.GridX.end());
    points.insert(points.end(), st.GridY.begin(), st.GridY.end());
    points.insert(points.end(), st.GridZ.begin(), st.GridZ.end());
  } else {
    points.insert(points.end(), st.SectionX.begin(), st.SectionX.end());
    points.insert(points.end(), st.SectionY.begin(), st.SectionY.end());
  }
  return points;
}

// The modeller at the slider's maximum angle, 360: the plain body of the
// report (tx3 = tz3 = 12), the window's wing (Mode > Wing, TX = TZ = 1), both
// in 2D, and set 2 on the wing's section. The map (1 + Z^k)/(1 - Z^k) has no
// finite value at k = 2 - 360/180 = 0; the model is the limit of the angles
// below, which at 359.9 lie within 1e-5 of the model's size of it. (The angle
// 0 is another map, k = 2, and another model.)
TEST(ValueExtremes, TheModellerAt360BuildsTheLimitOfTheAnglesBelow) {
  const std::string base = testing::Default3DParamsText();
  ASSERT_FALSE(base.empty());
  const struct {
    std::string keys;
    std::string angle;
  } cases[] = {
      {"tx3=12 tz3=12", "kt3"},         {"ModWing=1 tx3=1 tz3=1", "kt3"},
      {"Mod3D=0 tx3=12 tz3=12", "kt3"}, {"Mod3D=0 ModWing=1 tx3=1 tz3=1", "kt3"},
      {"ModWing=1 tx2=1 tz2=1", "kt2"}, {"Mod3D=0 ModWing=1 tx2=1 tz2=1", "kt2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string text = WithKeys(base, c.keys);
    const BuildInputs at360 = InputsOf(testing::WithKey(text, c.angle, "360"));
    const BuildInputs below = InputsOf(testing::WithKey(text, c.angle, "359.9"));
    const bool surface = at360.Modes.Mode3D || at360.Modes.CutSec;
    EngineState st360;
    EngineState stBelow;
    ASSERT_TRUE(BuildModel(st360, at360).ok());
    ASSERT_TRUE(BuildModel(stBelow, below).ok());
    const std::vector<double> p360 = ModelPoints(st360, surface);
    const std::vector<double> pBelow = ModelPoints(stBelow, surface);
    ASSERT_EQ(p360.size(), pBelow.size());
    double size = 0.0;
    double apart = 0.0;
    for (std::size_t i = 0; i < p360.size(); ++i) {
      ASSERT_TRUE(std::isfinite(p360[i]));
      size = std::max(size, std::abs(p360[i]));
      apart = std::max(apart, std::abs(p360[i] - pBelow[i]));
    }
    EXPECT_GT(size, 0.5);
    EXPECT_LT(apart, 1e-5 * size) << apart << " of " << size;
  }
}

}  // namespace
}  // namespace orvane
