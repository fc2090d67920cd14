// STEP layout: number and time texts, header, line breaking, knot lists,
// file structure (every instance defined once, every reference resolved) and
// the numbering of the surface and curve files; refusals and the engine
// state left untouched by an export.
#include "export/step_layout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/iges_curves.h"
#include "export/iges_surfaces.h"
#include "export/step_curves.h"
#include "export/step_surfaces.h"
#include "geometry/build_model.h"
#include "tests/support/default_design.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

using orvane::testing::DefaultDesign;

// A fixed clock, so headers and whole files can be compared byte for byte. Its 60-minute offset is
// written as +01:00.
StepClock FixedClock() {
  StepClock c;
  c.Year = 2026;
  c.Month = 12;
  c.Day = 5;
  c.Hour = 19;
  c.Minute = 49;
  c.Second = 5;
  c.UtcOffsetMinutes = 60;
  return c;
}

// The instances of a file's data section, by number, as one text each (the
// line breaks inside an instance removed). Fails the test on any structural
// fault: text outside an instance, a number defined twice, out of order or
// with gaps, a reference to an instance that does not exist, a line not
// ending in CR LF.
std::map<int, std::string> CheckStructure(const std::string& file) {
  // Keyed by instance number. The text kept for each runs from '=' through the closing ';'.
  std::map<int, std::string> instances;
  // The file as a whole must end in CR LF.
  EXPECT_TRUE(file.size() >= 2 && file.substr(file.size() - 2) == "\r\n");
  // Every LF anywhere in the file must have a CR just before it.
  for (std::size_t k = 0; k < file.size(); ++k) {
    if (file[k] == '\n') {
      EXPECT_TRUE(k > 0 && file[k - 1] == '\r') << "bare LF at " << k;
    }
  }
  // Searching with the CR LF on both sides matches only a DATA; standing on its own line. data + 9
  // skips those nine characters: 2 + 5 + 2.
  const std::size_t data = file.find("\r\nDATA;\r\n");
  // rfind picks the closing pair. The header's own ENDSEC; is followed by DATA; rather than
  // END-ISO-10303-21;, so it never matches here.
  const std::size_t end = file.rfind("ENDSEC;\r\nEND-ISO-10303-21;\r\n");
  if (data == std::string::npos || end == std::string::npos || end < data) {
    ADD_FAILURE() << "no data section";
    return instances;
  }
  std::string body;
  // All CR and LF are dropped, which joins instances the writer broke over several lines into one
  // run of text.
  for (std::size_t k = data + 9; k < end; ++k) {
    if (file[k] != '\r' && file[k] != '\n') body += file[k];
  }
  std::vector<int> refs;
  std::size_t k = 0;
  int expected = 1;
  // Each pass reads one instance: '#', its number, '=', then everything up to the first ';'
  // outside a string.
  while (k < body.size()) {
    if (body[k] != '#') {
      ADD_FAILURE() << "text outside an instance at " << body.substr(k, 40);
      return instances;
    }
    std::size_t j = k + 1;
    int number = 0;
    while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) {
      number = number * 10 + (body[j] - '0');
      ++j;
    }
    // Instances must be numbered 1, 2, 3 and so on with no gap. Together with the range check on
    // references, this is enough to find dangling ones.
    EXPECT_EQ(number, expected) << "instances must be numbered 1, 2, ... in order";
    expected = number + 1;
    EXPECT_EQ(body[j], '=');
    // Inside a quoted string, a doubled quote is an escaped quote and does not end the string.
    // That way 'Bob''s' stays one string, and any ';' or '#' inside it is not taken as structure.
    bool inString = false;
    std::size_t q = j;
    for (; q < body.size(); ++q) {
      const char ch = body[q];
      if (inString) {
        if (ch == '\'') {
          if (q + 1 < body.size() && body[q + 1] == '\'') {
            ++q;
          } else {
            inString = false;
          }
        }
      } else if (ch == '\'') {
        inString = true;
      } else if (ch == ';') {
        break;
      } else if (ch == '#') {
        int r = 0;
        std::size_t t = q + 1;
        while (t < body.size() && std::isdigit(static_cast<unsigned char>(body[t]))) {
          r = r * 10 + (body[t] - '0');
          ++t;
        }
        refs.push_back(r);
      }
    }
    // If no ';' is found, q reaches the end of the body and substr keeps the rest. A repeated
    // number fails here as well.
    EXPECT_TRUE(instances.emplace(number, body.substr(j, q + 1 - j)).second) << number;
    k = q + 1;
  }
  const int last = expected - 1;
  // Since the numbers run from 1 to last without gaps, a reference is resolved exactly when it
  // lies in that range.
  for (int r : refs) EXPECT_TRUE(r >= 1 && r <= last) << "dangling reference #" << r;
  return instances;
}

