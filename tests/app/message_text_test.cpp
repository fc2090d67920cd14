#include "app/message_text.h"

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

}  // namespace
}  // namespace orvane
