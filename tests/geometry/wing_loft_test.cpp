#include "geometry/wing_loft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

#include "geometry/mesh.h"

namespace orvane {
namespace {

constexpr double kPi = 3.141592653589793;

// A symmetric section of unit chord for s spanwise steps: 2s + 1 points, the
// leading edge at x = 0 (index s), the trailing edge at x = 1 (indices 0 and
// 2s), half thickness `half` at mid-chord; the lower side at indices below s.
void MakeSection(EngineState& st, int s, int c, double half) {
  st.SpanwiseCount = s;
  st.SpanwisePoints = s + 1;
  st.ChordwiseCount = c;
  st.ChordwisePoints = c + 1;
  st.SectionLastIndex = 2 * s;
  st.SectionPointCount = 2 * s + 1;
  st.LeadingEdgeIndex = s;
  st.SectionX.assign(static_cast<std::size_t>(2 * s + 1), 0.0);
  st.SectionY.assign(static_cast<std::size_t>(2 * s + 1), 0.0);
  for (int i = 0; i <= s; ++i) {
    const double x = 1.0 - double(i) / s;
    const double y = half * std::sin(kPi * i / s);
    st.SectionX[std::size_t(i)] = x;
    st.SectionX[std::size_t(2 * s - i)] = x;
    st.SectionY[std::size_t(i)] = -y;
    st.SectionY[std::size_t(2 * s - i)] = y;
  }
}

struct Layout {
  int ns, tipEnd, back;
};

// Side length, end of the first tip and start of the second tip (1-based
// tipEnd, grid column back) read from the patch columns.
Layout LayoutOf(const EngineState& st, int Cut) {
  if (Cut == 0) return {st.PatchLastColumn[1], st.PatchFirstColumn[3], st.PatchFirstColumn[5]};
  return {st.PatchLastColumn[0], st.PatchFirstColumn[2], st.PatchFirstColumn[3]};
}

struct Case {
  int elliptical;
  double ss;
  double wty;
  int cut;
  double L;
};

TEST(WingLoft, PlanformInvariants) {
  const int s = 8, c = 32;
  for (int elliptical : {0, 1}) {
    for (double ss : {0.0, 0.5, 1.0, 2.0}) {
      for (double wty : {0.0, 0.6}) {
        for (int cut = 0; cut <= 4; ++cut) {
          for (double L : {0.0, 3.0}) {
            const Case k{elliptical, ss, wty, cut, L};
            SCOPED_TRACE(::testing::Message() << "elliptical " << elliptical << " ss " << ss
                                              << " wty " << wty << " cut " << cut << " L " << L);
            EngineState st;
            MakeSection(st, s, c, 0.05);
            WingTip tip{.wty = k.wty, .wtx = 0.2, .wtz = -0.1};
            LoftWing(st, k.L, {.ss = k.ss, .Elliptical = k.elliptical}, tip, k.cut);

            const int cw = st.ChordwiseCount;
            const std::size_t stride = std::size_t(cw) + 1;
            ASSERT_EQ(st.ChordwisePoints, cw + 1);
            ASSERT_EQ(st.GridX.size(), std::size_t(s + 1) * stride);
            const Layout lay = LayoutOf(st, k.cut);
            // Each side has an odd number of columns, each tip a multiple of 4
            // less one inner columns; so the ring has a multiple of 4 cells.
            EXPECT_EQ(lay.ns % 2, 1);
            EXPECT_EQ(cw % 4, 0);
            EXPECT_EQ(lay.back - (lay.tipEnd - 1), lay.ns);
            EXPECT_EQ(st.FoilStartX, 1.0);
            EXPECT_EQ(st.FoilEndX, 0.0);

            if (k.ss == 0.0) {
              EXPECT_EQ(tip.wty, 0.0);
              if (k.cut == 0) {
                EXPECT_EQ(st.PatchLastColumn[2], 0);
                EXPECT_EQ(st.PatchLastColumn[5], 0);
              } else {
                EXPECT_EQ(st.PatchLastColumn[k.cut == 1 ? 1 : 3], 0);
              }
            } else {
              EXPECT_EQ(tip.wty, k.wty);
            }

            double y0e = k.L / 2, y1e = -k.L / 2;
            if (k.cut == 1) y0e = 0.0;
            if (k.cut == 2) y1e = 0.0;
            if (k.L == 0.0) {
              EXPECT_EQ(lay.ns, 1);
            }

            for (int j = 0; j <= s; ++j) {
              const std::size_t row = std::size_t(j) * stride;
              auto X = [&](int i) { return st.GridX[row + std::size_t(i)]; };
              auto Y = [&](int i) { return st.GridY[row + std::size_t(i)]; };
              auto Z = [&](int i) { return st.GridZ[row + std::size_t(i)]; };
              for (int i = 0; i <= cw; ++i) {
                ASSERT_TRUE(std::isfinite(X(i)) && std::isfinite(Y(i)) && std::isfinite(Z(i)));
                if (k.L == 0.0 && (k.wty == 0.0 || k.ss == 0.0)) {
                  EXPECT_EQ(Y(i), 0.0);
                }
              }
              EXPECT_EQ(X(cw), X(0));
              EXPECT_EQ(Y(cw), Y(0));
              EXPECT_EQ(Z(cw), Z(0));
              // The span ends lie exactly at the ends of the span.
              EXPECT_EQ(Y(0), y0e);
              EXPECT_EQ(Y(lay.back - 1), y0e);
              EXPECT_EQ(Y(lay.ns - 1), y1e);
              EXPECT_EQ(Y(lay.tipEnd - 1), y1e);
              // A whole wing has its middle column exactly at y = 0.
              if (k.cut != 1 && k.cut != 2) {
                EXPECT_EQ(Y(lay.ns / 2), 0.0);
                EXPECT_EQ(Y(lay.back - 1 - lay.ns / 2), 0.0);
              }
            }

            // Chord at the span ends: ss with either span law (without tips),
            // 1 at the root of a half wing.
            if (k.L > 0.0 && (k.wty == 0.0 || k.ss == 0.0)) {
              const std::size_t le = std::size_t(s) * stride;
              for (int i : {0, lay.back - 1, lay.ns - 1, lay.tipEnd - 1}) {
                const double expected = st.GridY[std::size_t(i)] == 0.0 ? 1.0 : k.ss;
                EXPECT_NEAR(st.GridX[std::size_t(i)] - st.GridX[le + std::size_t(i)], expected,
                            1e-9);
              }
            }
          }
        }
      }
    }
  }
}

TEST(WingLoft, RoundedTipsBulgeBeyondTheSpanEnds) {
  const int s = 8;
  for (int cut : {0, 1, 2}) {
    EngineState st;
    MakeSection(st, s, 32, 0.05);
    WingTip tip{.wty = 1.0};
    LoftWing(st, 3.0, {.ss = 0.5, .Elliptical = 0}, tip, cut);
    const Layout lay = LayoutOf(st, cut);
    const int cw = st.ChordwiseCount;
    const std::size_t mid = std::size_t(s / 2) * std::size_t(cw + 1);
    double low = 0.0, high = 0.0;
    for (int i = lay.ns; i < lay.tipEnd - 1; ++i)
      low = std::min(low, st.GridY[mid + std::size_t(i)]);
    for (int i = lay.back; i < cw; ++i) high = std::max(high, st.GridY[mid + std::size_t(i)]);
    // Half the local thickness (0.1) times wty beyond the rounded end; the
    // straight closing of a half wing stays in its plane.
    if (cut == 2) {
      EXPECT_EQ(low, 0.0);
    } else {
      EXPECT_NEAR(low, -1.5 - 0.05, 1e-12);
    }
    if (cut == 1) {
      EXPECT_EQ(high, 0.0);
    } else {
      EXPECT_NEAR(high, 1.5 + 0.05, 1e-12);
    }
  }
}

TEST(WingLoft, ZeroSpanAndZeroThicknessGiveAFiniteFlatGrid) {
  for (double wty : {0.0, 0.5}) {
    for (int cut = 0; cut <= 4; ++cut) {
      EngineState st;
      MakeSection(st, 8, 32, 0.0);
      WingTip tip{.wty = wty, .wtx = 0.3, .wtz = 0.3};
      LoftWing(st, 0.0, {.ss = 1.0, .Elliptical = 1}, tip, cut);
      // One column per side and the smallest tips.
      EXPECT_EQ(st.ChordwiseCount, 8);
      for (std::size_t k = 0; k < st.GridX.size(); ++k) {
        ASSERT_TRUE(std::isfinite(st.GridX[k]));
        EXPECT_EQ(st.GridY[k], 0.0);
        EXPECT_EQ(st.GridZ[k], 0.0);
      }
    }
  }
}

using Vertex = std::tuple<float, float, float>;

TEST(WingLoft, MeshOfTheWingIsClosed) {
  for (int cut : {0, 1, 2, 3}) {
    for (double wty : {0.0, 0.8}) {
      EngineState st;
      MakeSection(st, 8, 32, 0.06);
      WingTip tip{.wty = wty, .wtx = 0.2, .wtz = 0.1};
      LoftWing(st, 4.0, {.foldX = 0.3, .foldZ = 0.2, .ss = 0.4, .Elliptical = cut % 2}, tip, cut);
      CutOutputs out;
      ASSERT_TRUE(BuildMesh(st, 1, {}, {}, false, true, out).ok());
      std::map<std::pair<Vertex, Vertex>, int> edges;
      for (int t = 0; t <= st.TriangleLastIndex; ++t) {
        const float* f = st.Triangles[std::size_t(t)].c;
        for (int v = 0; v < 3; ++v) {
          const int w = (v + 1) % 3;
          ++edges[{{f[3 * v], f[3 * v + 1], f[3 * v + 2]}, {f[3 * w], f[3 * w + 1], f[3 * w + 2]}}];
        }
      }
      for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        ASSERT_TRUE(reverse != edges.end() && reverse->second == count)
            << "cut " << cut << " wty " << wty;
      }
      EXPECT_GT(std::fabs(st.Volume), 0.0);
    }
  }
}

}  // namespace
}  // namespace orvane