// Every line of a B-spline instance but its last holds more than 70
// characters: the writer breaks only after the buffer has passed the limit.
void ExpectBsplineLinesFull(const std::string& file) {
  std::istringstream lines(file);
  std::string l;
  bool inside = false;
  int checked = 0;
  while (std::getline(lines, l)) {
    // getline splits at LF only, so the CR is removed before lengths are measured.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.find("=B_SPLINE_") != std::string::npos) inside = true;
    if (!inside) continue;
    // The line with the closing ';' may be short. Every earlier line of the instance must already
    // have passed 70 characters.
    if (l.back() == ';') {
      inside = false;
    } else {
      EXPECT_GT(l.size(), 70u) << l;
      ++checked;
    }
  }
  // Requires at least one checked line, so a file with no multi-line B-spline cannot pass without
  // checking anything.
  EXPECT_GT(checked, 0);
}

// A clean sheet of (s + 1) x (c + 1) points, one piece over all columns, no
// cut, every tangent computed.
EngineState SheetModel(int s, int c) {
  // Points are stored row by row: k = j * (c + 1) + i, with j the spanwise row and i the chordwise
  // column. For SheetModel(4, 8) that is 5 x 9 = 45 points, and point j = 2, i = 3 sits at k = 21
  // with coordinates (30, 14, 1.5).
  EngineState st;
  st.SpanwiseCount = s;
  st.SpanwisePoints = s + 1;
  st.ChordwiseCount = c;
  st.ChordwisePoints = c + 1;
  AllocSurfaceArrays(st, true, false);
  ClearTangents(st);
  for (int j = 0; j <= s; ++j) {
    for (int i = 0; i <= c; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * (c + 1) + i;
      st.GridX[k] = 10.0 * i;
      st.GridY[k] = 7.0 * j;
      st.GridZ[k] = 0.25 * i * j;
    }
  }
  // The columns are numbered from 1, so 1 to c + 1 covers all nine columns of an 8-count sheet.
  st.PatchFirstColumn[0] = 1;
  st.PatchLastColumn[0] = c + 1;
  return st;
}

// A closed elliptic section of last index L, with finite end tangents.
EngineState EllipseSection(int L) {
  // The section is a full ellipse traced from t = 0 to 2π. Index 0 and index L both land at (1,
  // 0), and L / 2 lands at (0, 0), which is the leading edge.
  EngineState st;
  st.SectionLastIndex = L;
  st.SectionPointCount = L + 1;
  st.LeadingEdgeIndex = L / 2;
  st.SectionX.resize(L + 1);
  st.SectionY.resize(L + 1);
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= L; ++i) {
    const double t = 2.0 * pi * i / L;
    st.SectionX[i] = 0.5 + 0.5 * std::cos(t);
    st.SectionY[i] = -0.08 * std::sin(t);
  }
  // sin(π) and sin(2π) are not exactly 0 in floating point, so the three points that must lie on
  // the chord line are set to 0.0 outright.
  st.SectionY[0] = st.SectionY[L] = st.SectionY[L / 2] = 0.0;
  st.SectionEndTangents = {0.0, 0.0, 0.0, 0.0, 1.0, -1.0, -1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  return st;
}

// One static folder holds every file that these tests write and read back.
std::filesystem::path TempPath(const std::string& name) {
  static const testing::TempFolder dir("step-layout");
  return dir.Path() / name;
}

struct FloatCase {
  double value;
  const char* text;
};

// The expectations show rounding to 14 decimals, with trailing zeros dropped but one digit kept
// after the point. A result that rounds to zero is written as "0.0" with no sign, so 1e-15 and
// -0.0 both give "0.0", while -6e-14 keeps its digit. Large values are written in full, with no
// exponent.
const FloatCase kFloatCases[] = {
    {0.0, "0.0"},
    {1.0, "1.0"},
    {-2.25, "-2.25"},
    {1.0 / 3.0, "0.33333333333333"},
    {2.0 / 3.0, "0.66666666666667"},
    {0.000000000000001, "0.0"},
    {-0.0, "0.0"},
    {-0.000000000000001, "0.0"},
    {0.75, "0.75"},
    {1234567.5, "1234567.5"},
    {-0.00000000000006, "-0.00000000000006"},
    {1e20, "100000000000000000000.0"},
};

void ExpectFloatTable() {
  // Runs once under the classic locale and again under the comma locale, so any dependence on the
  // locale shows up as a changed text.
  for (const FloatCase& c : kFloatCases) EXPECT_EQ(StepFloatToStr(c.value), c.text) << c.value;
}

TEST(StepLayout, FloatToStrTable) { ExpectFloatTable(); }

