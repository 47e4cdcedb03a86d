// What one character of a name or text is, for every place that counts,
// pads, cuts or compares characters: one code point of a well-formed UTF-8
// sequence, or one byte that does not start such a sequence. Well-formed
// means no overlong form, no surrogate, nothing above U+10FFFF; a sequence
// cut short by the end of the text or by a byte that does not continue it is
// no sequence, and each of its bytes stands alone. No sequence is ever split.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon::utf8 {

// What a byte that starts no well-formed sequence decodes to: kStrayByte plus
// the byte's value. It lies above every code point, so such a byte equals
// only itself and never the code point of the same number.
inline constexpr char32_t kStrayByte = 0x110000;

inline constexpr bool IsCodePoint(char32_t c) {
  return c < kStrayByte;
}

// The byte length of the character starting at byte `i`.
std::size_t CharLength(std::string_view text, std::size_t i);
// The character starting at byte `i`: its code point, or kStrayByte + the
// byte. `length` receives its byte length.
char32_t Decode(std::string_view text, std::size_t i, std::size_t& length);
// True when the text is well-formed UTF-8 throughout.
bool IsValid(std::string_view text);
// Appends the UTF-8 form of a code point, or the byte itself for
// kStrayByte + byte, so that appending what Decode gives rebuilds the text.
void AppendCodePoint(std::string& out, char32_t c);

std::size_t Count(std::string_view text);
// The first `count` characters (all of them when there are fewer).
std::string_view Left(std::string_view text, std::size_t count);
// `count` characters from the 1-based position `start` (0 counts as 1); empty
// when start is past the end.
std::string_view Copy(std::string_view text, std::size_t start, std::size_t count);
std::string PadRight(std::string_view text, std::size_t width);  // never cuts
std::string PadLeft(std::string_view text, std::size_t width);   // never cuts
std::string Fit(std::string_view text, std::size_t width);       // pads and cuts
// The same, added to the end of `out`.
void AppendPadRight(std::string& out, std::string_view text, std::size_t width);
void AppendPadLeft(std::string& out, std::string_view text, std::size_t width);
void AppendFit(std::string& out, std::string_view text, std::size_t width);

}  // namespace tabulon::utf8
