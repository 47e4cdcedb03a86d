#include "platform/mask_match.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(MatchFindMaskTest, FollowsTheEnumerationRules) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"readme.txt", "*.*", true},
      {"readme", "*.*", true},
      {".", "*.*", true},
      {"..", "*", true},
      {"README.TXT", "*.txt", true},
      {"a.txt", "*.TXT", true},
      {"a.txt", "*.tx", false},
      {"x.tar.gz", "*.gz", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abc", "abc??", true},
      {"abcd", "abc??", true},
      {"abcde", "abc??", true},
      {"abcdef", "abc??", false},
      {"readme", "*.", true},
      {"readme.txt", "*.", false},
      {"abc", "abc.", true},
      {"abd", "abc.", false},
      {"a", "a.*", true},
      {"a.txt", "a.*", true},
      {"ab", "a.*", false},
      {"report 2003.doc", "*2003*", true},
      {"mississippi", "*ss*pi", true},
      {"mississippi", "*ss*px", false},
      {"\xc3\xa4.txt", "?.txt", true},  // one code point is one character
      {"\xc3\xa4.txt", "??.txt", false},
      {"\xff.txt", "?.txt", true},  // so is one stray byte
      {"\xff.txt", "\xfe.txt", false},
      {"\xc3\x84.txt", "\xc3\xa4.txt", false},  // only ASCII letters fold
      {"abc", "", false},
      // Bytes that are not well-formed UTF-8 are one character each and
      // match only themselves.
      {"\xe0\x80\x80.txt", "???.txt", true},  // an overlong form is three bytes
      {"\xe0\x80\x80.txt", "?.txt", false},
      {"\xed\xa0\x80", "???", true},  // so is a surrogate
      {"\xe0\x80\x80.txt", "\xe0\x80\x80.txt", true},
      {"\xe9t\xe9.txt", "?t?.txt", true},   // Latin-1
      {"\xe9.txt", "\xc3\xa9.txt", false},  // a stray byte is not the code point of its value
      {"\xc3\xa9.txt", "\xe9.txt", false},
      {"\xe2\x82.txt", "??.txt", true},  // a sequence cut short
      {"\xe2\x82.txt", "?.txt", false},
      {"\xc3\xa4\xc3.txt", "\xc3\xa4?.txt", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchFindMask(c.name, c.mask), c.match) << c.name << " / " << c.mask;
  }
}

}  // namespace
}  // namespace tabulon
