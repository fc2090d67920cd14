/*
 * Checks ComputeSectionCoefficients and SectionAreaHeight against known figures for the default
 * test section, and against small outlines built by hand. The coefficient tests check lift and
 * drag at three incidences. They also check the 40 pressure coefficients the call leaves in the
 * state, which are mirror-symmetric at zero incidence, and that a leading edge stored as -0.0
 * gives bit-identical results. The area tests check that reversing the outline does not change the
 * result and that an empty state yields zeros.
 */
#include "geometry/section_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/default_section.h"

namespace orvane {
namespace {

TEST(SectionFigures, LiftAndDragOfTheDefaultSection) {
  struct Case {
    double aoa;
    double cl;
    double cd;
    double cdTolerance;  // half a unit of the third figure
  };
  // The -5 case expects the same drag as +5 and the same lift with its sign turned.
  for (const Case c : {Case{5.0, 0.614, 0.0536, 5e-5}, Case{-5.0, -0.614, 0.0536, 5e-5},
                       Case{10.0, 1.223, 0.213, 5e-4}}) {
    EngineState st = testing::DefaultSection();
    double cl = 0.0;
    double cd = 0.0;
    ComputeSectionCoefficients(st, c.aoa, cl, cd);
    EXPECT_NEAR(cl, c.cl, 5e-4) << "AOA " << c.aoa;
    EXPECT_NEAR(cd, c.cd, c.cdTolerance) << "AOA " << c.aoa;
    // Drag is tied to lift by cd = cl * aoa in radians: 0.614 * 5 * pi / 180 = 0.05358 and 1.223 *
    // 10 * pi / 180 = 0.21345, both inside their tolerances.
    EXPECT_NEAR(cd, cl * c.aoa * 3.141592653589793 / 180.0, 1e-12) << "AOA " << c.aoa;
    EXPECT_TRUE(st.PanelSystem.empty());
  }
}

TEST(SectionFigures, ZeroIncidenceOnASymmetricSection) {
  EngineState st = testing::DefaultSection();
  // Both outputs start at 1.0, so passing requires the call to write zeros rather than leave them
  // untouched.
  double cl = 1.0;
  double cd = 1.0;
  ComputeSectionCoefficients(st, 0.0, cl, cd);
  EXPECT_EQ(cd, 0.0);
  EXPECT_LT(std::fabs(cl), 1e-12);

  const auto& cp = st.PressureCoefficients;
  ASSERT_EQ(cp.size(), 40u);
  const auto [lo, hi] = std::minmax_element(cp.begin(), cp.end());
  EXPECT_NEAR(*lo, -0.442, 5e-4);
  EXPECT_NEAR(*hi, 0.736, 5e-4);
  // Panel k and panel N + 1 - k mirror each other.
  for (std::size_t k = 1; k <= 40; ++k) EXPECT_NEAR(cp[k - 1], cp[40 - k], 1e-9) << k;
}

// A leading edge stored as -0.0 lies on the wake line all the same: its wake
// angle must not jump by 2 pi.
TEST(SectionFigures, SignOfAZeroLeadingEdgeDoesNotMatter) {
  EngineState positive = testing::DefaultSection();
  EngineState negative = testing::DefaultSection();
  negative.SectionY[20] = -0.0;
  double clPositive, cdPositive, clNegative, cdNegative;
  ComputeSectionCoefficients(positive, 5.0, clPositive, cdPositive);
  ComputeSectionCoefficients(negative, 5.0, clNegative, cdNegative);
  EXPECT_EQ(clNegative, clPositive);
  EXPECT_EQ(cdNegative, cdPositive);
  // Whole-vector equality demands every pressure coefficient match exactly, not just the totals.
  EXPECT_EQ(negative.PressureCoefficients, positive.PressureCoefficients);
}

TEST(SectionFigures, AreaAndHeightOfTheDefaultSection) {
  const EngineState st = testing::DefaultSection();
  double area, height;
  SectionAreaHeight(st, area, height);
  EXPECT_NEAR(area, 0.118871, 5e-7);
  EXPECT_NEAR(height, 0.167752, 5e-7);
}

TEST(SectionFigures, AreaDoesNotDependOnTheOutlineDirection) {
  EngineState st;
  st.SectionLastIndex = 4;
  st.SectionPointCount = 5;
  st.SectionX = {1.0, 0.5, 0.0, 0.5, 1.0};
  st.SectionY = {0.0, -0.25, 0.0, 0.25, 0.0};
  for (int pass = 0; pass < 2; ++pass) {
    double area, height;
    SectionAreaHeight(st, area, height);
    // The diamond's diagonals are 1 and 0.5, so its area is 1 * 0.5 / 2 = 0.25 and its height is
    // 0.5. Both are exact in binary, which is why exact equality is used.
    EXPECT_EQ(area, 0.25);
    EXPECT_EQ(height, 0.5);
    // Reversing SectionY sends the outline round the other way, so a signed area would change sign
    // on the second pass.
    std::reverse(st.SectionY.begin(), st.SectionY.end());
  }
}

TEST(SectionFigures, EmptySectionGivesZeroFigures) {
  EngineState st;
  // Non-zero starting values show that every output is written even for a state with no points.
  double cl = 1.0, cd = 1.0, area = 1.0, height = 1.0;
  ComputeSectionCoefficients(st, 5.0, cl, cd);
  SectionAreaHeight(st, area, height);
  EXPECT_EQ(cl, 0.0);
  EXPECT_EQ(cd, 0.0);
  EXPECT_EQ(area, 0.0);
  EXPECT_EQ(height, 0.0);
  EXPECT_TRUE(st.PressureCoefficients.empty());
}

}  // namespace
}  // namespace orvane
