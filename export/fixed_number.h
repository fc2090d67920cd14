// Numbers with a fixed count of decimals for the text files (".dat",
// ".orvnp"): at least one digit before the point, exactly `decimals` digits
// after it, "." as the separator, "-" for negative values and no thousands
// separator, whatever the locale (std::to_chars, round to nearest of the
// exact binary value). A value that rounds to zero is written without a
// minus sign, so "-0.0000000" never appears. Non-finite values are written as
// "nan", "inf" or "-inf"; the writers refuse them before they get here.
#pragma once

#include <string>

namespace orvane {

void AppendFixed(std::string& out, double value, int decimals);

}  // namespace orvane
