/*
 * Checks the locale layer through locales made by name with MakeLocale: their date and time
 * patterns and separators, formatting and parsing of dates, case mapping, and ordering of text.
 * The ordering tests hold every route to an order to one reference, the byte-wise comparison of
 * the locale's sort keys: the compare functions, CollateCaseInsensitive for a given CollationForm,
 * and, where a locale offers one, the ASCII rank table with its own keys. CollationFormOf and
 * IsValidUtf8 sort texts into ASCII, well-formed UTF-8 or raw bytes. The last test pins down the
 * defaults of the fake locale used by other tests.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/fake_locale.h"

namespace tabulon {
namespace {

// The first letter of the short date pattern, upper-cased, tells the field order: "M/d/yy" gives
// 'M', "dd.MM.yy" 'D', "yyyy-MM-dd" 'Y'.
TEST(LocaleTest, NamedLocalesGiveTheirFormatsAndSeparators) {
  struct Case {
    const char* name;
    const char* shortDate;
    const char* longTime;
    bool twelveHour;
    const char* dateSeparator;
    const char* timeSeparator;
    const char* thousands;
    const char* decimal;
    char firstLetter;
  };
  const Case cases[] = {
      {"en_US", "M/d/yy", "h:mm:ss AP", true, "/", ":", ",", ".", 'M'},
      {"de_DE", "dd.MM.yy", "HH:mm:ss", false, ".", ":", ".", ",", 'D'},
      {"nl_NL", "dd-MM-yyyy", "HH:mm:ss", false, "-", ":", ".", ",", 'D'},
      {"sv_SE", "yyyy-MM-dd", "HH:mm:ss", false, "-", ":", "\u00a0", ",", 'Y'},
      {"fi_FI", "d.M.yyyy", "H.mm.ss", false, ".", ".", "\u00a0", ",", 'D'},
      // Every character of this time pattern is a letter: the colon stands in.
      {"ja_JP", "yyyy/MM/dd", "H\u6642mm\u5206ss\u79d2", false, "/", ":", ",", ".", 'Y'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto locale = MakeLocale(c.name);
    EXPECT_EQ(locale->ShortDateFormat(), c.shortDate);
    EXPECT_EQ(locale->LongTimeFormat(), c.longTime);
    EXPECT_EQ(locale->Uses12HourClock(), c.twelveHour);
    EXPECT_EQ(locale->DateSeparator(), c.dateSeparator);
    EXPECT_EQ(locale->TimeSeparator(), c.timeSeparator);
    EXPECT_EQ(locale->ThousandsSeparator(), c.thousands);
    EXPECT_EQ(locale->DecimalPoint(), c.decimal);
    EXPECT_EQ(ShortDateFirstLetter(*locale), c.firstLetter);
  }
}

TEST(LocaleTest, FormatsAndParsesDatesInTheLocalesOrder) {
  const auto us = MakeLocale("en_US");
  // The US pattern "M/d/yy" writes a two-digit year and uses a 12-hour clock, so hour 15 is
  // written as 3 PM.
  EXPECT_EQ(us->FormatShortDate(2003, 12, 31), "12/31/03");
  EXPECT_EQ(us->FormatLongTime(15, 5, 9), "3:05:09 PM");
  const auto de = MakeLocale("de_DE");
  EXPECT_EQ(de->FormatShortDate(2003, 12, 31), "31.12.03");
  EXPECT_EQ(de->FormatLongTime(15, 5, 9), "15:05:09");

  struct Case {
    const char* text;
    bool ok;
    int year, month, day;
  };
  // Blanks around fields are allowed; a leap day holds only in a leap year (2004, not 2003); month
  // 13, blank fields, too few or too many fields and a month name all fail; a two-digit year "03"
  // is read as 2003.
  const Case usCases[] = {
      {"12/31/2003", true, 2003, 12, 31}, {" 2/ 9/1999 ", true, 1999, 2, 9},
      {"2/29/2004", true, 2004, 2, 29},   {"2/29/2003", false, 0, 0, 0},
      {"13/1/2003", false, 0, 0, 0},      {"  /  /    ", false, 0, 0, 0},
      {"12/31", false, 0, 0, 0},          {"12/31/2003/1", false, 0, 0, 0},
      {"12/31/03", true, 2003, 12, 31},   {"Dec/31/2003", false, 0, 0, 0},
  };
  for (const Case& c : usCases) {
    int y = 0, m = 0, d = 0;
    // The fields are checked only after a successful parse; what they hold after a failure is left
    // open.
    ASSERT_EQ(us->ParseShortDate(c.text, y, m, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ((std::vector{y, m, d}), (std::vector{c.year, c.month, c.day})) << c.text;
    }
  }
  int y = 0, m = 0, d = 0;
  // Other locales parse in their own field order: day first for German, year first for Swedish.
  ASSERT_TRUE(de->ParseShortDate("31.12.2003", y, m, d));
  EXPECT_EQ((std::vector{y, m, d}), (std::vector{2003, 12, 31}));
  ASSERT_TRUE(MakeLocale("sv_SE")->ParseShortDate("2003-12-31", y, m, d));
  EXPECT_EQ((std::vector{y, m, d}), (std::vector{2003, 12, 31}));
}

TEST(LocaleTest, CasingFollowsTheLocaleAndLeavesIllFormedBytesAlone) {
  const auto de = MakeLocale("de_DE");
  EXPECT_EQ(de->ToUpper("stra\u00dfe \u00e4bc"), "STRASSE \u00c4BC");
  EXPECT_EQ(de->ToLower("\u00c4BC"), "\u00e4bc");
  EXPECT_EQ(MakeLocale("tr_TR")->ToUpper("i"), "\u0130");
  const std::string broken = "ab\xff\xc3(cd";
  // Ill-formed bytes are copied unchanged, while ASCII letters around them still change case.
  EXPECT_EQ(de->ToUpper(broken), "AB\xff\xc3(CD");
  EXPECT_EQ(de->ToLower("AB\xffZ"), "ab\xffz");
}

// Turns any comparison result into -1, 0 or 1 so results of different size can be compared; for -7
// it gives 0 - 1 = -1.
int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(LocaleTest, SortKeysOrderAsTheComparisonsDo) {
  // The words mix case variants, accented forms, digit strings compared as text, a blank, the
  // empty string and ill-formed bytes.
  const std::vector<std::string> words = {"apple",      "Apple",
                                          "APPLE",      "\u00e4pfel",
                                          "Zebra",      "zebra",
                                          "10",         "9",
                                          "a b",        "ab",
                                          "",           "a",
                                          "\xff\xfe",   "\xfe",
                                          "x\xff",      "x\xfe",
                                          "\u00c4pfel", "r\u00e9sum\u00e9",
                                          "resume",     "R\u00e9sum\u00e9"};
  for (const char* name : {"en_US", "de_DE", "sv_SE", "C"}) {
    SCOPED_TRACE(name);
    const auto locale = MakeLocale(name);
    for (const std::string& a : words) {
      for (const std::string& b : words) {
        const int ci = locale->CompareCaseInsensitive(a, b);
        const int cs = locale->CompareCaseSensitive(a, b);
        // For every ordered pair, byte-wise comparison of the sort keys must give the same sign as
        // the matching compare function.
        ASSERT_EQ(
            Sign(locale->SortKeyCaseInsensitive(a).compare(locale->SortKeyCaseInsensitive(b))), ci)
            << a << " / " << b;
        ASSERT_EQ(Sign(locale->SortKeyCaseSensitive(a).compare(locale->SortKeyCaseSensitive(b))),
                  cs)
            << a << " / " << b;
        // Case-sensitive comparison calls two texts equal only when their bytes are identical, and
        // swapping the arguments flips the sign.
        ASSERT_EQ(cs == 0, a == b) << "distinct texts never compare equal: " << a << " / " << b;
        ASSERT_EQ(Sign(locale->CompareCaseSensitive(b, a)), -cs);
      }
    }
  }
  const auto us = MakeLocale("en_US");
  EXPECT_EQ(us->CompareCaseInsensitive("apple", "APPLE"), 0);
  EXPECT_NE(us->CompareCaseInsensitive("resume", "r\u00e9sum\u00e9"), 0);  // accents count
  // In case-sensitive order case only breaks ties: lower before upper for the same letters, yet
  // "Apple" still sorts before "banana".
  EXPECT_LT(us->CompareCaseSensitive("apple", "Apple"), 0);                // lower case first
  EXPECT_LT(us->CompareCaseSensitive("Apple", "banana"), 0);               // letters before case
  EXPECT_LT(us->CompareCaseInsensitive("\u00e4pfel", "zebra"), 0);
  // Swedish puts a-umlaut after z.
  EXPECT_GT(MakeLocale("sv_SE")->CompareCaseInsensitive("\u00e4pfel", "zebra"), 0);
}

// Two ASCII names are compared by a table of the collation's own weights
// where the locale allows it; the order must be ICU's exactly, and locales
// that join ASCII letters ("ch" in Czech, "aa" in Danish, "dz" in
// Hungarian, "ll" in Welsh) must be left to ICU. Pairs of texts that differ
// by one edit, so that the comparison goes past their common start, over
// letters of both cases, digits, blanks, punctuation and ignorable controls.
TEST(LocaleTest, AsciiTableOrdersAsTheCollationDoes) {
  // The alphabet holds both cases of the letters that the listed locales join, plus digits, a
  // blank, punctuation and control characters.
  const std::string alphabet =
      "aAbBcChHdDzZsSlLjJnNyYiIoOeEwWvVtTgGqQxX0129 ._-~()!#$%&'+,;=@[]^`{}\x01\x7f\t";
  struct Case {
    const char* locale;
    bool table;  // whether the table serves this locale
  };
  // table says whether AsciiCollationRanks gives a table for the locale; where it is null only the
  // ICU routes are checked.
  const Case cases[] = {
      {"en_US", true},  {"de_DE", true},  {"fr_CA", true},  {"sv_SE", true},  {"fi_FI", true},
      {"tr_TR", true},  {"et_EE", true},  {"ja_JP", true},  {"C", true},      {"cs_CZ", false},
      {"da_DK", false}, {"hu_HU", false}, {"hr_HR", false}, {"cy_GB", false}, {"lt_LT", false},
  };
  // A fixed seed makes the 20,000 pairs per locale the same on every run, so a failure can be
  // repeated.
  std::mt19937 random(11);
  const auto pick = [&] { return alphabet[random() % alphabet.size()]; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const auto locale = MakeLocale(c.locale);
    const std::uint8_t* ranks = locale->AsciiCollationRanks();
    EXPECT_EQ(ranks != nullptr, c.table);
    for (int k = 0; k < 20000; ++k) {
      std::string a;
      // a has 0 to 8 characters; b copies it with one insertion, deletion or replacement, and the
      // last two do nothing when the chosen place is the end, so b may equal a.
      for (int length = random() % 9; length > 0; --length) a += pick();
      std::string b = a;
      const std::size_t at = random() % (b.size() + 1);
      switch (random() % 3) {
        case 0:
          b.insert(at, 1, pick());
          break;
        case 1:
          if (at < b.size()) b.erase(at, 1);
          break;
        default:
          if (at < b.size()) b[at] = pick();
          break;
      }
      // The order of ICU's sort keys is the reference for every other route below.
      const int byKeys =
          Sign(locale->SortKeyCaseInsensitive(a).compare(locale->SortKeyCaseInsensitive(b)));
      ASSERT_EQ(
          Sign(locale->CollateCaseInsensitive(a, CollationForm::kAscii, b, CollationForm::kAscii)),
          byKeys)
          << a << " / " << b;
      ASSERT_EQ(Sign(locale->CompareCaseInsensitive(a, b)), byKeys) << a << " / " << b;
      if (ranks != nullptr) {
        ASSERT_EQ(Sign(CompareByAsciiRanks(ranks, a, b)), byKeys) << a << " / " << b;
        // Each rank key is built into an empty string, and the two keys are compared byte-wise
        // like the ICU keys.
        std::string keyA, keyB;
        AppendAsciiRankKey(ranks, a, keyA);
        AppendAsciiRankKey(ranks, b, keyB);
        ASSERT_EQ(Sign(keyA.compare(keyB)), byKeys) << a << " / " << b;
      }
    }
  }
}

TEST(LocaleTest, CollationForms) {
  // Only ASCII gives kAscii; well-formed UTF-8 with any other character gives kUtf8, also after a
  // 16-byte ASCII run; any ill-formed sequence, an overlong one included, gives kBytes.
  const std::pair<const char*, CollationForm> cases[] = {
      {"", CollationForm::kAscii},
      {"file_000123_ab.txt", CollationForm::kAscii},
      {"a rather long name with blanks.txt", CollationForm::kAscii},
      {"caf\u00e9.txt", CollationForm::kUtf8},
      {"0123456789abcdef\u20ac", CollationForm::kUtf8},
      {"latin1-\xe9t\xe9.txt", CollationForm::kBytes},
      {"0123456789abcdef\xff", CollationForm::kBytes},
      {"overlong-\xc0\xaf", CollationForm::kBytes},
  };
  for (const auto& [text, form] : cases) EXPECT_EQ(CollationFormOf(text), form) << text;
}

TEST(LocaleTest, Utf8Validation) {
  // The empty string is valid; stray, truncated and overlong sequences, surrogates and code points
  // above U+10FFFF are not.
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {"plain", true},
      {"\u00e4\u20ac\U0001f600", true},
      {"\xff", false},
      {"\xc3", false},
      {"\xc0\xaf", false},          // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xe2\x82", false},
      {"a\x80z", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

TEST(FakeLocaleTest, DefaultsAreThoseOfTheUnitedStates) {
  testing::FakeLocale locale;
  EXPECT_EQ(ShortDateFirstLetter(locale), 'M');
  EXPECT_TRUE(locale.Uses12HourClock());
  // Unlike en_US, the fake writes a four-digit year; hour 0 is shown as 12 AM.
  EXPECT_EQ(locale.FormatShortDate(2003, 12, 31), "12/31/2003");
  EXPECT_EQ(locale.FormatLongTime(15, 5, 9), "3:05:09 PM");
  EXPECT_EQ(locale.FormatLongTime(0, 30, 0), "12:30:00 AM");
  // The format fields are plain members and take effect on the next call.
  locale.shortDateFormat = "dd.MM.yyyy";
  locale.longTimeFormat = "HH:mm:ss";
  EXPECT_EQ(locale.FormatShortDate(2003, 2, 3), "03.02.2003");
  EXPECT_EQ(locale.FormatLongTime(9, 5, 0), "09:05:00");
  EXPECT_EQ(locale.CompareCaseInsensitive("ABC", "abc"), 0);
  // The fake's case-insensitive key lower-cases ASCII letters and keeps other bytes as they are.
  EXPECT_EQ(locale.SortKeyCaseInsensitive("AbC\xff"), "abc\xff");
  // Its case-sensitive order is byte-wise, upper case first, the opposite of en_US.
  EXPECT_LT(locale.CompareCaseSensitive("ABC", "abc"), 0);
}

}  // namespace
}  // namespace tabulon
