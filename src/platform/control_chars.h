// Control characters in names and in texts read from files. A listing shows
// what it lists, but a raw control character in it would do something
// instead: a line feed in an MP3 tag would start a line that looks like an
// entry, an escape sequence would drive the terminal that shows the listing.
// Plain text, comma-delimited and printed listings and the progress line
// show each one as "?", as ls and tree do; one character stays one
// character, so widths, padding and fitting are those of the shown text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon {

// A control character: C0 (U+0000 to U+001F), DEL (U+007F) or C1 (U+0080
// to U+009F). Bytes that are not UTF-8 are not characters and are left to
// the outputs as they are.
constexpr bool IsControlChar(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The byte length of the control character that starts at byte `i` of the
// text (1, or 2 for C1), or 0 when none starts there.
std::size_t ControlCharLength(std::string_view text, std::size_t i);

// True when the text holds a control character (C1 only in its well-formed
// UTF-8 form, C2 80 to C2 9F).
bool HasControlChars(std::string_view text);

// The text with each control character replaced by "?"; the text itself
// when it holds none.
std::string ShownText(std::string_view text);
// The same, added to the end of `out`.
void AppendShownText(std::string& out, std::string_view text);
// The shown text without a copy when there is nothing to replace: `text`
// itself, or the replaced text kept in `scratch`.
std::string_view ShownTextView(std::string_view text, std::string& scratch);

}  // namespace tabulon
