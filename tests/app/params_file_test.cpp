/*
 * Checks the parameter file in both directions. ParamsText and FormatParamsFile write CRLF text
 * from the designer parameters and engine state. ParseParamsText reads that text back into
 * ParamsFileValues, with a status and the first key it refused. CommitParamsFileState and
 * BatchBuildInputs then carry the read values into lasting state and batch inputs. Writer tests
 * compare against a default text built by hand, byte for byte, while reader tests edit single keys
 * of that text with WithKey and check acceptance, the reported key and the parsed values.
 */
#include "app/core/params_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/design_values.h"
#include "tests/app/comma_locale.h"
#include "tests/support/params_text.h"

namespace orvane {
namespace {

using enum SliderId;
using testing::DefaultDesignerParams;
using testing::ParamsText;
using testing::WithKey;

// Puts a carriage return before every line feed so the LF-only literal below matches the writer's
// CRLF output; a text that already held CRLF pairs would get a second CR.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Holds the default file up to the [Output] header with LF line ends. The %3D% placeholder is
// replaced by the Mod3D flag, and the output keys, which differ by mode, are appended after it.
const char* const kBody = R"(; ORVANE https://orvane.example
[Dimensions]
LengthX=-1.0000000
WidthY=-1.0000000
HeightZ=-1.0000000
[Mod]
Mod3D=%3D%
ModCut=0
ModMirror=0
ModCutSection=0
ModWing=0
ModSpan=0
[Flip]
Vertical=0
Horizontal=0
[Subdivisions]
nX=40
mYZ=40
[EdgeAngle]
TeaUpper=22.0000000
LeaUpper=0.0000000
TeaLower=22.0000000
LeaLower=0.0000000
[Thickness]
x0=0.0575000
rb=0.9815000
rc1=0.9815000
rc2=0.9815000
[Camber]
y0=0.0000000
[Mdlr]
tx3=0.0000000
tz3=0.0040000
kc3=0.1000000
kt3=0.0000000
vs3=0
nm3=0.5000000
tx2=0.0000000
tz2=0.0040000
kc2=0.1000000
kt2=0.0000000
vs2=0
nm2=0.5000000
[Stretch]
fY=1.0000000
fZ=1.0000000
dY=1.0000000
[Fold]
foldX=0.0000000
foldZ=0.0000000
[SpanSection]
ss=1.0000000
[WingTip]
wty=0.0000000
wtx=0.0000000
wtz=0.0000000
[Cut]
c=1
[CutSection]
tX=1
tY=1
tZ=1
csX=1.0000000
csY=1.0000000
csZ=1.0000000
[SurfaceTangentFactors]
UpperLeadingEdge=0.6000000
UpperRoundedTrailingEdge=0.6000000
LowerLeadingEdge=0.6000000
LowerRoundedTrailingEdge=0.6000000
[Rotation]
r=0
[Output]
)";

std::string DefaultFileText(bool mode3D) {
  std::string body = kBody;
  // Four characters are the placeholder's length, so exactly %3D% becomes a one-digit flag.
  body.replace(body.find("%3D%"), 4, mode3D ? "1" : "0");
  if (mode3D) {
    // A 3D output names only a format and a file, while the 2D airfoil output adds the chord
    // length, plane and surface split keys before the file.
    body += "format=stl\nfile=/home/ann/Desktop/orvane3D00.stl\n";
  } else {
    body +=
        "format=dat\nChordLength=1\nXYPlane=1\nSplitSurface=0\nfile=/home/ann/Desktop/"
        "orvane2D00.dat\n";
  }
  return WithCrLf(body);
}

TEST(ParamsFileWriter, DefaultFilesByteForByte) {
  EngineState st;
  for (bool mode3D : {true, false}) {
    DesignerParams params = DefaultDesignerParams();
    params.SetChecked(ModeItem::Act3D, mode3D);
    const std::string text = ParamsText(params, st, "/home/ann/Desktop");
    EXPECT_EQ(text, DefaultFileText(mode3D));
    // kBody holds 73 lines, so 3D adds two output lines for 75 and 2D adds five for 78; the next
    // check proves every LF got its CR.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), mode3D ? 75 : 78);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'));
  }
}

TEST(ParamsFileWriter, TheLocaleDoesNotChangeABit) {
  DesignerParams params = DefaultDesignerParams();
  // A negative and a fractional value, so both the sign and the decimal separator appear in the
  // output.
  params.ParamByTag[20] = -12.345;  // foldX
  params.ParamByTag[9] = 0.25;      // y0
  EngineState st;
  // This override is written under [Dimensions] as LengthX, which holds -1 in the default text.
  st.LengthXOverride = 1234.5;
  const std::string underC = ParamsText(params, st, "/d");
  std::string underComma;
  {
    // The guard's scope ends before the comparison, so only the second write runs under the comma
    // locale.
    testing::CommaLocale comma;
    underComma = ParamsText(params, st, "/d");
  }
  EXPECT_EQ(underComma, underC);
  // Seven decimals with a point under any locale: -12.345 prints as -12.3450000.
  EXPECT_NE(underC.find("foldX=-12.3450000\r\n"), std::string::npos);
  EXPECT_NE(underC.find("LengthX=1234.5000000\r\n"), std::string::npos);
}

TEST(ParamsFileWriter, WithoutADesktopTheOutputIsABareName) {
  const std::string text = ParamsText(DefaultDesignerParams(), EngineState{}, "");
  // An empty desktop folder leaves the file key as a bare name; the default design is 3D, hence
  // the stl name.
  EXPECT_TRUE(text.ends_with("\r\nfile=orvane3D00.stl\r\n"));
}

TEST(ParamsFileWriter, NonFiniteValuesAreRefused) {
  DesignerParams params = DefaultDesignerParams();
  // A NaN must make formatting fail rather than reach the text.
  params.ParamByTag[45] = std::numeric_limits<double>::quiet_NaN();
  std::string text = "old";
  EXPECT_FALSE(FormatParamsFile(CollectParamsFileValues(params, EngineState{}), "", text).ok());
}

TEST(ParamsFile, EverySliderAtItsEndsReadsBackValidAndEqual) {
  int checked = 0;
  // Only values held by sliders, real-valued and stored in the file are tried, each at its minimum
  // and its maximum position.
  for (const DesignValue& row : kDesignValues) {
    const SliderSpec& s = row.Bar;
    // The angle of attack is not in the file.
    if (row.Where != Holder::SliderPosition || !IsRealValued(s) || !row.InParamsFile()) continue;
    for (int position : {s.Min, s.Max}) {
      DesignerParams params = DefaultDesignerParams();
      params.Bars.SetPosition(s.Id, position);
      // Converts the slider position into ParamByTag, the value the writer emits and the reader
      // must reproduce exactly.
      params.ReadBarsToParams();
      const std::string text = ParamsText(params, EngineState{}, "/d");
      const ParamsReadResult read = ParseParamsText(text);
      EXPECT_TRUE(read.status.ok())
          << s.Name << " at " << position << ": " << read.InvalidKey << "=" << read.InvalidText;
      // Exact equality, so any rounding difference between the seven written decimals and the
      // slider's end value fails here.
      EXPECT_EQ(std::get<InputMember<double>>(row.Arg).Of(read.Values.Inputs),
                params.ParamByTag[s.Tag])
          << s.Name << " at " << position;
      std::string again;
      ASSERT_TRUE(FormatParamsFile(read.Values, "/d", again).ok());
      // Writing the read values again gives the same bytes, so no key is lost or reformatted on a
      // round trip.
      EXPECT_EQ(again, text) << s.Name;
      ++checked;
    }
  }
  // Thirty-one qualifying sliders times two ends; adding or dropping a file slider in the table
  // changes this count.
  EXPECT_EQ(checked, 2 * 31);
}

TEST(ParamsFile, IntegerSettingsAndTangentFactorsReadBack) {
  DesignerParams params = DefaultDesignerParams();
  params.SetChecked(ModeItem::ActWing, true);
  params.SetChecked(ModeItem::ActCut, true);
  params.SetChecked(ModeItem::ActMirror, true);
  params.SetChecked(ModeItem::ActCutSec, true);
  params.SetChecked(ModeItem::ActElliptical, true);
  params.Bars.SetPosition(BarFlipVertical, 1);
  params.Bars.SetPosition(BarVersus2, 1);
  params.Bars.SetPosition(BarCut, 2);
  params.Bars.SetPosition(BarTypeSecY, 2);
  params.Bars.SetPosition(BarRotation, 3);
  // The maximum is raised before the position is set so that 2000 can be reached; it comes back as
  // Counts.SpanwisePosition.
  params.Bars.SetMax(BarMPX, 2000);
  params.Bars.SetPosition(BarMPX, 2000);
  // Tag 47 comes back as TangentFactors.LowerLeadingEdge; 1.0 is accepted, while the edge cases
  // refuse 1.01.
  params.ParamByTag[47] = 1.0;
  const ParamsReadResult read = ParseParamsText(ParamsText(params, EngineState{}, "/d"));
  ASSERT_TRUE(read.status.ok()) << read.InvalidKey;
  const BuildInputs& v = read.Values.Inputs;
  // Mode3D holds because the default design is 3D.
  EXPECT_TRUE(v.Modes.Wing && v.Cuts.CutMode && v.Orientation.Mirror && v.Modes.CutSec &&
              v.Modes.Mode3D);
  EXPECT_EQ(v.Planform.Elliptical, 1);
  EXPECT_EQ(v.Orientation.FlipVertical, 1);
  EXPECT_EQ(v.Modeller2.Versus, 1);
  EXPECT_EQ(v.Cuts.Cut, 2);
  EXPECT_EQ(v.Cuts.TypeSecY, 2);
  EXPECT_EQ(v.Orientation.Rotation, 3);
  EXPECT_EQ(v.Counts.SpanwisePosition, 2000);
  EXPECT_EQ(v.TangentFactors.LowerLeadingEdge, 1.0);
}

TEST(ParamsFileReader, EdgeCases) {
  using V = ParamsFileValues;
  // Each case sets keys in the default 3D text, or removes them with nullopt, then says whether
  // the reader must accept the result and, if so, which values to check.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::optional<std::string>>> keys;
    bool valid;
    std::function<bool(const V&)> check;
  };
  const std::string base = DefaultFileText(true);
  const Case cases[] = {
      {"IGES", {{"format", "IGES"}}, true, [](const V& v) { return v.format == "iges"; }},
      {"Igs", {{"format", "Igs"}}, true, [](const V& v) { return v.format == "igs"; }},
      {"STP", {{"format", "STP"}}, true, [](const V& v) { return v.format == "stp"; }},
      {"unknown format", {{"format", "Obj"}}, true, [](const V& v) { return v.format == "obj"; }},
      {"file as it stands",
       {{"file", " C:\\Out\\Wing.STL "}},
       true,
       [](const V& v) { return v.file == "C:\\Out\\Wing.STL"; }},
      {"c 3 without wing", {{"c", "3"}}, true, [](const V& v) { return v.Inputs.Cuts.Cut == 3; }},
      {"c 3 with wing", {{"c", "3"}, {"ModWing", "1"}}, false, nullptr},
      {"c 2 with wing",
       {{"c", "2"}, {"ModWing", "1"}},
       true,
       [](const V& v) { return v.Inputs.Cuts.Cut == 2; }},
      {"c 0", {{"c", "0"}}, false, nullptr},
      {"ModSpan 2",
       {{"ModSpan", "2"}},
       true,
       [](const V& v) { return v.Inputs.Planform.Elliptical == 2; }},
      {"ModSpan 3", {{"ModSpan", "3"}}, false, nullptr},
      {"LengthX 2,5",
       {{"LengthX", "2,5"}, {"WidthY", "1"}, {"HeightZ", "3"}},
       true,
       [](const V& v) { return v.LengthX == 2.5 && v.WidthY == 1.0 && v.HeightZ == 3.0; }},
      {"no HeightZ",
       {{"LengthX", "2"}, {"WidthY", "1"}, {"HeightZ", std::nullopt}},
       true,
       [](const V& v) { return v.LengthX == -1.0 && v.WidthY == -1.0 && v.HeightZ == -1.0; }},
      {"LengthX text",
       {{"LengthX", "wide"}, {"WidthY", "1"}, {"HeightZ", "3"}},
       true,
       [](const V& v) { return v.LengthX == -1.0 && v.HeightZ == -1.0; }},
      {"TeaUpper 120",
       {{"TeaUpper", "120"}},
       true,
       [](const V& v) { return v.Inputs.Angles.TeaUpper == 120.0; }},
      {"TeaUpper 180.5", {{"TeaUpper", "180.5"}}, false, nullptr},
      {"wtx -2.5", {{"wtx", "-2.5"}}, true, [](const V& v) { return v.Inputs.Tip.wtx == -2.5; }},
      {"wtx -10.001", {{"wtx", "-10.001"}}, false, nullptr},
      {"x0 empty reads 0", {{"x0", ""}}, false, nullptr},
      {"ChordLength 0",
       {{"ChordLength", "0"}},
       true,
       [](const V& v) { return v.ChordLength == 0.0; }},
      {"ChordLength 1000000", {{"ChordLength", "1000000"}}, false, nullptr},
      {"Mod3D yes", {{"Mod3D", "yes"}}, false, nullptr},
      {"Mod3D empty", {{"Mod3D", ""}}, false, nullptr},
      {"Mod3D TRUE",
       {{"Mod3D", "TRUE"}, {"ModCut", "true"}, {"ModMirror", "2"}, {"ModWing", "0.5"}},
       true,
       [](const V& v) {
         // Booleans accept true in any letter case and any nonzero number, 2 and 0.5 included; yes
         // and an empty value are refused.
         return v.Inputs.Modes.Mode3D && v.Inputs.Cuts.CutMode && v.Inputs.Orientation.Mirror &&
                v.Inputs.Modes.Wing;
       }},
      {"Mod3D 0 and False",
       {{"Mod3D", "0"}, {"ModCut", "False"}},
       true,
       [](const V& v) { return !v.Inputs.Modes.Mode3D && !v.Inputs.Cuts.CutMode; }},
      {"nX -3", {{"nX", "-3"}}, false, nullptr},
      {"nX 0", {{"nX", "0"}}, false, nullptr},
      {"nX 5", {{"nX", "5"}}, false, nullptr},
      {"nX 2147483647", {{"nX", "2147483647"}}, false, nullptr},
      {"nX 2147483648", {{"nX", "2147483648"}}, false, nullptr},
      {"mYZ -3", {{"mYZ", "-3"}}, false, nullptr},
      {"mYZ 2147483647", {{"mYZ", "2147483647"}}, false, nullptr},
      {"nX 8 and 2000",
       {{"nX", "8"}, {"mYZ", "2000"}},
       true,
       [](const V& v) {
         // Counts accept 8 to 2000 in 3D, while 5, 0, negatives and a fraction are refused; in 2D
         // the ceiling rises to 10000.
         return v.Inputs.Counts.ChordwisePosition == 8 && v.Inputs.Counts.SpanwisePosition == 2000;
       }},
      {"nX 2001 in 3D", {{"nX", "2001"}}, false, nullptr},
      {"nX 10000 in 2D",
       {{"nX", "10000"}, {"Mod3D", "0"}},
       true,
       [](const V& v) { return v.Inputs.Counts.ChordwisePosition == 10000; }},
      {"nX 10001 in 2D", {{"nX", "10001"}, {"Mod3D", "0"}}, false, nullptr},
      {"nX 2.5", {{"nX", "2.5"}}, false, nullptr},
      {"tangent factor absent",
       {{"UpperLeadingEdge", std::nullopt}},
       true,
       [](const V& v) { return v.Inputs.TangentFactors.UpperLeadingEdge == 0.65; }},
      {"tangent factor 1.01", {{"LowerLeadingEdge", "1.01"}}, false, nullptr},
      {"r 4", {{"r", "4"}}, false, nullptr},
  };
  // Keys are applied in order, so a later WithKey sees earlier edits. The dimension cases show the
  // three overrides stand together: one missing or unreadable leaves them at -1, and a comma
  // decimal 2,5 reads as 2.5.
  for (const Case& c : cases) {
    std::string text = base;
    for (const auto& [key, value] : c.keys) text = WithKey(text, key, value);
    const ParamsReadResult read = ParseParamsText(text);
    EXPECT_EQ(read.status.ok(), c.valid)
        << c.name << ": " << read.InvalidKey << "=" << read.InvalidText;
    if (c.valid && c.check) {
      EXPECT_TRUE(c.check(read.Values)) << c.name;
    }
    // A refusal must name the first key the case set, so in "c 3 with wing" the blame falls on c,
    // not on ModWing.
    if (!c.valid) {
      EXPECT_EQ(read.InvalidKey, c.keys.front().first) << c.name;
    }
  }
}

