#include "platform/code_points.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace tabulon {
namespace {

using utf8::kStrayByte;

std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

// One text and the characters it is made of: the bytes of each, and what
// each decodes to.
struct Split {
  const char* what;
  std::string text;
  std::vector<std::string> pieces;
  std::vector<char32_t> values;
};

std::string Join(const std::vector<std::string>& pieces, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t k = from; k < pieces.size() && k < from + count; ++k) out += pieces[k];
  return out;
}

// The one rule of what a character is, on every kind of sequence that is
// not well-formed: each byte that starts no well-formed sequence is one
// character, and decodes to kStrayByte + the byte.
TEST(CodePoints, OneRuleForEveryKindOfSequence) {
  const Split cases[] = {
      {"empty", "", {}, {}},
      {"ASCII", "aZ~", {"a", "Z", "~"}, {U'a', U'Z', U'~'}},
      {"NUL is a character",
       std::string("a\0b", 3),
       {"a", std::string(1, '\0'), "b"},
       {U'a', 0, U'b'}},
      {"two bytes", "\xc3\xa4", {"\xc3\xa4"}, {0xE4}},
      {"three bytes", "\xe2\x82\xac", {"\xe2\x82\xac"}, {0x20AC}},
      {"four bytes", "\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}, {0x1F600}},
      {"smallest of each length",
       "\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80",
       {"\xc2\x80", "\xe0\xa0\x80", "\xf0\x90\x80\x80"},
       {0x80, 0x800, 0x10000}},
      {"largest of each length",
       "\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf",
       {"\xdf\xbf", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf"},
       {0x7FF, 0xFFFF, 0x10FFFF}},
      {"around the surrogates",
       "\xed\x9f\xbf\xee\x80\x80",
       {"\xed\x9f\xbf", "\xee\x80\x80"},
       {0xD7FF, 0xE000}},
      {"overlong two bytes", "\xc0\xaf", {"\xc0", "\xaf"}, {kStrayByte + 0xC0, kStrayByte + 0xAF}},
      {"overlong two bytes (C1)",
       "\xc1\xbf",
       {"\xc1", "\xbf"},
       {kStrayByte + 0xC1, kStrayByte + 0xBF}},
      {"overlong three bytes",
       "\xe0\x80\x80",
       {"\xe0", "\x80", "\x80"},
       {kStrayByte + 0xE0, kStrayByte + 0x80, kStrayByte + 0x80}},
      {"overlong three bytes, largest",
       "\xe0\x9f\xbf",
       {"\xe0", "\x9f", "\xbf"},
       {kStrayByte + 0xE0, kStrayByte + 0x9F, kStrayByte + 0xBF}},
      {"overlong four bytes",
       "\xf0\x8f\xbf\xbf",
       {"\xf0", "\x8f", "\xbf", "\xbf"},
       {kStrayByte + 0xF0, kStrayByte + 0x8F, kStrayByte + 0xBF, kStrayByte + 0xBF}},
      {"surrogate",
       "\xed\xa0\x80",
       {"\xed", "\xa0", "\x80"},
       {kStrayByte + 0xED, kStrayByte + 0xA0, kStrayByte + 0x80}},
      {"above U+10FFFF",
       "\xf4\x90\x80\x80",
       {"\xf4", "\x90", "\x80", "\x80"},
       {kStrayByte + 0xF4, kStrayByte + 0x90, kStrayByte + 0x80, kStrayByte + 0x80}},
      {"lead bytes that start nothing",
       "\xf5\xf8\xfe\xff",
       {"\xf5", "\xf8", "\xfe", "\xff"},
       {kStrayByte + 0xF5, kStrayByte + 0xF8, kStrayByte + 0xFE, kStrayByte + 0xFF}},
      {"lone continuation bytes",
       "\x80\xbf",
       {"\x80", "\xbf"},
       {kStrayByte + 0x80, kStrayByte + 0xBF}},
      {"cut short by the end",
       "a\xe2\x82",
       {"a", "\xe2", "\x82"},
       {U'a', kStrayByte + 0xE2, kStrayByte + 0x82}},
      {"cut short by the end (four bytes)",
       "\xf0\x9f\x98",
       {"\xf0", "\x9f", "\x98"},
       {kStrayByte + 0xF0, kStrayByte + 0x9F, kStrayByte + 0x98}},
      {"lead byte alone at the end", "\xc3", {"\xc3"}, {kStrayByte + 0xC3}},
      {"cut short by ASCII",
       "\xe2\x82z",
       {"\xe2", "\x82", "z"},
       {kStrayByte + 0xE2, kStrayByte + 0x82, U'z'}},
      {"cut short by a new lead byte",
       "\xe2\xc3\xa4",
       {"\xe2", "\xc3\xa4"},
       {kStrayByte + 0xE2, 0xE4}},
      {"bad last byte of four",
       "\xf0\x9f\x98(",
       {"\xf0", "\x9f", "\x98", "("},
       {kStrayByte + 0xF0, kStrayByte + 0x9F, kStrayByte + 0x98, U'('}},
      {"Latin-1 among UTF-8",
       "caf\xe9 \xc3\xa9",
       {"c", "a", "f", "\xe9", " ", "\xc3\xa9"},
       {U'c', U'a', U'f', kStrayByte + 0xE9, U' ', 0xE9}},
  };
  for (const Split& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + Hex(c.text));
    ASSERT_EQ(c.pieces.size(), c.values.size());
    ASSERT_EQ(Join(c.pieces, 0, c.pieces.size()), c.text);
    const std::size_t n = c.pieces.size();

    EXPECT_EQ(utf8::Count(c.text), n);
    bool valid = true;
    std::string rebuilt;
    std::size_t at = 0;
    for (std::size_t k = 0; k < n; ++k) {
      SCOPED_TRACE("character " + std::to_string(k));
      std::size_t length = 0;
      EXPECT_EQ(utf8::Decode(c.text, at, length), c.values[k]);
      EXPECT_EQ(length, c.pieces[k].size());
      EXPECT_EQ(utf8::CharLength(c.text, at), c.pieces[k].size());
      utf8::AppendCodePoint(rebuilt, c.values[k]);
      valid = valid && utf8::IsCodePoint(c.values[k]);
      at += c.pieces[k].size();
    }
    EXPECT_EQ(Hex(rebuilt), Hex(c.text));
    EXPECT_EQ(utf8::IsValid(c.text), valid);

    // Cuts fall between characters only.
    for (std::size_t count = 0; count <= n + 1; ++count) {
      EXPECT_EQ(Hex(utf8::Left(c.text, count)), Hex(Join(c.pieces, 0, count))) << "Left " << count;
      for (std::size_t start = 1; start <= n + 1; ++start) {
        EXPECT_EQ(Hex(utf8::Copy(c.text, start, count)), Hex(Join(c.pieces, start - 1, count)))
            << "Copy " << start << ", " << count;
      }
    }
    EXPECT_EQ(Hex(utf8::Copy(c.text, 0, 1)), Hex(Join(c.pieces, 0, 1)));
    // Padding counts the same characters.
    EXPECT_EQ(utf8::PadRight(c.text, n + 2), c.text + "  ");
    EXPECT_EQ(utf8::PadLeft(c.text, n + 1), " " + c.text);
    EXPECT_EQ(utf8::Fit(c.text, n), c.text);
  }
}

// Texts reach the page through QString::fromUtf8, which puts one replacement
// character for each byte that starts no well-formed sequence: the characters
// drawn must be the characters counted. Every text of one and two bytes, every
// three-byte text from a lead byte of E0 up, and four-byte texts from F0 up with
// a few kinds of trailing bytes.
TEST(CodePoints, SameCharactersAsQtOnEveryShortText) {
  const auto check = [](const std::string& text) {
    // Qt drops a byte order mark at the start; it is a character to us.
    if (text.starts_with("\xEF\xBB\xBF")) return true;
    const QList<uint> qt = QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4();
    std::vector<uint> ours;
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); i += length) {
      const char32_t c = utf8::Decode(text, i, length);
      ours.push_back(utf8::IsCodePoint(c) ? uint(c) : 0xFFFDu);
    }
    if (std::vector<uint>(qt.begin(), qt.end()) != ours || utf8::Count(text) != ours.size()) {
      ADD_FAILURE() << Hex(text);
      return false;
    }
    return true;
  };
  for (int a = 0; a < 256; ++a) {
    if (!check(std::string(1, char(a)))) return;
    for (int b = 0; b < 256; ++b) {
      if (!check(std::string{char(a), char(b)})) return;
    }
  }
  for (int a = 0xE0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; ++c) {
        if (!check(std::string{char(a), char(b), char(c)})) return;
      }
    }
  }
  const int tails[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xF0, 0xFF};
  for (int a = 0xF0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (const int c : tails) {
        for (const int d : tails) {
          if (!check(std::string{char(a), char(b), char(c), char(d)})) return;
        }
      }
    }
  }
}

