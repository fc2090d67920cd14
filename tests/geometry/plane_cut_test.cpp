#include "geometry/plane_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "geometry/mesh.h"
#include "tests/support/child_process.h"

namespace orvane {
namespace {

using P3 = std::array<double, 3>;

T3p Facet(const P3& a, const P3& b, const P3& c) {
  T3p f;
  for (int i = 0; i < 3; ++i) {
    f.c[i] = static_cast<float>(a[i]);
    f.c[3 + i] = static_cast<float>(b[i]);
    f.c[6 + i] = static_cast<float>(c[i]);
  }
  return f;
}

P3 At(const P3& o, const P3& u, const P3& v, double s, double t) {
  return {o[0] + s * u[0] + t * v[0], o[1] + s * u[1] + t * v[1], o[2] + s * u[2] + t * v[2]};
}

// One face of n x n cells, two facets per cell, normal along u x v.
void AddFace(arrayOfT3p& m, const P3& o, const P3& u, const P3& v, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double s0 = double(i) / n, s1 = double(i + 1) / n;
      const double t0 = double(j) / n, t1 = double(j + 1) / n;
      m.push_back(Facet(At(o, u, v, s0, t0), At(o, u, v, s1, t0), At(o, u, v, s1, t1)));
      m.push_back(Facet(At(o, u, v, s0, t0), At(o, u, v, s1, t1), At(o, u, v, s0, t1)));
    }
  }
}

// The box [0,1]^3, each face n x n cells, normals outward: 12 n^2 facets (192
// for n = 4). Or the box from Lo of the given Size.
arrayOfT3p Box(int n = 4, const P3& Lo = {0, 0, 0}, const P3& Size = {1, 1, 1}) {
  const P3 X{Size[0], 0, 0}, Y{0, Size[1], 0}, Z{0, 0, Size[2]};
  auto at = [&Lo](const P3& p) { return P3{Lo[0] + p[0], Lo[1] + p[1], Lo[2] + p[2]}; };
  arrayOfT3p m;
  AddFace(m, at({0, 0, 0}), Z, Y, n);
  AddFace(m, at(X), Y, Z, n);
  AddFace(m, at({0, 0, 0}), X, Z, n);
  AddFace(m, at(Y), Z, X, n);
  AddFace(m, at({0, 0, 0}), Y, X, n);
  AddFace(m, at(Z), X, Y, n);
  return m;
}

// Two boxes in one list, as a body that touches or passes through itself.
arrayOfT3p TwoBoxes(const P3& LoA, const P3& LoB, const P3& Size) {
  arrayOfT3p m = Box(2, LoA, Size);
  const arrayOfT3p b = Box(2, LoB, Size);
  m.insert(m.end(), b.begin(), b.end());
  return m;
}

// A flat body: the strip [0, n] x {0} x [0, 1] of n square cells twice, once
// facing +y and once -y, every edge shared by the two sheets.
arrayOfT3p FlatStrip(int n) {
  arrayOfT3p m;
  for (int i = 0; i < n; ++i) {
    const P3 a{double(i), 0, 0}, b{double(i + 1), 0, 0}, c{double(i + 1), 0, 1}, d{double(i), 0, 1};
    m.push_back(Facet(a, c, b));
    m.push_back(Facet(a, d, c));
    m.push_back(Facet(a, b, c));
    m.push_back(Facet(a, c, d));
  }
  return m;
}

