// Sizes and counts as listings show them: the "%.0n" rendering, whole
// numbers with the locale's thousands separator, and its right-aligned
// "%6.0n" and "%12.0n" forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulon {

class Locale;

// The locale's thousands separator, read once by a writer of many numbers.
struct SizeFormat {
  explicit SizeFormat(const Locale& locale);
  std::string separator;           // UTF-8, may be empty
  std::size_t separatorChars = 0;  // its length in characters
};

// 1234567 gives "1,234,567" where the separator is a comma. Groups of three.
std::string SizeText(std::uint64_t value, const Locale& locale);

// SizeText right-aligned with blanks in `width` characters; never cut.
std::string SizeTextRight(std::uint64_t value, std::size_t width, const Locale& locale);
// SizeTextRight added to the end of `out`.
void AppendSizeTextRight(std::string& out, std::uint64_t value, std::size_t width,
                         const Locale& locale);
// The same with the separator read beforehand.
std::string SizeText(std::uint64_t value, const SizeFormat& format);
void AppendSizeText(std::string& out, std::uint64_t value, const SizeFormat& format);
void AppendSizeTextRight(std::string& out, std::uint64_t value, std::size_t width,
                         const SizeFormat& format);

// The longest separator WriteSizeTextRight takes, and the most bytes it
// writes beyond the width.
constexpr std::size_t kLongestWrittenSeparator = 16;
constexpr std::size_t kMostSizeTextBytes = 20 + 6 * kLongestWrittenSeparator;
// AppendSizeTextRight into a buffer with room for the width and
// kMostSizeTextBytes, for a separator of at most kLongestWrittenSeparator
// bytes; returns the end of what it wrote.
char* WriteSizeTextRight(char* p, std::uint64_t value, std::size_t width, const SizeFormat& format);

inline std::string SizeText6(std::uint64_t value, const Locale& locale) {
  return SizeTextRight(value, 6, locale);
}
inline std::string SizeText12(std::uint64_t value, const Locale& locale) {
  return SizeTextRight(value, 12, locale);
}

}  // namespace tabulon
