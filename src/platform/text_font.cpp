#include "platform/text_font.h"

#include <QString>

namespace tabulon {

QFont ToQFont(const MeasureFont& font) {
  QFont qfont(QString::fromStdString(font.family));
  qfont.setPixelSize(font.pixelSize > 0 ? font.pixelSize : 1);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setKerning(false);
  return qfont;
}

}  // namespace tabulon