// A square frame: the 3 x 3 cells of [0,3]^2 without the middle one, extruded
// over z in [0,1]; volume 8. Cut across x at 1.5 it falls into two loops, cut
// across z it has a hole.
arrayOfT3p Frame() {
  arrayOfT3p m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1) continue;
      AddFace(m, {double(i), double(j), 0}, {0, 1, 0}, {1, 0, 0}, 1);
      AddFace(m, {double(i), double(j), 1}, {1, 0, 0}, {0, 1, 0}, 1);
    }
  }
  const std::vector<P3> outer{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0},
                              {3, 3, 0}, {2, 3, 0}, {1, 3, 0}, {0, 3, 0}, {0, 2, 0}, {0, 1, 0}};
  const std::vector<P3> inner{{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
  for (const auto* loop : {&outer, &inner}) {
    for (std::size_t k = 0; k < loop->size(); ++k) {
      const P3& a = (*loop)[k];
      const P3& b = (*loop)[(k + 1) % loop->size()];
      const P3 a1{a[0], a[1], 1}, b1{b[0], b[1], 1};
      m.push_back(Facet(a, b, b1));
      m.push_back(Facet(a, b1, a1));
    }
  }
  return m;
}

// A prism over z in [0, 1] whose section is the star polygon {7/3} (seven
// points on the unit circle, each joined to the third after it): a body that
// passes through itself, wound up to three times round its axis. Its ends are
// fans from the axis.
arrayOfT3p StarPrism() {
  std::vector<P3> star;
  for (int i = 0, j = 0; i < 7; ++i, j = (j + 3) % 7) {
    const double a = 2.0 * std::numbers::pi * j / 7;
    star.push_back({std::cos(a), std::sin(a), 0});
  }
  arrayOfT3p m;
  for (std::size_t k = 0; k < star.size(); ++k) {
    const P3& a = star[k];
    const P3& b = star[(k + 1) % star.size()];
    const P3 a1{a[0], a[1], 1}, b1{b[0], b[1], 1};
    m.push_back(Facet(a, b, b1));
    m.push_back(Facet(a, b1, a1));
    m.push_back(Facet({0, 0, 0}, b, a));
    m.push_back(Facet({0, 0, 1}, a1, b1));
  }
  return m;
}

// A UV sphere of oblique facets (poles as fans), centred at (0.5, 0.5, 0.5).
arrayOfT3p Sphere(int rings, int sectors) {
  auto pt = [&](int r, int s) -> P3 {
    const double th = std::numbers::pi * r / rings;
    const double ph = 2.0 * std::numbers::pi * (s % sectors) / sectors;
    return {0.5 + 0.45 * std::sin(th) * std::cos(ph), 0.5 + 0.45 * std::sin(th) * std::sin(ph),
            0.5 + 0.45 * std::cos(th)};
  };
  arrayOfT3p m;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < sectors; ++s) {
      const P3 a = pt(r, s), b = pt(r + 1, s), c = pt(r + 1, s + 1), d = pt(r, s + 1);
      if (r > 0) m.push_back(Facet(a, b, d));
      if (r + 1 < rings) m.push_back(Facet(d, b, c));
    }
  }
  return m;
}

double SignedVolume(const arrayOfT3p& m) {
  double v = 0.0;
  for (const T3p& f : m) {
    double p[9];
    for (int i = 0; i < 9; ++i) p[i] = f.c[i];
    v += p[0] * (p[4] * p[8] - p[5] * p[7]) - p[1] * (p[3] * p[8] - p[5] * p[6]) +
         p[2] * (p[3] * p[7] - p[4] * p[6]);
  }
  return v / 6.0;
}

// Every directed edge is matched by its reverse, bit for bit.
bool Closed(const arrayOfT3p& m) {
  using Key = std::array<float, 6>;
  std::map<Key, int> edges;
  for (const T3p& f : m) {
    for (int e = 0; e < 3; ++e) {
      const int a = 3 * e, b = 3 * ((e + 1) % 3);
      ++edges[{f.c[a], f.c[a + 1], f.c[a + 2], f.c[b], f.c[b + 1], f.c[b + 2]}];
    }
  }
  for (const auto& [k, n] : edges) {
    const auto it = edges.find({k[3], k[4], k[5], k[0], k[1], k[2]});
    if (it == edges.end() || it->second != n) return false;
  }
  return true;
}

struct Rows {
  int x, y, z;
};
constexpr Rows kRows[3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};

EngineState WithMesh(const arrayOfT3p& m) {
  EngineState st;
  st.Triangles = m;
  st.TriangleLastIndex = static_cast<int32_t>(m.size()) - 1;
  return st;
}

