/*
 * Checks the airfoil .dat export: FormatAirfoilDat's text is compared byte for byte, and
 * SaveAirfoilDat must refuse empty, zero-chord, non-finite or over-counted sections without
 * creating the file. The expected text is a name line, then the points from the last index to the
 * first, scaled so the leading edge lands at x = 0 and the trailing edge at x = 1, with CRLF
 * between lines and none after the last.
 */
#include "export/dat_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/comma_locale.h"
#include "tests/support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Fills the count fields from x.size() before the vectors are moved in; LeadingEdgeIndex is just
// the middle index, e.g. 2 for five points.
EngineState Section(std::vector<double> x, std::vector<double> y) {
  EngineState st;
  st.SectionLastIndex = static_cast<int32_t>(x.size()) - 1;
  st.SectionPointCount = static_cast<int32_t>(x.size());
  st.LeadingEdgeIndex = st.SectionLastIndex / 2;
  st.SectionX = std::move(x);
  st.SectionY = std::move(y);
  return st;
}

// Passes a fixed name for the messages and fails the current test if formatting is refused.
std::string Format(const EngineState& st) {
  std::string out;
  const Status result = FormatAirfoilDat(st, "a.dat", out);
  EXPECT_TRUE(result.ok()) << result.message();
  return out;
}

TEST(DatWriter, GoldenBytes) {
  struct Case {
    const char* name;
    EngineState st;
    const char* bytes;
  };
  // In the second case the chord runs from x = 0.2 to 1.0, length 0.8, so x = 0.6 becomes (0.6 -
  // 0.2) / 0.8 = 0.5 and y = 0.08 becomes 0.08 / 0.8 = 0.1.
  const Case cases[] = {
      {"unit chord", Section({1.0, 0.5, 0.0, 0.5, 1.0}, {0.0, -0.05, 0.0, 0.06, 0.0}),
       "orvane\r\n"
       "1.0000000   0.0000000\r\n"
       "0.5000000   0.0600000\r\n"
       "0.0000000   0.0000000\r\n"
       "0.5000000   -0.0500000\r\n"
       "1.0000000   0.0000000"},
      {"leading edge at 0.2", Section({1.0, 0.6, 0.2, 0.6, 1.0}, {0.0, -0.04, 0.0, 0.08, 0.0}),
       "orvane\r\n"
       "1.0000000   0.0000000\r\n"
       "0.5000000   0.1000000\r\n"
       "0.0000000   0.0000000\r\n"
       "0.5000000   -0.0500000\r\n"
       "1.0000000   0.0000000"},
      // Equal minima: the highest index is the leading edge; tiny negatives lose their sign.
      {"two minima", Section({1.0, 0.0, 0.0, 1.0}, {0.0, -1e-12, 0.01, 0.0}),
       "orvane\r\n"
       "1.0000000   0.0000000\r\n"
       "0.0000000   0.0100000\r\n"
       "0.0000000   0.0000000\r\n"
       "1.0000000   0.0000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.st), c.bytes) << c.name;
}

TEST(DatWriter, ASectionOfCPlusOnePointsGivesCPlusTwoLinesAndNoNegativeZero) {
  const int c = 40;
  std::vector<double> x(c + 1), y(c + 1);
  for (int i = 0; i <= c; ++i) {
    // t falls from 1 at i = 0 to 0 at i = 20 and rises back to 1 at i = 40, so the section is
    // symmetric about its middle point.
    const double t = std::abs(i - c / 2) / double(c / 2);
    x[i] = t;
    y[i] = (i < c / 2 ? -1e-9 : 1e-9) * t;  // rounds to zero with either sign
  }
  const std::string bytes = Format(Section(x, y));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
            c + 1);  // c + 2 lines, the last without a line end
  // The last line holds point 0, whose y of -1e-9 must print as 0.0000000 with no minus sign.
  EXPECT_TRUE(bytes.ends_with("   0.0000000"));
  EXPECT_EQ(bytes.find("-0.0000000"), std::string::npos);
}

TEST(DatWriter, TheLocaleDoesNotChangeABit) {
  const EngineState st = Section({1.0, 0.6, 0.2, 0.6, 1.0}, {0.0, -0.04, 0.0, 0.08, 0.0});
  const std::string underC = Format(st);
  testing::CommaLocale comma;
  EXPECT_EQ(Format(st), underC);
}

TEST(DatWriter, NothingToExportLeavesNoFile) {
  const testing::TempFolder dir("dat");
  const std::string path = dir.File("a.dat");
  struct Case {
    const char* name;
    EngineState st;
    StatusCode kind;
  };
  // Each refusal must name the file and leave no file at the path; a zero chord and a last index
  // of 5 over three points count as nothing to write, a NaN as invalid geometry.
  const Case cases[] = {
      {"no section", EngineState{}, StatusCode::NothingToWrite},
      {"chord of zero", Section({1.0, 1.0, 1.5, 1.0}, {0, 0, 0, 0}), StatusCode::NothingToWrite},
      {"not finite", Section({1.0, 0.0, std::nan(""), 1.0}, {0, 0, 0, 0}),
       StatusCode::InvalidGeometry},
      {"count beyond the arrays",
       [] {
         EngineState st = Section({1.0, 0.0, 1.0}, {0, 0, 0});
         st.SectionLastIndex = 5;
         return st;
       }(),
       StatusCode::NothingToWrite},
  };
  for (const Case& c : cases) {
    const Status result = SaveAirfoilDat(c.st, path);
    EXPECT_EQ(result.code(), c.kind) << c.name;
    EXPECT_NE(result.message().find("a.dat"), std::string::npos) << c.name;
    EXPECT_FALSE(fs::exists(path)) << c.name;
  }
  EXPECT_NE(SaveAirfoilDat(EngineState{}, path).message().find("nothing to export"),
            std::string::npos);
}

}  // namespace
}  // namespace orvane
