#include "platform/locale.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/code_points.h"

namespace tabulon {
namespace {

std::string ToStd(const QString& text) {
  return text.toUtf8().toStdString();
}
QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Removes the time-zone fields ("t", "tt", ...) of a Qt time pattern and the
// blanks that set them apart; quoted text is kept.
QString WithoutTimeZone(const QString& pattern) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u't') {
      out += c;
      continue;
    }
    while (i + 1 < pattern.size() && pattern[i + 1] == u't') ++i;
    if (!out.isEmpty() && out.back().isSpace()) {
      while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
    } else {
      while (i + 1 < pattern.size() && pattern[i + 1].isSpace()) ++i;
    }
  }
  return out.trimmed();
}

// True when the pattern has an AM/PM field ("AP", "ap", "A", "a") outside quotes.
bool HasAmPmField(const QString& pattern) {
  bool quoted = false;
  for (QChar c : pattern) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && (c == u'a' || c == u'A')) return true;
  }
  return false;
}

// The first character that is neither a letter nor a blank nor a quote.
QString FirstSeparator(const QString& pattern) {
  for (QChar c : pattern) {
    if (c.isLetter() || c.isSpace() || c == u'\'') continue;
    return QString(c);
  }
  return {};
}

// Folds ASCII letters only: for text that is not valid UTF-8.
std::string FoldAscii(std::string_view text, bool upper) {
  std::string out(text);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int CollationResult(UCollationResult result) {
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

// The order a collator gives ASCII texts, as a rank for each character: two
// ASCII texts compare as the sequences of their characters' ranks, leaving
// out the characters the collator ignores (rank 0). That holds only where
// every ASCII character is one collation element of its own, none is part of
// a contraction with other ASCII characters, and characters of one primary
// weight share their secondary one; Build checks each of these on the
// collator itself and leaves the table unusable otherwise (Czech "ch",
// Danish "aa", numeric collation ...).
class AsciiRanks {
 public:
  bool Usable() const { return usable_; }

  void Build(const UCollator* collator, const std::string& localeName) {
    usable_ = false;
    UErrorCode status = U_ZERO_ERROR;
    if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
        ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) != UCOL_OFF || U_FAILURE(status)) {
      return;
    }
    if (!NoAsciiContractionsOrExpansions(collator)) return;

    const auto collate = [](const UCollator* c, UChar a, UChar b) {
      return ucol_strcoll(c, &a, 1, &b, 1);
    };
    const auto ignorable = [](const UCollator* c, UChar a) {
      const UChar none = 0;
      return ucol_strcoll(c, &a, 1, &none, 0) == UCOL_EQUAL;
    };
    std::vector<UChar> kept;
    for (UChar c = 1; c < 128; ++c) {
      if (!ignorable(collator, c)) kept.push_back(c);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [&](UChar a, UChar b) { return collate(collator, a, b) == UCOL_LESS; });

    // The same collator at primary strength tells whether characters of
    // different ranks differ already in their primary weights.
    status = U_ZERO_ERROR;
    UCollator* primary = ucol_open(localeName.c_str(), &status);
    if (U_FAILURE(status) || primary == nullptr) {
      if (primary) ucol_close(primary);
      return;
    }
    ucol_setStrength(primary, UCOL_PRIMARY);
    bool consistent = true;
    rank_.fill(0);
    int rank = 0;
    for (std::size_t i = 0; i < kept.size() && consistent; ++i) {
      const bool sameAsLast = i > 0 && collate(collator, kept[i - 1], kept[i]) == UCOL_EQUAL;
      if (!sameAsLast) {
        ++rank;
        if (i > 0 && collate(primary, kept[i - 1], kept[i]) == UCOL_EQUAL) consistent = false;
      }
      if (ignorable(primary, kept[i]) || rank > 255) consistent = false;
      rank_[kept[i]] = static_cast<std::uint8_t>(rank);
    }
    ucol_close(primary);
    usable_ = consistent;
  }

  const std::uint8_t* Table() const { return usable_ ? rank_.data() : nullptr; }

 private:
  // The locale's own rules may join ASCII characters into one element
  // ("ch" in Czech); the root collation joins none. An ASCII character may
  // stand for several elements only if some rule makes it so; that shows as
  // more than one element for the character alone.
  static bool NoAsciiContractionsOrExpansions(const UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    USet* tailored = ucol_getTailoredSet(collator, &status);
    bool none = U_SUCCESS(status) && tailored != nullptr;
    const int32_t items = none ? uset_getItemCount(tailored) : 0;
    for (int32_t item = 0; none && item < items; ++item) {
      UChar32 first = 0, last = 0;
      UChar text[64];
      UErrorCode itemStatus = U_ZERO_ERROR;
      const int32_t length =
          uset_getItem(tailored, item, &first, &last, text, std::size(text), &itemStatus);
      if (itemStatus == U_BUFFER_OVERFLOW_ERROR) continue;  // too long to be all ASCII
      if (U_FAILURE(itemStatus)) {
        none = false;
      } else if (length > 1) {
        none = !std::all_of(text, text + length, [](UChar c) { return c < 128; });
      }
    }
    if (tailored) uset_close(tailored);
    for (UChar c = 1; none && c < 128; ++c) {
      status = U_ZERO_ERROR;
      UCollationElements* elements = ucol_openElements(collator, &c, 1, &status);
      if (U_FAILURE(status) || elements == nullptr) {
        none = false;
      } else {
        int count = 0;
        for (int32_t element = ucol_next(elements, &status);
             element != UCOL_NULLORDER && U_SUCCESS(status);
             element = ucol_next(elements, &status)) {
          if (element != 0) ++count;
        }
        if (count > 1 || U_FAILURE(status)) none = false;
      }
      if (elements) ucol_closeElements(elements);
    }
    return none;
  }

  std::array<std::uint8_t, 128> rank_{};
  bool usable_ = false;
};

