// What the two STEP writers share: the ISO 10303-21 header, the text of real
// numbers, the time stamp, the breaking of long B-spline lines, the knot
// lists, the B-spline curve instance and the closing product/context block
// (schema AUTOMOTIVE_DESIGN, millimetres, degrees through a conversion-based
// unit).
//
// Files are built in memory and written once, atomically. Lines end in CR LF.
// Numbers never go through the locale: std::to_chars only.
//
// Not guaranteed: more significant digits than a double carries; a value
// of 1e15 and above is written with all its integer digits, which is valid
// but long.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "geometry/engine_state.h"
#include "geometry/mesh.h"

namespace orvane {

// A reading of the local clock: the local date and time and the offset of
// local time from UTC in minutes, positive east of Greenwich.
struct StepClock {
  int Year = 2000;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int32_t UtcOffsetMinutes = 0;
};

// Where the writers take their time stamp from; tests inject a fixed one.
using StepClockSource = std::function<StepClock()>;

// The system's local clock.
StepClock StepSystemClock();

// "0.0############": at least one digit on each side of ".", at most 14
// decimals (rounded to nearest from the exact binary value), no exponent,
// trailing zeros dropped. Anything that rounds to zero is "0.0", never "-0.0".
// Non-finite values give "nan", "inf" or "-inf"; the writers refuse them first.
std::string StepFloatToStr(double Value);

// "Z" for 0, else sign, hours and minutes as "+hh:mm" / "-hh:mm".
std::string StepZoneSuffix(int32_t OffsetMinutes);

// "yyyy-mm-ddThh:nn:ss" followed by StepZoneSuffix of the offset.
std::string StepTimeStamp(const StepClock& When);

// The target's file name without its folders (split at '/') and without its
// extension (the text after the last '.'), as it goes into the header.
std::string StepHeaderName(std::string_view FileName);

// A text as the contents of an ISO 10303-21 string: apostrophes and
// backslashes doubled, printable ASCII as it stands, every other character
// by its code point in hex: four digits inside \X2\ ... \X0\ for those of
// the Basic Multilingual Plane, eight inside \X4\ ... \X0\ for the rest.
// Each run of characters of one kind shares its pair of directives, so a
// text that mixes them switches with \X0\ between the runs. A byte that is
// not valid UTF-8 stands for the code point of its value.
std::string StepEscapeString(std::string_view Text);

// The fourteen header lines, each ending in CR LF.
void AppendStepHeader(std::string& File, std::string_view FileName, const StepClock& When);

// Writes Line (with CR LF) to File and empties it when it holds more than 70
// characters; otherwise does nothing.
void FlushStepLine(std::string& File, std::string& Line);

// The multiplicity list and the value list of a clamped knot vector, built in
// Line with a FlushStepLine after each step of the walk. Reversed walks from
// the last knot to the first and writes each value negated (0.0 - knot), the
// knots of the same curve traversed backwards.
void AppendStepKnotMultiplicities(std::string& File, std::string& Line, const array1Df& Knots,
                                  bool Reversed);
void AppendStepKnotValues(std::string& File, std::string& Line, const array1Df& Knots,
                          bool Reversed);

// Appends "#" and the number.
void AppendStepRef(std::string& Text, int32_t Number);

// Instance Number, a B_SPLINE_CURVE_WITH_KNOTS named Name (written as it
// stands) of the given degree on the control points of the instance numbers
// ControlPoints, open and not self-intersecting, with the knots as the two
// functions above write them. Built in a line buffer with a FlushStepLine
// after each control point and each part; ends in CR LF.
void AppendStepBSplineCurve(std::string& File, int32_t Number, std::string_view Name,
                            int32_t Degree, std::span<const int32_t> ControlPoints,
                            const array1Df& Knots, bool Reversed);

// An integer in plain decimal.
std::string StepIntToStr(int32_t Value);

// The 23 closing instances numbered S .. S + 22, then the instance text
// Trailer when it is not empty (a whole instance, "#" number included), then
// "ENDSEC;" and "END-ISO-10303-21;". S + 17 is the geometric representation
// context, S + 18 the shape representation, S + 19 the placement at the
// origin.
inline constexpr int32_t kStepClosingInstances = 23;
void AppendStepClosingBlock(std::string& File, int32_t S, std::string_view Trailer = {});

// True when every value of every row is finite (AllFinite of the engine for
// one row).
bool AllFinite(const array2Df& Values);

}  // namespace orvane
