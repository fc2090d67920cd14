#include "geometry/mesh_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tests/support/mesh_checks.h"

namespace orvane {
namespace {

// The box [x0, x0 + 1] x [0, 1] x [0, 1] of twelve facets facing out.
void AddBox(arrayOfT3p& facets, float x0) {
  const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  for (const auto& q : faces) {
    for (const auto& tri : {std::array<int, 3>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
      T3p f{};
      for (int v = 0; v < 3; ++v) {
        for (int a = 0; a < 3; ++a) f.c[3 * v + a] = p[tri[static_cast<std::size_t>(v)]][a];
        f.c[3 * v] += x0;
      }
      facets.push_back(f);
    }
  }
}

void TurnRound(T3p& f) {
  for (int a = 0; a < 3; ++a) std::swap(f.c[3 + a], f.c[6 + a]);
}

bool SameBits(const T3p& a, const T3p& b) { return std::memcmp(a.c, b.c, sizeof a.c) == 0; }

// Three boxes and a flat part (a triangle and its reverse), the middle box
// facing in; as found, or found the other way round and turned round whole
// before the turn of the parts. Only the box facing in is turned; the flat
// part keeps its bits.
TEST(MeshParts, OnlyThePartsThatFaceInAreTurned) {
  for (const bool turnedWhole : {false, true}) {
    SCOPED_TRACE(turnedWhole ? "turned round whole" : "as found");
    arrayOfT3p facets;
    AddBox(facets, 0.0f);
    AddBox(facets, 2.0f);
    AddBox(facets, 4.0f);
    for (std::size_t t = 0; t < 36; ++t) {
      if ((t >= 12 && t < 24) != turnedWhole) TurnRound(facets[t]);
    }
    const T3p flat{{0, 0, 3, 1, 0, 3, 0, 1, 3}};
    facets.push_back(flat);
    facets.push_back(flat);
    TurnRound(facets.back());
    const int32_t last = static_cast<int32_t>(facets.size()) - 1;
    const MeshParts parts = FindParts(facets, last);
    EXPECT_EQ(parts.Count(), 4u);
    const double whole = 6.0 * testing::SignedVolume(facets, 2);
    EXPECT_EQ(whole < 0.0, turnedWhole);
    if (turnedWhole) {
      for (T3p& f : facets) TurnRound(f);
    }
    const arrayOfT3p before = facets;
    EXPECT_EQ(TurnPartsOut(facets, last, parts, whole, turnedWhole), 1);
    EXPECT_EQ(testing::UnmatchedDirectedEdges(facets), 0);
    for (std::size_t t = 0; t < facets.size(); ++t) {
      if (t >= 12 && t < 24) {
        T3p turned = before[t];
        TurnRound(turned);
        EXPECT_TRUE(SameBits(facets[t], turned)) << "facet " << t;
      } else {
        EXPECT_TRUE(SameBits(facets[t], before[t])) << "facet " << t;
      }
    }
  }
}

}  // namespace
}  // namespace orvane
