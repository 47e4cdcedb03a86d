#include "platform/control_chars.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_points.h"

namespace tabulon {
namespace {

// Every C0 control and DEL, alone and between letters, is one "?".
TEST(ShownText, EveryC0ControlAndDelBecomesOneQuestionMark) {
  std::string codes;
  for (int c = 0; c < 0x20; ++c) codes += static_cast<char>(c);
  codes += '\x7F';
  for (char c : codes) {
    const std::string text = std::string("a") + c + "b";
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
    EXPECT_TRUE(HasControlChars(text));
    EXPECT_EQ(ShownText(text), "a?b");
    EXPECT_EQ(ControlCharLength(text, 1), 1u);
  }
  EXPECT_EQ(ShownText(codes), std::string(33, '?'));
}

TEST(ShownText, C1ControlsAreOneCharacterEachAndNothingElseChanges) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {"plain name.txt", "plain name.txt"},
      {"Ünïcödé € 🎵", "Ünïcödé € 🎵"},
      {"x\xC2\x80y", "x?y"},  // U+0080
      {"\xC2\x9B"
       "31m",
       "?31m"},               // U+009B, CSI
      {"x\xC2\x9Fy", "x?y"},  // U+009F
      {"no\xC2\xA0"
       "break",
       "no\xC2\xA0"
       "break"},                               // U+00A0 is no control
      {"stray \x9B byte", "stray \x9B byte"},  // not a character: left alone
      {"latin1-\xE9t\xE9", "latin1-\xE9t\xE9"},
      {"cut \xC2", "cut \xC2"},
      {"\xE0\xC2\x9B", "\xE0?"},  // a lead byte that starts nothing, then CSI
      {"a\r\nb\tc\x1B[2Jd", "a??b?c?[2Jd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShownText(c.text), c.shown);
    EXPECT_EQ(HasControlChars(c.text), c.text != c.shown);
    // One character stays one character, so widths stay right.
    EXPECT_EQ(utf8::Count(ShownText(c.text)), utf8::Count(c.text));
    std::string appended = "<";
    AppendShownText(appended, c.text);
    EXPECT_EQ(appended, "<" + c.shown);
  }
}

TEST(ShownTextView, CopiesOnlyWhenSomethingIsReplaced) {
  std::string scratch;
  const std::string clean = "clean.txt";
  EXPECT_EQ(ShownTextView(clean, scratch).data(), clean.data());
  const std::string dirty = "bell\a.txt";
  const std::string_view shown = ShownTextView(dirty, scratch);
  EXPECT_EQ(shown, "bell?.txt");
  EXPECT_EQ(shown.data(), scratch.data());
}

}  // namespace
}  // namespace tabulon
