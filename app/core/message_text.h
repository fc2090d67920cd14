// Messages that quote file contents or file names, made safe to show.
//
// A message may carry any bytes a file or a file name holds: escape
// sequences that a terminal would act on, carriage returns that split one
// message into several lines, NUL bytes. Before a message reaches stderr or
// a message box, every control character is shown escaped, so that one
// message stays one line and shows what the file holds:
//   - CR, LF and TAB as \r, \n and \t; other C0 controls and DEL as \xNN
//     (lower-case hex, for example \x1b, \x00);
//   - the C1 controls (U+0080 to U+009F) and the line and paragraph
//     separators (U+2028, U+2029) as \uNNNN;
//   - bytes that are not part of well-formed UTF-8 as \xNN.
// Everything else, the backslash included, stays as it is, so escaping an
// escaped text changes nothing.
//
// A value that a message quotes from a file is shortened first, so that a
// message stays a line one can read whatever the file holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// How many characters of a quoted value a message shows.
inline constexpr std::size_t kShownValueLength = 60;

// The value as a message quotes it: as it stands up to kShownValueLength
// characters, else its first kShownValueLength characters and "…". A
// character is a well-formed UTF-8 sequence, or any other byte on its own;
// none is cut in two.
std::string ShortenValue(std::string_view value);

std::string EscapeControlCharacters(std::string_view text);

// The same for a text of several messages, one per line: each line is
// escaped, the line feeds between them are kept.
std::string EscapeControlCharactersPerLine(std::string_view text);

}  // namespace orvane
