#include "preview/page_renderer.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QString>
#include <vector>

#include "platform/text_font.h"

namespace tabulon {
namespace {

QColor ToQColor(PageColor color) {
  return QColor(int(color >> 16 & 0xFF), int(color >> 8 & 0xFF), int(color & 0xFF));
}

}  // namespace

QFont PageQFont(const PageFont& font) {
  return ToQFont(MeasureFont{font.name, font.pixelSize, font.bold, font.italic});
}

namespace {

// A plain text as its font's glyphs side by side: what shaping the text
// would give, so the page is the same, without shaping it again. (One run
// for each text: glyphs of several texts in one run would be placed by
// differences from the glyph before, which the device writes rounded.)
void DrawPlainText(QPainter& painter, QPointF baseline, std::string_view text,
                   const PlainGlyphs& glyphs) {
  QList<quint32> indexes;
  QList<QPointF> positions;
  indexes.reserve(qsizetype(text.size()));
  positions.reserve(qsizetype(text.size()));
  std::int64_t x64 = 0;
  for (char c : text) {
    indexes.append(glyphs.Glyph(c));
    positions.append(QPointF(qreal(x64) / 64, 0));
    x64 += glyphs.Advance64(c);
  }
  QGlyphRun run;
  run.setRawFont(glyphs.RawFont());
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(baseline, run);
}

}  // namespace

void RenderPageAt(QPainter& painter, const PageRecord& page, int x, int y, double scaleX,
                  double scaleY) {
  painter.save();
  painter.translate(x, y);
  painter.scale(scaleX, scaleY);
  RenderPage(painter, page);
  painter.restore();
}

void RenderPage(QPainter& painter, const PageRecord& page) {
  painter.save();
  // The PDF writer places glyphs exactly where shaping the text puts them;
  // plain texts go to it as glyphs. Other devices draw every text.
  const bool glyphRuns =
      painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Pdf;
  // A page switches between a handful of fonts: build each once.
  std::vector<QFont> fonts;
  std::vector<qreal> ascents;
  for (const PageFont& font : page.Fonts()) {
    fonts.push_back(PageQFont(font));
    ascents.push_back(QFontMetricsF(fonts.back()).ascent());
  }
  int currentFont = -1;
  // The pen's colour while it is one of a text's; none after a line.
  bool penIsTextColor = false;
  PageColor currentColor = 0;
  for (const PageCommand& command : page.Commands()) {
    switch (command.kind) {
      case PageCommandKind::kFillRect:
        painter.fillRect(QRect(command.a, command.b, command.c - command.a, command.d - command.b),
                         ToQColor(command.color));
        break;
      case PageCommandKind::kText: {
        const std::string_view text = page.TextOf(command);
        const auto qtext = [text] {
          return QString::fromUtf8(text.data(), qsizetype(text.size()));
        };
        if (currentFont != command.style) {
          currentFont = command.style;
          painter.setFont(fonts[command.style]);
        }
        const PageFont& font = page.Fonts()[command.style];
        if (command.opaque) {
          const QFontMetricsF metrics(fonts[command.style]);
          painter.fillRect(QRectF(command.a, command.b, metrics.horizontalAdvance(qtext()),
                                  metrics.ascent() + metrics.descent()),
                           ToQColor(command.color));
        }
        if (!penIsTextColor || currentColor != font.color) {
          penIsTextColor = true;
          currentColor = font.color;
          painter.setPen(ToQColor(font.color));
        }
        // QPainter draws at the baseline; the record holds the top-left corner.
        const QPointF baseline(command.a, command.b + ascents[command.style]);
        if (glyphRuns && command.plain && font.glyphs != nullptr) {
          DrawPlainText(painter, baseline, text, *font.glyphs);
        } else {
          painter.drawText(baseline, qtext());
        }
        break;
      }
      case PageCommandKind::kLine: {
        const PagePen& pen = page.Pens()[command.style];
        painter.setPen(QPen(ToQColor(pen.color), pen.width > 0 ? pen.width : 1));
        penIsTextColor = false;
        painter.drawLine(QPoint(command.a, command.b), QPoint(command.c, command.d));
        break;
      }
    }
  }
  painter.restore();
}

}  // namespace tabulon