// One ICU collator. Text is turned into UTF-16 the same way for comparing and
// for keys, ill-formed bytes becoming U+FFFD, so both always agree.
class Collator {
 public:
  Collator(const std::string& localeName, UCollationStrength strength, bool asciiRanks = false) {
    UErrorCode status = U_ZERO_ERROR;
    std::string name = localeName;
    collator_ = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
      if (collator_) ucol_close(collator_);
      status = U_ZERO_ERROR;
      name.clear();
      collator_ = ucol_open("", &status);
    }
    if (U_FAILURE(status)) {
      if (collator_) ucol_close(collator_);
      collator_ = nullptr;
      return;
    }
    ucol_setStrength(collator_, strength);
    if (asciiRanks) ascii_.Build(collator_, name);
  }
  ~Collator() {
    if (collator_) ucol_close(collator_);
  }
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  bool Valid() const { return collator_ != nullptr; }
  const std::uint8_t* AsciiRankTable() const { return ascii_.Table(); }

  int Compare(std::string_view a, std::string_view b) const {
    return Compare(a, CollationFormOf(a), b, CollationFormOf(b));
  }

  int Compare(std::string_view a, CollationForm formA, std::string_view b,
              CollationForm formB) const {
    if (formA == CollationForm::kAscii && formB == CollationForm::kAscii && ascii_.Usable()) {
      return CompareByAsciiRanks(ascii_.Table(), a, b);
    }
    // Well-formed text is collated as it stands, which is what the UTF-16
    // form would give, without converting it.
    if (formA != CollationForm::kBytes && formB != CollationForm::kBytes) {
      UErrorCode status = U_ZERO_ERROR;
      const UCollationResult result =
          ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                           static_cast<int32_t>(b.size()), &status);
      if (U_SUCCESS(status)) return CollationResult(result);
    }
    const std::u16string wa = ToUtf16(a);
    const std::u16string wb = ToUtf16(b);
    return CollationResult(ucol_strcoll(collator_, Chars(wa), static_cast<int32_t>(wa.size()),
                                        Chars(wb), static_cast<int32_t>(wb.size())));
  }

  // The key without ICU's terminating zero byte.
  std::string Key(std::string_view text) const {
    std::string key;
    AssignKey(text, key);
    return key;
  }

  // Names of ordinary length are converted and keyed in buffers on the stack.
  void AssignKey(std::string_view text, std::string& key) const {
    UChar shortText[256];
    std::u16string longText;
    const UChar* chars = shortText;
    int32_t length = 0;
    if (text.size() < std::size(shortText)) {
      UErrorCode status = U_ZERO_ERROR;
      u_strFromUTF8WithSub(shortText, static_cast<int32_t>(std::size(shortText)), &length,
                           text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                           &status);
      if (U_FAILURE(status)) length = 0;
    } else {
      longText = ToUtf16(text);
      chars = Chars(longText);
      length = static_cast<int32_t>(longText.size());
    }
    std::uint8_t shortKey[1024];
    std::vector<std::uint8_t> longKey;
    std::uint8_t* buffer = shortKey;
    int32_t size = ucol_getSortKey(collator_, chars, length, shortKey,
                                   static_cast<int32_t>(std::size(shortKey)));
    if (size > static_cast<int32_t>(std::size(shortKey))) {
      longKey.resize(static_cast<std::size_t>(size));
      buffer = longKey.data();
      size = ucol_getSortKey(collator_, chars, length, buffer, size);
    }
    if (size <= 0) {
      key.clear();
      return;
    }
    key.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size - 1));
  }

 private:
  static const UChar* Chars(const std::u16string& text) {
    return reinterpret_cast<const UChar*>(text.data());
  }
  static std::u16string ToUtf16(std::string_view text) {
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
  }

  UCollator* collator_ = nullptr;
  AsciiRanks ascii_;
};

