// The user's locale: date and time conventions, number separators, casing and
// collation.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace tabulon {

// What a text is made of as far as collating it goes: worked out once for a
// text that a sort compares many times.
enum class CollationForm : std::uint8_t {
  kAscii,  // ASCII only
  kUtf8,   // well-formed UTF-8 with some non-ASCII character
  kBytes,  // not well-formed UTF-8
};
CollationForm CollationFormOf(std::string_view text);

class Locale {
 public:
  virtual ~Locale() = default;

  // The short date pattern in Qt's syntax, e.g. "M/d/yyyy" or "dd.MM.yyyy".
  virtual std::string ShortDateFormat() const = 0;
  // The long time pattern in Qt's syntax without any time-zone field, e.g.
  // "h:mm:ss AP" or "HH:mm:ss".
  virtual std::string LongTimeFormat() const = 0;
  // True when the locale's time format has an AM/PM field.
  virtual bool Uses12HourClock() const = 0;
  // The first non-letter of the short date format if it is "/", "." or "-",
  // else "/".
  virtual std::string DateSeparator() const = 0;
  // The first non-letter of the time format, else ":".
  virtual std::string TimeSeparator() const = 0;
  virtual std::string ThousandsSeparator() const = 0;  // UTF-8, may be empty
  virtual std::string DecimalPoint() const = 0;        // UTF-8

  // A date rendered with ShortDateFormat, a time with LongTimeFormat.
  virtual std::string FormatShortDate(int year, int month, int day) const = 0;
  virtual std::string FormatLongTime(int hour, int minute, int second) const = 0;

  // Reads a date typed in the order of the short date format (day, month and
  // year as numbers between any separators); false when it is not a date.
  virtual bool ParseShortDate(std::string_view text, int& year, int& month, int& day) const = 0;

  // Casing by the locale's rules. Text that is not valid UTF-8 has only its
  // ASCII letters changed; its other bytes stay as they are.
  virtual std::string ToUpper(std::string_view text) const = 0;
  virtual std::string ToLower(std::string_view text) const = 0;

  // Locale-aware comparisons: negative, zero or positive.
  virtual int CompareCaseInsensitive(std::string_view a, std::string_view b) const = 0;
  // CompareCaseInsensitive for texts whose forms the caller knows
  // (CollationFormOf), so that a sort does not look at them again for every
  // comparison.
  virtual int CollateCaseInsensitive(std::string_view a, CollationForm formA, std::string_view b,
                                     CollationForm formB) const {
    (void)formA;
    (void)formB;
    return CompareCaseInsensitive(a, b);
  }
  // The case-insensitive collation of ASCII texts as a table, where the
  // locale's collation allows one: a rank for each ASCII character (0 for
  // one it ignores) such that two ASCII texts compare as the sequences of
  // their characters' ranks (CompareByAsciiRanks). Null where it does not
  // (contractions such as Czech "ch", numeric collation); the table lives as
  // long as the locale.
  virtual const std::uint8_t* AsciiCollationRanks() const { return nullptr; }
  virtual int CompareCaseSensitive(std::string_view a, std::string_view b) const = 0;
  // Sort keys: comparing two keys byte by byte (std::string::compare) gives
  // the same order as the comparison above. Build a key once per item.
  virtual std::string SortKeyCaseInsensitive(std::string_view text) const = 0;
  // The same key into `key`, whose storage a caller building many keys reuses.
  virtual void AssignSortKeyCaseInsensitive(std::string_view text, std::string& key) const {
    key = SortKeyCaseInsensitive(text);
  }
  virtual std::string SortKeyCaseSensitive(std::string_view text) const = 0;
};

// The first character of the short date format, upper-cased ("M", "D", "Y");
// 0 when the format is empty.
char ShortDateFirstLetter(const Locale& locale);

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Reads a date typed in the field order of a Qt date pattern ("d/M/yyyy",
// "yyyy-MM-dd" ...): exactly three numbers between any separators, leading
// and trailing blanks allowed. A year of one or two digits is taken as
// 1950..2049. False when the text holds no valid date.
bool ParseDateInFieldOrder(std::string_view text, std::string_view qtDatePattern, int& year,
                           int& month, int& day);

// Two ASCII texts compared by a table of AsciiCollationRanks: negative, zero
// or positive, as CompareCaseInsensitive gives.
inline int CompareByAsciiRanks(const std::uint8_t* ranks, std::string_view a, std::string_view b) {
  // Equal bytes have equal ranks: start where the texts first differ,
  // looking at eight bytes at a time (names often share a long start).
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  while (i + 8 <= common) {
    std::uint64_t wordA, wordB;
    std::memcpy(&wordA, a.data() + i, 8);
    std::memcpy(&wordB, b.data() + i, 8);
    if (wordA != wordB) break;
    i += 8;
  }
  while (i < common && a[i] == b[i]) ++i;
  std::size_t j = i;
  for (;;) {
    while (i < a.size() && ranks[static_cast<unsigned char>(a[i]) & 0x7F] == 0) ++i;
    while (j < b.size() && ranks[static_cast<unsigned char>(b[j]) & 0x7F] == 0) ++j;
    if (i == a.size() || j == b.size()) return int(j == b.size()) - int(i == a.size());
    const int ra = ranks[static_cast<unsigned char>(a[i]) & 0x7F];
    const int rb = ranks[static_cast<unsigned char>(b[j]) & 0x7F];
    if (ra != rb) return ra < rb ? -1 : 1;
    ++i;
    ++j;
  }
}

// The key of an ASCII text by such a table, added to `key`: one byte (1 to
// 127) for each character that counts. Two such keys compare byte by byte
// (std::string_view::compare) as the texts do; they do not compare with the
// keys of SortKeyCaseInsensitive.
inline void AppendAsciiRankKey(const std::uint8_t* ranks, std::string_view text, std::string& key) {
  const std::size_t start = key.size();
  key.resize(start + text.size());
  char* out = key.data() + start;
  for (char c : text) {
    const std::uint8_t rank = ranks[static_cast<unsigned char>(c) & 0x7F];
    if (rank != 0) *out++ = static_cast<char>(rank);
  }
  key.resize(static_cast<std::size_t>(out - key.data()));
}

// QLocale::system() for formats and separators, ICU collation for the
// locale's name (the same collation QCollator uses).
std::unique_ptr<Locale> MakeSystemLocale();
// The same over a named locale ("de_DE", "en_US"), whatever the user's is.
std::unique_ptr<Locale> MakeLocale(const std::string& name);

}  // namespace tabulon