// A comma locale must not change a single character.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(StepLayout, FloatToStrIgnoresCommaLocale) {
  const EngineState st = EllipseSection(64);
  std::string classic;
  // The reference text is produced before either locale is changed.
  ASSERT_TRUE(FormatStepCurves(st, {}, "a.stp", FixedClock(), classic).ok());

  // Both the C++ global locale and the C locale get "," as decimal separator
  // (the C one only when the system has a German locale).
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  // setlocale returns null when the system lacks that locale. cLocale records whether the C locale
  // must be reset.
  const bool cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  ExpectFloatTable();
  std::string comma;
  const bool ok = FormatStepCurves(st, {}, "a.stp", FixedClock(), comma).ok();
  // Both locales are restored before the ASSERT, so a failure here cannot leave later tests
  // running under the comma locale.
  if (cLocale) std::setlocale(LC_ALL, "C");
  std::locale::global(previous);
  ASSERT_TRUE(ok);
  EXPECT_EQ(comma, classic);
}

TEST(StepLayout, ZoneSuffixAndTimeStamp) {
  // Zero gives "Z", and any other offset gives a sign and hours:minutes. For example, -330 is 5 ×
  // 60 + 30 minutes behind, so it reads "-05:30".
  const std::pair<int, const char*> zones[] = {
      {0, "Z"}, {-330, "-05:30"}, {345, "+05:45"}, {60, "+01:00"}, {-720, "-12:00"}};
  for (const auto& [minutes, text] : zones) EXPECT_EQ(StepZoneSuffix(minutes), text) << minutes;

  StepClock when = FixedClock();
  EXPECT_EQ(StepTimeStamp(when), "2026-12-05T19:49:05+01:00");
  when.UtcOffsetMinutes = 0;
  EXPECT_EQ(StepTimeStamp(when), "2026-12-05T19:49:05Z");
  when.UtcOffsetMinutes = -330;
  EXPECT_EQ(StepTimeStamp(when), "2026-12-05T19:49:05-05:30");
  // The fields are given in order down to the offset. A three-digit year is padded to four digits.
  const StepClock early{987, 1, 2, 3, 4, 5, 0};
  EXPECT_EQ(StepTimeStamp(early), "0987-01-02T03:04:05Z");
}

TEST(StepLayout, HeaderNameAndEscaping) {
  // The folders and the last extension are removed, so "wing.model.stp" keeps its inner dot.
  EXPECT_EQ(StepHeaderName("/data/wing.model.stp"), "wing.model");
  EXPECT_EQ(StepHeaderName("foil"), "foil");
  const std::pair<const char*, const char*> cases[] = {
      {"wing.model", "wing.model"},
      {"Bob's foil", "Bob''s foil"},
      {"a\\b", "a\\\\b"},
      {"Fl\xC3\xBCgel", "Fl\\X2\\00FC\\X0\\gel"},
      {"\xE2\x82\xAC\xC3\xA9", "\\X2\\20AC00E9\\X0\\"},
      {"x\xFFy", "x\\X2\\00FF\\X0\\y"},
      // Beyond the first plane, eight digits a character in \X4\; a run of
      // one kind shares its directives, and a change of kind closes the run.
      {"\xF0\x9F\x98\x80", "\\X4\\0001F600\\X0\\"},
      {"a\xF0\x9F\x98\x80\xF0\x9F\x98\x81"
       "b",
       "a\\X4\\0001F6000001F601\\X0\\b"},
      {"\xC3\xA9\xF0\x9F\x98\x80\xC3\xBC", "\\X2\\00E9\\X0\\\\X4\\0001F600\\X0\\\\X2\\00FC\\X0\\"},
      {"\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\\X2\\FFFF\\X0\\\\X4\\000100000010FFFF\\X0\\"},
  };
  for (const auto& [name, escaped] : cases) EXPECT_EQ(StepEscapeString(name), escaped) << name;
}

TEST(StepLayout, ExactHeader) {
  std::string file;
  // The header name loses its folder and its extension, and its quote is doubled. The fixed clock
  // gives the time stamp.
  AppendStepHeader(file, "/tmp/Bob's wing.stp", FixedClock());
  EXPECT_EQ(file,
            "ISO-10303-21;\r\n"
            "HEADER;\r\n"
            "FILE_DESCRIPTION((''),'2;1');\r\n"
            "FILE_NAME(\r\n"
            "/* name */ 'Bob''s wing',\r\n"
            "/* time_stamp */ '2026-12-05T19:49:05+01:00',\r\n"
            "/* author */ (''),\r\n"
            "/* organization */ (''),\r\n"
            "/* preprocessor_version */ '',\r\n"
            "/* originating_system */ '',\r\n"
            "/* authorization */ '');\r\n"
            "FILE_SCHEMA (('AUTOMOTIVE_DESIGN'));\r\n"
            "ENDSEC;\r\n"
            "DATA;\r\n");
}

