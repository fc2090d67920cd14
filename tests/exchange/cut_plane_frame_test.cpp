// Cut planes of designs cut at more than one plane, read back by OpenCASCADE
// from IGES and STEP files: each cut face must lie where the body of the same
// design ends, in the frame of the body surfaces that the same file holds.
// The body is taken from the design's STL file and carried into that frame by
// the translation that lays its grid vertices onto the grid points the
// surfaces interpolate.
#include <gtest/gtest.h>

// OpenCASCADE's headers use std::iterator, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "export/iges_surfaces.h"
#include "export/step_surfaces.h"
#include "export/stl_writer.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;
using orvane::testing::DefaultWing;

using Point = std::array<double, 3>;

std::string TempFile(const std::string& name) {
  static const testing::TempFolder dir("cut-plane-frame");
  return dir.File(name);
}

// The vertices of a binary STL file.
std::vector<Point> ReadStlVertices(const std::string& path) {
  const std::string bytes = testing::ReadFileBytes(path);
  std::vector<Point> vertices;
  if (bytes.size() < 84) return vertices;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  if (bytes.size() != 84 + 50 * static_cast<std::size_t>(count)) return vertices;
  for (uint32_t f = 0; f < count; ++f) {
    const char* facet = bytes.data() + 84 + 50 * static_cast<std::size_t>(f);
    for (int v = 0; v < 3; ++v) {
      float c[3];
      std::memcpy(c, facet + 12 + 12 * v, 12);
      vertices.push_back({c[0], c[1], c[2]});
    }
  }
  return vertices;
}

// Grid points sorted by x, for look-ups within a tolerance.
class GridPoints {
 public:
  explicit GridPoints(std::vector<Point> points) : points_(std::move(points)) {
    std::sort(points_.begin(), points_.end());
  }
  bool Near(const Point& q, double tolerance) const {
    constexpr double kLowest = -std::numeric_limits<double>::infinity();
    auto it =
        std::lower_bound(points_.begin(), points_.end(), Point{q[0] - tolerance, kLowest, kLowest});
    for (; it != points_.end() && (*it)[0] <= q[0] + tolerance; ++it) {
      if (std::abs((*it)[1] - q[1]) <= tolerance && std::abs((*it)[2] - q[2]) <= tolerance) {
        return true;
      }
    }
    return false;
  }
  const std::vector<Point>& All() const { return points_; }

 private:
  std::vector<Point> points_;
};

// The translation that lays every given vertex onto a grid point: away from
// the cut planes the mesh's vertices are the grid's points in another frame.
// A bounded body has one such translation; a sample of the vertices picks the
// candidates cheaply, as a prismatic span matches itself a few rows along.
Point FrameTranslation(const std::vector<Point>& vertices, const GridPoints& grid,
                       double tolerance) {
  auto layAll = [&](const Point& t, std::size_t step) {
    for (std::size_t k = 0; k < vertices.size(); k += step) {
      const Point& v = vertices[k];
      if (!grid.Near({v[0] + t[0], v[1] + t[1], v[2] + t[2]}, tolerance)) return false;
    }
    return true;
  };
  const std::size_t sampleStep = std::max<std::size_t>(1, vertices.size() / 24);
  for (const Point& g : grid.All()) {
    const Point t{g[0] - vertices[0][0], g[1] - vertices[0][1], g[2] - vertices[0][2]};
    if (layAll(t, sampleStep) && layAll(t, 1)) return t;
  }
  ADD_FAILURE() << "no one translation lays the mesh onto the grid";
  return Point{};
}

// The cut faces are the last faces of the file, x, y, z in that order among
// those present. Each is sampled over its parameter range: every sample must
// lie in one plane across its axis; returns that plane's coordinate.
std::vector<double> CutFacePlanes(const TopoDS_Shape& shape, const std::array<bool, 3>& present,
                                  double flatness) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    faces.push_back(TopoDS::Face(ex.Current()));
  }
  const int cuts = present[0] + present[1] + present[2];
  std::vector<double> planes;
  if (static_cast<int>(faces.size()) < cuts) {
    ADD_FAILURE() << faces.size() << " faces for " << cuts << " cuts";
    return planes;
  }
  std::size_t face = faces.size() - static_cast<std::size_t>(cuts);
  for (int a = 0; a < 3; ++a) {
    if (!present[static_cast<std::size_t>(a)]) continue;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(faces[face++]);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->Bounds(u0, u1, v0, v1);
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i <= 4; ++i) {
      for (int j = 0; j <= 4; ++j) {
        const gp_Pnt p = surface->Value(u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4);
        lo = std::min(lo, p.Coord(a + 1));
        hi = std::max(hi, p.Coord(a + 1));
      }
    }
    EXPECT_LE(hi - lo, flatness) << "cut face across axis " << a << " is not flat";
    planes.push_back(0.5 * (lo + hi));
  }
  return planes;
}

TopoDS_Shape ReadIges(const std::string& path) {
  IGESControl_Reader reader;
  EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
  reader.TransferRoots();
  return reader.OneShape();
}

TopoDS_Shape ReadStep(const std::string& path) {
  STEPControl_Reader reader;
  EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
  reader.TransferRoots();
  return reader.OneShape();
}

struct Variant {
  const char* name;
  int rotation;
  bool mirror;
  bool dimensions;  // length, width and height set by the user
  std::array<int, 3> sides;
};

