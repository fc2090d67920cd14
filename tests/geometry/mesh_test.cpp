#include "geometry/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "tests/support/mesh_checks.h"

namespace orvane {
namespace {

constexpr double kPi = 3.141592653589793;

struct P {
  double x, y, z;
};

// Sizes the grid for s x c cells and fills point (row r, column i) from f.
void MakeGrid(EngineState& st, int s, int c, const std::function<P(int, int)>& f) {
  st.SpanwiseCount = s;
  st.SpanwisePoints = s + 1;
  st.ChordwiseCount = c;
  st.ChordwisePoints = c + 1;
  const std::size_t n = static_cast<std::size_t>((s + 1) * (c + 1));
  st.GridX.assign(n, 0.0);
  st.GridY.assign(n, 0.0);
  st.GridZ.assign(n, 0.0);
  for (int r = 0; r <= s; ++r) {
    for (int i = 0; i <= c; ++i) {
      const P p = f(r, i);
      const std::size_t k = static_cast<std::size_t>(r * (c + 1) + i);
      st.GridX[k] = p.x;
      st.GridY[k] = p.y;
      st.GridZ[k] = p.z;
    }
  }
}

// A closed spindle along x from 0 to length: rings of radius sin(pi r / s),
// the end rows collapsed onto the axis; its normals point outward.
void MakeSpindle(EngineState& st, int s, int c, double length) {
  MakeGrid(st, s, c, [&](int r, int i) {
    const double radius = r == 0 || r == s ? 0.0 : std::sin(kPi * r / s);
    const double t = 2.0 * kPi * (i % c) / c;
    return P{length * r / s, radius * std::sin(t), radius * std::cos(t)};
  });
}

// The three cut sections: the types, then the fractions.
CutSettings Sections(int typeX, int typeY, int typeZ, double csX, double csY, double csZ) {
  return {
      .TypeSecX = typeX, .TypeSecY = typeY, .TypeSecZ = typeZ, .csX = csX, .csY = csY, .csZ = csZ};
}

CutOutputs Build(EngineState& st, int sign = 1, int rotation = 0, bool mirror = false,
                 bool mass = true) {
  CutOutputs out;
  EXPECT_TRUE(BuildMesh(st, sign, Sections(1, 1, 1, 0.5, 0.5, 0.5),
                        {.Rotation = rotation, .Mirror = mirror}, false, mass, out)
                  .ok());
  return out;
}

using Vertex = std::tuple<float, float, float>;

Vertex V(const T3p& f, int v) { return {f.c[3 * v], f.c[3 * v + 1], f.c[3 * v + 2]}; }

// Every directed edge is matched by the reverse edge of another facet.
bool IsClosed(const EngineState& st) {
  std::map<std::pair<Vertex, Vertex>, int> edges;
  for (int t = 0; t <= st.TriangleLastIndex; ++t) {
    const T3p& f = st.Triangles[static_cast<std::size_t>(t)];
    for (int v = 0; v < 3; ++v) ++edges[{V(f, v), V(f, (v + 1) % 3)}];
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    if (reverse == edges.end() || reverse->second != count) return false;
  }
  return true;
}

std::vector<T3p> UnitCube() {
  const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each face as a quad whose corners turn counter-clockwise seen from outside.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  std::vector<T3p> facets;
  for (const auto& q : faces) {
    for (const auto& tri : {std::array<int, 3>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
      T3p f{};
      for (int v = 0; v < 3; ++v) {
        for (int a = 0; a < 3; ++a) f.c[3 * v + a] = p[tri[static_cast<std::size_t>(v)]][a];
      }
      facets.push_back(f);
    }
  }
  return facets;
}

TEST(Mesh, UnitCubeMassProperties) {
  EngineState st;
  st.Triangles = UnitCube();
  st.TriangleLastIndex = 11;
  ComputeMassProperties(st);
  EXPECT_DOUBLE_EQ(st.SurfaceArea, 6.0);
  EXPECT_DOUBLE_EQ(st.Volume, 1.0);
  for (double c : st.CentreOfGravity) EXPECT_DOUBLE_EQ(c, 0.5);

  for (T3p& f : st.Triangles) {
    for (int a = 0; a < 3; ++a) std::swap(f.c[3 + a], f.c[6 + a]);
  }
  ComputeMassProperties(st);
  EXPECT_DOUBLE_EQ(st.SurfaceArea, 6.0);
  EXPECT_DOUBLE_EQ(st.Volume, -1.0);
  for (double c : st.CentreOfGravity) EXPECT_DOUBLE_EQ(c, 0.5);
}

TEST(Mesh, FullGridGivesTwoFacetsPerCellInCheckerboard) {
  const int s = 4, c = 6;
  EngineState st;
  // A gently curved sheet: no two grid points coincide. Placed with the
  // orientation sign -1 (y mirrored), its rows run down y and its facets face
  // up, away from the region below it, so that its volume is positive and the
  // mesh keeps the grid's own orientation.
  MakeGrid(st, s, c, [](int r, int i) { return P{double(i), double(r), 0.125 * i * r}; });
  Build(st, -1, 0, false, false);
  ASSERT_EQ(st.TriangleLastIndex + 1, 2 * s * c);

  // The first cell is the last column of row 0; cells with r + i odd are split
  // along (r, i)-(r+1, i+1), the others along (r, i+1)-(r+1, i).
  auto G = [](int r, int i) { return Vertex{float(i), float(s - r), float(0.125 * i * r)}; };
  const T3p& first = st.Triangles[0];
  EXPECT_EQ(V(first, 0), G(0, c - 1));
  EXPECT_EQ(V(first, 1), G(1, c - 1));
  EXPECT_EQ(V(first, 2), G(1, c));
  for (int r = 0; r < s; ++r) {
    for (int i = c - 1; i >= 0; --i) {
      const int cell = r * c + (c - 1 - i);
      const T3p& a = st.Triangles[static_cast<std::size_t>(2 * cell)];
      const T3p& b = st.Triangles[static_cast<std::size_t>(2 * cell + 1)];
      // The diagonal is the edge the two facets share: their vertices 0 and 2.
      EXPECT_EQ(V(a, 0), V(b, 0));
      EXPECT_EQ(V(a, 2), V(b, 1));
      const bool firstDiagonal = (r + i) % 2 == 1;
      EXPECT_EQ(V(a, 0), firstDiagonal ? G(r, i) : G(r, i + 1)) << r << " " << i;
      EXPECT_EQ(V(a, 2), firstDiagonal ? G(r + 1, i + 1) : G(r + 1, i)) << r << " " << i;
    }
  }
  // One orientation throughout: d/drow x d/dcolumn = -y x x = z on this sheet.
  for (int t = 0; t <= st.TriangleLastIndex; ++t) {
    const T3p& f = st.Triangles[static_cast<std::size_t>(t)];
    const double e1x = f.c[3] - f.c[0], e1y = f.c[4] - f.c[1];
    const double e2x = f.c[6] - f.c[0], e2y = f.c[7] - f.c[1];
    EXPECT_GT(e1x * e2y - e1y * e2x, 0.0);
  }
}

TEST(Mesh, CollapsedRowsKeepOnlyTheNonDegenerateFacets) {
  const int s = 8, c = 16;
  EngineState st;
  MakeSpindle(st, s, c, 4.0);
  Build(st);
  EXPECT_EQ(st.TriangleLastIndex + 1, 2 * s * c - 2 * c);
  EXPECT_TRUE(IsClosed(st));
  EXPECT_GT(st.Volume, 0.0);
}

// The orientation sign mirrors the body, which would turn it inside out: the
// mesh is turned round, and every placement faces out with the same volume.
TEST(Mesh, RotationAndOrientationSignKeepTheVolumeFacingOut) {
  EngineState base;
  MakeSpindle(base, 8, 16, 4.0);
  // An asymmetric body: shifted rings make every rotation visible.
  for (std::size_t k = 0; k < base.GridY.size(); ++k) base.GridY[k] += 0.1 * base.GridX[k];
  EngineState reference = base;
  Build(reference);
  ASSERT_GT(reference.Volume, 0.0);
  for (int rotation = 0; rotation <= 3; ++rotation) {
    for (int sign : {1, -1}) {
      EngineState st = base;
      Build(st, sign, rotation);
      EXPECT_NEAR(st.Volume, reference.Volume, 1e-6) << rotation << " " << sign;
      EXPECT_TRUE(IsClosed(st));
      EXPECT_NEAR(st.SurfaceArea, reference.SurfaceArea, 1e-6);
      EXPECT_NEAR(st.ExtentX, reference.ExtentX, 1e-6);
      EXPECT_NEAR(st.ExtentY, reference.ExtentY, 1e-6);
      // The placed grid starts at 0 on every axis.
      EXPECT_EQ(*std::min_element(st.GridX.begin(), st.GridX.end()), 0.0);
      EXPECT_EQ(*std::min_element(st.GridY.begin(), st.GridY.end()), 0.0);
      EXPECT_EQ(*std::min_element(st.GridZ.begin(), st.GridZ.end()), 0.0);
      // Without mass properties the mesh is turned the same way.
      EngineState plain = base;
      Build(plain, sign, rotation, false, false);
      ASSERT_EQ(plain.Triangles.size(), st.Triangles.size());
      EXPECT_EQ(0, std::memcmp(plain.Triangles.data(), st.Triangles.data(),
                               st.Triangles.size() * sizeof(T3p)));
    }
  }
}

TEST(Mesh, LengthOverrideScalesTheMeshAndResetsWithoutIt) {
  EngineState st;
  MakeSpindle(st, 8, 16, 4.0);
  const EngineState unbuilt = st;
  st.LengthXOverride = 2.0;
  Build(st, 1, 0, false, false);
  EXPECT_DOUBLE_EQ(st.ScaleX, 0.5);
  EXPECT_DOUBLE_EQ(st.ScaleY, 1.0);
  EXPECT_DOUBLE_EQ(st.ExtentX, 4.0);
  EXPECT_DOUBLE_EQ(st.ScaledUncutExtentX, 2.0);
  EXPECT_DOUBLE_EQ(st.CentreOfGravity[0], 1.0);
  float maxX = 0.0f;
  for (int t = 0; t <= st.TriangleLastIndex; ++t) {
    for (int v = 0; v < 3; ++v) maxX = std::max(maxX, st.Triangles[std::size_t(t)].c[3 * v]);
  }
  EXPECT_EQ(maxX, 2.0f);

  EngineState again = unbuilt;
  again.ScaleX = st.ScaleX;
  again.LengthXOverride = -1.0;
  Build(again, 1, 0, false, false);
  EXPECT_EQ(again.ScaleX, 1.0);
  EXPECT_DOUBLE_EQ(again.CentreOfGravity[0], 2.0);
}

// The spindle's half with y >= 0, closed by a flat cap on y = 0.
void MakeHalfSpindle(EngineState& st, int s, int c) {
  const int half = c / 2;
  MakeGrid(st, s, c, [&](int r, int i) {
    const double radius = r == 0 || r == s ? 0.0 : std::sin(kPi * r / s);
    if (i <= half) {
      const double t = kPi * i / half;
      return P{double(r), i == half ? 0.0 : radius * std::sin(t), radius * std::cos(t)};
    }
    return P{double(r), 0.0, radius * (-1.0 + 2.0 * (i - half) / half)};
  });
}

TEST(Mesh, MirrorOfAClosedHalfBodyIsClosed) {
  EngineState half;
  MakeHalfSpindle(half, 8, 16);
  EngineState mirrored = half;
  Build(half);
  ASSERT_TRUE(IsClosed(half));
  Build(mirrored, 1, 0, true);
  EXPECT_TRUE(IsClosed(mirrored));
  EXPECT_NEAR(mirrored.ExtentY, 2.0 * half.ExtentY, 1e-6);
  EXPECT_NEAR(mirrored.Volume, 2.0 * half.Volume, 1e-5);
  EXPECT_NEAR(mirrored.CentreOfGravity[1], half.ExtentY, 1e-6);
  // The cap's facets are gone; each other facet has its mirror image.
  const int rows = 8, capColumns = 8;
  const int capFacets = 2 * rows * capColumns - 2 * capColumns;
  EXPECT_EQ(mirrored.TriangleLastIndex + 1, 2 * (half.TriangleLastIndex + 1 - capFacets));
}

// A point of the flat cap that lies a hair off the plane (4e-8, below the
// mirror's 1e-7 and above the rounding of the half width 0.125) belongs to
// facets that the mirror drops as lying in the plane: it lies on the seam,
// and both halves must have it there, with the same bits.
TEST(Mesh, MirrorPutsTheSeamExactlyOnThePlane) {
  EngineState st;
  const int s = 8, c = 16, half = c / 2;
  MakeGrid(st, s, c, [&](int r, int i) {
    const double radius = r == 0 || r == s ? 0.0 : 0.125 * std::sin(kPi * r / s);
    if (i <= half) {
      const double t = kPi * i / half;
      const double y = i == half ? (r == 3 ? 4e-8 : 0.0) : radius * std::sin(t);
      return P{double(r), y, radius * std::cos(t)};
    }
    return P{double(r), 0.0, radius * (-1.0 + 2.0 * (i - half) / half)};
  });
  Build(st, 1, 0, true);
  EXPECT_TRUE(IsClosed(st));
  const float h = static_cast<float>(0.5 * st.ExtentY);
  for (int t = 0; t <= st.TriangleLastIndex; ++t) {
    for (int v = 0; v < 3; ++v) {
      const float y = st.Triangles[static_cast<std::size_t>(t)].c[3 * v + 1];
      if (std::fabs(y - h) < 1e-6f) {
        EXPECT_EQ(y, h);
      }
    }
  }
}

// A spindle whose rings shrink to a point halfway and then wind the other
// way round: the second lobe faces in, the first, twice as wide, out. Cut
// through the second lobe, each part faces out.
TEST(Mesh, EachPartOfACutBodyFacesOut) {
  EngineState st;
  const int s = 16, c = 16;
  MakeGrid(st, s, c, [&](int r, int i) {
    const double radius = std::fabs(std::sin(2.0 * kPi * r / s)) * (2 * r < s ? 2.0 : 1.0);
    const double t = (2 * r < s ? 2.0 : -2.0) * kPi * (i % c) / c;
    return P{double(r), radius * std::sin(t), radius * std::cos(t)};
  });
  EngineState uncut = st;
  Build(uncut);
  CutOutputs out;
  ASSERT_TRUE(BuildMesh(st, 1, Sections(1, 1, 1, 0.9, 0.0, 0.0), {}, true, true, out).ok());
  ASSERT_TRUE(IsClosed(st));
  std::vector<testing::MeshPart> parts = testing::MeshParts(testing::MeshFacets(st));
  ASSERT_EQ(parts.size(), 2u);
  std::sort(parts.begin(), parts.end(),
            [](const auto& a, const auto& b) { return a.Volume > b.Volume; });
  // The first lobe as it was, the second turned round: both face out.
  double lobe = 0.0;
  for (const auto& part : testing::MeshParts(testing::MeshFacets(uncut))) {
    lobe = std::max(lobe, std::fabs(part.Volume));
  }
  EXPECT_NEAR(parts[0].Volume, lobe, 1e-9 * lobe);
  EXPECT_GT(parts[1].Volume, 0.0);
  EXPECT_NEAR(st.Volume, parts[0].Volume + parts[1].Volume, 1e-9);
}

TEST(Mesh, EmptyMeshLeavesNoStaleFigures) {
  for (bool mass : {false, true}) {
    EngineState st;
    // Every grid point on one line: every facet is degenerate.
    MakeGrid(st, 4, 8, [](int r, int) { return P{double(r), 0.0, 0.0}; });
    st.ScaleX = 0.5;
    st.ScaleZ = 3.0;
    st.SurfaceArea = 5.0;
    st.Volume = 7.0;
    st.CentreOfGravity = {9.0, 9.0, 9.0};
    Build(st, 1, 0, false, mass);
    EXPECT_EQ(st.TriangleLastIndex, -1);
    EXPECT_EQ(st.ScaleX, 1.0);
    EXPECT_EQ(st.ScaleZ, 1.0);
    EXPECT_EQ(st.SurfaceArea, 0.0);
    EXPECT_EQ(st.Volume, 0.0);
    EXPECT_EQ(st.ExtentX, 4.0);
    EXPECT_EQ(st.CentreOfGravity, (std::array<double, 3>{2.0, 0.0, 0.0}));
  }
}

TEST(Mesh, CutThatKeepsNothingLeavesAnEmptyMesh) {
  EngineState st;
  // The far point F of row 0 belongs only to degenerate facets; every facet
  // that remains lies at x = 10, above the middle of the extent -10..10.
  const P F{-10, 0, 0}, Q{10, 0, 0}, A{10, 1, 0}, B{10, 0, 1};
  MakeGrid(st, 2, 2, [&](int r, int i) {
    if (r == 1) return Q;
    if (r == 0) return i % 2 == 0 ? F : Q;
    return i % 2 == 0 ? A : B;
  });
  st.ScaleY = 4.0;
  st.SurfaceArea = 5.0;
  st.Volume = 7.0;
  CutOutputs out;
  ASSERT_TRUE(BuildMesh(st, 1, Sections(1, 1, 1, 0.5, 0.5, 0.5), {}, true, true, out).ok());
  EXPECT_EQ(st.TriangleLastIndex, -1);
  EXPECT_EQ(st.CutPresent, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(st.ExtentX, 10.0);
  EXPECT_EQ(st.ExtentY, 0.5);
  EXPECT_EQ(out.CutPositionX, 10.0);
  EXPECT_EQ(st.ScaleY, 1.0);
  EXPECT_EQ(st.SurfaceArea, 0.0);
  EXPECT_EQ(st.Volume, 0.0);
  EXPECT_EQ(st.CentreOfGravity, (std::array<double, 3>{5.0, 0.25, 0.25}));
}

TEST(Mesh, WithoutMassPropertiesAreaAndVolumeKeepTheirValues) {
  EngineState st;
  MakeSpindle(st, 8, 16, 4.0);
  st.SurfaceArea = 5.0;
  st.Volume = 7.0;
  Build(st, 1, 0, false, false);
  EXPECT_EQ(st.SurfaceArea, 5.0);
  EXPECT_EQ(st.Volume, 7.0);
  EXPECT_DOUBLE_EQ(st.CentreOfGravity[0], 0.5 * st.ExtentX);
  EXPECT_DOUBLE_EQ(st.CentreOfGravity[2], 0.5 * st.ExtentZ);
}

TEST(Mesh, CutFractionAtTheEndsMakesNoCutButSetsThePositions) {
  for (double f : {0.0, 1.0}) {
    EngineState st;
    MakeSpindle(st, 8, 16, 4.0);
    const int facets = 2 * 8 * 16 - 2 * 16;
    CutOutputs out;
    ASSERT_TRUE(BuildMesh(st, 1, Sections(1, 2, 1, f, f, f), {}, true, false, out).ok());
    EXPECT_EQ(st.TriangleLastIndex + 1, facets);
    EXPECT_EQ(st.CutPresent, (std::array<bool, 3>{false, false, false}));
    EXPECT_DOUBLE_EQ(out.CutPositionX, st.ExtentX);
    EXPECT_EQ(out.CutPositionY, 0.0);
    EXPECT_DOUBLE_EQ(out.CutPositionZ, st.ExtentZ);
    EXPECT_EQ(out.CutOffsetX, 0.0);
  }
}

TEST(Mesh, CutHalvesAddUpToTheWhole) {
  EngineState whole;
  MakeSpindle(whole, 8, 16, 4.0);
  EngineState lower = whole;
  EngineState upper = whole;
  Build(whole);

  CutOutputs out;
  ASSERT_TRUE(BuildMesh(lower, 1, Sections(1, 1, 1, 0.3, 0.0, 0.0), {}, true, true, out).ok());
  EXPECT_EQ(lower.CutPresent, (std::array<bool, 3>{true, false, false}));
  EXPECT_TRUE(IsClosed(lower));
  EXPECT_NEAR(lower.ExtentX, 0.3 * whole.ExtentX, 1e-6);

  ASSERT_TRUE(BuildMesh(upper, 1, Sections(2, 1, 1, 0.3, 0.0, 0.0), {}, true, true, out).ok());
  EXPECT_TRUE(IsClosed(upper));
  EXPECT_NEAR(out.CutOffsetX, 0.3 * whole.ExtentX, 1e-12);
  EXPECT_EQ(out.CutPositionX, 0.0);
  EXPECT_NEAR(upper.ExtentX, 0.7 * whole.ExtentX, 1e-6);

  EXPECT_GT(lower.Volume, 0.0);
  EXPECT_GT(upper.Volume, 0.0);
  EXPECT_NEAR(lower.Volume + upper.Volume, whole.Volume, 1e-5);
}

}  // namespace
}  // namespace orvane
