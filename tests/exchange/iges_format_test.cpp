// IGES texts that need no reader: the real format (under a "," locale too),
// the resolution text, Hollerith texts, the exact start and global records of
// a file written with a fixed clock, and the exact parameter data of a curve
// whose fit is known by hand.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "export/iges_curves.h"
#include "export/iges_layout.h"

namespace orvane {
namespace {

IgesDateTime FixedTime() { return IgesDateTime{2026, 3, 7, 9, 5, 2}; }

struct FloatCase {
  double value;
  const char* text;
};

const FloatCase kFloatCases[] = {
    {0.001, "1.0D-3"},
    {150.0, "1.5D2"},
    {-2.5, "-2.5D0"},
    {0.0, "0."},
    {-0.0, "0."},
    {1.0, "1."},
    {1.0 / 3.0, "3.33333333333D-1"},
    {9.99999999999951, "1.0D1"},
    {-1.0, "-1.0D0"},
    {1e-300, "1.0D-300"},
    {123456.0, "1.23456D5"},
};

void ExpectFloatTable() {
  for (const FloatCase& c : kFloatCases) {
    EXPECT_EQ(IgesFloatToStr(c.value), c.text) << c.value;
  }
}

TEST(IgesFloatToStr, Table) { ExpectFloatTable(); }

// A locale whose decimal separator is ",": a system one when installed,
// otherwise the classic locale with a "," numpunct facet.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(IgesFloatToStr, SameUnderCommaLocale) {
  const std::locale previous = std::locale::global(std::locale());
  bool system = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      system = true;
      break;
    }
  }
  if (system) {
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
  } else {
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  }
  ExpectFloatTable();
  std::string file;
  IgesExportOptions options;
  options.IgesResolution = "0,05";
  EngineState st;
  st.SectionLastIndex = 6;
  st.SectionPointCount = 7;
  st.LeadingEdgeIndex = 3;
  st.SectionX = {1.0, 0.6, 0.3, 0.0, 0.3, 0.6, 1.0};
  st.SectionY = {0.0, -0.04, -0.05, 0.0, 0.05, 0.04, 0.0};
  st.SectionEndTangents = {-1, -1, 1, 1, 0, 0.1, 0, -0.1, 0, 0, 0, 0};
  ASSERT_TRUE(FormatIgesCurves(st, "a.igs", options, FixedTime, file).ok());
  // No "," inside a number: every "," is a delimiter or a Hollerith's own text.
  EXPECT_EQ(file.find("0,05"), std::string::npos);
  EXPECT_NE(file.find(",0.05,"), std::string::npos);
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(previous);
}

TEST(IgesResolutionText, ReadsLikeTypedNumbersAndFallsBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.001", "0.001"}, {"0,01", "0.01"},   {" 0.5 ", "0.5"}, {"5", "5"},      {".5", ".5"},
      {"1e-3", "1E-3"},   {"", "0.001"},      {"0", "0.001"},   {"-1", "0.001"}, {"abc", "0.001"},
      {"1.2.3", "0.001"}, {"1e999", "0.001"}, {",", "0.001"},
  };
  for (const auto& [typed, written] : cases) {
    EXPECT_EQ(IgesResolutionText(typed), written) << '"' << typed << '"';
  }
}

// IGES is ASCII: a character outside it is one "_", whatever its bytes, and
// the count is that of the text written.
TEST(IgesHollerith, ReplacesControlAndNonAsciiCharactersAndCountsWhatIsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "0H"},
      {"MM", "2HMM"},
      {"a\tb\nc\x7f", "6Ha_b_c_"},
      {"a,b;", "4Ha,b;"},
      {"Zo\xC3\xAB", "3HZo_"},               // U+00EB, two bytes
      {"\xE6\xA0\xAA\xE5\xBC\x8F", "2H__"},  // two of three bytes each
      {"x\xF0\x9F\x98\x80y", "3Hx_y"},       // U+1F600, four bytes
      {"\xFF\xC3", "2H__"},                  // bytes of no character
      {"\xC0\xAF", "2H__"},                  // an overlong "/"
      {"Fl\xC3\xBCgel-\xC3\xA9t\xC3\xA9.igs", "14HFl_gel-_t_.igs"},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(IgesHollerith(text), written) << text;
  }
}

std::string Record(std::string data, char section, int sequence) {
  data.resize(72, ' ');
  std::string seq = std::to_string(sequence);
  return data + section + std::string(7 - seq.size(), ' ') + seq + "\n";
}

// A P record of the entity whose first D record is 1.
std::string PRecord(std::string data, int sequence) {
  data.resize(64, ' ');
  return Record(data + "       1", 'P', sequence);
}

