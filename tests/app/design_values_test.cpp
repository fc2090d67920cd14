// The design value table against the orders that the files and the engine
// fix: BuildModel's argument list, the model file's records and the legacy
// layout's entries. (The parameter file's key order is held by the writer's
// byte-for-byte test.)
#include "app/core/design_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "app/core/designer.h"

namespace orvane {
namespace {

using I = BuildInputs;

// One argument of BuildModel: its number and its BuildInputs member.
struct Argument {
  Argument(int n, int32_t I::*m) : number(n), integer(m) {}
  Argument(int n, double I::*m) : number(n), real(m) {}
  Argument(int n, bool I::*m) : number(n), flag(m) {}

  std::ptrdiff_t Offset() const {
    static const I in;
    const void* at = integer ? static_cast<const void*>(&(in.*integer))
                     : real  ? static_cast<const void*>(&(in.*real))
                             : static_cast<const void*>(&(in.*flag));
    return static_cast<const char*>(at) - reinterpret_cast<const char*>(&in);
  }

  int number;
  int32_t I::*integer = nullptr;
  double I::*real = nullptr;
  bool I::*flag = nullptr;
};

// BuildModel's argument list, less the bitmap (2) and the info text (61).
const Argument kArguments[] = {
    {0, &I::ChordwisePosition},
    {1, &I::SpanwisePosition},
    {3, &I::ViewWidth},
    {4, &I::ViewHeight},
    {5, &I::TypeSecX},
    {6, &I::TypeSecY},
    {7, &I::TypeSecZ},
    {8, &I::TypeSec2D},
    {9, &I::Versus},
    {10, &I::Versus2},
    {11, &I::Cut},
    {12, &I::Rotation},
    {13, &I::SpanwiseMax},
    {14, &I::Elliptical},
    {15, &I::FlipVertical},
    {16, &I::FlipHorizontal},
    {17, &I::SplitSurface},
    {18, &I::CutSec},
    {19, &I::CutMode},
    {20, &I::Mirror},
    {21, &I::Tunnel},
    {22, &I::Mode3D},
    {23, &I::Wing},
    {24, &I::Axes},
    {25, &I::csX},
    {26, &I::csY},
    {27, &I::csZ},
    {28, &I::x0},
    {29, &I::y0},
    {30, &I::TeaUpper},
    {31, &I::LeaUpper},
    {32, &I::TeaLower},
    {33, &I::LeaLower},
    {34, &I::tx3},
    {35, &I::tz3},
    {36, &I::kc3},
    {37, &I::kt3},
    {38, &I::nm3},
    {39, &I::tx2},
    {40, &I::tz2},
    {41, &I::kc2},
    {42, &I::kt2},
    {43, &I::nm2},
    {44, &I::rb},
    {45, &I::rc1},
    {46, &I::rc2},
    {47, &I::fY},
    {48, &I::fZ},
    {49, &I::dY},
    {50, &I::foldX},
    {51, &I::foldZ},
    {52, &I::ss},
    {53, &I::wty},
    {54, &I::wtx},
    {55, &I::wtz},
    {56, &I::AOA},
    {57, &I::UpperLeadingEdge},
    {58, &I::UpperRoundedTrailingEdge},
    {59, &I::LowerLeadingEdge},
    {60, &I::LowerRoundedTrailingEdge},
};

TEST(DesignValues, BuildInputsStandInTheArgumentOrder) {
  std::ptrdiff_t previous = -1;
  for (const Argument& a : kArguments) {
    EXPECT_GT(a.Offset(), previous) << "argument " << a.number;
    previous = a.Offset();
  }
}

TEST(DesignValues, EveryRowFillsTheMemberOfItsArgumentNumber) {
  std::map<int, int> rows;  // argument number -> rows that fill it
  for (const DesignValue& row : kDesignValues) {
    if (!row.FillsArg()) continue;
    ++rows[row.Arg.Number];
    const auto listed = std::find_if(std::begin(kArguments), std::end(kArguments),
                                     [&](const Argument& a) { return a.number == row.Arg.Number; });
    ASSERT_NE(listed, std::end(kArguments)) << NameOf(row);
    EXPECT_TRUE(row.Arg.Int == listed->integer && row.Arg.Real == listed->real &&
                row.Arg.Flag == listed->flag)
        << NameOf(row) << " fills argument " << row.Arg.Number;
  }
  for (const Argument& a : kArguments) {
    const bool viewSize = a.number == 3 || a.number == 4;
    EXPECT_EQ(rows[a.number], viewSize ? 0 : 1) << "argument " << a.number;
  }
}

TEST(DesignValues, RecordsHoldWhatTheLayoutGivesThem) {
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
  ASSERT_EQ(std::size(records), 63u);
  for (int32_t index = 0; index < 63; ++index) {
    const DesignValue* row = RowOfRecord(index);
    ASSERT_NE(row, nullptr) << "record " << index;
    EXPECT_EQ(NameOf(*row), records[index]) << "record " << index;
  }
  EXPECT_EQ(RowOfRecord(-1), nullptr);
  EXPECT_EQ(RowOfRecord(63), nullptr);
}

TEST(DesignValues, LegacyEntriesHoldWhatTheLayoutGivesThem) {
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
  Designer d;
  d.StartUp();
  const BuildInputs window = d.CurrentBuildInputs();
  const BuildInputs fresh = DefaultBuildInputs();
  for (const Argument& a : kArguments) {
    SCOPED_TRACE(a.number);
    if (a.integer) {
      EXPECT_EQ(fresh.*a.integer, window.*a.integer);
    } else if (a.real) {
      EXPECT_EQ(fresh.*a.real, window.*a.real);
    } else {
      EXPECT_EQ(fresh.*a.flag, window.*a.flag);
    }
  }
}

}  // namespace
}  // namespace orvane
