// STEP file layout shared by the surface and curve writers; see step_layout.h.
#include "export/step_layout.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "export/utf8.h"

namespace orvane {

namespace {

// FlushStepLine breaks a line only once it holds more than this many characters, so a written line
// can run past it by whatever was appended since the last check.
constexpr std::size_t kStepLineLimit = 70;
// Decimals asked of std::to_chars before trailing zeros are trimmed, so any value whose magnitude
// is below half of 1e-14 comes out as zero.
constexpr int kStepDecimals = 14;

// Writes the magnitude with to_chars, then the sign, then zeros up to minDigits, then the digits,
// so the sign is not counted: AppendInt(s, -5, 3) gives "-005", and AppendInt(s, 2024, 2) still
// gives all four digits.
void AppendInt(std::string& out, long long value, int minDigits) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
  const int digits = static_cast<int>(res.ptr - buf);
  if (value < 0) out += '-';
  for (int i = digits; i < minDigits; ++i) out += '0';
  out.append(buf, res.ptr);
}

// Writes exactly digits hex digits, most significant first, keeping only the low 4 * digits bits:
// AppendHex(out, 0xE9, 4) gives "00E9".
void AppendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

// localtime_r fills a std::tm whose year counts from 1900 and whose month counts from 0, hence the
// corrections; tm_gmtoff is in seconds east of UTC and is cut to whole minutes.
StepClock StepSystemClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  StepClock c;
  c.Year = local.tm_year + 1900;
  c.Month = local.tm_mon + 1;
  c.Day = local.tm_mday;
  c.Hour = local.tm_hour;
  c.Minute = local.tm_min;
  c.Second = local.tm_sec;
  c.UtcOffsetMinutes = static_cast<int32_t>(local.tm_gmtoff / 60);
  return c;
}

std::string StepFloatToStr(double Value) {
  if (std::isnan(Value)) return "nan";
  if (std::isinf(Value)) return Value < 0 ? "-inf" : "inf";
  // Fixed notation with 14 decimals is exact decimal rounding of the binary
  // value; a double's integer part has at most 309 digits.
  char buf[400];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, kStepDecimals);
  std::string text(buf, res.ptr);
  std::size_t end = text.size();
  const std::size_t point = text.find('.');
  while (end > point + 2 && text[end - 1] == '0') --end;
  text.resize(end);
  // -0.0, and negative values that round to zero, are written as zero.
  if (text == "-0.0") text = "0.0";
  return text;
}

// Works on the absolute value as long long, so even the most negative int32_t has a magnitude;
// -330 gives "-05:30" and 60 gives "+01:00".
std::string StepZoneSuffix(int32_t OffsetMinutes) {
  if (OffsetMinutes == 0) return "Z";
  std::string s(OffsetMinutes < 0 ? "-" : "+");
  const long long a = std::llabs(static_cast<long long>(OffsetMinutes));
  AppendInt(s, a / 60, 2);
  s += ':';
  AppendInt(s, a % 60, 2);
  return s;
}

// Each field is zero-padded to its width but not range-checked, so the clock's values go in as
// they are; 9 hours and 5 minutes become "09:05".
std::string StepTimeStamp(const StepClock& When) {
  std::string s;
  AppendInt(s, When.Year, 4);
  s += '-';
  AppendInt(s, When.Month, 2);
  s += '-';
  AppendInt(s, When.Day, 2);
  s += 'T';
  AppendInt(s, When.Hour, 2);
  s += ':';
  AppendInt(s, When.Minute, 2);
  s += ':';
  AppendInt(s, When.Second, 2);
  s += StepZoneSuffix(When.UtcOffsetMinutes);
  return s;
}

// Cuts at the last '/' and then at the last '.': "out/wing.v2.stp" gives "wing.v2", a name without
// a dot stays whole, and ".stp" gives an empty name.
std::string StepHeaderName(std::string_view FileName) {
  const std::size_t slash = FileName.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? FileName : FileName.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string StepEscapeString(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  // The run of hex characters open: none, \X2\ (four digits a character of
  // the first plane) or \X4\ (eight digits a character of the others).
  int digits = 0;
  const auto switchRun = [&](int wanted) {
    if (digits == wanted) return;
    if (digits != 0) out += "\\X0\\";
    if (wanted != 0) out += wanted == 4 ? "\\X2\\" : "\\X4\\";
    digits = wanted;
  };
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto c = static_cast<unsigned char>(Text[i]);
    // Printable ASCII ends any hex run; the apostrophe and the backslash are written twice, so
    // it's becomes it''s.
    if (c >= 0x20 && c <= 0x7E) {
      switchRun(0);
      out += static_cast<char>(c);
      if (c == '\'' || c == '\\') out += static_cast<char>(c);
      ++i;
      continue;
    }
    // This branch does not advance i itself, so DecodeUtf8 must move i past the bytes it reads;
    // "aéb" comes out as a\X2\00E9\X0\b.
    const unsigned cp = DecodeUtf8(Text, i);
    switchRun(cp > 0xFFFF ? 8 : 4);
    AppendHex(out, cp, digits);
  }
  // Closes a run still open at the end of the text, so the string never ends inside a hex run.
  switchRun(0);
  return out;
}

