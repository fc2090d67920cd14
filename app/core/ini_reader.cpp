// INI reading; see ini_reader.h.
#include "app/core/ini_reader.h"

#include "app/core/number_text.h"

namespace orvane {

namespace {

void AppendLower(std::string& out, std::string_view text) {
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string IniFile::LookupKey(std::string_view Section, std::string_view Key) {
  // A line feed cannot occur in a name, so it separates the two unambiguously.
  std::string key;
  key.reserve(Section.size() + Key.size() + 1);
  AppendLower(key, Section);
  key += '\n';
  AppendLower(key, Key);
  return key;
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // Editors may start a UTF-8 file with a byte-order mark; left in place it
  // would hide the first section line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::string section;
  bool inSection = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      section = std::string(TrimBlanks(line.substr(1, close - 1)));
      inSection = true;
      ini.hasSections_ = true;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    const std::string_view key = TrimBlanks(line.substr(0, eq));
    if (key.empty()) continue;
    ini.values_.try_emplace(LookupKey(section, key), TrimBlanks(line.substr(eq + 1)));
  }
  return ini;
}

std::string IniFile::Get(std::string_view Section, std::string_view Key,
                         std::string_view Default) const {
  const auto it = values_.find(LookupKey(Section, Key));
  return it == values_.end() ? std::string(Default) : it->second;
}

bool IniFile::Has(std::string_view Section, std::string_view Key) const {
  return values_.contains(LookupKey(Section, Key));
}

}  // namespace orvane
