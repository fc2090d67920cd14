/*
 * Checks the number text helpers while a locale with a decimal comma is in force, so each
 * expectation shows that formatting and parsing use a point whatever the process locale says. The
 * fixture holds a CommaLocale for every test. The first test confirms that the locale really took
 * effect before the others rely on it. Each remaining helper is driven by a table of cases.
 */
#include "app/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "tests/app/comma_locale.h"

namespace orvane {
namespace {

class NumberTextTest : public ::testing::Test {
 protected:
  // Built before each test body runs, so every case below executes under the comma locale.
  testing::CommaLocale locale_;
};

TEST_F(NumberTextTest, TheCommaLocaleIsInForce) {
  std::ostringstream cpp;
  // A default-constructed std::locale is a copy of the current global C++ locale, so "1,5" proves
  // the global locale was switched.
  cpp.imbue(std::locale());
  cpp << 1.5;
  EXPECT_EQ(cpp.str(), "1,5");
  // An empty C locale name means only the C++ side was set; snprintf follows the C locale, so its
  // check is skipped then.
  if (locale_.CLocaleName().empty()) {
    std::printf(
        "note: no C locale with a decimal comma is installed; only the C++ locale is set\n");
  } else {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1,5");
  }
}

TEST_F(NumberTextTest, FormatNumber) {
  struct Case {
    double value;
    const char* decimals;
    const char* text;
  };
  // The count of '#' bounds the digits after the point, with rounding: 2/3 with three gives
  // "0.667" and 0.00000006 with seven gives "0.0000001". Trailing zeros are dropped ("22"), a
  // result that rounds to zero prints as "0" without a sign, and the point never becomes a comma.
  const Case cases[] = {
      {22.0, "#######", "22"},
      {0.0575, "#######", "0.0575"},
      {2.0 / 3.0, "###", "0.667"},
      {-0.0001, "###", "0"},
      {-1.5, "###", "-1.5"},
      {-0.0, "#######", "0"},
      {-0.00000004, "#######", "0"},
      {0.00000006, "#######", "0.0000001"},
      {1234567.25, "###", "1234567.25"},
      {-22.125, "#######", "-22.125"},
      {std::nan(""), "###", "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

TEST_F(NumberTextTest, TryTextToFloatAcceptsPointOrCommaAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Either separator is read. Surrounding whitespace is trimmed and empty text succeeds as 0, but
  // whitespace alone, grouping ("1.234,5"), hex, inf, nan and the overflowing "1e400" are all
  // refused.
  const Case cases[] = {
      {"", true, 0.0},          {"0,25", true, 0.25},
      {"0.25", true, 0.25},     {" \t0,25\r\n", true, 0.25},
      {"-2,5E-1", true, -0.25}, {"+3", true, 3.0},
      {"1e3", true, 1000.0},    {".5", true, 0.5},
      {"5.", true, 5.0},        {"1.234,5", false, 0},
      {"abc", false, 0},        {"   ", false, 0},
      {"1e", false, 0},         {"e5", false, 0},
      {"--1", false, 0},        {"+-1", false, 0},
      {"1 000", false, 0},      {"12a", false, 0},
      {"0x10", false, 0},       {"inf", false, 0},
      {"nan", false, 0},        {".", false, 0},
      {"1e400", false, 0},
  };
  for (const Case& c : cases) {
    double value = -7.0;
    EXPECT_EQ(TryTextToFloat(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      // The output value is compared only on success; what a refused read leaves in it is not
      // checked.
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST_F(NumberTextTest, TextToFloatGivesTheConversionError) {
  EXPECT_EQ(TextToFloat("22,5").value(), 22.5);
  const StatusOr<double> read = TextToFloat("abc");
  ASSERT_FALSE(read.ok()) << "no error given";
  EXPECT_EQ(read.status().code(), StatusCode::InvalidValue);
  // The message quotes the rejected text exactly as given.
  EXPECT_EQ(read.status().message(), "\"abc\" is an invalid float");
}

TEST_F(NumberTextTest, FilterNumericText) {
  // Commas become points and only the first point survives: "1.2.3" gives "1.23" and "12,3,4.5"
  // gives "12.345". Signs, spaces and letters are removed, so "-1,5x" gives "1.5".
  const std::pair<const char*, const char*> cases[] = {
      {"-1,5x", "1.5"}, {"1.2.3", "1.23"}, {",5", ".5"},
      {"", ""},         {"a b+c", ""},     {"12,3,4.5", "12.345"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FilterNumericText(in), out) << in;
}

}  // namespace
}  // namespace orvane
