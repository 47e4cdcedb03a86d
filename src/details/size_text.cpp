/*
 * Turns unsigned 64-bit values into decimal text with the locale's thousands separator between
 * groups of three digits, optionally padded with leading blanks to a width. Digits writes the
 * digits into the end of a 20-char buffer two at a time through a pair table. WriteGrouped and
 * AppendGrouped then copy them out with separators. Padding counts the separator in characters
 * (separatorChars), not bytes, so multi-byte UTF-8 separators still line up.
 */
#include "details/size_text.h"

#include <algorithm>
#include <string_view>

#include "details/column_text.h"
#include "platform/code_points.h"
#include "platform/locale.h"

namespace tabulon {

namespace {

// Two characters for each value 0 to 99: the pair for n starts at index 2n, so 42 is read at 84
// and 85.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of a value at the end of `digits`; returns their count.
std::size_t Digits(std::uint64_t value, char (&digits)[20]) {
  // Twenty characters hold the largest 64-bit value. Example: 1234 writes the pair "34", leaves
  // 12, then the pair "12", giving a count of 4.
  char* p = digits + 20;
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (value >= 10) {
    const auto pair = static_cast<std::size_t>(value) * 2;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  // Always at least 1: a value of 0 takes the single-digit branch and gives "0".
  return static_cast<std::size_t>(digits + 20 - p);
}

// The longest separator grouped in a buffer on the stack; a longer one (no
// locale has one) is added piece by piece.
constexpr std::size_t kLongestSeparator = kLongestWrittenSeparator;

// The digits grouped at `p`; returns the end.
char* WriteGrouped(char* p, const char (&digits)[20], std::size_t count,
                   std::string_view separator) {
  const char* first = digits + 20 - count;
  // Example: 7 digits give 2 groups and a lead of 1, so "1234567" becomes "1,234,567". With no
  // separator the lead is every digit and the group loop does not run.
  const std::size_t groups = separator.empty() ? 0 : (count - 1) / 3;
  const std::size_t lead = count - groups * 3;
  for (std::size_t i = 0; i < lead; ++i) *p++ = first[i];
  // The digits after the lead are a multiple of three, so this runs once per group and stops
  // exactly at the buffer's end.
  for (const char* group = first + lead; group < digits + 20; group += 3) {
    for (char c : separator) *p++ = c;
    *p++ = group[0];
    *p++ = group[1];
    *p++ = group[2];
  }
  return p;
}

void AppendGrouped(std::string& out, const char (&digits)[20], std::size_t count,
                   std::string_view separator) {
  const char* first = digits + 20 - count;
  const std::size_t groups = (count - 1) / 3;
  if (groups == 0 || separator.empty()) {
    out.append(first, count);
    return;
  }
  const std::size_t lead = count - groups * 3;
  // The stack buffer below is sized for separators of up to kLongestSeparator bytes; a longer one
  // would not fit in it.
  if (separator.size() > kLongestSeparator) {
    out.append(first, lead);
    for (std::size_t g = 0; g < groups; ++g) {
      out.append(separator);
      out.append(first + lead + g * 3, 3);
    }
    return;
  }
  // 20 digits need at most (20 - 1) / 3 = 6 separators, so the digits and six of the longest
  // separator fit.
  char buffer[20 + 6 * kLongestSeparator];
  const char* end = WriteGrouped(buffer, digits, count, separator);
  out.append(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace

// The separator is read from the locale once here, so a caller formatting many numbers can reuse
// one SizeFormat.
SizeFormat::SizeFormat(const Locale& locale)
    : separator(locale.ThousandsSeparator()), separatorChars(utf8::Count(separator)) {}

std::string SizeText(std::uint64_t value, const Locale& locale) {
  return SizeText(value, SizeFormat(locale));
}

std::string SizeTextRight(std::uint64_t value, std::size_t width, const Locale& locale) {
  std::string out;
  AppendSizeTextRight(out, value, width, SizeFormat(locale));
  return out;
}

void AppendSizeTextRight(std::string& out, std::uint64_t value, std::size_t width,
                         const Locale& locale) {
  AppendSizeTextRight(out, value, width, SizeFormat(locale));
}

std::string SizeText(std::uint64_t value, const SizeFormat& format) {
  std::string out;
  AppendSizeText(out, value, format);
  return out;
}

void AppendSizeText(std::string& out, std::uint64_t value, const SizeFormat& format) {
  char digits[20];
  const std::size_t count = Digits(value, digits);
  AppendGrouped(out, digits, count, format.separator);
}

void AppendSizeTextRight(std::string& out, std::uint64_t value, std::size_t width,
                         const SizeFormat& format) {
  char digits[20];
  const std::size_t count = Digits(value, digits);
  // Example: 7 digits with a one-character separator take 9 characters; a width of 12 adds 3
  // blanks.
  const std::size_t characters = count + (count - 1) / 3 * format.separatorChars;
  if (characters < width) out.append(width - characters, ' ');
  AppendGrouped(out, digits, count, format.separator);
}

char* WriteSizeTextRight(char* p, std::uint64_t value, std::size_t width,
                         const SizeFormat& format) {
  char digits[20];
  const std::size_t count = Digits(value, digits);
  const std::size_t characters = count + (count - 1) / 3 * format.separatorChars;
  // When the text is as wide as or wider than the width, no blanks are written and nothing is cut.
  for (std::size_t i = characters; i < width; ++i) *p++ = ' ';
  return WriteGrouped(p, digits, count, format.separator);
}

}  // namespace tabulon
