// Measures texts in a font given by family, pixel size and style, so that
// page layout works in the device pixels of the reference device.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tabulon {

class PlainGlyphs;

struct MeasureFont {
  std::string family;
  int pixelSize = 0;
  bool bold = false;
  bool italic = false;

  bool operator==(const MeasureFont&) const = default;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The advance width of the text in pixels (UTF-8; invalid bytes count as
  // one character each).
  virtual int TextWidth(const MeasureFont& font, std::string_view text) const = 0;
  // The height of a line of the text in pixels (ascent plus descent).
  virtual int TextHeight(const MeasureFont& font, std::string_view text) const = 0;

  // The bytes of the longest start of the text no wider than `width`, as a
  // printed listing fits texts: the whole text when it fits, else one
  // character (one code point; an invalid byte counts as one) removed from
  // the end at a time until it fits; 0 when not even one character does.
  virtual std::size_t FitLength(const MeasureFont& font, std::string_view text, int width) const;

  // The glyphs of the font's plain texts (those shaping leaves alone), with
  // which a renderer may draw such a text without shaping it again; null
  // when the measurer has none.
  virtual std::shared_ptr<const PlainGlyphs> GlyphTable(const MeasureFont& font) const {
    (void)font;
    return nullptr;
  }
};

// QFontMetrics at the pixel size, with a cache of fonts and of widths.
// Needs a QGuiApplication (the offscreen platform will do).
std::unique_ptr<TextMeasurer> MakeTextMeasurer();

}  // namespace tabulon