TEST(ParamsFileReader, AnEmptyOrMissingFileIsInvalid) {
  // Nothing is found, and the reader reports x0; the dimensions are optional, as the no HeightZ
  // case shows.
  const ParamsReadResult read = ParseParamsText("");
  EXPECT_FALSE(read.status.ok());
  EXPECT_EQ(read.InvalidKey, "x0");
  std::string text;
  // A file that cannot be opened gives NotFound, with the path in the message.
  const Status missing = ReadParamsText("/nonexistent/folder/a.orvnp", text);
  EXPECT_EQ(missing.code(), StatusCode::NotFound);
  EXPECT_NE(missing.message().find("/nonexistent/folder/a.orvnp"), std::string::npos);
}

TEST(ParamsFileReader, NamesMatchWithoutCaseAndLinesAreTrimmed) {
  std::string text = DefaultFileText(true);
  // Eleven is the length of [EdgeAngle]; the new header has blanks around it and is in lower case.
  text.replace(text.find("[EdgeAngle]"), 11, "  [edgeangle]  ");
  text = WithKey(text, "TeaUpper", std::nullopt);
  // A second, upper-case [EdgeAngle] section with TeaUpper twice; the padding and tab are trimmed,
  // and the comma decimal reads as 30.5.
  text += "; a comment\n\t[EDGEANGLE]\n  TEAUPPER =  30,5 \t\nteaupper=40\n";
  const ParamsReadResult read = ParseParamsText(text);
  ASSERT_TRUE(read.status.ok()) << read.InvalidKey;
  EXPECT_EQ(read.Values.Inputs.Angles.TeaUpper, 30.5);  // the first occurrence wins
}