// The buffer moves to the file, with CR LF, only once it is longer than 70 characters. At exactly
// 70 it stays, and at 71 it is flushed whole and emptied.
TEST(StepLayout, FlushStepLineBreaksAfterSeventy) {
  std::string file;
  std::string line(70, 'a');
  FlushStepLine(file, line);
  EXPECT_EQ(file, "");
  EXPECT_EQ(line.size(), 70u);
  line += 'b';
  FlushStepLine(file, line);
  EXPECT_EQ(file, std::string(70, 'a') + "b\r\n");
  EXPECT_EQ(line, "");
}

TEST(StepLayout, KnotListsForwardAndReversed) {
  // There are eleven knots. The multiplicities 4, 1, 2 and 4 add up to 11. Reversed, the
  // multiplicities run backwards and each value t becomes -t, so the list still rises, from -1.0
  // to 0.0.
  const array1Df knots = {0.0, 0.0, 0.0, 0.0, 0.25, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0};
  const struct {
    bool reversed;
    const char* multiplicities;
    const char* values;
  } cases[] = {{false, "4,1,2,4", "0.0,0.25,0.5,1.0"}, {true, "4,2,1,4", "-1.0,-0.5,-0.25,0.0"}};
  for (const auto& c : cases) {
    std::string file;
    std::string line;
    AppendStepKnotMultiplicities(file, line, knots, c.reversed);
    // Appended text may be split between file (flushed lines) and line (the unflushed rest), so
    // the two together make up the whole list.
    EXPECT_EQ(file + line, c.multiplicities);
    // Both lists are far shorter than 70 characters, so nothing reaches file, and clearing line
    // alone starts the values list empty.
    line.clear();
    AppendStepKnotValues(file, line, knots, c.reversed);
    EXPECT_EQ(file + line, c.values);
  }
}

TEST(StepLayout, SurfaceNumberingOfOnePiece) {
  const EngineState st = SheetModel(4, 8);
  std::string file;
  ASSERT_TRUE(FormatStepSurfaces(st, "sheet.stp", FixedClock(), file).ok());
  auto in = CheckStructure(file);
  // The 5 x 9 grid is written as a 7 x 11 net of control points, #1 to #77, two more each way. The
  // surface is #78, the four edges and the topology follow, and the origin point closes the file
  // as #138.
  ASSERT_EQ(in.size(), 138u);
  EXPECT_EQ(in[1].rfind("=CARTESIAN_POINT('',(", 0), 0u);
  EXPECT_EQ(in[78].rfind("=B_SPLINE_SURFACE_WITH_KNOTS('',3,3,((#1,#2,", 0), 0u);
  EXPECT_NE(in[78].find("#67,#68,#69,#70,#71,#72,#73,#74,#75,#76,#77)),"), std::string::npos);
  // The boundary edges go round the net in order: down the first column (step 11), along the last
  // row, back up the last column (#77, #66, ...), then back along the first row. The two backward
  // edges carry reversed knots, running from -1.0 to 0.0.
  EXPECT_EQ(in[79].rfind("=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#12,#23,#34,#45,#56,#67),", 0), 0u);
  EXPECT_EQ(in[80], "=VERTEX_POINT('',#1);");
  EXPECT_EQ(in[81], "=VERTEX_POINT('',#67);");
  EXPECT_EQ(in[82].rfind("=B_SPLINE_CURVE_WITH_KNOTS('',3,(#67,#68,", 0), 0u);
  EXPECT_EQ(in[84], "=VERTEX_POINT('',#77);");
  EXPECT_EQ(in[85].rfind("=B_SPLINE_CURVE_WITH_KNOTS('',3,(#77,#66,#55,#44,#33,#22,#11),", 0), 0u);
  EXPECT_NE(in[85].find("(-1.0,"), std::string::npos);
  EXPECT_NE(in[85].find(",0.0),.UNSPECIFIED.);"), std::string::npos);
  // Each edge gets its own two vertex points, so corner #1 appears as both #80 and #90.
  EXPECT_EQ(in[87], "=VERTEX_POINT('',#11);");
  EXPECT_EQ(in[88].rfind("=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#10,#9,", 0), 0u);
  EXPECT_EQ(in[90], "=VERTEX_POINT('',#1);");
  EXPECT_EQ(in[91], "=EDGE_CURVE('',#80,#81,#79,.T.);");
  EXPECT_EQ(in[92], "=ORIENTED_EDGE('',*,*,#91,.T.);");
  EXPECT_EQ(in[93], "=EDGE_CURVE('',#83,#84,#82,.T.);");
  EXPECT_EQ(in[95], "=EDGE_CURVE('',#86,#87,#85,.T.);");
  EXPECT_EQ(in[97], "=EDGE_CURVE('',#89,#90,#88,.T.);");
  EXPECT_EQ(in[99], "=EDGE_LOOP('',(#92,#94,#96,#98));");
  EXPECT_EQ(in[100], "=FACE_OUTER_BOUND('',#99,.T.);");
  EXPECT_EQ(in[101], "=ADVANCED_FACE('',(#100),#78,.T.);");
  EXPECT_EQ(in[102], "=OPEN_SHELL('',(#101));");
  EXPECT_EQ(in[103], "=SHELL_BASED_SURFACE_MODEL('Surface1',(#102));");
  EXPECT_EQ(in[104], "=PRESENTATION_LAYER_ASSIGNMENT('Level 0','',(#103));");
  EXPECT_EQ(in[105], "=STYLED_ITEM('',(#106),#103);");
  EXPECT_EQ(in[106], "=PRESENTATION_STYLE_ASSIGNMENT((#107));");
  EXPECT_EQ(in[107], "=SURFACE_STYLE_USAGE(.BOTH.,#108);");
  EXPECT_EQ(in[108], "=SURFACE_SIDE_STYLE('Surface1',(#109));");
  EXPECT_EQ(in[109], "=SURFACE_STYLE_FILL_AREA(#110);");
  EXPECT_EQ(in[110], "=FILL_AREA_STYLE('',(#111));");
  EXPECT_EQ(in[111], "=FILL_AREA_STYLE_COLOUR('',#112);");
  // The sheet is drawn grey. The cut cap in the next test is drawn blue.
  EXPECT_EQ(in[112], "=COLOUR_RGB('',0.75,0.75,0.75);");
  EXPECT_EQ(in[113], "=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#105),#133);");
  EXPECT_EQ(in[114], "=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('shell',(#103,#135),#133);");
  EXPECT_EQ(in[115], "=SHAPE_REPRESENTATION_RELATIONSHIP('','',#134,#114);");
  EXPECT_EQ(in[116], "=SHAPE_DEFINITION_REPRESENTATION(#117,#134);");
  // The last instance is the origin point that the representation items refer to.
  EXPECT_EQ(in[138], "=CARTESIAN_POINT('',(0.,0.,0.));");
  ExpectBsplineLinesFull(file);
}

