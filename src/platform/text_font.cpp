/*
 * Turns a measured font into the Qt font that both measures and draws text. It also builds
 * per-font tables of glyphs and 64th-pixel advances for printable ASCII. The constructor fills the
 * per-character tables once. IsPlain checks each character against them and asks PairIsPlain about
 * every neighbouring pair; that method shapes the pair through QTextLayout on first use and caches
 * the verdict. Width then sums the advances of a text that IsPlain accepted.
 */
#include "platform/text_font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <cmath>

namespace tabulon {

QFont ToQFont(const MeasureFont& font) {
  QFont qfont(QString::fromStdString(font.family));
  // A size of 0 or below becomes 1, so the font always has a positive pixel size.
  qfont.setPixelSize(font.pixelSize > 0 ? font.pixelSize : 1);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setKerning(false);
  return qfont;
}

PlainGlyphs::PlainGlyphs(const QFont& font) : font_(font), rawFont_(QRawFont::fromFont(font)) {
  if (!rawFont_.isValid()) return;
  const QFontMetricsF metrics(font_);
  for (int i = 0; i < kCount; ++i) {
    const QChar c(char16_t(kFirst + i));
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(QString(c));
    const qreal advance = metrics.horizontalAdvance(c);
    // Advances are whole 64ths of a pixel; anything else is not Qt's own.
    const qreal scaled = advance * 64;
    // A skipped character stays unusable, so any text holding it goes to Qt. That covers a
    // character with more or fewer than one glyph, one with glyph 0 (not in the face), or one with
    // an advance such as 7.51 px, whose ×64 (480.64) is not whole; 7.5 px gives exactly 480 and
    // passes.
    if (glyphs.size() != 1 || glyphs[0] == 0 || scaled != std::floor(scaled) || advance < 0) {
      continue;
    }
    glyph_[std::size_t(i)] = glyphs[0];
    advance64_[std::size_t(i)] = std::int64_t(scaled);
    usable_[std::size_t(i)] = true;
  }
}

bool PlainGlyphs::PairIsPlain(std::size_t first, std::size_t second) const {
  // 'A' and 'B' are indexes 33 and 34, so their pair is entry 33 × 95 + 34 = 3169; order matters,
  // so "BA" has an entry of its own.
  std::uint8_t& state = pairs_[first * kCount + second];
  if (state == 0) {
    const QString pair =
        QString(QChar(char16_t(kFirst + first))) + QChar(char16_t(kFirst + second));
    // Shaped as QPainter::drawText shapes a text: one line, no wrapping.
    QTextLayout layout(pair, font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    bool plain = runs.size() == 1;
    if (plain) {
      const QList<quint32> glyphs = runs[0].glyphIndexes();
      const QList<QPointF> positions = runs[0].positions();
      plain = glyphs.size() == 2 && positions.size() == 2 && glyphs[0] == glyph_[first] &&
              glyphs[1] == glyph_[second] &&
              runs[0].rawFont().familyName() == rawFont_.familyName() &&
              positions[1].x() - positions[0].x() == qreal(advance64_[first]) / 64 &&
              positions[0].y() == positions[1].y();
    }
    // The width Qt measures, too, must be the sum.
    plain = plain && QFontMetricsF(font_).horizontalAdvance(pair) ==
                         qreal(advance64_[first] + advance64_[second]) / 64;
    state = plain ? 1 : 2;
  }
  return state == 1;
}

bool PlainGlyphs::IsPlain(std::string_view text) const {
  if (!rawFont_.isValid()) return false;
  std::size_t previous = kCount;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < kFirst || b >= kFirst + kCount) return false;
    const std::size_t index = Index(c);
    if (!usable_[index]) return false;
    if (previous != kCount && !PairIsPlain(previous, index)) return false;
    previous = index;
  }
  return true;
}

// Sums in 64ths and rounds once: three advances of 480 give 1440, which is 22.5 px, and lround
// makes 23. Every byte must be in range, as in a text IsPlain accepted.
int PlainGlyphs::Width(std::string_view text) const {
  std::int64_t sum = 0;
  for (char c : text) sum += advance64_[Index(c)];
  return int(std::lround(qreal(sum) / 64));
}

}  // namespace tabulon
