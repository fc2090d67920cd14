// IGES files of built models, checked twice: by a structure checker of our
// own (record width, sections, sequence numbers, T counts, D pointers and P
// line counts) and by OpenCASCADE, which must read them without fails into
// valid shapes whose faces and edges pass through the exported points.
#include <gtest/gtest.h>

// OpenCASCADE's headers use std::iterator, which C++17 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <IFSelect_WorkSession.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_CheckIterator.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <XSControl_WorkSession.hxx>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/iges_curves.h"
#include "export/iges_layout.h"
#include "export/iges_surfaces.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;

// A fixed clock is passed to every export here, so two exports of one state compare byte for byte
// and the date field read back is known in advance.
IgesDateTime FixedTime() { return IgesDateTime{2026, 3, 7, 9, 5, 2}; }

// One entity rebuilt by CheckStructure from a pair of D records and the P records that the first
// one points to.
struct ParsedEntity {
  int type = 0;
  std::string label;  // columns 57-72 of the second D record
  // Columns 65-80 of each P record, its D back-pointer and sequence number, are dropped. Trailing
  // blanks stay in the text, and Split skips them.
  std::string data;   // columns 1-64 of its P records, joined
};

// Result of CheckStructure. When error is set, the other fields may be only partly filled.
struct ParsedFile {
  std::string error;  // empty when the structure is right
  // Columns 1-72 of every G record, joined, so a parameter that runs across records reads as one
  // text again.
  std::string global;
  std::vector<ParsedEntity> entities;
};

// Reads an unsigned integer from a 1-based column range. It returns -1 for an all-blank field or
// one with any non-digit after the leading blanks, so a field must be right-justified: "     126"
// gives 126, while "12 " or "-3" give -1.
int Field(const std::string& record, std::size_t column, std::size_t width) {
  const std::string text = record.substr(column - 1, width);
  std::size_t k = 0;
  while (k < text.size() && text[k] == ' ') ++k;
  // -1 never equals a sequence count or pointer, which all start at 1, so a blank field fails each
  // check that uses it.
  if (k == text.size()) return -1;
  for (std::size_t i = k; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
  }
  return std::stoi(text.substr(k));
}

