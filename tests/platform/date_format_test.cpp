/*
 * Checks that FormatDateTime turns a date-time value into text by a pattern and a pair of date and
 * time separators, and that a CompiledDateFormat built once from the same pattern and separators
 * appends the same text to a buffer. Values are built from calendar fields through EncodeDateTime,
 * and the compiled path takes the fields back through DecodeDateTime, so both entry points see the
 * same instant. Further tests cover every minute of a day and values that are no date at all.
 */
#include "platform/date_format.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

// Seconds default to zero and milliseconds are always zero; a failed encode records a failure and
// returns 0, which still formats, as 12/30/1899.
DateTimeValue Value(int y, int mo, int d, int h, int mi, int s = 0) {
  DateTimeValue value = 0;
  EXPECT_TRUE(EncodeDateTime(CalendarTime{y, mo, d, h, mi, s, 0}, value));
  return value;
}

TEST(FormatDateTimeTest, ListingPatterns) {
  const DateTimeValue afternoon = Value(2003, 12, 31, 15, 5);
  struct Case {
    const char* pattern;
    DateTimeValue value;
    DateTimeSeparators separators;
    const char* expected;
  };
  const DateTimeSeparators slash{"/", ":"};
  const DateTimeSeparators dot{".", "."};
  const DateTimeSeparators dash{"-", ":"};
  // As the expected texts show, "mm" after an hour is minutes and elsewhere the month, "nn" is
  // always minutes, am/pm turns 0:30 into 12:30am and 12:00 into 12:00pm, and quoted text in
  // either kind of quote is copied as it stands, so 'mm' prints as "mm".
  const Case cases[] = {
      {"mm/dd/yyyy  h:mm", afternoon, slash, "12/31/2003  15:05"},
      {"mm/dd/yyyy  h:mmam/pm", afternoon, slash, "12/31/2003  3:05pm"},
      {"dd/mm/yyyy  h:mm", afternoon, slash, "31/12/2003  15:05"},
      {"dd/mm/yyyy  h:mmam/pm", afternoon, slash, "31/12/2003  3:05pm"},
      {"yyyy/mm/dd  h:mm", afternoon, slash, "2003/12/31  15:05"},
      {"yyyy/mm/dd  h:mmam/pm", Value(2004, 1, 2, 9, 7), slash, "2004/01/02  9:07am"},
      {"mm/dd/yyyy  h:mmam/pm", Value(2003, 12, 31, 0, 30), slash, "12/31/2003  12:30am"},
      {"mm/dd/yyyy  h:mmam/pm", Value(2003, 12, 31, 12, 0), slash, "12/31/2003  12:00pm"},
      {"mm/dd/yyyy  h:mmam/pm", Value(2003, 12, 31, 23, 59), slash, "12/31/2003  11:59pm"},
      {"mm/dd/yyyy  h:mm", Value(2003, 12, 31, 0, 0), slash, "12/31/2003  0:00"},
      {"dd/mm/yyyy  h:mm", afternoon, dot, "31.12.2003  15.05"},
      {"yyyy/mm/dd  h:mm", afternoon, dash, "2003-12-31  15:05"},
      {"dd/mm/yyyy", afternoon, dot, "31.12.2003"},
      {"mm/dd/yyyy", Value(1980, 1, 1, 0, 0), slash, "01/01/1980"},
      {"yyyymmddhhnnss", Value(2003, 12, 31, 15, 5, 9), slash, "20031231150509"},
      {"yyyymmddhhnnss", Value(2004, 2, 3, 4, 5, 6), slash, "20040203040506"},
      {"d/m/yy h:nn:ss", Value(2004, 2, 3, 4, 5, 6), slash, "3/2/04 4:05:06"},
      {"hh:mm \"o'clock\" 'mm'", afternoon, slash, "15:05 o'clock mm"},
      {"h:mm AM/PM", afternoon, slash, "3:05 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.pattern, c.value, c.separators), c.expected) << c.pattern;
    // The same with the separators put in once, as a listing formats each
    // entry's time.
    CalendarTime calendar;
    ASSERT_TRUE(DecodeDateTime(c.value, calendar));
    // The buffer starts with "x" so the check also shows that AppendTo adds after what is there
    // instead of replacing it.
    std::string baked = "x";
    CompiledDateFormat(c.pattern, c.separators).AppendTo(baked, calendar);
    EXPECT_EQ(baked, std::string("x") + c.expected) << c.pattern;
  }
  // Separators of several bytes, and a long run of text.
  CalendarTime calendar;
  ASSERT_TRUE(DecodeDateTime(afternoon, calendar));
  std::string text;
  const std::string longText(100, 'q');
  // U+2044 takes three bytes and U+00B7 two, and the quoted run is 100 bytes; "ss" of a time with
  // no seconds prints as "00".
  CompiledDateFormat("yyyy/mm/dd h:mm '" + longText + "' ss", {"\u2044", "\u00b7"})
      .AppendTo(text, calendar);
  EXPECT_EQ(text, "2003\u204412\u204431 15\u00b705 " + longText + " 00");
}

TEST(FormatDateTimeTest, EveryMinuteOfTheDayPrintsAsItself) {
  // The date-time value is a double; no minute may lose one on the way.
  for (int minute = 0; minute < 24 * 60; ++minute) {
    char expected[8];
    // Eight bytes hold the longest text, "23:59", with its terminating NUL.
    std::snprintf(expected, sizeof expected, "%d:%02d", minute / 60, minute % 60);
    ASSERT_EQ(FormatDateTime("h:mm", Value(2003, 12, 31, minute / 60, minute % 60)), expected);
  }
}

TEST(FormatDateTimeTest, AValueThatIsNoDateGivesNoText) {
  // 1e12 days is beyond the range DecodeDateTime accepts, so the text is empty; 0.0 is the epoch
  // itself.
  EXPECT_EQ(FormatDateTime("mm/dd/yyyy", 1e12), "");
  EXPECT_EQ(FormatDateTime("mm/dd/yyyy", 0.0), "12/30/1899");
}

}  // namespace
}  // namespace tabulon