// Leaves the file inside the DATA section: the caller appends the instances and finishes with
// AppendStepClosingBlock, whose ENDSEC closes it.
void AppendStepHeader(std::string& File, std::string_view FileName, const StepClock& When) {
  File += "ISO-10303-21;\r\n";
  File += "HEADER;\r\n";
  File += "FILE_DESCRIPTION((''),'2;1');\r\n";
  File += "FILE_NAME(\r\n";
  File += "/* name */ '" + StepEscapeString(StepHeaderName(FileName)) + "',\r\n";
  File += "/* time_stamp */ '" + StepTimeStamp(When) + "',\r\n";
  File += "/* author */ (''),\r\n";
  File += "/* organization */ (''),\r\n";
  File += "/* preprocessor_version */ '',\r\n";
  File += "/* originating_system */ '',\r\n";
  File += "/* authorization */ '');\r\n";
  File += "FILE_SCHEMA (('AUTOMOTIVE_DESIGN'));\r\n";
  File += "ENDSEC;\r\n";
  File += "DATA;\r\n";
}

// Callers check only after appending a whole item, so a break never falls inside a token; a Line
// of 70 characters or fewer is kept and goes on growing.
void FlushStepLine(std::string& File, std::string& Line) {
  if (Line.size() <= kStepLineLimit) return;
  File += Line;
  File += "\r\n";
  Line.clear();
}

// Counts runs of equal knots in the order walked, comparing with ==: knots 0,0,0,0,0.5,1,1,1,1
// give "4,1,4". The last count is appended without a flush and is left for the caller's next flush
// or line end.
void AppendStepKnotMultiplicities(std::string& File, std::string& Line, const array1Df& Knots,
                                  bool Reversed) {
  const int32_t count = static_cast<int32_t>(Knots.size());
  // An empty knot vector writes nothing, leaving an empty list between the caller's parentheses.
  if (count == 0) return;
  const auto knot = [&](int32_t k) { return Reversed ? Knots[count - 1 - k] : Knots[k]; };
  double run = knot(0);
  int32_t length = 1;
  for (int32_t k = 1; k < count; ++k) {
    if (knot(k) == run) {
      ++length;
    } else {
      AppendInt(Line, length, 1);
      Line += ',';
      run = knot(k);
      length = 1;
    }
    FlushStepLine(File, Line);
  }
  AppendInt(Line, length, 1);
}

void AppendStepKnotValues(std::string& File, std::string& Line, const array1Df& Knots,
                          bool Reversed) {
  const int32_t count = static_cast<int32_t>(Knots.size());
  if (count == 0) return;
  // Reversed, knot k is the negated mirror knot, so the values still increase: 0, 0.25, 1 become
  // -1, -0.25, 0, and 0.0 - k turns a zero knot into +0.0.
  const auto knot = [&](int32_t k) { return Reversed ? 0.0 - Knots[count - 1 - k] : Knots[k]; };
  double run = knot(0);
  // Each distinct value is written once, when the walk first leaves it, so the values pair one to
  // one with the counts that AppendStepKnotMultiplicities writes for the same Knots and Reversed.
  for (int32_t k = 1; k < count; ++k) {
    if (knot(k) != run) {
      Line += StepFloatToStr(run);
      Line += ',';
      run = knot(k);
    }
    FlushStepLine(File, Line);
  }
  Line += StepFloatToStr(run);
}

void AppendStepRef(std::string& Text, int32_t Number) {
  Text += '#';
  AppendInt(Text, Number, 1);
}

// Fields in order: name, degree, control points, curve form, closed, self-intersecting,
// multiplicities, knot values, knot type. The caller must have reserved Number and must write
// every instance in ControlPoints.
void AppendStepBSplineCurve(std::string& File, int32_t Number, std::string_view Name,
                            int32_t Degree, std::span<const int32_t> ControlPoints,
                            const array1Df& Knots, bool Reversed) {
  std::string line;
  AppendStepRef(line, Number);
  line += "=B_SPLINE_CURVE_WITH_KNOTS('";
  line += Name;
  line += "',";
  AppendInt(line, Degree, 1);
  line += ",(";
  for (std::size_t k = 0; k < ControlPoints.size(); ++k) {
    AppendStepRef(line, ControlPoints[k]);
    if (k + 1 < ControlPoints.size()) line += ',';
    FlushStepLine(File, line);
  }
  line += "),.UNSPECIFIED.,";
  FlushStepLine(File, line);
  line += ".F.,.F.,";
  FlushStepLine(File, line);
  line += '(';
  AppendStepKnotMultiplicities(File, line, Knots, Reversed);
  line += "),(";
  AppendStepKnotValues(File, line, Knots, Reversed);
  // The tail goes in without a flush, so the last written line can pass the limit by this text.
  line += "),.UNSPECIFIED.);";
  File += line;
  File += "\r\n";
}

