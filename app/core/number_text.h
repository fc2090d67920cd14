// Number texts for the screen, the dialogs and the parameter files.
//
// Numbers are shown with "." as the decimal separator and without trailing
// zeros; negative zero is shown as "0". Typed, pasted and file texts may use
// "." or "," as the decimal separator. The locale plays no part: formatting
// uses std::to_chars and reading std::from_chars, after a grammar check of
// our own.
#pragma once

#include <string>
#include <string_view>

#include "geometry/status.h"

namespace orvane {

// Value rounded to at most Decimals.size() decimals (Decimals is a run of
// "#", e.g. "#######"), trailing zero decimals and a bare point dropped, at
// least one integer digit, "-" for negative values, "0" for anything that
// rounds to zero. Non-finite values read "NaN", "INF" or "-INF".
std::string FormatNumber(double Value, std::string_view Decimals);

// Empty text reads as 0. Otherwise blanks and control characters at both
// ends are ignored and the rest must be: an optional sign, digits with at
// most one decimal separator ("." or ","), at least one digit, and an
// optional exponent (E or e, optional sign, digits). No thousands
// separators. A number out of the range of a double fails.
bool TryTextToFloat(std::string_view S, double& Value);

// As TryTextToFloat; a text that does not read is the conversion error
// InvalidValue with the message "\"<text>\" is an invalid float".
StatusOr<double> TextToFloat(std::string_view S);

// Keeps the digits and the first "." or "," (as "."); drops everything else.
std::string FilterNumericText(std::string_view S);

// Blanks and control characters (codes up to 32) removed at both ends.
std::string_view TrimBlanks(std::string_view S);

}  // namespace orvane
