// A small INI reader for the parameter files.
//
// Rules: a UTF-8 byte-order mark at the start is skipped; lines end in LF or
// CR LF; blanks and control characters at both ends of a line, a name and a
// value are ignored; a line that starts with ";" is a comment; "[name]"
// starts a section; "key=value" splits at the first "="; section and key
// names match without regard to ASCII letter case; the first occurrence of a
// key in a section wins (sections of the same name count as one). Lines
// before the first section and lines of any other shape are ignored. Values
// are taken as they stand: no quotes removed, no escapes, no lists.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane {

class IniFile {
 public:
  static IniFile Parse(std::string_view text);

  // The value, or Default when the section has no such key.
  std::string Get(std::string_view Section, std::string_view Key, std::string_view Default) const;
  bool Has(std::string_view Section, std::string_view Key) const;
  // Whether the text held at least one section line.
  bool HasSections() const { return hasSections_; }

 private:
  static std::string LookupKey(std::string_view Section, std::string_view Key);
  std::unordered_map<std::string, std::string> values_;
  bool hasSections_ = false;
};

}  // namespace orvane