// Four points on a line, tangent (1, 0) at both ends: the knots (0, 0, 0, 0,
// 1/3, 2/3, 1, 1, 1, 1) and the control points (0, 0), (1/3, 0), (1, 0),
// (2, 0), (8/3, 0), (3, 0), all scaled by the chord length 2.
TEST(IgesCurves, ExactFileOfAKnownFit) {
  EngineState st;
  st.SectionLastIndex = 3;
  st.SectionPointCount = 4;
  st.LeadingEdgeIndex = 1;
  st.SectionX = {0.0, 1.0, 2.0, 3.0};
  st.SectionY = {0.0, 0.0, 0.0, 0.0};
  st.SectionEndTangents = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  IgesExportOptions options;
  options.ChordLength = 2.0;
  options.XZPlane = true;
  std::string file;
  ASSERT_TRUE(FormatIgesCurves(st, "/some/dir/line.igs", options, FixedTime, file).ok());

  const std::string stamp = "13H260307.090502";
  std::string expected = Record("", 'S', 1);
  expected +=
      Record("1H,,1H;,4Hline,8Hline.igs,6Horvane,5H1.0.0,32,38,6,308,15,4Hline,1.0,2,", 'G', 1);
  expected += Record("2HMM,8,0.016," + stamp + ",0.001,2.0D0,0H,0H,11,0," + stamp + ",;", 'G', 2);
  expected +=
      Record("     126       1       0       1       0       0       0       000000001", 'D', 1);
  expected += Record("     126       2       0       4       0       0       0AirfoilC", 'D', 2);
  expected += PRecord("126,5,3,1,1,1,0,0.,0.,0.,0.,3.33333333333D-1,6.66666666667D-1,", 1);
  expected += PRecord("1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,6.66666666667D-1,0.,0.,", 2);
  expected += PRecord("2.0D0,0.,0.,4.0D0,0.,0.,5.33333333333D0,0.,0.,6.0D0,0.,0.,0.,1.,", 3);
  expected += PRecord("0.,-1.0D0,0.;", 4);
  expected += Record("S      1G      2D      2P      4", 'T', 1);
  EXPECT_EQ(file, expected);
}

TEST(IgesCurves, RefusesNonFiniteAndEmptyInput) {
  EngineState st;
  IgesExportOptions options;
  std::string file;
  EXPECT_EQ(FormatIgesCurves(st, "x.igs", options, FixedTime, file).code(),
            StatusCode::NothingToWrite);
  st.SectionLastIndex = 3;
  st.SectionPointCount = 4;
  st.LeadingEdgeIndex = 1;
  st.SectionX = {0.0, 1.0, 2.0, 3.0};
  st.SectionY = {0.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
  st.SectionEndTangents = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  const Status r = FormatIgesCurves(st, "x.igs", options, FixedTime, file);
  EXPECT_EQ(r.code(), StatusCode::InvalidGeometry);
  EXPECT_NE(r.message().find("\"x.igs\""), std::string::npos);
  EXPECT_TRUE(file.empty());
}

// A parameter that brings the data field to exactly 64 columns stays on its
// record; one more character moves it to the next.
TEST(IgesLayout, ParameterPackingLimit) {
  IgesEntity entity;
  entity.Type = 126;
  entity.Leading = "126,";
  entity.Params = {std::string(57, '1') + ",", "2;"};
  std::string file = FormatIgesFile({";"}, {entity});
  EXPECT_NE(file.find("126," + std::string(57, '1') + ",2;       1P      1\n"), std::string::npos);
  entity.Params = {std::string(57, '1') + ",", "22;"};
  file = FormatIgesFile({";"}, {entity});
  EXPECT_NE(file.find("22;" + std::string(61, ' ') + "       1P      2"), std::string::npos);
}

// Coincident points: the fit's uniform parameters keep every number finite.
TEST(IgesCurves, CoincidentPointsGiveFiniteNumbers) {
  EngineState st;
  st.SectionLastIndex = 8;
  st.SectionPointCount = 9;
  st.LeadingEdgeIndex = 4;
  st.SectionX.assign(9, 0.5);
  st.SectionY.assign(9, 0.0);
  IgesExportOptions options;
  options.SplitSurface = true;
  std::string file;
  const Status r = FormatIgesCurves(st, "x.igs", options, FixedTime, file);
  if (r.ok()) {
    EXPECT_EQ(file.find("nan"), std::string::npos);
    EXPECT_EQ(file.find("inf"), std::string::npos);
  } else {
    EXPECT_EQ(r.code(), StatusCode::InvalidGeometry);
    EXPECT_TRUE(file.empty());
  }
}

}  // namespace
}  // namespace orvane