// Checks a file in the order bytes, records, section order and sequence numbers, the T counts,
// then each D pair against its P records. It returns at the first error found and keeps only that
// reason.
ParsedFile CheckStructure(const std::string& bytes) {
  ParsedFile out;
  // Keeps the first reason only and returns a copy of out, so every caller returns the result at
  // once.
  auto fail = [&](std::string why) {
    if (out.error.empty()) out.error = std::move(why);
    return out;
  };
  // Each record is 80 columns plus one LF. A CRLF file fails here or at the LF check below.
  if (bytes.size() % 81 != 0) return fail("size is not a multiple of 81");
  std::vector<std::string> records;
  for (std::size_t at = 0; at < bytes.size(); at += 81) {
    if (bytes[at + 80] != '\n') return fail("record without LF at byte " + std::to_string(at));
    const std::string r = bytes.substr(at, 80);
    if (r.find('\n') != std::string::npos || r.find('\r') != std::string::npos) {
      return fail("line break inside a record");
    }
    records.push_back(r);
  }
  // The index of the column-73 letter in this string is the section. s < section rejects going
  // back to an earlier section, while an equal index lets a section continue.
  const std::string order = "SGDPT";
  std::size_t section = 0;
  int counts[5] = {0, 0, 0, 0, 0};
  std::vector<std::string> d;
  std::vector<std::string> p;
  for (const std::string& r : records) {
    const std::size_t s = order.find(r[72]);
    if (s == std::string::npos || s < section) return fail("section letter out of order: " + r);
    section = s;
    // Sequence numbers in columns 74-80 must count 1, 2, 3 within each section. The pre-increment
    // makes the first record of a section compare against 1.
    if (Field(r, 74, 7) != ++counts[s]) return fail("sequence number wrong: " + r);
    if (s == 1) out.global += r.substr(0, 72);
    if (s == 2) d.push_back(r);
    if (s == 3) p.push_back(r);
  }
  // Needs at least one S and one G record and exactly one T record.
  if (counts[0] < 1 || counts[1] < 1 || counts[4] != 1) return fail("missing S, G or T record");
  // T is the last section and has one record, so it is the last record.
  const std::string& t = records.back();
  // The fixed prefix demands exactly one S record. The G, D and P counts sit in columns 10-16,
  // 18-24 and 26-32, after their letters in columns 9, 17 and 25.
  if (t.substr(0, 9) != "S      1G" || Field(t, 10, 7) != counts[1] || t[16] != 'D' ||
      Field(t, 18, 7) != counts[2] || t[24] != 'P' || Field(t, 26, 7) != counts[3]) {
    return fail("T record counts wrong: " + t);
  }
  // Every entity takes two D records, so their number must be even.
  if (d.size() % 2 != 0) return fail("odd number of D records");
  // P data must be contiguous: each entity's first P line is the line after the previous entity's
  // last one.
  int nextP = 1;
  for (std::size_t k = 0; k < d.size(); k += 2) {
    ParsedEntity e;
    e.type = Field(d[k], 1, 8);
    if (Field(d[k + 1], 1, 8) != e.type) return fail("D pair with two types");
    // Columns 9-16 of the first D record hold the P pointer, and columns 25-32 of the second hold
    // the P line count.
    const int pointer = Field(d[k], 9, 8);
    const int lines = Field(d[k + 1], 25, 8);
    if (pointer != nextP || lines < 1) return fail("P pointer or line count wrong: " + d[k]);
    // P line l is p[l - 1]. Its columns 65-72 must name the entity's first D sequence number,
    // which is k + 1 (1, 3, 5, ...).
    for (int l = pointer; l < pointer + lines; ++l) {
      if (l > static_cast<int>(p.size())) return fail("P line count beyond the P section");
      const std::string& pr = p[l - 1];
      if (Field(pr, 65, 8) != static_cast<int>(k + 1)) return fail("P record's D pointer wrong");
      e.data += pr.substr(0, 64);
    }
    nextP = pointer + lines;
    e.label = d[k + 1].substr(56, 16);
    // The data must start with the entity type and a comma, for example "126,".
    if (e.data.rfind(std::to_string(e.type) + ",", 0) != 0) return fail("P data of another type");
    const std::size_t semi = e.data.find(';');
    // The first ';' ends the data, and only blanks may follow it.
    if (semi == std::string::npos || e.data.find_first_not_of(' ', semi + 1) != std::string::npos) {
      return fail("P data not closed by ';'");
    }
    out.entities.push_back(e);
  }
  // nextP ending one past the last P record shows that no P record is left without an entity.
  if (nextP != static_cast<int>(p.size()) + 1) return fail("P records not owned by an entity");
  return out;
}

// Items of a free-format parameter text; a Hollerith item (nH...) keeps its
// delimiters.
std::vector<std::string> Split(const std::string& data) {
  // Splits at ',' and ';' and drops blanks. "126,5,3;" gives "126", "5", "3", and ",," keeps an
  // empty item. Text after the last delimiter is dropped.
  std::vector<std::string> items;
  std::string item;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char ch = data[i];
    // An 'H' after an all-digit item starts a Hollerith text. The next count characters are taken
    // whole, delimiters and blanks included, so "4Ha,b;" stays one item.
    if (ch == 'H' && !item.empty() && item.find_first_not_of("0123456789") == std::string::npos) {
      const std::size_t count = std::stoul(item);
      item += ch + data.substr(i + 1, count);
      i += count;
    } else if (ch == ',' || ch == ';') {
      items.push_back(item);
      item.clear();
    } else if (ch != ' ') {
      item += ch;
    }
  }
  return items;
}

