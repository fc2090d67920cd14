// UTF-8 as the writers and the messages read the texts they are given: file
// names, the texts of the options and the values of files, which may hold
// anything.
//
// Strict: a sequence counts only in its shortest form, without surrogates and
// up to U+10FFFF. A byte that does not start such a sequence stands for
// itself (its value as a code point), so that no input is ever dropped.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// Decodes one character at text[i]: returns its code point and moves i past
// it (by one byte for a byte that stands for itself).
inline unsigned DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned b0 = byte(i);
  int extra = 0;
  unsigned cp = 0;
  unsigned min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  }
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return b0;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return b0;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace orvane
