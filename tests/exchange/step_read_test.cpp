// STEP files read back by OpenCASCADE: the read succeeds without fails, the
// shapes are valid, every fitted face holds the scaled grid points of its
// piece, every curve passes through the scaled section points, and the
// colours and layers arrive.
#include <gtest/gtest.h>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_CheckIterator.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XSControl_WorkSession.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/step_curves.h"
#include "export/step_surfaces.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;

// Returns the same clock on every call, so each file these tests write does not depend on the
// current time.
StepClock FixedClock() { return StepClock{2026, 12, 5, 19, 49, 5, 60}; }

// The folder is a function-local static, built on the first call and shared by every test here;
// each case passes its own name, so files from different cases do not overwrite each other.
std::string TempFile(const std::string& name) {
  static const testing::TempFolder dir("step-read");
  return dir.File(name);
}

// A piece counts only when its last column is at least 1 and differs from its first column; for
// example, first 5 and last 5 gives an empty piece, which is skipped.
bool PiecePresent(const EngineState& st, int g) {
  return st.PatchLastColumn[g] >= 1 && st.PatchLastColumn[g] != st.PatchFirstColumn[g];
}

// Reads the file; the read is done, its check list holds no fail, and the
// transfer gives a shape that BRepCheck accepts.
TopoDS_Shape ReadValidShape(const std::string& path) {
  STEPControl_Reader reader;
  EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
  const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
  // IsEmpty(Standard_True) looks at fails only, so warnings in the check list do not fail the
  // test; Print with the same flag lists just those fails.
  if (!checks.IsEmpty(Standard_True)) {
    std::ostringstream text;
    checks.Print(text, reader.Model(), Standard_True);
    ADD_FAILURE() << "the read reports fails:\n" << text.str();
  }
  // TransferRoots returns how many roots were transferred; zero means the file gave no shape.
  EXPECT_GT(reader.TransferRoots(), 0);
  const TopoDS_Shape shape = reader.OneShape();
  EXPECT_FALSE(shape.IsNull());
  // EXPECT rather than ASSERT lets a null shape be returned, so each caller stops with its own
  // ASSERT, and BRepCheck never runs on a null shape.
  if (!shape.IsNull()) {
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  }
  return shape;
}

// The name becomes both the test suffix and the file name; set changes the inputs or state before
// the build.
struct SurfaceCase {
  const char* name;
  std::function<void(BuildInputs&, EngineState&)> set;
};

// The "foil" case is checked for four pieces, and any name containing "plane_cut" must give at
// least one cap.
const SurfaceCase kSurfaceCases[] = {
    {"foil", [](BuildInputs&, EngineState&) {}},
    {"foil_half_cut",
     [](BuildInputs& in, EngineState&) { in.Cuts.CutMode = true, in.Cuts.Cut = 1; }},
    {"foil_plane_cut_x",
     [](BuildInputs& in, EngineState&) { in.Modes.CutSec = true, in.Cuts.csX = 0.5; }},
    {"foil_three_plane_cuts",
     [](BuildInputs& in, EngineState&) {
       // The comma operator chains the assignments into one statement.
       in.Modes.CutSec = true, in.Cuts.csX = 0.6, in.Cuts.csY = 0.5, in.Cuts.csZ = 0.5;
     }},
    {"foil_dimensions",
     [](BuildInputs&, EngineState& st) {
       st.LengthXOverride = 250.0, st.WidthYOverride = 40.0, st.HeightZOverride = 12.5;
     }},
    {"foil_rotation_1", [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 1; }},
    {"foil_rotation_2", [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 2; }},
    {"foil_rotation_3", [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 3; }},
    {"wing", [](BuildInputs& in, EngineState&) { in.Modes.Wing = true; }},
    {"wing_tips_half_cut",
     [](BuildInputs& in, EngineState&) {
       in.Modes.Wing = true, in.Tip.wty = 2.0, in.Cuts.CutMode = true, in.Cuts.Cut = 2;
     }},
    {"wing_plane_cut_z",
     [](BuildInputs& in, EngineState&) {
       in.Modes.Wing = true, in.Modes.CutSec = true, in.Cuts.csZ = 0.4;
     }},
};

