/*
 * Tests section generation and the edits made on a generated section: flipping, modelling,
 * scaling, mirroring along the chord and ordering the two surfaces. Generate turns a Design into a
 * state and orders its surfaces. The default design gives 41 points with the leading edge at index
 * 20. Tests compare points and SectionMinY with six-decimal reference values, or with another
 * generated section. They check symmetry, the reverse direction, camber sign, the trailing-edge
 * angle and round trips such as flipping or mirroring twice.
 */
#include "geometry/section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane {
namespace {

// Half a unit of the sixth decimal, matching the six-decimal reference values.
constexpr double kSixDecimals = 5e-7;

// lastIndex becomes SectionLastIndex, and the point count is one more. rc feeds both rc1 and rc2,
// and tea and lea are each passed for both sides. norm and versus make up the last GenerateSection
// argument.
struct Design {
  int lastIndex = 40;
  double x0 = 0.0575;
  double y0 = 0.0;
  double rc = 0.9815;
  double norm = 1.0;
  double tea = 44.0;
  double lea = 0.0;
  int versus = 1;
};

// The designer's default section (doubled angles 44 and 0), or a variation.
EngineState Generate(const Design& d = {}) {
  EngineState st;
  st.SectionLastIndex = d.lastIndex;
  st.SectionPointCount = d.lastIndex + 1;
  GenerateSection(st, {.x0 = d.x0, .y0 = d.y0, .rc1 = d.rc, .rc2 = d.rc},
                  {d.tea, d.lea, d.tea, d.lea}, 1.0, {d.norm, d.versus});
  OrderSectionSurfaces(st);
  return st;
}

double Height(const EngineState& st) {
  const auto [lo, hi] = std::minmax_element(st.SectionY.begin(), st.SectionY.end());
  return *hi - *lo;
}

// The size assertion stops the loop before it indexes past the shorter section.
void ExpectSameSection(const EngineState& a, const EngineState& b, double tol) {
  ASSERT_EQ(a.SectionX.size(), b.SectionX.size());
  for (std::size_t i = 0; i < a.SectionX.size(); ++i) {
    EXPECT_NEAR(a.SectionX[i], b.SectionX[i], tol) << "x of point " << i;
    EXPECT_NEAR(a.SectionY[i], b.SectionY[i], tol) << "y of point " << i;
  }
}

TEST(Section, DefaultDesignHasItsKnownPoints) {
  const EngineState st = Generate();
  // Index 40 is the last of 41 points; the leading edge sits at the middle index 20.
  ASSERT_EQ(st.SectionX.size(), 41u);
  EXPECT_EQ(st.LeadingEdgeIndex, 20);
  EXPECT_EQ(st.SectionX[0], 1.0);
  EXPECT_EQ(st.SectionX[40], 1.0);
  EXPECT_EQ(st.SectionX[20], 0.0);
  EXPECT_EQ(st.SectionY[0], 0.0);
  EXPECT_EQ(st.SectionY[20], 0.0);
  EXPECT_EQ(st.SectionY[40], 0.0);
  EXPECT_NEAR(st.SectionX[1], 0.991046, kSixDecimals);
  EXPECT_NEAR(st.SectionY[1], -0.003517, kSixDecimals);
  // Points 10 and 30 mirror each other at y = -/+0.083876, so the height is 2 * 0.083876 =
  // 0.167752, the same figure SectionAreaHeight gives for the default section.
  EXPECT_NEAR(st.SectionX[10], 0.531620, kSixDecimals);
  EXPECT_NEAR(st.SectionY[10], -0.083876, kSixDecimals);
  EXPECT_NEAR(st.SectionX[30], 0.531620, kSixDecimals);
  EXPECT_NEAR(st.SectionY[30], 0.083876, kSixDecimals);
  EXPECT_NEAR(Height(st), 0.167752, kSixDecimals);
  EXPECT_NEAR(st.SectionMinY, -0.083876, kSixDecimals);
  // SectionMinY must be exactly the stored minimum, not merely close to it.
  EXPECT_EQ(st.SectionMinY, *std::min_element(st.SectionY.begin(), st.SectionY.end()));
}

TEST(Section, UncamberedSectionIsSymmetric) {
  const EngineState st = Generate();
  const int n = st.SectionLastIndex;
  // Only the lower side is walked; pairing i with n - i, for example 1 with 39, checks equal x and
  // negated y.
  for (int i = 1; i < st.LeadingEdgeIndex; ++i) {
    EXPECT_NEAR(st.SectionX[i], st.SectionX[n - i], 1e-14) << i;
    EXPECT_NEAR(st.SectionY[i], -st.SectionY[n - i], 1e-14) << i;
    EXPECT_LT(st.SectionY[i], 0.0) << "lower side at index " << i;
  }
}

TEST(Section, ReverseDirectionPutsTheTrailingEdgeAtZero) {
  const EngineState forward = Generate();
  Design d;
  // With norm 2 and versus 0, each x becomes 2 - 2x and each y doubles. For example, point 10 at x
  // 0.531620 moves to 2 - 1.063240 = 0.936760.
  d.norm = 2.0;
  d.versus = 0;
  const EngineState st = Generate(d);
  const int n = st.SectionLastIndex;
  EXPECT_EQ(st.SectionX[0], 0.0);
  EXPECT_EQ(st.SectionX[n], 0.0);
  EXPECT_NEAR(st.SectionX[st.LeadingEdgeIndex], 2.0, 1e-12);
  for (int i = 1; i < n; ++i) {
    EXPECT_NEAR(st.SectionX[i], 2.0 - 2.0 * forward.SectionX[i], 1e-12) << i;
    EXPECT_NEAR(st.SectionY[i], 2.0 * forward.SectionY[i], 1e-12) << i;
  }
  // The lower side stays negative, so reversing the direction does not swap the surfaces.
  EXPECT_LT(st.SectionY[1], 0.0);
  EXPECT_LT(st.SectionY[st.LeadingEdgeIndex - 1], 0.0);
}

TEST(Section, PositiveCamberThickensTheUpperSide) {
  Design d;
  d.y0 = 0.05;
  EngineState st;
  st.SectionLastIndex = 40;
  st.SectionPointCount = 41;
  GenerateSection(st, {.x0 = d.x0, .y0 = d.y0, .rc1 = d.rc, .rc2 = d.rc}, {44.0, 0.0, 44.0, 0.0},
                  1.0, {1.0, kLeadingEdgeAtZero});
  // The copy taken before ordering shows that positive camber already gives ordered surfaces,
  // which OrderSectionSurfaces leaves untouched.
  const EngineState generated = st;
  OrderSectionSurfaces(st);
  EXPECT_EQ(st.SectionX, generated.SectionX);
  EXPECT_EQ(st.SectionY, generated.SectionY);

  const auto highest = std::max_element(st.SectionY.begin(), st.SectionY.end());
  EXPECT_EQ(highest - st.SectionY.begin(), 30);
  EXPECT_NEAR(st.SectionX[30], 0.533712, kSixDecimals);
  EXPECT_NEAR(st.SectionY[30], 0.109815, kSixDecimals);
  EXPECT_NEAR(st.SectionMinY, -0.058298, kSixDecimals);
  // With camber 0.05 the upper bulge, 0.109815 at index 30, exceeds the lower depth of 0.058298.
  EXPECT_GT(*highest, -st.SectionMinY);
}

TEST(Section, NegativeCamberIsTheFlippedPositiveCamber) {
  Design up;
  up.y0 = 0.05;
  Design down = up;
  down.y0 = -0.05;
  EngineState flipped = Generate(up);
  const EngineState original = flipped;
  FlipSection(flipped);
  const EngineState beforeOrder = flipped;
  OrderSectionSurfaces(flipped);
  EXPECT_EQ(flipped.SectionY, beforeOrder.SectionY);
  // Indexes 19 and 21 straddle the leading edge: after the flip the lower-side point is no higher
  // than the upper-side one.
  EXPECT_LE(flipped.SectionY[19], flipped.SectionY[21]);
  ExpectSameSection(flipped, Generate(down), 1e-12);

  // A second flip restores the original bit for bit.
  FlipSection(flipped);
  EXPECT_EQ(flipped.SectionX, original.SectionX);
  EXPECT_EQ(flipped.SectionY, original.SectionY);
}

// The doubled trailing-edge angle is the included angle of the outline at the
// trailing edge: 0 a cusp, 180 a rounded end. A fine section shows it closely.
TEST(Section, TrailingEdgeAngleIsTheIncludedAngle) {
  for (double tea : {0.0, 44.0, 90.0, 180.0}) {
    Design d;
    // With 400 intervals the first and last segments are short, so their angle approximates the
    // included angle within 2 degrees.
    d.lastIndex = 400;
    d.tea = tea;
    const EngineState st = Generate(d);
    const int n = st.SectionLastIndex;
    // Vectors a and b both leave the trailing edge, along the first and the last segment; acos of
    // their normalised dot product is the angle between them.
    const double ax = st.SectionX[1] - st.SectionX[0];
    const double ay = st.SectionY[1] - st.SectionY[0];
    const double bx = st.SectionX[n - 1] - st.SectionX[n];
    const double by = st.SectionY[n - 1] - st.SectionY[n];
    const double angle = std::acos((ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by)));
    EXPECT_NEAR(angle * 180.0 / 3.141592653589793, tea, 2.0) << "angle " << tea;
  }
}

