/*
 * Records what a print job draws instead of drawing it. Each setter changes the canvas's current
 * font, brush or pen, and each drawing call appends one command to the PageRecord using that state
 * as it stands at the moment of the call. Font sizes are kept in points and turned into pixels
 * with this canvas's pixels per inch whenever the size or the whole font changes. Measuring and
 * recording therefore use the same pixel size.
 */
#include "preview/page_canvas.h"

#include <cstdint>

#include "platform/text_font.h"
#include "platform/text_measurer.h"

namespace tabulon {

int PointsToPixels(int points, int pixelsPerInch) {
  // The product is taken in 64 bits so large sizes cannot overflow. Adding half of 72 before the
  // division, which truncates toward zero, rounds halves away from zero. For example, 10 points at
  // 600 dpi gives (6000 + 36) / 72 = 83.
  const std::int64_t product = std::int64_t(points) * pixelsPerInch;
  const std::int64_t half = product >= 0 ? 36 : -36;
  return int((product + half) / 72);
}

TPageMetaFileCanvas::TPageMetaFileCanvas(PageRecord& page, const TextMeasurer& measurer,
                                         int pixelsPerInch)
    : page_(page), measurer_(measurer), pixelsPerInch_(pixelsPerInch) {
  // A fresh CanvasFont has a size of 10 points but a pixelSize of 0, so the pixel size is derived
  // here.
  font_.pixelSize = PointsToPixels(font_.size, pixelsPerInch_);
}

void TPageMetaFileCanvas::SetFontName(std::string name) {
  font_.name = std::move(name);
}

void TPageMetaFileCanvas::SetFontSize(int points) {
  font_.size = points;
  font_.pixelSize = PointsToPixels(points, pixelsPerInch_);
}

void TPageMetaFileCanvas::SetFontBold(bool bold) {
  font_.bold = bold;
}
void TPageMetaFileCanvas::SetFontItalic(bool italic) {
  font_.italic = italic;
}
void TPageMetaFileCanvas::SetFontColor(PageColor color) {
  font_.color = color;
}

void TPageMetaFileCanvas::SetFont(const CanvasFont& font) {
  font_ = font;
  // The incoming pixelSize may have been computed at another resolution, so it is worked out again
  // from the point size.
  font_.pixelSize = PointsToPixels(font_.size, pixelsPerInch_);
}

PageFont TPageMetaFileCanvas::RecordFont() const {
  return PageFont{font_.name,   font_.pixelSize, font_.bold,
                  font_.italic, font_.color,     measurer_.GlyphTable(Measured())};
}

void TPageMetaFileCanvas::FillRect(int left, int top, int right, int bottom) {
  // A clear brush records nothing, which leaves whatever lies beneath untouched.
  if (brush_.style == BrushStyle::kClear) return;
  page_.AddFillRect(left, top, right, bottom, brush_.color);
}

void TPageMetaFileCanvas::TextOut(int x, int y, std::string_view text) {
  // Whether shaping leaves the text alone is settled here, once, so that
  // drawing it need not shape it again.
  const PageFont font = RecordFont();
  // A text can only be plain when the measurer supplied a glyph table for this font.
  const bool plain = font.glyphs != nullptr && font.glyphs->IsPlain(text);
  page_.AddText(x, y, text, font, brush_.style == BrushStyle::kSolid, brush_.color, plain);
}

void TPageMetaFileCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TPageMetaFileCanvas::LineTo(int x, int y) {
  page_.AddLine(penX_, penY_, x, y, pen_);
  // Moving the pen to the end point lets successive LineTo calls draw a connected polyline.
  MoveTo(x, y);
}

MeasureFont TPageMetaFileCanvas::Measured() const {
  return MeasureFont{font_.name, font_.pixelSize, font_.bold, font_.italic};
}

int TPageMetaFileCanvas::TextWidth(std::string_view text) const {
  return measurer_.TextWidth(Measured(), text);
}

std::size_t TPageMetaFileCanvas::FitLength(std::string_view text, int width) const {
  return measurer_.FitLength(Measured(), text, width);
}

int TPageMetaFileCanvas::TextHeight(std::string_view text) const {
  return measurer_.TextHeight(Measured(), text);
}

void TPageMetaFileCanvas::CopyStateFrom(const TPageMetaFileCanvas& other) {
  // Going through SetFont recomputes the pixel size for this canvas's own resolution. The pen
  // position is not copied.
  SetFont(other.font_);
  brush_ = other.brush_;
  pen_ = other.pen_;
}

}  // namespace tabulon