// Cuts the list in place; returns the segments the cut found.
std::vector<CutSegment> Cut(EngineState& st, int axis, bool keepLower, float p) {
  const Rows r = kRows[axis];
  std::vector<CutSegment> segs;
  const StatusOr<int32_t> last = CutMesh(st, keepLower, p, r.x, r.y, r.z, &segs);
  EXPECT_TRUE(last.ok());
  st.TriangleLastIndex = last.ok() ? *last : -1;
  CommitWorkTriangles(st);
  EXPECT_TRUE(st.CutSegments.empty());
  EXPECT_EQ(st.Triangles.size(), static_cast<std::size_t>(st.TriangleLastIndex + 1));
  return segs;
}

TEST(CutMesh, BoxCutAcrossEachAxisOnEachSide) {
  const arrayOfT3p box = Box();
  ASSERT_EQ(box.size(), 192u);
  ASSERT_TRUE(Closed(box));
  ASSERT_NEAR(SignedVolume(box), 1.0, 1e-12);
  const float p = 0.3f;
  for (int axis = 0; axis < 3; ++axis) {
    for (bool keepLower : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "axis " << axis << " keepLower " << keepLower);
      EngineState st = WithMesh(box);
      EXPECT_EQ(st.TriangleLastIndex, 191);
      EXPECT_EQ(Cut(st, axis, keepLower, p).size(), 32u);
      ASSERT_GE(st.Triangles.size(), 30u);
      for (std::size_t t = st.Triangles.size() - 30; t < st.Triangles.size(); ++t) {
        const float* c = st.Triangles[t].c;
        EXPECT_EQ(c[axis], p);
        EXPECT_EQ(c[3 + axis], p);
        EXPECT_EQ(c[6 + axis], p);
        const double u[3] = {c[3] - c[0], double(c[4]) - c[1], double(c[5]) - c[2]};
        const double v[3] = {c[6] - c[0], double(c[7]) - c[1], double(c[8]) - c[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        EXPECT_EQ(n[axis] > 0.0, keepLower);
        EXPECT_EQ(n[(axis + 1) % 3], 0.0);
        EXPECT_EQ(n[(axis + 2) % 3], 0.0);
      }
      // The facet just before the cap is a kept mesh facet, not a cap facet.
      const float* before = st.Triangles[st.Triangles.size() - 31].c;
      EXPECT_FALSE(before[axis] == p && before[3 + axis] == p && before[6 + axis] == p);
      EXPECT_TRUE(Closed(st.Triangles));
      EXPECT_NEAR(SignedVolume(st.Triangles), keepLower ? double(p) : 1.0 - double(p), 1e-6);
    }
  }
}

TEST(CutMesh, SeparateLoopsAndHolesGetTheirOwnCaps) {
  struct Case {
    int axis;
    float p;
    std::size_t capFacets;
  };
  // x = 1.5 crosses the frame's two middle bars: two loops of 8 segments.
  // z = 0.5 crosses the walls: an outer loop of 24 segments and a hole of 8.
  const Case cases[] = {{0, 1.5f, 12}, {2, 0.5f, 28}};
  for (const Case& c : cases) {
    for (bool keepLower : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " keepLower " << keepLower);
      const arrayOfT3p frame = Frame();
      ASSERT_TRUE(Closed(frame));
      ASSERT_NEAR(SignedVolume(frame), 8.0, 1e-12);
      EngineState st = WithMesh(frame);
      EXPECT_EQ(Cut(st, c.axis, keepLower, c.p).size(), c.capFacets + 4);
      std::size_t inPlane = 0;
      for (const T3p& f : st.Triangles) {
        if (f.c[c.axis] == c.p && f.c[3 + c.axis] == c.p && f.c[6 + c.axis] == c.p) ++inPlane;
      }
      EXPECT_EQ(inPlane, c.capFacets);
      EXPECT_TRUE(Closed(st.Triangles));
      EXPECT_NEAR(SignedVolume(st.Triangles), 4.0, 1e-6);
    }
  }
}

