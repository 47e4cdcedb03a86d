#include "platform/text_measurer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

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

}  // namespace
}  // namespace tabulon
