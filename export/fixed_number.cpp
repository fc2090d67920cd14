// Fixed-decimal number texts through std::to_chars; see fixed_number.h.
#include "export/fixed_number.h"

#include <algorithm>
#include <charconv>

namespace orvane {

void AppendFixed(std::string& out, double value, int decimals) {
  // 309 integer digits at most, a sign, a point and the decimals.
  char buffer[352];
  decimals = std::clamp(decimals, 0, 30);
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return;
  const char* begin = buffer;
  const char* last = end;
  if (*begin == '-' && std::all_of(begin + 1, last, [](char c) { return c == '0' || c == '.'; }))
    ++begin;
  out.append(begin, last);
}

}  // namespace orvane