TEST(CutMesh, SharedEdgesStayBitIdenticalThroughRepeatedCuts) {
  // Oblique edges, cut positions that no vertex hits: every crossing is
  // interpolated, from both facets of its edge.
  EngineState st = WithMesh(Sphere(9, 14));
  ASSERT_TRUE(Closed(st.Triangles));
  double volume = SignedVolume(st.Triangles);
  ASSERT_GT(volume, 0.0);
  const struct {
    int axis;
    bool keepLower;
    float p;
  } cuts[] = {{0, true, 0.61f}, {1, false, 0.37f}, {2, true, 0.7f}};
  for (const auto& c : cuts) {
    Cut(st, c.axis, c.keepLower, c.p);
    EXPECT_TRUE(Closed(st.Triangles));
    const double v = SignedVolume(st.Triangles);
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, volume);
    volume = v;
  }
}

TEST(CutMesh, BoxCutThreeTimesStaysClosed) {
  EngineState st = WithMesh(Box(2));
  Cut(st, 0, true, 0.3f);
  Cut(st, 1, false, 0.6f);
  Cut(st, 2, true, 0.5f);
  EXPECT_TRUE(Closed(st.Triangles));
  EXPECT_NEAR(SignedVolume(st.Triangles), 0.3 * 0.4 * 0.5, 1e-6);
}

TEST(CutMesh, EmptyListStaysEmpty) {
  EngineState st;
  EXPECT_EQ(CutMesh(st, true, 0.5f, 0, 1, 2).value(), -1);
  EXPECT_TRUE(st.WorkTriangles.empty());
}

bool SameFacet(const T3p& a, const T3p& b) {
  for (int i = 0; i < 9; ++i) {
    if (a.c[i] != b.c[i]) return false;
  }
  return true;
}

