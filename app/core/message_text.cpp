// Escaping of control characters in messages; see message_text.h.
//
// UTF-8 is decoded strictly (no overlong forms, no surrogates, nothing above
// U+10FFFF); a byte that does not start a well-formed sequence is escaped on
// its own and decoding goes on with the next byte.
#include "app/core/message_text.h"

#include <cstdint>

#include "export/utf8.h"

namespace orvane {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026 in UTF-8

void AppendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void AppendCodePointEscape(std::string& out, uint32_t cp) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte == '\r') {
        out += "\\r";
      } else if (byte == '\n') {
        out += "\\n";
      } else if (byte == '\t') {
        out += "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        AppendByteEscape(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    // A byte that starts no well-formed sequence is decoded alone.
    const std::size_t start = at;
    const uint32_t cp = DecodeUtf8(text, at);
    if (at - start == 1) {
      AppendByteEscape(out, byte);
    } else if (cp <= 0x9F || cp == 0x2028 || cp == 0x2029) {
      AppendCodePointEscape(out, cp);
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

std::string ShortenValue(std::string_view value) {
  std::size_t at = 0;
  for (std::size_t shown = 0; at < value.size(); ++shown) {
    if (shown == kShownValueLength) {
      std::string head(value.substr(0, at));
      head += kEllipsis;
      return head;
    }
    DecodeUtf8(value, at);
  }
  return std::string(value);
}

std::string EscapeControlCharactersPerLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (;;) {
    const std::size_t end = text.find('\n');
    out += EscapeControlCharacters(text.substr(0, end));
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace orvane