class SystemLocale : public Locale {
 public:
  explicit SystemLocale(const QLocale& locale)
      : locale_(locale),
        shortDate_(ToStd(locale_.dateFormat(QLocale::ShortFormat))),
        longTime_(WithoutTimeZone(locale_.timeFormat(QLocale::LongFormat))),
        insensitive_(ToStd(locale_.name()), UCOL_SECONDARY, true),
        sensitive_(ToStd(locale_.name()), UCOL_TERTIARY) {
    const QString dateSep = FirstSeparator(locale_.dateFormat(QLocale::ShortFormat));
    dateSeparator_ = dateSep == u"/" || dateSep == u"." || dateSep == u"-" ? ToStd(dateSep) : "/";
    const QString timeSep = FirstSeparator(longTime_);
    timeSeparator_ = timeSep.isEmpty() ? ":" : ToStd(timeSep);
    thousandsSeparator_ = ToStd(locale_.groupSeparator());
  }

  std::string ShortDateFormat() const override { return shortDate_; }
  std::string LongTimeFormat() const override { return ToStd(longTime_); }
  bool Uses12HourClock() const override { return HasAmPmField(longTime_); }
  std::string DateSeparator() const override { return dateSeparator_; }
  std::string TimeSeparator() const override { return timeSeparator_; }
  std::string ThousandsSeparator() const override { return thousandsSeparator_; }
  std::string DecimalPoint() const override { return ToStd(locale_.decimalPoint()); }

  std::string FormatShortDate(int year, int month, int day) const override {
    const QDate date(year, month, day);
    if (!date.isValid()) return {};
    return ToStd(locale_.toString(date, FromStd(shortDate_)));
  }
  std::string FormatLongTime(int hour, int minute, int second) const override {
    const QTime time(hour, minute, second);
    if (!time.isValid()) return {};
    return ToStd(locale_.toString(time, longTime_));
  }
  bool ParseShortDate(std::string_view text, int& year, int& month, int& day) const override {
    return ParseDateInFieldOrder(text, shortDate_, year, month, day);
  }

  std::string ToUpper(std::string_view text) const override {
    if (!IsValidUtf8(text)) return FoldAscii(text, true);
    return ToStd(locale_.toUpper(FromStd(text)));
  }
  std::string ToLower(std::string_view text) const override {
    if (!IsValidUtf8(text)) return FoldAscii(text, false);
    return ToStd(locale_.toLower(FromStd(text)));
  }