TEST(StepLayout, CollapsedRowsAndALoneThirdCut) {
  // Both boundary rows collapse to a point (as at a foil's tips): edges 1 and
  // 3 are left out and the numbering simply continues.
  EngineState st = SheetModel(4, 8);
  for (int i = 0; i <= 8; ++i) {
    st.GridX[i] = 0.0, st.GridY[i] = 0.0, st.GridZ[i] = 0.0;
    st.GridX[4 * 9 + i] = 40.0, st.GridY[4 * 9 + i] = 28.0, st.GridZ[4 * 9 + i] = 8.0;
  }
  // Only the third cut, index 2, is present.
  st.CutPresent[2] = true;
  st.Triangles.resize(1);  // the cut keeps some of the model
  st.TriangleLastIndex = 0;
  // A flat 4 x 4 net at height 1.5. It is written as a 6 x 6 net of 36 control points, two more
  // each way, as with the sheet.
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      st.CutNetX[2][a][b] = 3.0 * a;
      st.CutNetY[2][a][b] = 2.0 * b;
      st.CutNetZ[2][a][b] = 1.5;
    }
  }
  std::string file;
  ASSERT_TRUE(FormatStepSurfaces(st, "tips.stp", FixedClock(), file).ok());
  auto in = CheckStructure(file);
  // With both collapsed rows left out, the second kept boundary curve comes at #82 and runs back
  // up the last column.
  EXPECT_EQ(in[82].rfind("=B_SPLINE_CURVE_WITH_KNOTS('',3,(#77,#66,", 0), 0u);
  // The cap: 36 points #85..#120, surface #121, four edges (#122..#133).
  EXPECT_EQ(in[121].rfind("=B_SPLINE_SURFACE_WITH_KNOTS('',3,3,((#85,", 0), 0u);
  EXPECT_EQ(in[134], "=EDGE_CURVE('',#80,#81,#79,.T.);");
  EXPECT_EQ(in[136], "=EDGE_CURVE('',#83,#84,#82,.T.);");
  EXPECT_EQ(in[138], "=EDGE_LOOP('',(#135,#137));");
  EXPECT_EQ(in[142], "=SHELL_BASED_SURFACE_MODEL('Surface1',(#141));");
  EXPECT_EQ(in[160], "=EDGE_LOOP('',(#153,#155,#157,#159));");
  // The cut surface gets its own shell, named CutXY, on layer "Level 1", with its own style chain
  // and blue colour.
  EXPECT_EQ(in[164], "=SHELL_BASED_SURFACE_MODEL('CutXY',(#163));");
  EXPECT_EQ(in[165], "=PRESENTATION_LAYER_ASSIGNMENT('Level 1','',(#164));");
  EXPECT_EQ(in[169], "=SURFACE_SIDE_STYLE('CutXY',(#170));");
  EXPECT_EQ(in[173], "=COLOUR_RGB('',0.0,0.0,0.75);");
  EXPECT_EQ(in[174],
            "=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#144,#166),#194);");
  EXPECT_EQ(in[175], "=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('shell',(#142,#164,#196),#194);");
  // The two shells together come to 199 instances.
  EXPECT_EQ(in.size(), 199u);
}

