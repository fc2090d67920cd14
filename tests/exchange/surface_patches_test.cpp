// The surface fits behind the IGES and STEP surface writers.
//
// Shared boundaries: neighbouring patches of a grid must meet without a gap,
// so the last control column of one patch and the first of the next are the
// same doubles, bit for bit, and the ring closes where grid column c repeats
// column 0. That holds only when every patch is solved with the u parameters
// of the whole grid and the same tangents on the shared grid column.
//
// Both files carry the fits: each writer's surfaces, read back from its own
// bytes, are the fitter's control nets and knot vectors in fitting order, to
// the precision of the file's number format.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "export/iges_surfaces.h"
#include "export/step_surfaces.h"
#include "export/surface_fit.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;

struct ModelCase {
  const char* name;
  std::function<void(BuildInputs&, EngineState&)> set;
};

const ModelCase kModels[] = {
    {"foil", [](BuildInputs&, EngineState&) {}},
    {"foil_rotation_1", [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 1; }},
    {"foil_rotation_3", [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 3; }},
    {"foil_three_plane_cuts",
     [](BuildInputs& in, EngineState&) {
       in.Modes.CutSec = true, in.Cuts.csX = 0.6, in.Cuts.csY = 0.5, in.Cuts.csZ = 0.5;
     }},
    {"foil_dimensions",
     [](BuildInputs&, EngineState& st) {
       st.LengthXOverride = 250.0, st.WidthYOverride = 40.0, st.HeightZOverride = 12.5;
     }},
    {"foil_64_by_64",
     [](BuildInputs& in, EngineState&) {
       in.Counts.ChordwisePosition = 64, in.Counts.SpanwisePosition = 64;
     }},
    {"wing", [](BuildInputs& in, EngineState&) { in.Modes.Wing = true; }},
    {"wing_plane_cuts",
     [](BuildInputs& in, EngineState&) {
       in.Modes.Wing = true, in.Modes.CutSec = true, in.Cuts.csX = 0.6, in.Cuts.csY = 0.5,
       in.Cuts.csZ = 0.4;
     }},
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

EngineState Build(const ModelCase& c) {
  EngineState st;
  ResetDimensionOverrides(st);
  BuildInputs in = DefaultDesign();
  c.set(in, st);
  EXPECT_TRUE(BuildModel(st, in).ok());
  return st;
}

// One fitted surface: control net [u row][v column] and the two knot vectors.
struct Net {
  array2Df x, y, z;
  array1Df knotU, knotV;
};

Net Copy(const TNurbs& f) { return {f.CtrlX, f.CtrlY, f.CtrlZ, f.KnotU, f.KnotV}; }

// Every surface the writers write, in their order: patches, then cut nets.
std::vector<Net> FitAll(const EngineState& st, std::vector<int>& patches) {
  SurfaceFitter fitter(st);
  std::vector<Net> nets;
  for (int p = 0; p < 6; ++p) {
    if (PatchPresent(st, p)) patches.push_back(p);
  }
  if (!patches.empty()) fitter.ParameteriseGrid();
  for (int p : patches) {
    fitter.FitPatch(p);
    nets.push_back(Copy(fitter.Fit()));
  }
  for (int k = 0; k < 3; ++k) {
    if (!st.CutPresent[k]) continue;
    fitter.FitCutNet(k);
    nets.push_back(Copy(fitter.Fit()));
  }
  return nets;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SurfacePatches : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SurfacePatches, NeighboursShareTheirBoundaryColumnBitForBit) {
  const EngineState st = Build(GetParam());
  std::vector<int> patches;
  std::vector<Net> nets = FitAll(st, patches);
  nets.resize(patches.size());
  ASSERT_GE(nets.size(), 2u);
  if (std::string(GetParam().name) == "foil") {
    EXPECT_EQ(nets.size(), 4u);
  }
  // The patches run once round the grid, each starting where the last ended.
  EXPECT_EQ(st.PatchFirstColumn[patches.front()], 1);
  EXPECT_EQ(st.PatchLastColumn[patches.back()], st.ChordwiseCount + 1);
  for (std::size_t q = 0; q + 1 < patches.size(); ++q) {
    EXPECT_EQ(st.PatchLastColumn[patches[q]], st.PatchFirstColumn[patches[q + 1]]);
  }

  for (std::size_t q = 0; q < nets.size(); ++q) {
    const Net& a = nets[q];
    const Net& b = nets[(q + 1) % nets.size()];
    ASSERT_EQ(a.x.size(), b.x.size());
    for (std::size_t k = 0; k < a.knotU.size(); ++k) {
      EXPECT_TRUE(SameBits(a.knotU[k], b.knotU[k])) << "patch " << q << " knot " << k;
    }
    const std::size_t last = a.x[0].size() - 1;
    for (std::size_t r = 0; r < a.x.size(); ++r) {
      EXPECT_TRUE(SameBits(a.x[r][last], b.x[r][0]) && SameBits(a.y[r][last], b.y[r][0]) &&
                  SameBits(a.z[r][last], b.z[r][0]))
          << "patch " << q << " -> " << (q + 1) % nets.size() << ", control row " << r << ": ("
          << a.x[r][last] << ", " << a.y[r][last] << ", " << a.z[r][last] << ") against ("
          << b.x[r][0] << ", " << b.y[r][0] << ", " << b.z[r][0] << ")";
    }
  }
}

double ParseReal(std::string t) {
  for (char& ch : t) {
    if (ch == 'D') ch = 'E';
  }
  return std::strtod(t.c_str(), nullptr);
}

// The surfaces (entity 128) of an IGES file: the P records of each entity,
// columns 1-64 joined, split at the delimiters.
std::vector<Net> ReadIges(const std::string& bytes) {
  std::map<int, std::string> data;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 80 || line[72] != 'P') continue;
    data[std::atoi(line.substr(64, 8).c_str())] += line.substr(0, 64);
  }
  std::vector<Net> nets;
  for (const auto& [pointer, text] : data) {
    std::vector<std::string> items;
    std::string item;
    for (char ch : text) {
      if (ch == ',' || ch == ';') {
        items.push_back(item);
        item.clear();
      } else if (ch != ' ') {
        item += ch;
      }
    }
    if (items.empty() || items[0] != "128") continue;
    const int k1 = std::atoi(items[1].c_str());
    const int k2 = std::atoi(items[2].c_str());
    std::size_t at = 10;
    Net net;
    for (int k = 0; k < k1 + 5; ++k) net.knotU.push_back(ParseReal(items[at++]));
    for (int k = 0; k < k2 + 5; ++k) net.knotV.push_back(ParseReal(items[at++]));
    at += static_cast<std::size_t>((k1 + 1) * (k2 + 1));
    net.x.assign(k1 + 1, array1Df(k2 + 1));
    net.y = net.x;
    net.z = net.x;
    for (int j = 0; j <= k2; ++j) {
      for (int i = 0; i <= k1; ++i) {
        net.x[i][j] = ParseReal(items[at++]);
        net.y[i][j] = ParseReal(items[at++]);
        net.z[i][j] = ParseReal(items[at++]);
      }
    }
    nets.push_back(net);
  }
  return nets;
}