// Single facets cut across x at 0 (rows a, b, c = x, y, z).
TEST(CutMesh, SingleFacetCases) {
  struct Case {
    const char* name;
    T3p facet;
    bool keepLower;
    std::vector<T3p> kept;
    std::size_t segments;
  };
  const T3p throughVertex = Facet({0, 0, 0}, {-1, 1, 0}, {1, 1, 0});
  const T3p touching = Facet({0, 0, 0}, {-1, 0, 0}, {-1, 1, 0});
  const T3p edgeBelow = Facet({0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  const T3p inPlane = Facet({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const T3p degenerate = Facet({-1, 0, 0}, {1, 0, 0}, {1, 0, 0});
  const Case cases[] = {
      // The vertex on the plane becomes the second cut point.
      {"vertex on plane", throughVertex, true, {Facet({-1, 1, 0}, {0, 1, 0}, {0, 0, 0})}, 1},
      {"kept whole, touching", touching, true, {touching}, 0},
      {"touching, other side", touching, false, {}, 0},
      {"edge in plane, kept side", edgeBelow, true, {Facet({-1, 0, 0}, {0, 0, 0}, {0, 1, 0})}, 1},
      {"edge in plane, other side", edgeBelow, false, {}, 0},
      // A lone facet in the plane closes no segment of the cut: it goes,
      // rather than stay as a sheet with a cap over it the other way round.
      {"in plane, lower", inPlane, true, {}, 0},
      {"in plane, upper", inPlane, false, {}, 0},
      {"degenerate remainder", degenerate, true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineState st = WithMesh({c.facet});
    std::vector<CutSegment> segs;
    const int32_t last = CutMesh(st, c.keepLower, 0.0f, 0, 1, 2, &segs).value();
    EXPECT_EQ(segs.size(), c.segments);
    ASSERT_EQ(last + 1, static_cast<int32_t>(c.kept.size()));
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      EXPECT_TRUE(SameFacet(st.WorkTriangles[k], c.kept[k]));
    }
  }
}

TEST(CutMesh, OnlyTheFirstSegmentFromAStartPointIsKept) {
  // Both facets have an edge in the plane starting at the origin; facets are
  // visited from the last, so the second facet's segment is the one kept.
  EngineState st =
      WithMesh({Facet({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}), Facet({0, 0, 0}, {0, 0, 1}, {-1, 0, 0})});
  std::vector<CutSegment> segs;
  // Two segments make no cap: both facets kept, nothing added.
  EXPECT_EQ(CutMesh(st, true, 0.0f, 0, 1, 2, &segs).value(), 1);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].endB, 0.0);
  EXPECT_EQ(segs[0].endC, 1.0);
}

// Cut sections that are no simple polygons: loops that touch, loops that
// cross (a body that passes through itself), a flat body cut across or lying
// in the plane. Whatever ear clipping makes of them, the cap closes the cut,
// and the volume is that of the parts kept, counted twice where the body
// overlaps itself.
TEST(CutMesh, CapsOfSectionsThatAreNoSimplePolygonsCloseTheCut) {
  const struct {
    const char* name;
    arrayOfT3p mesh;
    int axis;
    float p;
    double lower;  // the volume kept below the plane; above: whole - lower
    double whole;
  } cases[] = {
      // Two boxes meeting along the edge x = y = 1: squares touching at a point.
      {"loops that touch", TwoBoxes({0, 0, 0}, {1, 1, 0}, {1, 1, 1}), 2, 0.3f, 0.6, 2.0},
      // Two boxes overlapping over [1, 2]^2: squares crossing each other.
      {"loops that cross", TwoBoxes({0, 0, 0}, {1, 1, 0}, {2, 2, 1}), 2, 0.3f, 2.4, 8.0},
      {"flat body across", FlatStrip(8), 0, 3.5f, 0.0, 0.0},
      {"flat body in the plane", FlatStrip(8), 1, 0.0f, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    for (bool keepLower : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", keepLower " << keepLower);
      ASSERT_TRUE(Closed(c.mesh));
      EngineState st = WithMesh(c.mesh);
      Cut(st, c.axis, keepLower, c.p);
      EXPECT_TRUE(Closed(st.Triangles));
      const double p = static_cast<double>(c.p);
      EXPECT_NEAR(SignedVolume(st.Triangles), keepLower ? c.lower : c.whole - c.lower,
                  1e-6 * (1.0 + p));
    }
  }
}

// The facets with every corner on the plane a = p, as triangles of (b, c).
std::vector<std::array<double, 6>> FacetsInPlane(const arrayOfT3p& m, int axis, float p) {
  const Rows r = kRows[axis];
  const int b = r.y == 1 ? 1 : (r.z == 1 ? 2 : 0), c = r.y == 2 ? 1 : (r.z == 2 ? 2 : 0);
  std::vector<std::array<double, 6>> tris;
  for (const T3p& f : m) {
    if (f.c[axis] != p || f.c[3 + axis] != p || f.c[6 + axis] != p) continue;
    tris.push_back({f.c[b], f.c[c], f.c[3 + b], f.c[3 + c], f.c[6 + b], f.c[6 + c]});
  }
  return tris;
}

// The share of sample points on a grid over the square [-1, 1]^2 that the
// triangles cover both ways round: zero for a cap without flaps.
double CoveredBothWays(const std::vector<std::array<double, 6>>& tris) {
  const int n = 101;
  int both = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double x = -1.0 + 2.0 * (i + 0.5 * std::numbers::sqrt2 - 0.2) / n;
      const double y = -1.0 + 2.0 * (j + 0.5 * std::numbers::sqrt3 - 0.4) / n;
      bool positive = false, negative = false;
      for (const auto& t : tris) {
        double side[3];
        for (int k = 0; k < 3; ++k) {
          const double ax = t[2 * k], ay = t[2 * k + 1];
          const double bx = t[(2 * k + 2) % 6], by = t[(2 * k + 3) % 6];
          side[k] = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        }
        if (side[0] > 0 && side[1] > 0 && side[2] > 0) positive = true;
        if (side[0] < 0 && side[1] < 0 && side[2] < 0) negative = true;
      }
      if (positive && negative) ++both;
    }
  }
  return double(both) / (n * n);
}

// The facet with its corners turned so that the smallest comes first: the
// same triangle, turned the same way, whichever corner it starts from.
std::array<float, 9> Canonical(const T3p& f) {
  std::array<float, 9> best{};
  for (int s = 0; s < 3; ++s) {
    std::array<float, 9> t;
    for (int i = 0; i < 9; ++i) t[i] = f.c[(3 * s + i) % 9];
    if (s == 0 || t < best) best = t;
  }
  return best;
}