// With L = 64 the leading edge is point 32, so each half has 33 points and is written with 35
// control points: #1 to #35 upper, #37 to #71 lower. Unsplit, all 65 points give 67 control
// points, #1 to #67.
TEST(StepLayout, CurveNumberingSplitAndUnsplit) {
  const EngineState st = EllipseSection(64);
  StepCurveOptions split;
  split.SplitSurface = true;
  std::string file;
  ASSERT_TRUE(FormatStepCurves(st, split, "c.stp", FixedClock(), file).ok());
  auto in = CheckStructure(file);
  // #1..#108 as the layout numbers them, then the curve font #109.
  ASSERT_EQ(in.size(), 109u);
  EXPECT_EQ(in[36].rfind("=B_SPLINE_CURVE_WITH_KNOTS('UpperSrf',3,(#1,#2,", 0), 0u);
  // The knot multiplicities begin and end with 4, so the cubic curve is clamped at both ends.
  EXPECT_NE(in[36].find("#35),.UNSPECIFIED.,.F.,.F.,(4,"), std::string::npos);
  EXPECT_NE(in[36].find(",4),("), std::string::npos);
  EXPECT_EQ(in[72].rfind("=B_SPLINE_CURVE_WITH_KNOTS('LowerSrf',3,(#37,", 0), 0u);
  EXPECT_EQ(in[73], "=SHAPE_REPRESENTATION_RELATIONSHIP('','',#104,#75);");
  EXPECT_EQ(in[74], "=GEOMETRIC_CURVE_SET('curve_set_0',(#36,#72));");
  EXPECT_EQ(
      in[75],
      "=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('wireframe_rep_0',(#74,#105),#103);");
  // #109 is defined after the origin point. References may point forward, and CheckStructure
  // checks only that they fall within range.
  EXPECT_EQ(in[77], "=CURVE_STYLE('UpperSrf',#109,POSITIVE_LENGTH_MEASURE(0.02),#76);");
  EXPECT_EQ(in[108], "=CARTESIAN_POINT('',(0.,0.,0.));");
  EXPECT_EQ(in[109], "=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');");
  EXPECT_EQ(in[83], "=STYLED_ITEM('',(#81),#72);");
  EXPECT_EQ(in[85], "=PRESENTATION_LAYER_ASSIGNMENT('Default','',(#72));");
  EXPECT_EQ(in[86], "=SHAPE_DEFINITION_REPRESENTATION(#87,#104);");

  // The same file string is reused. The expectations rely on the call leaving only the new text in
  // it.
  ASSERT_TRUE(FormatStepCurves(st, {}, "c.stp", FixedClock(), file).ok());
  in = CheckStructure(file);
  ASSERT_EQ(in.size(), 105u);
  EXPECT_EQ(in[68].rfind("=B_SPLINE_CURVE_WITH_KNOTS('AirfoilC',3,(#1,", 0), 0u);
  EXPECT_EQ(in[69], "=SHAPE_REPRESENTATION_RELATIONSHIP('','',#100,#71);");
  EXPECT_EQ(in[70], "=GEOMETRIC_CURVE_SET('curve_set_0',(#68));");
  EXPECT_EQ(in[78], "=STYLED_ITEM('',(#76),#68);");
  EXPECT_EQ(in[79], "=STYLED_ITEM('',(#77),#68);");
  EXPECT_EQ(in[81], "=PRESENTATION_LAYER_ASSIGNMENT('Default','',(#68));");
  EXPECT_EQ(in[82], "=SHAPE_DEFINITION_REPRESENTATION(#83,#100);");
  EXPECT_EQ(in[104], "=CARTESIAN_POINT('',(0.,0.,0.));");
  // XY plane by default: the third coordinate of every point is 0.0.
  EXPECT_NE(in[1].find(",0.0));"), std::string::npos);
  ExpectBsplineLinesFull(file);
}