  int CompareCaseInsensitive(std::string_view a, std::string_view b) const override {
    if (!insensitive_.Valid()) return Sign(FoldAscii(a, false).compare(FoldAscii(b, false)));
    return insensitive_.Compare(a, b);
  }
  int CollateCaseInsensitive(std::string_view a, CollationForm formA, std::string_view b,
                             CollationForm formB) const override {
    if (!insensitive_.Valid()) return Sign(FoldAscii(a, false).compare(FoldAscii(b, false)));
    return insensitive_.Compare(a, formA, b, formB);
  }
  const std::uint8_t* AsciiCollationRanks() const override {
    return insensitive_.Valid() ? insensitive_.AsciiRankTable() : nullptr;
  }
  // Texts the collation holds equal (ill-formed bytes, ignorable characters)
  // are ordered by their bytes, so distinct names never compare equal and a
  // sort by this comparison is the same on every run.
  int CompareCaseSensitive(std::string_view a, std::string_view b) const override {
    const int result = sensitive_.Valid() ? sensitive_.Compare(a, b) : 0;
    return result != 0 ? result : Sign(a.compare(b));
  }
  std::string SortKeyCaseInsensitive(std::string_view text) const override {
    if (!insensitive_.Valid()) return FoldAscii(text, false);
    return insensitive_.Key(text);
  }
  void AssignSortKeyCaseInsensitive(std::string_view text, std::string& key) const override {
    if (!insensitive_.Valid()) {
      key = FoldAscii(text, false);
      return;
    }
    insensitive_.AssignKey(text, key);
  }
  // ICU keys hold no zero byte, so key + '\0' + bytes orders by the key first
  // and by the bytes after it, as the comparison does.
  std::string SortKeyCaseSensitive(std::string_view text) const override {
    std::string key = sensitive_.Valid() ? sensitive_.Key(text) : std::string();
    key += '\0';
    key.append(text);
    return key;
  }

 private:
  QLocale locale_;
  std::string shortDate_;
  QString longTime_;
  std::string dateSeparator_;
  std::string timeSeparator_;
  std::string thousandsSeparator_;  // asked for every size shown
  Collator insensitive_;
  Collator sensitive_;
};

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

char ShortDateFirstLetter(const Locale& locale) {
  const std::string format = locale.ShortDateFormat();
  if (format.empty()) return 0;
  const char c = format.front();
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsValidUtf8(std::string_view text) {
  return utf8::IsValid(text);
}

CollationForm CollationFormOf(std::string_view text) {
  std::size_t i = 0;
  // Eight bytes at a time: most names are ASCII throughout.
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      return utf8::IsValid(text.substr(i)) ? CollationForm::kUtf8 : CollationForm::kBytes;
    }
  }
  return CollationForm::kAscii;
}

bool ParseDateInFieldOrder(std::string_view text, std::string_view qtDatePattern, int& year,
                           int& month, int& day) {
  // The order of the fields: the first letters d, M and y as they appear.
  std::string order;
  bool quoted = false;
  for (char c : qtDatePattern) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    const char field = c == 'd' ? 'd' : (c == 'M' ? 'M' : (c == 'y' ? 'y' : 0));
    if (field && order.find(field) == std::string::npos) order += field;
  }
  if (order.size() != 3) order = "Mdy";

  int numbers[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    if (count == 3) return false;
    long value = 0;
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (i - start >= 6) return false;
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    numbers[count] = static_cast<int>(value);
    digits[count] = i - start;
    ++count;
  }
  if (count != 3) return false;
  // Anything between the numbers must be separators, not letters.
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
  }

  int y = 0, m = 0, d = 0;
  for (int k = 0; k < 3; ++k) {
    if (order[k] == 'y') {
      y = numbers[k];
      if (digits[k] <= 2) y += y < 50 ? 2000 : 1900;
    } else if (order[k] == 'M') {
      m = numbers[k];
    } else {
      d = numbers[k];
    }
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  if (d > (m == 2 && IsLeap(y) ? 29 : kDays[m - 1])) return false;
  year = y;
  month = m;
  day = d;
  return true;
}

std::unique_ptr<Locale> MakeSystemLocale() {
  return std::make_unique<SystemLocale>(QLocale::system());
}

std::unique_ptr<Locale> MakeLocale(const std::string& name) {
  return std::make_unique<SystemLocale>(QLocale(QString::fromStdString(name)));
}

}  // namespace tabulon