// A cap faces one way, and a face of the body lying in the cut plane is
// neither doubled nor left behind: the star prism's cap covers no region both
// ways (ear clipping, which cannot clip its loop whole, no longer leaves its
// ears), and the box cut at the plane of its bottom face is the box itself on
// the side of its body, and nothing on the other.
TEST(CutMesh, CapsFaceOneWayAndAFaceInThePlaneIsNotDoubled) {
  const arrayOfT3p prism = StarPrism();
  ASSERT_TRUE(Closed(prism));
  for (bool keepLower : {true, false}) {
    SCOPED_TRACE(::testing::Message() << "star prism, keepLower " << keepLower);
    EngineState st = WithMesh(prism);
    Cut(st, 2, keepLower, 0.5f);
    EXPECT_TRUE(Closed(st.Triangles));
    EXPECT_NEAR(SignedVolume(st.Triangles), 0.5 * SignedVolume(prism), 1e-6);
    EXPECT_EQ(CoveredBothWays(FacetsInPlane(st.Triangles, 2, 0.5f)), 0.0);
  }
  const arrayOfT3p box = Box();
  std::multiset<std::array<float, 9>> whole;
  for (const T3p& f : box) whole.insert(Canonical(f));
  {
    EngineState st = WithMesh(box);
    Cut(st, 2, false, 0.0f);
    std::multiset<std::array<float, 9>> kept;
    for (const T3p& f : st.Triangles) kept.insert(Canonical(f));
    EXPECT_TRUE(kept == whole) << kept.size() << " facets against " << whole.size();
  }
  {
    EngineState st = WithMesh(box);
    Cut(st, 2, true, 0.0f);
    EXPECT_TRUE(st.Triangles.empty());
  }
}

// A flat body cut across gives a cap of many points on one line, which ear
// clipping once took minutes over (each of its passes walked the whole ring
// to find no ear). The cap alone now takes a moment; the cut runs in a child
// process with a limit, so that a stall fails the test rather than hang it.
TEST(CutMesh, AFlatCapOfManyPointsIsQuick) {
  EXPECT_TRUE(testing::FinishesInChildProcess(20, [] {
    EngineState st = WithMesh(FlatStrip(20000));
    const StatusOr<int32_t> last = CutMesh(st, true, 0.5f, 2, 1, 0);
    return last.ok() && *last + 1 == static_cast<int32_t>(st.WorkTriangles.size()) &&
           Closed(st.WorkTriangles) && SignedVolume(st.WorkTriangles) == 0.0;
  }));
}

// A stored list handed out in rows of a few facets, in chunks of rowsPerChunk
// rows: one row per chunk makes the passes over it run in several chunks.
class ListRows : public FacetRows {
 public:
  ListRows(const arrayOfT3p& m, std::size_t perRow, int64_t rowsPerChunk)
      : m_(m), perRow_(perRow), rowsPerChunk_(rowsPerChunk) {}
  int32_t Rows() const override {
    return static_cast<int32_t>((m_.size() + perRow_ - 1) / perRow_);
  }
  int64_t RowsPerChunk() const override { return rowsPerChunk_; }
  void RowFacets(int32_t r, std::vector<T3p>& Out) const override {
    const std::size_t first = static_cast<std::size_t>(r) * perRow_;
    Out.assign(m_.begin() + static_cast<std::ptrdiff_t>(first),
               m_.begin() + static_cast<std::ptrdiff_t>(std::min(m_.size(), first + perRow_)));
  }

 private:
  const arrayOfT3p& m_;
  std::size_t perRow_;
  int64_t rowsPerChunk_;
};