// An editor may save the file as UTF-8 with a byte-order mark. Before the
// first section it must hide nothing: here the overrides of [Dimensions].
TEST(ParamsFileReader, ALeadingByteOrderMarkIsSkipped) {
  std::string text = DefaultFileText(true);
  text = WithKey(WithKey(WithKey(text, "LengthX", "2"), "WidthY", "3"), "HeightZ", "4");
  // Drops the leading comment line, so in the second pass the mark sits directly before
  // [Dimensions].
  const std::string withoutComment = text.substr(text.find('\n') + 1);
  ASSERT_TRUE(withoutComment.starts_with("[Dimensions]"));
  for (const std::string& body : {text, withoutComment}) {
    const ParamsReadResult read = ParseParamsText("\xEF\xBB\xBF" + body);
    ASSERT_TRUE(read.status.ok()) << read.InvalidKey;
    EXPECT_EQ(read.Values.LengthX, 2.0);
    EXPECT_EQ(read.Values.WidthY, 3.0);
    EXPECT_EQ(read.Values.HeightZ, 4.0);
    std::string marked, plain;
    ASSERT_TRUE(FormatParamsFile(read.Values, "/d", marked).ok());
    // Values read with and without the mark must format to equal text, so the mark leaves no trace
    // in any value.
    ASSERT_TRUE(FormatParamsFile(ParseParamsText(body).Values, "/d", plain).ok());
    EXPECT_EQ(marked, plain);
  }
}