const Variant kVariants[] = {
    {"plain", 0, false, false, {1, 2, 1}},
    {"rotated", 2, false, false, {2, 1, 1}},
    {"mirrored", 0, true, false, {1, 1, 2}},
    {"rotated_mirrored", 3, true, false, {2, 2, 1}},
    {"rotated_dimensions", 1, false, true, {1, 2, 2}},
};

TEST(CutPlaneFrame, EveryCutFaceLiesWhereTheBodyEnds) {
  for (bool wing : {false, true}) {
    const std::array<double, 3> fractions =
        wing ? std::array<double, 3>{0.5, 0.4, 0.55} : std::array<double, 3>{0.37, 0.6, 0.45};
    for (const Variant& variant : kVariants) {
      for (int combination = 1; combination < 8; ++combination) {
        const std::string name = std::string(wing ? "wing_" : "foil_") + variant.name + "_" +
                                 ((combination & 1) ? "x" : "") + ((combination & 2) ? "y" : "") +
                                 ((combination & 4) ? "z" : "");
        SCOPED_TRACE(name);
        BuildInputs in = wing ? DefaultWing() : DefaultDesign();
        in.Counts.ChordwisePosition = 24;
        in.Counts.SpanwisePosition = 16;
        in.Orientation.Rotation = variant.rotation;
        in.Orientation.Mirror = variant.mirror;
        in.Modes.CutSec = true;
        in.Cuts.csX = (combination & 1) ? fractions[0] : 1.0;
        in.Cuts.csY = (combination & 2) ? fractions[1] : 1.0;
        in.Cuts.csZ = (combination & 4) ? fractions[2] : 1.0;
        in.Cuts.TypeSecX = variant.sides[0];
        in.Cuts.TypeSecY = variant.sides[1];
        in.Cuts.TypeSecZ = variant.sides[2];
        EngineState st;
        ResetDimensionOverrides(st);
        if (variant.dimensions) {
          st.LengthXOverride = 250.0;
          st.WidthYOverride = 40.0;
          st.HeightZOverride = 12.5;
        }
        ASSERT_TRUE(BuildModel(st, in).ok());
        const std::array<bool, 3> present = st.CutPresent;
        ASSERT_EQ(present[0] + 2 * present[1] + 4 * present[2], combination);

        const std::string stl = TempFile(name + ".stl");
        ASSERT_TRUE(SaveStl(st, stl, AxisOrder::Keep).ok());
        std::vector<Point> body = ReadStlVertices(stl);
        ASSERT_FALSE(body.empty());
        if (variant.mirror) {
          // The surfaces hold the half that was mirrored: the upper one in
          // the STL, whose mirror plane lies halfway across y.
          double lo = body[0][1], hi = body[0][1];
          for (const Point& v : body) lo = std::min(lo, v[1]), hi = std::max(hi, v[1]);
          const double middle = 0.5 * (lo + hi);
          std::erase_if(body, [middle](const Point& v) { return v[1] < middle; });
        }
        Point lo = body[0], hi = body[0];
        for (const Point& v : body) {
          for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
        }
        const double length = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
        const double tolerance = 1e-6 * length;

        // Where the body ends at each cut, in the STL's frame.
        std::vector<std::pair<int, double>> ends;
        for (int a = 0; a < 3; ++a) {
          if (!present[static_cast<std::size_t>(a)]) continue;
          const bool keepLower = (a == 0   ? in.Cuts.TypeSecX
                                  : a == 1 ? in.Cuts.TypeSecY
                                           : in.Cuts.TypeSecZ) == 1;
          ends.push_back({a, keepLower ? hi[a] : lo[a]});
        }
        std::vector<Point> away = body;
        std::erase_if(away, [&](const Point& v) {
          return std::any_of(ends.begin(), ends.end(), [&](const auto& end) {
            return std::abs(v[end.first] - end.second) <= tolerance;
          });
        });
        ASSERT_FALSE(away.empty());
        std::vector<Point> gridPoints;
        for (std::size_t k = 0; k < st.GridX.size(); ++k) {
          gridPoints.push_back(
              {st.ScaleX * st.GridX[k], st.ScaleY * st.GridY[k], st.ScaleZ * st.GridZ[k]});
        }
        const Point t = FrameTranslation(away, GridPoints(std::move(gridPoints)), tolerance);
        std::vector<double> expected;
        for (const auto& [a, end] : ends) expected.push_back(end + t[static_cast<std::size_t>(a)]);

        const std::string iges = TempFile(name + ".igs");
        const std::string step = TempFile(name + ".stp");
        ASSERT_TRUE(SaveIgesSurfaces(st, iges, IgesExportOptions{}).ok());
        ASSERT_TRUE(SaveStepSurfaces(st, step).ok());
        for (const auto& [format, shape] :
             {std::pair{"IGES", ReadIges(iges)}, std::pair{"STEP", ReadStep(step)}}) {
          const std::vector<double> planes = CutFacePlanes(shape, present, 1e-9 * length);
          ASSERT_EQ(planes.size(), expected.size()) << format;
          for (std::size_t k = 0; k < planes.size(); ++k) {
            EXPECT_NEAR(planes[k], expected[k], tolerance) << format << " cut face " << k;
          }
        }
        for (const std::string& path : {stl, iges, step}) std::filesystem::remove(path);
      }
    }
  }
}

}  // namespace
}  // namespace orvane
