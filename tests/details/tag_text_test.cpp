/*
 * Checks DisplayText against a table of byte strings: text that is valid UTF-8 comes back
 * unchanged, NUL bytes included, while a single invalid sequence anywhere makes every byte of the
 * text be read as a Latin-1 code point and re-encoded as UTF-8, so each output must also pass
 * utf8::IsValid.
 */
#include "details/tag_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_points.h"

namespace tabulon {
namespace {

TEST(DisplayText, KeepsUtf8AndReadsAnythingElseAsLatin1) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII", "Band", "Band"},
      {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"UTF-8 kept", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"UTF-8 of every length kept", "\xC2\x80\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       "\xC2\x80\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {"Latin-1", "Caf\xE9", "Caf\xC3\xA9"},
      {"Latin-1 at both ends",
       "\xFF"
       "a\xA0",
       "\xC3\xBF"
       "a\xC2\xA0"},
      // One bad sequence and the whole text is Latin-1, the good sequences too.
      {"mixed", "\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
      {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"overlong three bytes", "\xE0\x80\x80", "\xC3\xA0\xC2\x80\xC2\x80"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"cut short at the end", "abc\xE2\x82", "abc\xC3\xA2\xC2\x82"},
      {"lone continuation byte", "a\x80", "a\xC2\x80"},
  };
  // Both checks stream the case label, so a failure names its row instead of only showing two byte
  // strings.
  for (const Case& c : cases) {
    const std::string shown = DisplayText(c.bytes);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_TRUE(utf8::IsValid(shown)) << c.what;
  }
}

}  // namespace
}  // namespace tabulon