TEST(ParamsFileReader, ReadsWhatTheWriterWroteUnderACommaLocale) {
  // The guard lasts the whole test, so the writer and the reader both run under the comma locale.
  testing::CommaLocale comma;
  DesignerParams params = DefaultDesignerParams();
  params.ParamByTag[9] = -0.1234;
  const ParamsReadResult read = ParseParamsText(ParamsText(params, EngineState{}, "/d"));
  ASSERT_TRUE(read.status.ok());
  EXPECT_EQ(read.Values.Inputs.Shape.y0, -0.1234);
}

TEST(ParamsFile, CommitSetsTheSevenPiecesOfLastingState) {
  std::string text = DefaultFileText(false);
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, std::string>>{{"LengthX", "2"},
                                                        {"WidthY", "3"},
                                                        {"HeightZ", "4"},
                                                        {"ChordLength", "250"},
                                                        {"XYPlane", "1"},
                                                        {"SplitSurface", "1"}}) {
    text = WithKey(text, key, value);
  }
  const ParamsReadResult read = ParseParamsText(text);
  ASSERT_TRUE(read.status.ok());
  EngineState st;
  // Starts at 0 so the test can see the commit set it to 1.
  st.KeepProportions = 0;
  AirfoilOptions airfoil;
  // The seven pieces are three dimension overrides, KeepProportions, chord length, plane flag and
  // split flag; XYPlane=1 in the file arrives as airfoil.XZPlane true.
  CommitParamsFileState(read.Values, st, airfoil);
  EXPECT_EQ(st.LengthXOverride, 2.0);
  EXPECT_EQ(st.WidthYOverride, 3.0);
  EXPECT_EQ(st.HeightZOverride, 4.0);
  EXPECT_EQ(st.KeepProportions, 1);
  EXPECT_EQ(airfoil.ChordLength, 250.0);
  EXPECT_TRUE(airfoil.XZPlane);
  EXPECT_TRUE(airfoil.SplitSurface);

  // Batch inputs also fill fields the file does not carry: SpanwiseMax 64, a view larger than 10
  // by 10, axes on and tunnel off.
  const BuildInputs in = BatchBuildInputs(read.Values);
  EXPECT_EQ(in.Counts.SpanwiseMax, 64);
  EXPECT_GT(in.View.Width, 10);
  EXPECT_GT(in.View.Height, 10);
  EXPECT_TRUE(in.Modes.Axes);
  EXPECT_FALSE(in.Modes.Tunnel);
  EXPECT_EQ(in.SplitSurface, 1);
}

}  // namespace
}  // namespace orvane