TEST(Section, ModellerReturnsAUnitChord) {
  Design reversed;
  reversed.norm = 2.0;
  reversed.versus = 0;
  // The same modeller call must return a unit chord with its trailing edge at x = 1, whether the
  // input ran forwards or reversed with norm 2.
  for (const Design& d : {Design{}, reversed}) {
    EngineState st = Generate(d);
    ApplySectionModeller(st, 0.5, 0.1 - st.SectionMinY, 1.0, 20.0);
    const int n = st.SectionLastIndex;
    const int le = st.LeadingEdgeIndex;
    EXPECT_EQ(st.SectionX[0], 1.0);
    EXPECT_EQ(st.SectionX[n], 1.0);
    EXPECT_EQ(st.SectionX[le], 0.0);
    EXPECT_EQ(st.SectionY[0], 0.0);
    EXPECT_EQ(st.SectionY[n], 0.0);
    EXPECT_EQ(st.SectionY[le], 0.0);
    // The minimum starts at 0 because the end points and the leading edge lie at y = 0.
    double lowest = 0.0;
    for (int i = 0; i <= n; ++i) {
      ASSERT_TRUE(std::isfinite(st.SectionX[i]) && std::isfinite(st.SectionY[i])) << i;
      lowest = std::min(lowest, st.SectionY[i]);
    }
    EXPECT_EQ(st.SectionMinY, lowest);
  }
}