// The folder is made once, on the first call, and every test in this file shares it.
std::string TempPath(const std::string& name) {
  static const testing::TempFolder dir("iges-readback");
  return dir.File(name);
}

// The reader stays alive with the shape: its session owns the model.
struct Readback {
  // Held on the heap, so the reader keeps its address while a Readback is returned and moved.
  std::unique_ptr<IGESControl_Reader> reader = std::make_unique<IGESControl_Reader>();
  TopoDS_Shape shape;
  Handle(IGESData_IGESModel) model;
};

// Load fails are reported with EXPECT, not ASSERT, so the caller still gets a shape and a model to
// check after a bad load.
Readback ReadWithOcct(const std::string& path) {
  Readback out;
  IGESControl_Reader& reader = *out.reader;
  EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
  // IsEmpty(Standard_True) looks at fails only, so warnings from the load are allowed.
  EXPECT_TRUE(reader.WS()->ModelCheckList().IsEmpty(Standard_True)) << "load fails in " << path;
  reader.TransferRoots();
  out.shape = reader.OneShape();
  // The downcast gives a null handle if the reader's model is not an IGES model.
  out.model = Handle(IGESData_IGESModel)::DownCast(reader.Model());
  EXPECT_FALSE(out.model.IsNull());
  return out;
}

void Build(EngineState& st, const BuildInputs& in) {
  const Status r = BuildModel(st, in);
  ASSERT_TRUE(r.ok()) << r.message();
}

// Largest absolute coordinate over all points, 0 when there are none. For (3, -7, 1) it is 7.
double ModelSize(const std::vector<std::array<double, 3>>& points) {
  double size = 0.0;
  for (const auto& q : points) {
    size = std::max({size, std::abs(q[0]), std::abs(q[1]), std::abs(q[2])});
  }
  return size;
}

// ---------------------------------------------------------------- surfaces

struct SurfaceCase {
  const char* name;
  int patches;  // -1: as many as the loft gives
  // Number of cut faces the build must report.
  int cuts;
  // Changes inputs or state after the chord and span counts are set and before the build.
  std::function<void(BuildInputs&, EngineState&)> setup;
};

// Patch p counts when its last column is positive and differs from its first, out of six slots.
// The face loop below uses the same test, so both walk the same patches.
int PresentPatches(const EngineState& st) {
  int count = 0;
  for (int p = 0; p < 6; ++p) {
    if (st.PatchLastColumn[p] > 0 && st.PatchLastColumn[p] != st.PatchFirstColumn[p]) ++count;
  }
  return count;
}

class IgesSurfaceReadback : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(IgesSurfaceReadback, ReadsBackOnItsPoints) {
  const SurfaceCase& c = GetParam();
  EngineState st;
  ResetDimensionOverrides(st);
  BuildInputs in = DefaultDesign();
  in.Counts.ChordwisePosition = 24;
  in.Counts.SpanwisePosition = 16;
  // Runs after the counts are set, so a case may override them too.
  c.setup(in, st);
  Build(st, in);
  const int patches = PresentPatches(st);
  const int cuts = st.CutPresent[0] + st.CutPresent[1] + st.CutPresent[2];
  ASSERT_GT(patches, 0);
  // A patches value of -1 leaves the count to the loft and skips this check.
  if (c.patches >= 0) {
    EXPECT_EQ(patches, c.patches);
  }
  EXPECT_EQ(cuts, c.cuts);

  const std::string path = TempPath(std::string(c.name) + ".igs");
  // Copy of the state, compared after export to show the tangent tables did not change.
  const EngineState before = st;
  ASSERT_TRUE(SaveIgesSurfaces(st, path, IgesExportOptions{}, FixedTime).ok());
  const std::string bytes = testing::ReadFileBytes(path);
  const ParsedFile parsed = CheckStructure(bytes);
  ASSERT_EQ(parsed.error, "");
  // One entity for each present patch and each cut face, with the patches first.
  ASSERT_EQ(static_cast<int>(parsed.entities.size()), patches + cuts);
  for (int k = 0; k < patches; ++k) {
    // Labels fill 16 columns: "Surface1" and eight blanks.
    EXPECT_EQ(parsed.entities[k].label, "Surface" + std::to_string(k + 1) + "        ");
  }