// Builds a real model with two cuts, so the export runs its cut paths on built data rather than on
// a hand-made sheet.
TEST(StepLayout, ExportsLeaveTheEngineAsItWas) {
  EngineState st;
  BuildInputs in = DefaultDesign();
  in.Modes.CutSec = true;
  in.Cuts.csX = 0.5;
  in.Cuts.csZ = 0.5;
  ASSERT_TRUE(BuildModel(st, in).ok());
  ASSERT_FALSE(st.GridX.empty()) << "the build made no grid";
  ASSERT_TRUE(st.CutPresent[0] || st.CutPresent[2]);
  // The state is copied whole before export. Two exports must give the same bytes, and the edge
  // tangent arrays must come out unchanged.
  const EngineState before = st;
  std::string first;
  std::string second;
  ASSERT_TRUE(FormatStepSurfaces(st, "w.stp", FixedClock(), first).ok());
  ASSERT_TRUE(FormatStepSurfaces(st, "w.stp", FixedClock(), second).ok());
  EXPECT_EQ(first, second);
  EXPECT_EQ(st.ChordEdgeTangentX, before.ChordEdgeTangentX);
  EXPECT_EQ(st.ChordEdgeTangentY, before.ChordEdgeTangentY);
  EXPECT_EQ(st.ChordEdgeTangentZ, before.ChordEdgeTangentZ);
  EXPECT_EQ(st.SpanEdgeTangentX, before.SpanEdgeTangentX);
  EXPECT_EQ(st.SpanEdgeTangentY, before.SpanEdgeTangentY);
  EXPECT_EQ(st.SpanEdgeTangentZ, before.SpanEdgeTangentZ);
  CheckStructure(first);
}

TEST(StepLayout, RefusalsWriteNoFile) {
  const auto path = TempPath("refused.stp");
  // The file is removed first, so the exists check at the end shows that none of the refusals
  // below created it.
  std::filesystem::remove(path);
  const StepClockSource clock = FixedClock;

  // With PatchLastColumn 0 there is no column to write, so the result is NothingToWrite rather
  // than a geometry fault.
  EngineState none = SheetModel(4, 8);
  none.PatchLastColumn[0] = 0;
  Status r = SaveStepSurfaces(none, path.string(), clock);
  EXPECT_EQ(r.code(), StatusCode::NothingToWrite);

  EngineState nan = SheetModel(4, 8);
  nan.GridZ[7] = std::nan("");
  r = SaveStepSurfaces(nan, path.string(), clock);
  EXPECT_EQ(r.code(), StatusCode::InvalidGeometry);

  EngineState huge = SheetModel(4, 8);
  // A scale of 1e308 on a finite grid is refused as invalid geometry, like the NaN point above.
  huge.ScaleX = 1e308;
  r = SaveStepSurfaces(huge, path.string(), clock);
  EXPECT_EQ(r.code(), StatusCode::InvalidGeometry);

  EngineState section = EllipseSection(64);
  StepCurveOptions infinite;
  infinite.ChordLength = INFINITY;
  // The refusal message names the path it was asked to write.
  r = SaveStepCurves(section, infinite, path.string(), clock);
  EXPECT_EQ(r.code(), StatusCode::InvalidGeometry);
  EXPECT_NE(r.message().find(path.string()), std::string::npos);

  EngineState empty;
  r = SaveStepCurves(empty, {}, path.string(), clock);
  EXPECT_EQ(r.code(), StatusCode::NothingToWrite);
  EXPECT_FALSE(std::filesystem::exists(path));

  // A path in a folder that does not exist makes the write itself fail. The result is Io, and the
  // message names the path.
  const std::string unwritable = "/nonexistent-folder-orvane/x.stp";
  r = SaveStepCurves(section, {}, unwritable, clock);
  EXPECT_EQ(r.code(), StatusCode::Io);
  EXPECT_NE(r.message().find(unwritable), std::string::npos) << r.message();
}