TEST(Section, ScaleSectionSetsLengthAndDirection) {
  struct Case {
    int versus;
    double trailingX;
    double leadingX;
  };
  // Versus 1 keeps the direction, so the trailing edge lands at x 3. Versus 0 reverses it, so each
  // x becomes 3 * (1 - x) and the leading edge lands at 3.
  for (const Case c : {Case{1, 3.0, 0.0}, Case{0, 0.0, 3.0}}) {
    EngineState st = Generate();
    const EngineState unit = st;
    ScaleSection(st, 3.0, c.versus);
    const int n = st.SectionLastIndex;
    const int le = st.LeadingEdgeIndex;
    EXPECT_EQ(st.SectionX[0], c.trailingX);
    EXPECT_EQ(st.SectionX[n], c.trailingX);
    EXPECT_EQ(st.SectionX[le], c.leadingX);
    EXPECT_EQ(st.SectionY[0], 0.0);
    EXPECT_EQ(st.SectionY[le], 0.0);
    EXPECT_EQ(st.SectionY[n], 0.0);
    for (int i = 1; i < n; ++i) {
      // The leading edge is skipped because its exact values are checked above.
      if (i == le) continue;
      const double x = c.versus == 1 ? unit.SectionX[i] : 1.0 - unit.SectionX[i];
      EXPECT_DOUBLE_EQ(st.SectionX[i], 3.0 * x) << i;
      EXPECT_DOUBLE_EQ(st.SectionY[i], 3.0 * unit.SectionY[i]) << i;
    }
  }
}

TEST(Section, MirrorAlongTheChordSwapsTheEnds) {
  Design d;
  d.y0 = 0.05;
  EngineState st = Generate(d);
  const EngineState original = st;
  // Each x maps to 1 - x, and each side's points are re-indexed in reverse about the leading edge.
  // Original point 1, near the trailing edge, lands at le - 1 with x = 1 - x1.
  MirrorSectionChord(st);
  const int n = st.SectionLastIndex;
  const int le = st.LeadingEdgeIndex;
  for (int i : {0, le, n}) {
    EXPECT_EQ(st.SectionX[i], original.SectionX[i]);
    EXPECT_EQ(st.SectionY[i], original.SectionY[i]);
  }
  for (int i = 1; i < le; ++i) {
    EXPECT_DOUBLE_EQ(st.SectionX[le - i], 1.0 - original.SectionX[i]) << i;
    EXPECT_EQ(st.SectionY[le - i], original.SectionY[i]) << i;
    EXPECT_DOUBLE_EQ(st.SectionX[le + i], 1.0 - original.SectionX[n - i]) << i;
    EXPECT_EQ(st.SectionY[le + i], original.SectionY[n - i]) << i;
  }
  // Mirroring twice restores the section within rounding.
  MirrorSectionChord(st);
  ExpectSameSection(st, original, 1e-15);
}

TEST(Section, OrderSurfacesSwapsOnlyAHigherLowerSide) {
  struct Case {
    double belowLeadingEdge;
    double aboveLeadingEdge;
    bool swaps;
  };
  // The cases differ only at indexes 3 and 5, beside the leading edge. A swap is expected only
  // when the lower-side point is higher (0.2 against -0.1); equal heights of 0.1 do not swap.
  for (const Case c : {Case{0.2, -0.1, true}, Case{0.1, 0.1, false}, Case{-0.1, 0.2, false}}) {
    EngineState st;
    st.SectionLastIndex = 8;
    st.LeadingEdgeIndex = 4;
    st.SectionX = {1.0, 0.8, 0.5, 0.2, 0.0, 0.25, 0.55, 0.85, 1.0};
    st.SectionY = {0.0, -0.05, -0.1, c.belowLeadingEdge, 0.0, c.aboveLeadingEdge, 0.3, 0.04, 0.0};
    const EngineState before = st;
    OrderSectionSurfaces(st);
    for (int i = 0; i <= 8; ++i) {
      // On a swap, each index except 0, 4 and 8 takes its point from 8 - i, so the two sides
      // exchange while the ends and the leading edge stay.
      const int from = c.swaps && i != 0 && i != 4 && i != 8 ? 8 - i : i;
      EXPECT_EQ(st.SectionX[i], before.SectionX[from]) << i;
      EXPECT_EQ(st.SectionY[i], before.SectionY[from]) << i;
    }
  }
}

}  // namespace
}  // namespace orvane
