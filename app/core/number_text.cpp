// Number texts; see number_text.h.
#include "app/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace orvane {

namespace {

// ASCII digits only, with no locale lookup, so a digit counts the same in every locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
  return S;
}

std::string FormatNumber(double Value, std::string_view Decimals) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  // Only the length of Decimals counts, capped at 30: "#######" gives 7 decimals.
  const int decimals = static_cast<int>(std::min<std::size_t>(Decimals.size(), 30));
  // Large enough for the widest fixed text: a sign, the 309 integer digits of the largest double,
  // a point and 30 decimals.
  char buffer[352];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, decimals);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Zeros are stripped only after a point, so "100" keeps its zeros. With 7 decimals, 2.5 prints
  // "2.5000000" and ends as "2.5", and 3.0 ends as "3".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.00000001 prints "-0.0000000", which is stripped to "-0".
  if (text == "-0") text = "0";
  return text;
}

bool TryTextToFloat(std::string_view S, double& Value) {
  // Only the truly empty text reads as 0. A text of blanks trims to empty, finds no digits and
  // fails.
  if (S.empty()) {
    Value = 0.0;
    return true;
  }
  const std::string_view t = TrimBlanks(S);
  // Grammar check; the accepted text is copied with "." as the separator and
  // without a leading "+", which std::from_chars does not take.
  std::string number;
  number.reserve(t.size());
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') number += '-';
    ++i;
  }
  int digits = 0;
  bool separator = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (IsDigit(c)) {
      ++digits;
      number += c;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      number += '.';
    } else {
      break;
    }
  }
  // A bare sign or separator, such as "-" or ",", has no digits and fails.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    number += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) number += t[i++];
    int exponentDigits = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i, ++exponentDigits) number += t[i];
    if (exponentDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // An out-of-range exponent such as "1e999" fails here, and Value keeps its old content on every
  // failure.
  if (ec != std::errc() || end != number.data() + number.size()) return false;
  Value = value;
  return true;
}

StatusOr<double> TextToFloat(std::string_view S) {
  double value = 0.0;
  if (TryTextToFloat(S, value)) return value;
  std::string message = "\"";
  message += S;
  message += "\" is an invalid float";
  return Status(StatusCode::InvalidValue, std::move(message));
}

// Signs and exponents are dropped: "-1.5e3" becomes "1.53", and "1,2,3" becomes "1.23".
std::string FilterNumericText(std::string_view S) {
  std::string result;
  bool separator = false;
  for (char c : S) {
    if (IsDigit(c)) {
      result += c;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      result += '.';
    }
  }
  return result;
}

}  // namespace orvane