// The fast paths over ASCII runs give the same answers as the slow ones
// where a run ends on either side of a sequence.
TEST(CodePoints, LongAsciiRunsAroundOtherBytes) {
  const std::string run(13, 'x');
  EXPECT_TRUE(utf8::IsValid(run + "\xc3\xa4" + run));
  EXPECT_FALSE(utf8::IsValid(run + "\xe0\x80\x80" + run));
  EXPECT_FALSE(utf8::IsValid(run + "\xe2\x82"));
  EXPECT_FALSE(utf8::IsValid(run + run + "\xff"));
  EXPECT_EQ(utf8::Count(run + "\xc3\xa4" + run + "\xff"), 2 * run.size() + 2);
}

TEST(CodePoints, CountsCodePointsAndNeverSplitsASequence) {
  EXPECT_EQ(utf8::Count("caf\xc3\xa9"), 4u);
  EXPECT_EQ(utf8::Count("a\xff"
                        "b"),
            3u);                                   // an invalid byte is one character
  EXPECT_EQ(utf8::Count("\xe2\x82"), 2u);          // a cut sequence: each byte alone
  EXPECT_EQ(utf8::Count("\xf0\x9f\x98\x80"), 1u);  // one emoji
  EXPECT_EQ(utf8::Left("caf\xc3\xa9s", 4), "caf\xc3\xa9");
  EXPECT_EQ(utf8::Fit("\xc3\xa9t\xc3\xa9", 2), "\xc3\xa9t");
  EXPECT_EQ(utf8::Fit("ab", 4), "ab  ");
  EXPECT_EQ(utf8::PadRight("\xc3\xa9", 3), "\xc3\xa9  ");
  EXPECT_EQ(utf8::PadLeft("abcdef", 3), "abcdef");
  EXPECT_EQ(utf8::Copy("12/31/2003  3:05pm", 13, 8), "3:05pm");
  EXPECT_EQ(utf8::Copy("N/A", 13, 8), "");
}

}  // namespace
}  // namespace tabulon
