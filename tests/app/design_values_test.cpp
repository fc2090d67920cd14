// The design value table against the orders that the model file fixes (its
// records and the legacy layout's entries; the parameter file's key order is
// held by the writer's byte-for-byte test), and its members of BuildInputs:
// each row fills one of its own, and both fills agree on the default design.
#include "app/core/design_values.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string_view>
#include <variant>

#include "app/core/designer.h"

namespace orvane {
namespace {

// The row's member of in, as a number (a flag as 1 or 0).
double MemberValue(const DesignValue& row, const BuildInputs& in) {
  // Arg is a variant over the three member kinds, and each branch reads the member through the
  // matching InputMember. A flag comes back as 1 or 0 so that every row can be compared as a
  // double. The last branch uses std::get, which throws if Arg holds none of the three kinds.
  if (const auto* integer = std::get_if<InputMember<int32_t>>(&row.Arg)) return integer->Of(in);
  if (const auto* real = std::get_if<InputMember<double>>(&row.Arg)) return real->Of(in);
  return std::get<InputMember<bool>>(row.Arg).Of(in) ? 1.0 : 0.0;
}

// A row's value lands in its own member and in no other row's.
TEST(DesignValues, EachRowFillsAMemberOfItsOwn) {
  // Rows whose FillsArg is false have no member, so they are skipped both as the row being filled
  // and as a row being read back.
  for (const DesignValue& row : kDesignValues) {
    if (!row.FillsArg()) continue;
    BuildInputs in;
    // Each row starts from a default BuildInputs. The two values differ, so the member read back
    // shows which one the row took: an integer member must read 7, a real one 7.5 and a flag 1.
    FillArg(row, {7, 7.5}, in);
    for (const DesignValue& other : kDesignValues) {
      if (!other.FillsArg()) continue;
      // Every other row must still read 0. This relies on a default BuildInputs holding zero or
      // false in every row's member, so a fill that spills into a neighbouring member shows up as
      // a non-zero value there.
      const double expected = &other != &row                                         ? 0.0
                              : std::holds_alternative<InputMember<bool>>(row.Arg)   ? 1.0
                              : std::holds_alternative<InputMember<double>>(row.Arg) ? 7.5
                                                                                     : 7.0;
      EXPECT_EQ(MemberValue(other, in), expected) << NameOf(row) << " read as " << NameOf(other);
    }
    // The view size belongs to no row, so no fill may touch it.
    EXPECT_EQ(in.View.Width, 0) << NameOf(row);
    EXPECT_EQ(in.View.Height, 0) << NameOf(row);
  }
}

TEST(DesignValues, RecordsHoldWhatTheLayoutGivesThem) {
  // Position i in this array is record i of the model file, so the order is checked and not just
  // the set of names.
  const std::string_view records[] = {
      "ActWing",
      "Act3D",
      "ActCut",
      "ActCutSec",
      "ActMirror",
      "SpanLaw",
      "BarNPX.Max",
      "BarMPX.Max",
      "BarNPX",
      "BarMPX",
      "BarX0",
      "BarY0",
      "BarRB1",
      "BarRC1",
      "BarRC2",
      "BarTEAU",
      "BarLEAU",
      "BarAOA",
      "BarTX",
      "BarTZ",
      "BarKTc",
      "BarKTt",
      "BarNorm",
      "BarVersus",
      "BarTX2",
      "BarTZ2",
      "BarKTc2",
      "BarKTt2",
      "BarNorm2",
      "BarVersus2",
      "BarCut",
      "BarStretchYD",
      "BarStretchYF",
      "BarStretchZF",
      "BarFoldX",
      "BarFoldZ",
      "BarSS",
      "BarTypeSecX",
      "BarCutSecX",
      "BarTypeSecY",
      "BarCutSecY",
      "BarTypeSecZ",
      "BarCutSecZ",
      "BarTypeSec2D",
      "BarWTX",
      "BarWTY",
      "BarWTZ",
      "BarFlipHorizontal",
      "BarFlipVertical",
      "KeepProportions",
      "LengthXOverride",
      "WidthYOverride",
      "HeightZOverride",
      "ChordLength",
      "XZPlane",
      "UpperLeadingEdge",
      "UpperRoundedTrailingEdge",
      "LowerLeadingEdge",
      "LowerRoundedTrailingEdge",
      "SplitSurface",
      "BarRotation",
      "BarTEAL",
      "BarLEAL",
  };
  // This keeps the literal list in step with the loop bound of 63 and with the probes of -1 and 63
  // below.
  ASSERT_EQ(std::size(records), 63u);
  for (int32_t index = 0; index < 63; ++index) {
    const DesignValue* row = RowOfRecord(index);
    ASSERT_NE(row, nullptr) << "record " << index;
    EXPECT_EQ(NameOf(*row), records[index]) << "record " << index;
  }
  // The indices just past either end of the record range must give no row.
  EXPECT_EQ(RowOfRecord(-1), nullptr);
  EXPECT_EQ(RowOfRecord(63), nullptr);
}

TEST(DesignValues, LegacyEntriesHoldWhatTheLayoutGivesThem) {
  // The legacy numbers have gaps: 0, 9 and 35 have no entry, and nothing above 57 does either.
  const std::map<int32_t, std::string_view> entries = {
      {1, "BarX0"},
      {2, "BarY0"},
      {3, "BarRB1"},
      {4, "BarRC1"},
      {5, "BarRC2"},
      {6, "BarTEAU"},
      {7, "BarLEAU"},
      {8, "BarAOA"},
      {10, "BarTX"},
      {11, "BarTZ"},
      {12, "BarKTc"},
      {13, "BarKTt"},
      {14, "BarNorm"},
      {15, "BarVersus"},
      {16, "BarTX2"},
      {17, "BarTZ2"},
      {18, "BarKTc2"},
      {19, "BarKTt2"},
      {20, "BarNorm2"},
      {21, "BarVersus2"},
      {22, "BarCut"},
      {23, "BarStretchYD"},
      {24, "BarStretchYF"},
      {25, "BarStretchZF"},
      {26, "BarFoldX"},
      {27, "BarFoldZ"},
      {28, "BarSS"},
      {29, "BarTypeSecX"},
      {30, "BarCutSecX"},
      {31, "BarTypeSecY"},
      {32, "BarCutSecY"},
      {33, "BarTypeSecZ"},
      {34, "BarCutSecZ"},
      {36, "BarTypeSec2D"},
      {37, "ActWing"},
      {38, "Act3D"},
      {39, "ActCutSec"},
      {40, "ActMirror"},
      {41, "SpanLaw"},
      {42, "ActCut"},
      {43, "BarWTY"},
      {44, "KeepProportions"},
      {45, "LengthXOverride"},
      {46, "WidthYOverride"},
      {47, "HeightZOverride"},
      {48, "BarFlipVertical"},
      {49, "BarNPX.Max"},
      {50, "BarMPX.Max"},
      {51, "BarNPX"},
      {52, "BarMPX"},
      {53, "ChordLength"},
      {54, "XZPlane"},
      {55, "BarFlipHorizontal"},
      {56, "BarWTX"},
      {57, "BarWTZ"},
  };
  // The scan runs from -1 to 99, so every gap and every number past the last entry must give null,
  // not only the listed entries.
  for (int32_t index = -1; index < 100; ++index) {
    const DesignValue* row = RowOfLegacyEntry(index);
    const auto expected = entries.find(index);
    if (expected == entries.end()) {
      EXPECT_EQ(row, nullptr) << "entry " << index;
    } else {
      ASSERT_NE(row, nullptr) << "entry " << index;
      EXPECT_EQ(NameOf(*row), expected->second) << "entry " << index;
    }
  }
}

// The tests of the engine and the writers build this design as the default.
TEST(DesignValues, TheDefaultDesignIsTheOneANewWindowBuilds) {
  // StartUp brings the designer to the state a new window shows, so its build inputs can be
  // compared member by member with DefaultBuildInputs.
  Designer d;
  d.StartUp();
  const BuildInputs window = d.CurrentBuildInputs();
  const BuildInputs fresh = DefaultBuildInputs();
  // Only rows that fill a member are compared here. The view size is no row's member, so it is
  // checked on its own below.
  for (const DesignValue& row : kDesignValues) {
    if (row.FillsArg()) {
      EXPECT_EQ(MemberValue(row, fresh), MemberValue(row, window)) << NameOf(row);
    }
  }
  EXPECT_EQ(fresh.View.Width, window.View.Width);
  EXPECT_EQ(fresh.View.Height, window.View.Height);
}

}  // namespace
}  // namespace orvane