  // Exporting does not change the engine, so a second export is identical.
  EXPECT_EQ(st.ChordEdgeTangentX, before.ChordEdgeTangentX);
  EXPECT_EQ(st.SpanEdgeTangentY, before.SpanEdgeTangentY);
  std::string again;
  // Same state, path and clock as the saved file. The path matters because the file name is
  // written into the global section.
  ASSERT_TRUE(FormatIgesSurfaces(st, path, IgesExportOptions{}, FixedTime, again).ok());
  EXPECT_EQ(again, bytes);

  const Readback rb = ReadWithOcct(path);
  int faces = 0;
  std::vector<TopoDS_Face> faceList;
  for (TopExp_Explorer ex(rb.shape, TopAbs_FACE); ex.More(); ex.Next()) {
    faceList.push_back(TopoDS::Face(ex.Current()));
    ++faces;
  }
  EXPECT_EQ(faces, patches + cuts);
  EXPECT_TRUE(BRepCheck_Analyzer(rb.shape).IsValid());

  // Row stride of the grid. A point's index is row * cp + (column - 1), with 1-based columns: cp =
  // 25, row 2, column 1 gives 50.
  const std::size_t cp = static_cast<std::size_t>(st.ChordwisePoints);
  int face = 0;
  // Pairs the k-th present patch with the k-th face found in the shape. The loop stops early if
  // there are fewer faces than patches.
  for (int p = 0; p < 6 && face < faces; ++p) {
    if (st.PatchLastColumn[p] <= 0 || st.PatchLastColumn[p] == st.PatchFirstColumn[p]) continue;
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i <= st.SpanwiseCount; ++i) {
      for (int j = st.PatchFirstColumn[p]; j <= st.PatchLastColumn[p]; ++j) {
        const std::size_t g = static_cast<std::size_t>(i) * cp + (j - 1);
        points.push_back(
            {st.ScaleX * st.GridX[g], st.ScaleY * st.GridY[g], st.ScaleZ * st.GridZ[g]});
      }
    }
    // The tolerance grows with model size, never below 1e-7: a model 250 across allows 2.5e-5.
    const double tolerance = 1e-7 * std::max(1.0, ModelSize(points));
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(faceList[face++]);
    for (const auto& q : points) {
      GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), surface);
      ASSERT_GT(projection.NbPoints(), 0);
      ASSERT_LE(projection.LowerDistance(), tolerance)
          << "patch " << p << " point " << q[0] << " " << q[1] << " " << q[2];
    }
  }
}