// The numbers and references in a text, in order, one list per parenthesis
// level: enough to take a B_SPLINE_SURFACE_WITH_KNOTS instance apart.
std::vector<std::vector<std::string>> Lists(const std::string& text) {
  std::vector<std::vector<std::string>> lists;
  std::vector<std::string> current;
  std::string item;
  for (char ch : text) {
    if (ch == '(' || ch == ')' || ch == ',') {
      if (!item.empty()) current.push_back(item);
      item.clear();
      if ((ch == '(' || ch == ')') && !current.empty()) {
        lists.push_back(current);
        current.clear();
      }
    } else if (ch != '\'' && ch != '\r' && ch != '\n') {
      item += ch;
    }
  }
  return lists;
}

array1Df Expand(const std::vector<std::string>& mult, const std::vector<std::string>& values) {
  array1Df knots;
  for (std::size_t k = 0; k < mult.size(); ++k) {
    for (int r = 0; r < std::atoi(mult[k].c_str()); ++r) knots.push_back(ParseReal(values[k]));
  }
  return knots;
}

// The B-spline surfaces of a STEP file with their control points resolved.
std::vector<Net> ReadStep(const std::string& bytes) {
  std::map<int, std::array<double, 3>> points;
  std::vector<std::string> surfaces;
  std::istringstream lines(bytes);
  std::string line;
  std::string pending;
  while (std::getline(lines, line)) {
    if (!pending.empty() || line.find("=B_SPLINE_SURFACE_WITH_KNOTS(") != std::string::npos) {
      pending += line;
      if (line.find(");") != std::string::npos) {
        surfaces.push_back(pending.substr(pending.find('(')));
        pending.clear();
      }
      continue;
    }
    const std::size_t at = line.find("=CARTESIAN_POINT('',(");
    if (line.empty() || line[0] != '#' || at == std::string::npos) continue;
    const std::vector<std::vector<std::string>> l = Lists(line.substr(at));
    points[std::atoi(line.c_str() + 1)] = {ParseReal(l.back()[0]), ParseReal(l.back()[1]),
                                           ParseReal(l.back()[2])};
  }
  std::vector<Net> nets;
  for (const std::string& text : surfaces) {
    const std::vector<std::vector<std::string>> l = Lists(text);
    // l[0] = name-less degrees "3","3"; then one list per control row, then
    // the flags, and the four knot lists.
    Net net;
    std::size_t k = 1;
    for (; k < l.size() && l[k][0][0] == '#'; ++k) {
      array1Df x, y, z;
      for (const std::string& ref : l[k]) {
        const auto& p = points.at(std::atoi(ref.c_str() + 1));
        x.push_back(p[0]);
        y.push_back(p[1]);
        z.push_back(p[2]);
      }
      net.x.push_back(x);
      net.y.push_back(y);
      net.z.push_back(z);
    }
    ++k;  // .UNSPECIFIED.,.F.,.F.,.F.
    net.knotU = Expand(l[k], l[k + 2]);
    net.knotV = Expand(l[k + 1], l[k + 3]);
    nets.push_back(net);
  }
  return nets;
}