// A cubic fit meets every data point only from four points on. Both surface
// writers and both curve writers refuse fewer, kind and words alike; four
// points pass in all of them.
TEST(StepLayout, FewerThanFourPointsAreRefusedAsTheIgesWritersRefuseThem) {
  // Refused tells whether both writer kinds must refuse. Split matters only for the curve cases.
  struct Case {
    const char* Name;
    EngineState St;
    bool Surface;
    bool Split;
    bool Refused;
  };
  // With the first column at 1, a last column of 4 keeps four columns and a last column of 3 keeps
  // three.
  EngineState fourColumns = SheetModel(4, 8);
  fourColumns.PatchLastColumn[0] = 4;
  EngineState threeColumns = SheetModel(4, 8);
  threeColumns.PatchLastColumn[0] = 3;
  // For split curves the leading edge is at L / 2. EllipseSection(4) gives halves of points 0 to 2
  // and 2 to 4, three each. EllipseSection(6) gives four each.
  const Case cases[] = {
      {"three rows", SheetModel(2, 8), true, false, true},
      {"four rows", SheetModel(3, 8), true, false, false},
      {"three columns", threeColumns, true, false, true},
      {"four columns", fourColumns, true, false, false},
      {"three section points", EllipseSection(2), false, false, true},
      {"four section points", EllipseSection(3), false, false, false},
      {"three points per split curve", EllipseSection(4), false, true, true},
      {"four points per split curve", EllipseSection(6), false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    IgesExportOptions iges;
    iges.SplitSurface = c.Split;
    StepCurveOptions step;
    step.SplitSurface = c.Split;
    std::string igesText, stepText;
    // The IGES and STEP writers are given the same path name, so their refusal messages can match
    // word for word.
    const Status i = c.Surface ? FormatIgesSurfaces(c.St, "few.igs", iges, {}, igesText)
                               : FormatIgesCurves(c.St, "few.igs", iges, {}, igesText);
    const Status s = c.Surface ? FormatStepSurfaces(c.St, "few.igs", FixedClock(), stepText)
                               : FormatStepCurves(c.St, step, "few.igs", FixedClock(), stepText);
    EXPECT_EQ(i.ok(), !c.Refused) << i.message();
    EXPECT_EQ(s.code(), i.code()) << s.message();
    EXPECT_EQ(s.message(), i.message());
    if (c.Refused) {
      EXPECT_EQ(s.code(), StatusCode::InvalidGeometry);
      EXPECT_NE(s.message().find("too few"), std::string::npos) << s.message();
      EXPECT_TRUE(stepText.empty());
    } else {
      CheckStructure(stepText);
    }
  }
}

// A chord length that is not above 0 leaves no curve to write: both curve
// writers refuse it, kind and words alike, split or not, and keep a file of
// the name as it was. A tiny chord still writes.
TEST(StepLayout, ChordLengthsNotAbove0AreRefusedAsTheIgesWritersRefuseThem) {
  const EngineState section = EllipseSection(64);
  const auto path = TempPath("chord.stp");
  struct Case {
    double Chord;
    bool Refused;
  };
  // -0.0 is refused like 0.0, because -0.0 > 0 is false. A chord of 1e-9 is still above 0 and
  // writes.
  const Case cases[] = {{0.0, true}, {-0.0, true}, {-2.5, true}, {1e-9, false}, {2.5, false}};
  for (const Case& c : cases) {
    for (bool split : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "chord " << c.Chord << (split ? " split" : ""));
      IgesExportOptions iges;
      iges.ChordLength = c.Chord;
      iges.SplitSurface = split;
      StepCurveOptions step;
      step.ChordLength = c.Chord;
      step.SplitSurface = split;
      std::string igesText, stepText;
      const Status i = FormatIgesCurves(section, "chord.igs", iges, {}, igesText);
      const Status s = FormatStepCurves(section, step, "chord.igs", FixedClock(), stepText);
      EXPECT_EQ(i.ok(), !c.Refused) << i.message();
      EXPECT_EQ(s.code(), i.code()) << s.message();
      EXPECT_EQ(s.message(), i.message());
      if (c.Refused) {
        EXPECT_EQ(s.code(), StatusCode::NothingToWrite);
        EXPECT_EQ(s.message(),
                  "cannot write \"chord.igs\": nothing to write (the chord length is not above 0)");
        EXPECT_TRUE(stepText.empty());
        EXPECT_TRUE(igesText.empty());
        // A file is put at the path before the save. Afterwards it must hold the same bytes, which
        // shows that a refusal leaves an existing file as it was.
        testing::WriteFileBytes(path, "an older file");
        EXPECT_EQ(SaveStepCurves(section, step, path.string(), FixedClock).code(), s.code());
        EXPECT_EQ(testing::ReadFileBytes(path), "an older file");
      } else {
        CheckStructure(stepText);
      }
    }
  }
}

// Saving must write exactly the bytes that formatting gives for the same path and clock. The
// header name comes from the path, with its folder and extension removed.
TEST(StepLayout, SaveWritesTheFormattedBytes) {
  const auto path = TempPath("sheet.stp");
  const EngineState st = SheetModel(4, 8);
  ASSERT_TRUE(SaveStepSurfaces(st, path.string(), FixedClock).ok());
  const std::string bytes = testing::ReadFileBytes(path);
  std::string expected;
  ASSERT_TRUE(FormatStepSurfaces(st, path.string(), FixedClock(), expected).ok());
  EXPECT_EQ(bytes, expected);
  EXPECT_NE(bytes.find("/* name */ 'sheet',"), std::string::npos);
}

}  // namespace
}  // namespace orvane
