// Escaping of control characters in messages; see message_text.h.
//
// UTF-8 is decoded strictly (no overlong forms, no surrogates, nothing above
// U+10FFFF); a byte that does not start a well-formed sequence is escaped on
// its own and decoding goes on with the next byte.
#include "app/core/message_text.h"

#include <cstdint>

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

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[at] (2 to 4) and its
// code point, or 0 when there is none.
std::size_t DecodeSequence(std::string_view text, std::size_t at, uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(byte(k))) return 0;
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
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
    uint32_t cp = 0;
    const std::size_t length = DecodeSequence(text, at, cp);
    if (length == 0) {
      AppendByteEscape(out, byte);
      ++at;
    } else if (cp <= 0x9F || cp == 0x2028 || cp == 0x2029) {
      AppendCodePointEscape(out, cp);
      at += length;
    } else {
      out.append(text.substr(at, length));
      at += length;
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
    uint32_t cp = 0;
    const std::size_t length =
        static_cast<unsigned char>(value[at]) < 0x80 ? 1 : DecodeSequence(value, at, cp);
    at += length == 0 ? 1 : length;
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