class StepSurfaceRead : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(StepSurfaceRead, FacesHoldTheGridColoursAndLayers) {
  const SurfaceCase& c = GetParam();
  EngineState st;
  // The overrides are reset before c.set runs, so the values set in "foil_dimensions" survive into
  // the build; in the other order they would be erased.
  ResetDimensionOverrides(st);
  BuildInputs in = DefaultDesign();
  c.set(in, st);
  ASSERT_TRUE(BuildModel(st, in).ok());
  ASSERT_FALSE(st.GridX.empty()) << "the build made no grid";

  std::vector<int> pieces;
  // Up to six pieces and three cut caps are possible; each list keeps index order, which is the
  // order the faces appear in.
  for (int g = 0; g < 6; ++g) {
    if (PiecePresent(st, g)) pieces.push_back(g);
  }
  std::vector<int> caps;
  for (int k = 0; k < 3; ++k) {
    if (st.CutPresent[k]) caps.push_back(k);
  }
  if (std::string(c.name) == "foil") {
    EXPECT_EQ(pieces.size(), 4u);
  }
  if (std::string(c.name).find("plane_cut") != std::string::npos) {
    EXPECT_FALSE(caps.empty());
  }

  const std::string path = TempFile(std::string(c.name) + ".stp");
  ASSERT_TRUE(SaveStepSurfaces(st, path, FixedClock).ok());
  const TopoDS_Shape shape = ReadValidShape(path);
  ASSERT_FALSE(shape.IsNull());

  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
    faces.push_back(TopoDS::Face(e.Current()));
  // There is one face per present piece plus one per cap; any other count would misalign the face
  // indices used below.
  ASSERT_EQ(faces.size(), pieces.size() + caps.size());