std::string StepIntToStr(int32_t Value) {
  std::string t;
  AppendInt(t, Value, 1);
  return t;
}

// Every reference among these rows is an offset from S, so a writer only picks S as its first free
// number; its own earlier references into the block must use the same offsets.
void AppendStepClosingBlock(std::string& File, int32_t S, std::string_view Trailer) {
  const auto ref = [](int32_t n) {
    std::string t;
    AppendStepRef(t, n);
    return t;
  };
  const auto row = [&](int32_t n, const std::string& text) { File += ref(n) + text + "\r\n"; };
  row(S, "=SHAPE_DEFINITION_REPRESENTATION(" + ref(S + 1) + "," + ref(S + 18) + ");");
  row(S + 1, "=PRODUCT_DEFINITION_SHAPE('Document',''," + ref(S + 3) + ");");
  row(S + 2, "=PRODUCT_DEFINITION_CONTEXT('3D Mechanical Parts'," + ref(S + 7) + ",'design');");
  row(S + 3, "=PRODUCT_DEFINITION('A','First version'," + ref(S + 4) + "," + ref(S + 2) + ");");
  row(S + 4, "=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('A','First version'," +
                 ref(S + 9) + ",.MADE.);");
  row(S + 5, "=PRODUCT_RELATED_PRODUCT_CATEGORY('tool','tool',(" + ref(S + 9) + "));");
  row(S + 6,
      "=APPLICATION_PROTOCOL_DEFINITION('Draft International Standard','automotive_design',1999," +
          ref(S + 7) + ");");
  row(S + 7, "=APPLICATION_CONTEXT('data for automotive mechanical design processes');");
  row(S + 8, "=PRODUCT_CONTEXT('3D Mechanical Parts'," + ref(S + 7) + ",'mechanical');");
  row(S + 9, "=PRODUCT('Document','Document','orvane converted to STEP',(" + ref(S + 8) + "));");
  // A complex instance lists its partial entities on separate lines inside one pair of
  // parentheses; the CR LFs fall between tokens.
  row(S + 10, "=(LENGTH_UNIT()\r\nNAMED_UNIT(*)\r\nSI_UNIT(.MILLI.,.METRE.));");
  row(S + 11, "=(NAMED_UNIT(*)\r\nPLANE_ANGLE_UNIT()\r\nSI_UNIT($,.RADIAN.));");
  row(S + 12, "=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);");
  row(S + 13,
      "=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.01745329252)," + ref(S + 11) + ");");
  // DEGREES is defined through S + 13, an angle measured in the radian unit S + 11, with S + 12 as
  // its dimensional exponents, all zero.
  row(S + 14, "=(CONVERSION_BASED_UNIT('DEGREES'," + ref(S + 13) + ")\r\nNAMED_UNIT(" +
                  ref(S + 12) + ")\r\nPLANE_ANGLE_UNIT());");
  row(S + 15, "=(NAMED_UNIT(*)\r\nSI_UNIT($,.STERADIAN.)\r\nSOLID_ANGLE_UNIT());");
  row(S + 16, "=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.001)," + ref(S + 10) +
                  ",\r\n'DISTANCE_ACCURACY_VALUE',\r\n'Maximum model space distance between "
                  "geometric entities at asserted connectivities');");
  // The representation context gathers the uncertainty S + 16 and the steradian, degree and
  // millimetre units; S + 18 and the writers' own representations name it.
  row(S + 17, "=(GEOMETRIC_REPRESENTATION_CONTEXT(3)\r\nGLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" +
                  ref(S + 16) + "))\r\nGLOBAL_UNIT_ASSIGNED_CONTEXT((" + ref(S + 15) + "," +
                  ref(S + 14) + "," + ref(S + 10) + "))\r\nREPRESENTATION_CONTEXT('ID1','3D'));");
  row(S + 18, "=SHAPE_REPRESENTATION('Document',(" + ref(S + 19) + ")," + ref(S + 17) + ");");
  row(S + 19,
      "=AXIS2_PLACEMENT_3D(''," + ref(S + 22) + "," + ref(S + 20) + "," + ref(S + 21) + ");");
  row(S + 20, "=DIRECTION('',(0.,0.,1.));");
  row(S + 21, "=DIRECTION('',(1.,0.,0.));");
  row(S + 22, "=CARTESIAN_POINT('',(0.,0.,0.));");
  // Trailer goes after S + 22, so its number has to come after the block; the curve writer puts
  // there the font that its curve styles name.
  if (!Trailer.empty()) {
    File += Trailer;
    File += "\r\n";
  }
  File += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
}

// An empty array, or one whose rows are all empty, counts as finite.
bool AllFinite(const array2Df& Values) {
  for (const array1Df& row : Values) {
    if (!AllFinite(row)) return false;
  }
  return true;
}

}  // namespace orvane