void ExpectNear(const array1Df& got, const array1Df& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(got[k], want[k], tol * (1.0 + std::abs(want[k]))) << what << " entry " << k;
  }
}

void ExpectSameNets(const std::vector<Net>& got, const std::vector<Net>& want, double tol,
                    const char* file) {
  ASSERT_EQ(got.size(), want.size()) << file;
  for (std::size_t s = 0; s < want.size(); ++s) {
    const std::string what = std::string(file) + " surface " + std::to_string(s);
    ExpectNear(got[s].knotU, want[s].knotU, tol, what + " u knots");
    ExpectNear(got[s].knotV, want[s].knotV, tol, what + " v knots");
    ASSERT_EQ(got[s].x.size(), want[s].x.size()) << what;
    for (std::size_t r = 0; r < want[s].x.size(); ++r) {
      const std::string row = what + " control row " + std::to_string(r);
      ExpectNear(got[s].x[r], want[s].x[r], tol, row + " x");
      ExpectNear(got[s].y[r], want[s].y[r], tol, row + " y");
      ExpectNear(got[s].z[r], want[s].z[r], tol, row + " z");
    }
  }
}

TEST_P(SurfacePatches, BothFilesCarryTheFittedNets) {
  const EngineState st = Build(GetParam());
  std::vector<int> patches;
  const std::vector<Net> nets = FitAll(st, patches);

  std::string iges;
  ASSERT_TRUE(FormatIgesSurfaces(
                  st, "model.igs", IgesExportOptions{},
                  [] { return IgesDateTime{2026, 3, 7, 9, 5, 2}; }, iges)
                  .ok());
  std::string step;
  ASSERT_TRUE(FormatStepSurfaces(st, "model.stp", StepClock{}, step).ok());

  // IGES reals carry 12 significant digits, STEP ones 14 decimals.
  ExpectSameNets(ReadIges(iges), nets, 1e-11, "IGES");
  ExpectSameNets(ReadStep(step), nets, 1e-13, "STEP");
}

INSTANTIATE_TEST_SUITE_P(Models, SurfacePatches, ::testing::ValuesIn(kModels),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace orvane
