#include "app/core/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

struct EscapeCase {
  std::string Raw;
  std::string Shown;
};

TEST(MessageText, ControlCharactersAreShownEscaped) {
  using namespace std::string_literals;
  const EscapeCase cases[] = {
      {"x0=0.5 [Thickness] C:\\Users\\ann", "x0=0.5 [Thickness] C:\\Users\\ann"},
      {"a\rb\nc\td", "a\\rb\\nc\\td"},
      {"\0\x1b[2J\x07\x7f"s, "\\x00\\x1b[2J\\x07\\x7f"},
      {"Z\xc3\xbcrich \xe6\x9d\xb1 \xf0\x9f\x98\x80",
       "Z\xc3\xbcrich \xe6\x9d\xb1 \xf0\x9f\x98\x80"},
      {"csi \xc2\x9b"
       "2J, nel \xc2\x85",
       "csi \\u009b2J, nel \\u0085"},
      {"one\xe2\x80\xa8two\xe2\x80\xa9", "one\\u2028two\\u2029"},
      // Not well-formed UTF-8: a lone continuation byte, a lead byte at the
      // end, an overlong form, a surrogate, a byte that never leads.
      {"\x80 \xc3", "\\x80 \\xc3"},
      {"\xc0\xaf \xed\xa0\x80 \xf5", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf5"},
  };
  for (const EscapeCase& c : cases) {
    const std::string shown = EscapeControlCharacters(c.Raw);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(EscapeControlCharacters(shown), shown);  // escaping twice changes nothing
  }
}

TEST(MessageText, PerLineKeepsTheLinesBetweenMessages) {
  EXPECT_EQ(EscapeControlCharactersPerLine("note\r\nerror \x1b[0m\n"), "note\\r\nerror \\x1b[0m\n");
}

// A value longer than 60 characters shows its first 60 and an ellipsis; a
// character is a UTF-8 sequence, or a byte outside one, and none is cut.
TEST(MessageText, LongValuesAreShortenedToSixtyCharacters) {
  const std::string more = "\xE2\x80\xA6";
  const std::string a59(59, 'a');
  std::string umlauts, bytes;
  for (int k = 0; k < 70; ++k) umlauts += "\xC3\xBC", bytes += "\xFF";
  const EscapeCase cases[] = {
      {"", ""},
      {std::string(60, 'a'), std::string(60, 'a')},
      {std::string(61, 'a'), std::string(60, 'a') + more},
      {std::string(900 * 1024, '7'), std::string(60, '7') + more},
      {a59 + "\xC3\xBC\xF0\x9F\x98\x80", a59 + "\xC3\xBC" + more},
      {umlauts, umlauts.substr(0, 120) + more},
      {bytes, bytes.substr(0, 60) + more},
      {a59 + "\x1b[2J", a59 + "\x1b" + more},
  };
  for (const EscapeCase& c : cases) {
    const std::string shown = ShortenValue(c.Raw);
    EXPECT_EQ(shown, c.Shown) << c.Raw.substr(0, 80);
    EXPECT_EQ(ShortenValue(shown), shown);  // shortening twice changes nothing
  }
}

}  // namespace
}  // namespace orvane
