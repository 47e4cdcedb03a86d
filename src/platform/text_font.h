// The one way a measured font becomes a Qt font, for the text measurer and
// for whatever draws the measured texts, so that what is measured is what is
// drawn; and the glyphs of the texts shaping leaves alone.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/text_measurer.h"

namespace tabulon {

// The family at the pixel size (at least 1), without hinting or kerning, so
// that a text is as wide as its characters together at any size.
QFont ToQFont(const MeasureFont& font);

// A font's printable ASCII characters (blank to "~") as glyphs and advances,
// for the texts that shaping leaves alone: each character is its own glyph,
// placed at the sum of the advances before it, as Qt's own shaping would
// place it. A text is plain when every character is printable ASCII with a
// glyph of the font's own, and no two neighbours are shaped otherwise (a
// ligature, a substitution, any shift): Qt shapes each pair once, the first
// time a text holds it, and the result is compared. Widths of plain texts
// are sums, exactly Qt's; anything else goes to Qt.
class PlainGlyphs {
 public:
  explicit PlainGlyphs(const QFont& font);
  PlainGlyphs(const PlainGlyphs&) = delete;
  PlainGlyphs& operator=(const PlainGlyphs&) = delete;

  // True when the text is plain in this font (an empty text is). Shapes the
  // pairs it has not seen yet; not for use by two threads at once.
  bool IsPlain(std::string_view text) const;

  // Only for the characters of a plain text:
  // The advance in 1/64 pixel.
  std::int64_t Advance64(char c) const { return advance64_[Index(c)]; }
  std::uint32_t Glyph(char c) const { return glyph_[Index(c)]; }
  // The width of a plain text in whole pixels, as Qt rounds it.
  int Width(std::string_view text) const;
  // The font the glyphs are drawn with.
  const QRawFont& RawFont() const { return rawFont_; }

 private:
  static constexpr int kFirst = 0x20;
  static constexpr int kCount = 0x7F - kFirst;
  static std::size_t Index(char c) { return static_cast<unsigned char>(c) - kFirst; }
  bool PairIsPlain(std::size_t first, std::size_t second) const;

  QFont font_;
  QRawFont rawFont_;
  std::array<std::int64_t, kCount> advance64_{};
  std::array<std::uint32_t, kCount> glyph_{};
  std::array<bool, kCount> usable_{};
  // Each pair of characters: 0 not yet shaped, 1 plain, 2 shaped otherwise.
  mutable std::array<std::uint8_t, kCount * kCount> pairs_{};
};

}  // namespace tabulon