// Every series of one to three planes (axes in any order, both sides, planes
// through vertices, between them and beyond the mesh) leaves the very list
// that cutting at one plane after the other leaves.
TEST(CutMeshAtPlanes, LeavesTheListOfOneCutAfterAnother) {
  const struct {
    const char* name;
    arrayOfT3p mesh;
    float positions[3];
  } meshes[] = {
      {"sphere", Sphere(9, 14), {0.61f, 0.37f, 0.7f}},
      {"box through vertices", Box(4), {0.5f, 0.25f, 0.75f}},
      {"frame, loops and a hole", Frame(), {1.5f, 2.0f, 0.5f}},
      {"boxes through each other", TwoBoxes({0, 0, 0}, {1, 1, 0}, {2, 2, 1}), {1.5f, 0.5f, 0.3f}},
      {"flat strip, a plane through it", FlatStrip(8), {3.5f, 0.0f, 0.5f}},
      {"sphere, nothing left", Sphere(5, 6), {-1.0f, 0.5f, 0.5f}}};
  const std::vector<std::vector<int>> orders = {{0},    {1},    {2},       {0, 1},   {0, 2},
                                                {1, 2}, {2, 0}, {0, 1, 2}, {2, 1, 0}};
  for (const auto& m : meshes) {
    for (const std::vector<int>& axes : orders) {
      for (unsigned sides = 0; sides < (1u << axes.size()); ++sides) {
        SCOPED_TRACE(::testing::Message() << m.name << ", " << axes.size() << " planes from axis "
                                          << axes[0] << ", sides " << sides);
        std::vector<PlaneCut> planes;
        EngineState one = WithMesh(m.mesh);
        for (std::size_t k = 0; k < axes.size(); ++k) {
          const Rows r = kRows[axes[k]];
          const bool keepLower = (sides >> k) & 1u;
          planes.push_back({keepLower, m.positions[axes[k]], r.x, r.y, r.z});
          Cut(one, axes[k], keepLower, m.positions[axes[k]]);
        }
        for (const int64_t rowsPerChunk : {int64_t{1}, int64_t{1000}}) {
          EngineState all;
          const ListRows rows(m.mesh, 5, rowsPerChunk);
          const PlaneCutsResult result = CutMeshAtPlanes(all, rows, planes).value();
          EXPECT_EQ(result.SourceFacets, static_cast<int64_t>(m.mesh.size()));
          ASSERT_EQ(result.LastIndex, one.TriangleLastIndex);
          ASSERT_EQ(all.Triangles.size(), one.Triangles.size());
          for (std::size_t k = 0; k < one.Triangles.size(); ++k) {
            ASSERT_TRUE(SameFacet(all.Triangles[k], one.Triangles[k]))
                << "facet " << k << ", rows per chunk " << rowsPerChunk;
          }
          EXPECT_TRUE(all.WorkTriangles.empty());
          EXPECT_TRUE(all.CutSegments.empty());
        }
      }
    }
  }
}

TEST(BuildCutPlaneNets, NetsSpanTheModelWithTenPercentMargins) {
  EngineState st;
  st.UncutExtentX = 2.0;
  st.UncutExtentY = 4.0;
  st.UncutExtentZ = 6.0;
  st.CutNetZ[2][0][0] = -7.0;
  CutOutputs cuts{.CutPositionX = 1.0, .CutPositionY = 3.0, .CutPositionZ = 5.0};
  BuildCutPlaneNets(st, cuts, true);
  EXPECT_EQ(st.CutNetZ[2][0][0], -7.0);  // no flag, no net
  st.CutPresent = {true, true, false};
  cuts.CutOffsetX = 0.5;
  cuts.FrameShiftX = 0.25;
  cuts.FrameShiftY = 0.125;
  BuildCutPlaneNets(st, cuts, true);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(st.CutNetX[0][r][c], 1.25);  // carried back by its frame shift
      EXPECT_EQ(st.CutNetY[1][r][c], 1.5);   // half the final position under Mirror
    }
  }
  // X runs from -0.5 (the offset) to 2.0, widened by 10 % of 2.5 at each end.
  EXPECT_DOUBLE_EQ(st.CutNetX[1][0][0], -0.75);
  EXPECT_NEAR(st.CutNetX[1][0][3], 2.25, 1e-12);
  EXPECT_DOUBLE_EQ(st.CutNetY[0][0][0], -0.4);
  EXPECT_DOUBLE_EQ(st.CutNetZ[0][3][0], -0.6 + 3 * (7.2 * 0.3333333333333333));
  EXPECT_EQ(st.CutNetZ[2][0][0], -7.0);
}

}  // namespace
}  // namespace orvane