// Expected patch and cut counts for each setup, with -1 where the count depends on the loft.
const SurfaceCase kSurfaceCases[] = {
    {"foil", 4, 0, [](BuildInputs&, EngineState&) {}},
    {"foil_section_cut", 4, 1,
     [](BuildInputs& in, EngineState&) {
       in.Modes.CutSec = true;
       in.Cuts.csX = 0.5;
     }},
    {"foil_cut_mode", -1, 0, [](BuildInputs& in, EngineState&) { in.Cuts.CutMode = true; }},
    {"foil_override", 4, 0, [](BuildInputs&, EngineState& st) { st.LengthXOverride = 250.0; }},
    {"foil_rotation1", 4, 0, [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 1; }},
    {"foil_rotation2", 4, 0, [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 2; }},
    {"foil_rotation3", 4, 0, [](BuildInputs& in, EngineState&) { in.Orientation.Rotation = 3; }},
    {"wing", -1, 0, [](BuildInputs& in, EngineState&) { in.Modes.Wing = true; }},
    {"wing_section_cut", -1, 1,
     [](BuildInputs& in, EngineState&) {
       in.Modes.Wing = true;
       in.Modes.CutSec = true;
       in.Cuts.csY = 0.5;
     }},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Models, IgesSurfaceReadback, ::testing::ValuesIn(kSurfaceCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(IgesSurfaces, DefaultFoilHasFourFaces) {
  EngineState st;
  ResetDimensionOverrides(st);
  Build(st, DefaultDesign());
  std::string bytes;
  ASSERT_TRUE(FormatIgesSurfaces(st, "foil.igs", IgesExportOptions{}, FixedTime, bytes).ok());
  const ParsedFile parsed = CheckStructure(bytes);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.entities.size(), 4u);
  // K1 = s + 2, K2 = m + 2; n + 7 and m + 7 knots; (n + 3)(m + 3) weights.
  const std::vector<std::string> items = Split(parsed.entities[0].data);
  // items[0] is the type, items[1] is K1 and items[2] is K2.
  const int k1 = std::stoi(items[1]);
  const int k2 = std::stoi(items[2]);
  EXPECT_EQ(k1, st.SpanwiseCount + 2);
  // Ten leading items, K1 + 5 and K2 + 5 knots, four numbers for each control point (a weight and
  // x, y, z), then four parameter bounds.
  EXPECT_EQ(items.size(), 10u + (k1 + 5) + (k2 + 5) + 4u * (k1 + 1) * (k2 + 1) + 4u);
}

// A cut face fitted from tangents that a first export used to clear in the
// engine: the patches of a second export must still use the given tangents.
TEST(IgesSurfaces, ExportLeavesTangentTablesAlone) {
  EngineState st;
  ResetDimensionOverrides(st);
  BuildInputs in = DefaultDesign();
  in.Modes.CutSec = true;
  // A cut with csZ gives the face that the export labels CutXY.
  in.Cuts.csZ = 0.5;
  Build(st, in);
  ASSERT_TRUE(st.CutPresent[2]);
  const EngineState before = st;
  std::string first;
  std::string second;
  ASSERT_TRUE(FormatIgesSurfaces(st, "a.igs", IgesExportOptions{}, FixedTime, first).ok());
  ASSERT_TRUE(FormatIgesSurfaces(st, "a.igs", IgesExportOptions{}, FixedTime, second).ok());
  EXPECT_EQ(first, second);
  // The cut face: K1 = K2 = 5, 10 knots each way, 36 weights and control points.
  const ParsedFile parsed = CheckStructure(first);
  ASSERT_EQ(parsed.error, "");
  // Cut faces follow the patches, so this single cut is the last entity.
  const ParsedEntity& cut = parsed.entities.back();
  EXPECT_EQ(cut.label, "CutXY           ");
  const std::vector<std::string> items = Split(cut.data);
  EXPECT_EQ(items[1], "5");
  EXPECT_EQ(items[2], "5");
  // 10 leading items, 10 + 10 knots, 36 weights and 36 points of three numbers each, then 4
  // bounds.
  EXPECT_EQ(items.size(), 10u + 20u + 4u * 36u + 4u);
  EXPECT_EQ(st.ChordEdgeTangentX, before.ChordEdgeTangentX);
  EXPECT_EQ(st.ChordEdgeTangentY, before.ChordEdgeTangentY);
  EXPECT_EQ(st.ChordEdgeTangentZ, before.ChordEdgeTangentZ);
  EXPECT_EQ(st.SpanEdgeTangentX, before.SpanEdgeTangentX);
  EXPECT_EQ(st.SpanEdgeTangentY, before.SpanEdgeTangentY);
  EXPECT_EQ(st.SpanEdgeTangentZ, before.SpanEdgeTangentZ);
  // The first export equals one from a state whose tables were never cleared.
  EngineState fresh;
  ResetDimensionOverrides(fresh);
  Build(fresh, in);
  std::string reference;
  ASSERT_TRUE(FormatIgesSurfaces(fresh, "a.igs", IgesExportOptions{}, FixedTime, reference).ok());
  EXPECT_EQ(first, reference);
}

TEST(IgesSurfaces, RefusesNonFiniteGridWithoutFile) {
  EngineState st;
  ResetDimensionOverrides(st);
  Build(st, DefaultDesign());
  st.GridY[5] = std::nan("");
  const std::string path = TempPath("nonfinite.igs");
  // Removed first, so the exists check below shows that the refused export wrote no file.
  std::filesystem::remove(path);
  const Status r = SaveIgesSurfaces(st, path, IgesExportOptions{}, FixedTime);
  EXPECT_EQ(r.code(), StatusCode::InvalidGeometry);
  EXPECT_NE(r.message().find(path), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(IgesSurfaces, FailedWriteNamesTheFile) {
  EngineState st;
  ResetDimensionOverrides(st);
  Build(st, DefaultDesign());
  // A file inside a folder that is never created, so the write must fail.
  const std::string path = TempPath("no_such_dir") + "/x.igs";
  const Status r = SaveIgesSurfaces(st, path, IgesExportOptions{}, FixedTime);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.message().find(path), std::string::npos);
}

// ---------------------------------------------------------------- curves

struct CurveCase {
  const char* name;
  bool split;
  bool xz;
  double chord;
};

class IgesCurveReadback : public ::testing::TestWithParam<CurveCase> {};

TEST_P(IgesCurveReadback, PassesThroughTheScaledSection) {
  const CurveCase& c = GetParam();
  EngineState st;
  ResetDimensionOverrides(st);
  BuildInputs in = DefaultDesign();
  // A 2D build fills the section arrays that the curve export reads.
  in.Modes.Mode3D = false;
  // Split is set both in the build inputs (as 0 or 1) and in the export options.
  in.SplitSurface = c.split ? 1 : 0;
  Build(st, in);
  ASSERT_GE(st.SectionLastIndex, 16);
  IgesExportOptions options;
  options.SplitSurface = c.split;
  options.XZPlane = c.xz;
  options.ChordLength = c.chord;
  const std::string path = TempPath(std::string(c.name) + ".igs");
  ASSERT_TRUE(SaveIgesCurves(st, path, options, FixedTime).ok());
  const ParsedFile parsed = CheckStructure(testing::ReadFileBytes(path));
  ASSERT_EQ(parsed.error, "");
  // A split gives two curves, upper then lower, and otherwise one closed section curve.
  ASSERT_EQ(parsed.entities.size(), c.split ? 2u : 1u);
  EXPECT_EQ(parsed.entities[0].label, c.split ? "UpperSrf        " : "AirfoilC        ");

  // The plane normal is the last three items: (0, 0, 1) in XY, (0, -1, 0) in XZ.
  const std::vector<std::string> items = Split(parsed.entities[0].data);
  ASSERT_GE(items.size(), 3u);
  const std::vector<std::string> normal(items.end() - 3, items.end());
  // These are IgesFloatToStr's texts for 0 and -1.
  const std::vector<std::string> xzNormal = {"0.", "-1.0D0", "0."};
  const std::vector<std::string> xyNormal = {"0.", "0.", "1."};
  EXPECT_EQ(normal, c.xz ? xzNormal : xyNormal);

  const Readback rb = ReadWithOcct(path);
  std::vector<Handle(Geom_Curve)> curves;
  for (TopExp_Explorer ex(rb.shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    Standard_Real first = 0.0;
    Standard_Real last = 0.0;
    curves.push_back(BRep_Tool::Curve(TopoDS::Edge(ex.Current()), first, last));
  }
  ASSERT_EQ(curves.size(), c.split ? 2u : 1u);
  EXPECT_TRUE(BRepCheck_Analyzer(rb.shape).IsValid());

  const int N = st.SectionLastIndex;
  const int le = st.LeadingEdgeIndex;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    std::vector<int> indices;
    // Unsplit: every index 0..N. Split: the upper curve runs N down to N - le and the lower runs 0
    // up to le. With N = 20 and le = 10 they share index 10.
    if (!c.split) {
      for (int i = 0; i <= N; ++i) indices.push_back(i);
    } else if (k == 0) {
      for (int i = N; i >= N - le; --i) indices.push_back(i);
    } else {
      for (int i = 0; i <= le; ++i) indices.push_back(i);
    }
    for (int i : indices) {
      const double x = c.chord * st.SectionX[i];
      const double y = c.chord * st.SectionY[i];
      // In the XZ plane the section's y becomes z.
      const gp_Pnt q = c.xz ? gp_Pnt(x, 0.0, y) : gp_Pnt(x, y, 0.0);
      GeomAPI_ProjectPointOnCurve projection(q, curves[k]);
      ASSERT_GT(projection.NbPoints(), 0);
      // The tolerance scales with the chord: 1e-7 for chords up to 1, 1.5e-5 at 150.
      EXPECT_LE(projection.LowerDistance(), 1e-7 * std::max(1.0, c.chord)) << "index " << i;
    }
  }
}

// Covers both planes, split and unsplit, and chords of 1, 2.5 and 150.
const CurveCase kCurveCases[] = {
    {"xy_unsplit", false, false, 1.0},
    {"xz_unsplit", false, true, 2.5},
    {"xy_split", true, false, 150.0},
    {"xz_split", true, true, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Sections, IgesCurveReadback, ::testing::ValuesIn(kCurveCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- global section

TEST(IgesGlobalSection, ReadsBackOptionsAndLongTexts) {
  EngineState st;
  ResetDimensionOverrides(st);
  BuildInputs in = DefaultDesign();
  in.Modes.Mode3D = false;
  Build(st, in);
  IgesExportOptions options;
  options.IgesAuthor = std::string(69, 'a') + "\t";  // 70 characters, one a control character
  // Holds ',' and ';' that must stay inside its Hollerith, and is long enough to run across G
  // records.
  options.IgesOrganization = "Organisation, with; delimiters " + std::string(50, 'o');
  options.IgesUnitFlag = "6";
  options.IgesUnitName = "M";
  // Comma decimal with blanks around it, which must be written and read as 0.05.
  options.IgesResolution = " 0,05 ";
  // An 88-character name, which runs across a G record boundary.
  const std::string name = "a_rather_long_file_name_" + std::string(60, 'n') + ".igs";
  const std::string path = TempPath(name);
  ASSERT_TRUE(SaveIgesCurves(st, path, options, FixedTime).ok());
  const std::string bytes = testing::ReadFileBytes(path);
  const ParsedFile parsed = CheckStructure(bytes);
  ASSERT_EQ(parsed.error, "");
  // The resolution is written with a '.' as ",0.05,".
  EXPECT_NE(parsed.global.find(",0.05,"), std::string::npos);

  const Readback rb = ReadWithOcct(path);
  const IGESData_GlobalSection& g = rb.model->GlobalSection();
  EXPECT_EQ(g.UnitFlag(), 6);
  EXPECT_STREQ(g.UnitName()->ToCString(), "M");
  EXPECT_DOUBLE_EQ(g.Resolution(), 0.05);
  // The tab comes back as '_'.
  EXPECT_EQ(std::string(g.AuthorName()->ToCString()), std::string(69, 'a') + "_");
  EXPECT_EQ(std::string(g.CompanyName()->ToCString()), options.IgesOrganization);
  EXPECT_EQ(std::string(g.FileName()->ToCString()), name);
  EXPECT_EQ(std::string(g.Date()->ToCString()), "260307.090502");
}

// A file name, an author and an organisation outside ASCII: the file stays
// ASCII, every such character one "_", and a reader takes the texts back.
TEST(IgesGlobalSection, TextsOutsideAsciiAreWrittenAsAscii) {
  EngineState st;
  ResetDimensionOverrides(st);
  Build(st, DefaultDesign());
  IgesExportOptions options;
  options.IgesAuthor = "Zo\xC3\xAB \xC5\x92";                                   // U+00EB, U+0152
  options.IgesOrganization = "\xE6\xA0\xAA\xE5\xBC\x8F \xF0\x9F\x98\x80 \xFF";  // and a stray byte
  const std::string path = TempPath("Fl\xC3\xBCgel-\xC3\xA9t\xC3\xA9.igs");
  ASSERT_TRUE(SaveIgesSurfaces(st, path, options, FixedTime).ok());
  const std::string bytes = testing::ReadFileBytes(path);
  // Every byte must be at most 0x7E.
  EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(),
                          [](char c) { return static_cast<unsigned char>(c) > 0x7E; }),
            0);
  const ParsedFile parsed = CheckStructure(bytes);
  ASSERT_EQ(parsed.error, "");
  const std::vector<std::string> g = Split(parsed.global);
  // Index 2 is the name without its extension, 3 the file name, 11 a copy of 2, 20 the author and
  // 21 the organisation.
  ASSERT_EQ(g.size(), 26u);
  EXPECT_EQ(g[2], "10HFl_gel-_t_");
  EXPECT_EQ(g[3], "14HFl_gel-_t_.igs");
  EXPECT_EQ(g[11], g[2]);
  // "Zo", one '_' for the two-byte character, a blank, and one '_' for the next: five characters.
  EXPECT_EQ(g[20], "5HZo_ _");
  // Two '_' for the two three-byte characters, then one each for the four-byte one and the stray
  // byte, with blanks between.
  EXPECT_EQ(g[21], "6H__ _ _");

  const Readback rb = ReadWithOcct(path);
  const IGESData_GlobalSection& global = rb.model->GlobalSection();
  // The reader gives the texts without their nH prefix.
  EXPECT_EQ(std::string(global.FileName()->ToCString()), "Fl_gel-_t_.igs");
  EXPECT_EQ(std::string(global.AuthorName()->ToCString()), "Zo_ _");
  EXPECT_EQ(std::string(global.CompanyName()->ToCString()), "__ _ _");
}

TEST(IgesGlobalSection, DefaultOptions) {
  EngineState st;
  ResetDimensionOverrides(st);
  Build(st, DefaultDesign());
  std::string bytes;
  ASSERT_TRUE(FormatIgesSurfaces(st, "m.igs", IgesExportOptions{}, FixedTime, bytes).ok());
  const ParsedFile parsed = CheckStructure(bytes);
  ASSERT_EQ(parsed.error, "");
  const std::vector<std::string> g = Split(parsed.global);
  ASSERT_EQ(g.size(), 26u);
  EXPECT_EQ(g[14], "2HMM");
  EXPECT_EQ(g[18], "0.001");
  EXPECT_EQ(g[20], "0H");
  EXPECT_EQ(g[21], "0H");
  // The global data ends ",;", so the last item is empty.
  EXPECT_EQ(g[25], "");
  // The date stamp is the second-to-last parameter, followed by the empty last one.
  EXPECT_NE(parsed.global.find("090502,;"), std::string::npos);
}

// Parameter 20: the largest scaled uncut extent, rounded half to even.
TEST(IgesGlobalSection, MaxCoordinateRoundsHalfToEven) {
  EngineState st;
  ResetDimensionOverrides(st);
  Build(st, DefaultDesign());
  // Y is the largest of these extents, and 7.5 rounded half to even is 8. That matches the
  // expected "8.0D0" at index 19, which is parameter 20.
  st.UncutExtentX = 2.4;
  st.UncutExtentY = 7.5;
  st.UncutExtentZ = 3.0;
  std::string bytes;
  ASSERT_TRUE(FormatIgesSurfaces(st, "m.igs", IgesExportOptions{}, FixedTime, bytes).ok());
  const ParsedFile parsed = CheckStructure(bytes);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(Split(parsed.global)[19], "8.0D0");
}

}  // namespace
}  // namespace orvane
