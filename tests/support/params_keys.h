// A parameter file's text with one key set or removed, for the tests and the
// tools that make parameter files of their own (no test framework needed).
#pragma once

#include <optional>
#include <string>

namespace orvane::testing {

// The text (lines ending in CR LF) with one key set to Value, or removed
// (nullopt). A key the text lacks is added at the end, in the [Output]
// section.
inline std::string WithKey(std::string Text, const std::string& Key,
                           const std::optional<std::string>& Value) {
  const std::size_t at = Text.find("\n" + Key + "=");
  if (at == std::string::npos) {
    if (Value) Text += Key + "=" + *Value + "\r\n";
    return Text;
  }
  const std::size_t end = Text.find('\n', at + 1);
  const std::string line = Value ? "\n" + Key + "=" + *Value + "\r" : std::string();
  Text.replace(at, end - at, line);
  return Text;
}

}  // namespace orvane::testing
