#include "platform/text_measurer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/code_points.h"
#include "platform/text_font.h"
#include "support/gui_application.h"

namespace tabulon {
namespace {

using testing::EnsureGuiApplication;

TEST(TextMeasurerTest, MeasuresAtThePixelSize) {
  EnsureGuiApplication();
  const auto measurer = MakeTextMeasurer();
  const MeasureFont arial{"Arial", 83, false, false};
  const MeasureFont arialBold{"Arial", 83, true, false};
  const MeasureFont twice{"Arial", 166, false, false};

  // Liberation Sans stands in for Arial with the same metrics: "M" is 0.833
  // em wide, a line 0.905 + 0.212 em high.
  const int m = measurer->TextWidth(arial, "M");
  EXPECT_NEAR(m, 0.833 * 83, 1.5);
  EXPECT_NEAR(measurer->TextHeight(arial, "M"), (0.905 + 0.212) * 83, 1.5);
  EXPECT_EQ(measurer->TextWidth(arial, "Arial"),
            measurer->TextWidth({"Liberation Sans", 83, false, false}, "Arial"));

  // No kerning: a text is as wide as its characters together.
  EXPECT_NEAR(measurer->TextWidth(arial, "MMMMMMMM.MMM"), 11 * m + measurer->TextWidth(arial, "."),
              6);
  EXPECT_NEAR(measurer->TextWidth(twice, "99/99/9999  99:99am"),
              2 * measurer->TextWidth(arial, "99/99/9999  99:99am"), 2);
  EXPECT_GT(measurer->TextWidth(arialBold, "Directory of"),
            measurer->TextWidth(arial, "Directory of"));
  EXPECT_EQ(measurer->TextWidth(arial, ""), 0);
  // Asked twice (cached), the same answer.
  EXPECT_EQ(measurer->TextWidth(arial, "MMMMMMMM.MMM"), measurer->TextWidth(arial, "MMMMMMMM.MMM"));
  // Bytes that are not UTF-8 still take room.
  EXPECT_GT(measurer->TextWidth(arial, "a\xFF"), measurer->TextWidth(arial, "a"));
  // Each byte of an ill-formed sequence is a character of its own, as when
  // texts are counted and cut.
  const int stray = measurer->TextWidth(arial, "\xFF");
  EXPECT_GT(stray, 0);
  for (const char* text : {"\xE0\x80\x80", "\xED\xA0\x80", "\xF0\x9F\x98"}) {
    EXPECT_NEAR(measurer->TextWidth(arial, text), 3 * stray, 2) << text;
  }
  EXPECT_NEAR(measurer->TextWidth(arial, "\xC0\xAF"), 2 * stray, 2);
}

// The texts a listing measures: names of files as a tree holds them, sizes,
// dates, headings, and mixed printable ASCII with blanks, punctuation and
// the pairs fonts join or kern ("fi", "ffl", "AV", "To").
std::vector<std::string> SampleTexts(std::size_t count) {
  std::mt19937 random(20031231);
  static const char* const kPieces[] = {"file_",   "report", "Budget ",   "IMG_",
                                        "fi",      "ffl",    "AV",        "To",
                                        "Ty",      "W.",     "1,234,567", "12/31/2003  3:05pm",
                                        ".tar.gz", "~$",     "--",        "  ",
                                        "readme",  "(2)",    "%20"};
  std::vector<std::string> texts = {"Directory of: /home/ann/Documents/*.*",
                                    "A   ",
                                    "RHSA",
                                    "MMMMMMMM.MMM",
                                    "99/99/9999  99:99am",
                                    " ",
                                    ""};
  while (texts.size() < count) {
    std::string text;
    for (int parts = 1 + int(random() % 5); parts > 0; --parts) {
      if (random() % 2 == 0) {
        text += kPieces[random() % std::size(kPieces)];
      } else {
        for (int n = 1 + int(random() % 8); n > 0; --n) text += char(0x20 + random() % 95);
      }
    }
    texts.push_back(text);
  }
  return texts;
}

int QtWidth(const QFont& font, std::string_view text) {
  return int(std::lround(QFontMetricsF(font).horizontalAdvance(
      QString::fromUtf8(text.data(), qsizetype(text.size())))));
}

// Widths of plain texts are sums of cached advances; every one of them, and
// of every start of them (what fitting measures), must be Qt's own, in
// fonts that join letters (DejaVu) and fonts that do not, at sizes from
// screen to printer. Where the cut falls, too, must be where measuring each
// start finds it.
TEST(TextMeasurerTest, PlainTextsMeasureAsQtMeasuresThem) {
  EnsureGuiApplication();
  const auto measurer = MakeTextMeasurer();
  const MeasureFont fonts[] = {
      {"Arial", 83, false, false},           {"Arial", 83, true, false},
      {"Arial", 13, false, false},           {"Liberation Serif", 100, false, true},
      {"Liberation Mono", 50, false, false}, {"DejaVu Sans", 83, false, false},
      {"DejaVu Serif", 37, true, false},
  };
  const std::vector<std::string> texts = SampleTexts(1500);
  std::mt19937 random(7);
  for (const MeasureFont& font : fonts) {
    SCOPED_TRACE(font.family + " " + std::to_string(font.pixelSize));
    const QFont qfont = ToQFont(font);
    const std::shared_ptr<const PlainGlyphs> glyphs = measurer->GlyphTable(font);
    ASSERT_NE(glyphs, nullptr);
    std::size_t plain = 0, measured = 0;
    for (const std::string& text : texts) {
      if (glyphs->IsPlain(text)) ++plain;
      for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string_view start = std::string_view(text).substr(0, length);
        ++measured;
        ASSERT_EQ(measurer->TextWidth(font, start), QtWidth(qfont, start)) << "\"" << start << "\"";
      }
      const int width = QtWidth(qfont, text);
      for (int target : {0, width / 3, int(random() % std::max(1, width + 1)), width - 1, width}) {
        ASSERT_EQ(measurer->FitLength(font, text, target),
                  measurer->TextMeasurer::FitLength(font, text, target))
            << "\"" << text << "\" in " << target;
      }
    }
    // Most texts take the short way; the test would prove nothing otherwise.
    EXPECT_GT(plain, texts.size() / 2) << measured << " widths";
  }
}

// A plain text drawn as the table's glyphs must be what Qt's shaping makes
// of it: the same glyphs at the same places.
TEST(TextMeasurerTest, PlainTextsAreTheGlyphsQtShapesThemInto) {
  EnsureGuiApplication();
  const auto measurer = MakeTextMeasurer();
  for (const MeasureFont& font :
       {MeasureFont{"Arial", 83, false, false}, MeasureFont{"DejaVu Sans", 40, false, true}}) {
    SCOPED_TRACE(font.family);
    const std::shared_ptr<const PlainGlyphs> glyphs = measurer->GlyphTable(font);
    int compared = 0;
    for (const std::string& text : SampleTexts(400)) {
      if (text.empty() || !glyphs->IsPlain(text)) continue;
      QTextLayout layout(QString::fromLatin1(text.data(), qsizetype(text.size())), ToQFont(font));
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      QList<quint32> shapedGlyphs;
      QList<QPointF> shapedPositions;
      for (const QGlyphRun& run : layout.glyphRuns()) {
        shapedGlyphs += run.glyphIndexes();
        shapedPositions += run.positions();
      }
      ASSERT_EQ(shapedGlyphs.size(), qsizetype(text.size())) << text;
      std::int64_t x64 = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(shapedGlyphs[qsizetype(i)], glyphs->Glyph(text[i])) << text << " @" << i;
        ASSERT_EQ(shapedPositions[qsizetype(i)].x() - shapedPositions[0].x(), qreal(x64) / 64)
            << text << " @" << i;
        x64 += glyphs->Advance64(text[i]);
      }
      ++compared;
    }
    EXPECT_GT(compared, 100);
  }
  // Not plain: characters outside printable ASCII, and in DejaVu Sans the
  // ligature "fi".
  const auto arial = measurer->GlyphTable({"Arial", 83, false, false});
  for (const char* text : {"caf\xc3\xa9", "tab\there", "\xff", "\x7f"}) {
    EXPECT_FALSE(arial->IsPlain(text)) << text;
  }
  EXPECT_FALSE(measurer->GlyphTable({"DejaVu Sans", 83, false, false})->IsPlain("fine"));
}

}  // namespace
}  // namespace tabulon