  // Faces come in the file's group order: pieces first, then caps.
  double size = 0.0;
  const int cp = st.ChordwisePoints;
  // size is the largest absolute scaled grid coordinate, so the tolerance follows the model's
  // extent; for example, size 250 gives a tolerance of 2.5e-5.
  for (std::size_t k = 0; k < st.GridX.size(); ++k) {
    size = std::max({size, std::abs(st.ScaleX * st.GridX[k]), std::abs(st.ScaleY * st.GridY[k]),
                     std::abs(st.ScaleZ * st.GridZ[k])});
  }
  const double tolerance = 1e-7 * size;
  // One projector per face: its sampling of the surface is built once.
  const auto expectOnFace = [&](const TopoDS_Face& face, const std::vector<gp_Pnt>& points) {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    Standard_Real u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->Bounds(u0, u1, v0, v1);
    GeomAPI_ProjectPointOnSurf projection;
    // The projector is limited to the surface's own parameter bounds.
    projection.Init(surface, u0, u1, v0, v1);
    for (const gp_Pnt& p : points) {
      projection.Perform(p);
      // With no projection found, the distance is infinity, so the fallback below always runs for
      // that point.
      double distance = projection.NbPoints() > 0 ? projection.LowerDistance()
                                                  : std::numeric_limits<double>::infinity();
      // The shared sampling can miss the nearest point on a strongly curved
      // tip; a projection of its own settles it.
      if (!(distance <= tolerance)) {
        GeomAPI_ProjectPointOnSurf single(p, surface);
        if (single.NbPoints() > 0) distance = std::min(distance, single.LowerDistance());
      }
      EXPECT_LE(distance, tolerance) << p.X() << " " << p.Y() << " " << p.Z();
    }
  };
  // Piece p is matched to faces[p] because the pieces come first among the faces.
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const int g = pieces[p];
    std::vector<gp_Pnt> points;
    for (int j = 0; j <= st.SpanwiseCount; ++j) {
      for (int col = st.PatchFirstColumn[g]; col <= st.PatchLastColumn[g]; ++col) {
        // The grid is stored row by row with cp points per row, and columns are 1-based; for
        // example, cp 100, j 2 and col 1 give k 200. Rows run from 0 to SpanwiseCount inclusive.
        const std::size_t k = static_cast<std::size_t>(j) * cp + col - 1;
        points.emplace_back(st.ScaleX * st.GridX[k], st.ScaleY * st.GridY[k],
                            st.ScaleZ * st.GridZ[k]);
      }
    }
    expectOnFace(faces[p], points);
  }
  // Cap nets are 4 by 4 points compared as stored, with no scale factors applied.
  for (std::size_t q = 0; q < caps.size(); ++q) {
    const int k = caps[q];
    std::vector<gp_Pnt> points;
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        points.emplace_back(st.CutNetX[k][a][b], st.CutNetY[k][a][b], st.CutNetZ[k][a][b]);
      }
    }
    // Caps follow all the pieces, so cap q is face pieces.size() + q.
    expectOnFace(faces[pieces.size() + q], points);
  }

  // Colours and layers through the document reader.
  Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) doc;
  // "MDTV-XCAF" is the document format that holds XCAF colour and layer attributes.
  app->NewDocument("MDTV-XCAF", doc);
  STEPCAFControl_Reader caf;
  caf.SetColorMode(true);
  caf.SetLayerMode(true);
  caf.SetNameMode(true);
  ASSERT_EQ(caf.ReadFile(path.c_str()), IFSelect_RetDone);
  ASSERT_TRUE(caf.Transfer(doc));

  std::set<std::string> layers;
  Handle(XCAFDoc_LayerTool) layerTool = XCAFDoc_DocumentTool::LayerTool(doc->Main());
  TDF_LabelSequence layerLabels;
  layerTool->GetLayerLabels(layerLabels);
  // TDF_LabelSequence is indexed from 1.
  for (Standard_Integer i = 1; i <= layerLabels.Length(); ++i) {
    TCollection_ExtendedString name;
    layerTool->GetLayer(layerLabels.Value(i), name);
    layers.insert(TCollection_AsciiString(name).ToCString());
  }
  std::set<std::string> expectedLayers;
  // Each face is expected on its own layer, "Level 0" up to one less than the face count.
  for (std::size_t k = 0; k < pieces.size() + caps.size(); ++k) {
    expectedLayers.insert("Level " + std::to_string(k));
  }
  EXPECT_EQ(layers, expectedLayers);

  std::vector<std::array<double, 3>> colours;
  Handle(XCAFDoc_ColorTool) colourTool = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  TDF_LabelSequence colourLabels;
  colourTool->GetColors(colourLabels);
  for (Standard_Integer i = 1; i <= colourLabels.Length(); ++i) {
    Quantity_Color colour;
    colourTool->GetColor(colourLabels.Value(i), colour);
    double r = 0.0, gr = 0.0, b = 0.0;
    // Colours are read as sRGB and matched within 1e-3 of the expected components.
    colour.Values(r, gr, b, Quantity_TOC_sRGB);
    colours.push_back({r, gr, b});
  }
  const auto hasColour = [&](double r, double g, double b) {
    return std::any_of(colours.begin(), colours.end(), [&](const std::array<double, 3>& v) {
      return std::abs(v[0] - r) < 1e-3 && std::abs(v[1] - g) < 1e-3 && std::abs(v[2] - b) < 1e-3;
    });
  };
  EXPECT_TRUE(hasColour(0.75, 0.75, 0.75)) << "grey pieces";
  // Cap k is expected in red, green or blue, by index.
  const double capColour[3][3] = {{0.75, 0.0, 0.0}, {0.0, 0.75, 0.0}, {0.0, 0.0, 0.75}};
  for (int k : caps) {
    EXPECT_TRUE(hasColour(capColour[k][0], capColour[k][1], capColour[k][2])) << "cap " << k;
  }
  // Exactly one grey shared by all pieces plus one colour per cap; any extra colour fails here.
  EXPECT_EQ(colours.size(), 1 + caps.size());
}

// The case name becomes the test name, so it must stay a valid identifier of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Models, StepSurfaceRead, ::testing::ValuesIn(kSurfaceCases),
                         [](const auto& test) { return std::string(test.param.name); });

// split expects two curves instead of one, xz places section points in the XZ plane instead of XY,
// chord scales every coordinate, and flipHorizontal is passed to the build.
struct CurveCase {
  const char* name;
  bool split;
  bool xz;
  double chord;
  int flipHorizontal;
};

const CurveCase kCurveCases[] = {
    {"unsplit_xy", false, false, 1.0, 0},
    {"split_xy", true, false, 1.0, 0},
    {"unsplit_xz_chord_2", false, true, 2.0, 0},
    {"split_xz_flipped", true, true, 150.0, 1},
};

class StepCurveRead : public ::testing::TestWithParam<CurveCase> {};

TEST_P(StepCurveRead, CurvesPassThroughTheSection) {
  const CurveCase& c = GetParam();
  EngineState st;
  BuildInputs in = DefaultDesign();
  // Builds a 2D section instead of a surface grid.
  in.Modes.Mode3D = false;
  in.SplitSurface = c.split ? 1 : 0;
  in.Orientation.FlipHorizontal = c.flipHorizontal;
  ASSERT_TRUE(BuildModel(st, in).ok());
  ASSERT_FALSE(st.SectionX.empty()) << "the build made no section";

  StepCurveOptions options;
  // The file options repeat split from the build, so the curve count checked below matches both.
  options.SplitSurface = c.split;
  options.XZPlane = c.xz;
  options.ChordLength = c.chord;
  const std::string path = TempFile(std::string(c.name) + ".stp");
  ASSERT_TRUE(SaveStepCurves(st, options, path, FixedClock).ok());
  const TopoDS_Shape shape = ReadValidShape(path);
  ASSERT_FALSE(shape.IsNull());

  std::vector<Handle(Geom_Curve)> curves;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
    Standard_Real first = 0.0, last = 0.0;
    curves.push_back(BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last));
  }
  ASSERT_EQ(curves.size(), c.split ? 2u : 1u);

  // The tolerance scales with the chord; for example, chord 150 gives 1.5e-5.
  const double tolerance = 1e-7 * c.chord;
  const int L = st.SectionLastIndex;
  const int E = st.LeadingEdgeIndex;
  for (int i = 0; i <= L; ++i) {
    const double x = st.SectionX[i] * c.chord;
    const double y = st.SectionY[i] * c.chord;
    const gp_Pnt p = c.xz ? gp_Pnt(x, 0.0, y) : gp_Pnt(x, y, 0.0);
    // Split, the upper curve holds points E..L and the lower one 0..E.
    std::vector<std::size_t> owners;
    if (!c.split) {
      owners = {0};
    } else {
      // Point E lies on both curves; for example, with E 50, point 50 is checked against curve 0
      // and curve 1.
      if (i >= E) owners.push_back(0);
      if (i <= E) owners.push_back(1);
    }
    for (std::size_t k : owners) {
      GeomAPI_ProjectPointOnCurve projection(p, curves[k]);
      // The ASSERT inside the loop ends the whole test at the first point that has no projection.
      ASSERT_GT(projection.NbPoints(), 0) << i;
      EXPECT_LE(projection.LowerDistance(), tolerance) << "point " << i << " curve " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, StepCurveRead, ::testing::ValuesIn(kCurveCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The file's name in the header, read back: characters of the first plane
// and beyond it, alone and mixed, each kind in its own runs.
TEST(StepHeaderRead, TheNameReadsBackWithCharactersOfEveryPlane) {
  EngineState st;
  BuildInputs in = DefaultDesign();
  in.Modes.Mode3D = false;
  ASSERT_TRUE(BuildModel(st, in).ok());
  const std::string names[] = {
      "Fl\xC3\xBCgel",                                       // first plane only
      "\xF0\x9F\x98\x80",                                    // beyond it only
      "wing \xF0\x9F\x98\x80\xF0\x9F\x9B\xA9 \xE2\x82\xAC",  // two beyond it in one run, then one
                                                             // within
      "\xC3\xA9\xF0\x9F\x98\x80\xC3\xBC'\xF4\x8F\xBF\xBF",   // switching runs, and the last code
                                                             // point
  };
  for (const std::string& name : names) {
    // Each failure is labelled with the name that produced it.
    SCOPED_TRACE(name);
    // The name is also part of the file path, so the file system must accept these characters.
    const std::string path = TempFile(name + ".stp");
    // The names are passed only in the path; the test expects each one to come back as the file
    // name in the header.
    ASSERT_TRUE(SaveStepCurves(st, StepCurveOptions{}, path, FixedClock).ok());
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    // MakeHeader reads the header entities of the loaded model; HasFn reports whether a file name
    // entity was found.
    APIHeaderSection_MakeHeader header(reader.StepModel());
    ASSERT_TRUE(header.HasFn());
    ASSERT_FALSE(header.Name().IsNull());
    // The comparison is byte for byte against the original UTF-8 string.
    EXPECT_EQ(std::string(header.Name()->ToCString()), name);
  }
}

}  // namespace
}  // namespace orvane
