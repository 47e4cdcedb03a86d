/*
 * Draws each toolbar picture and the window icon with QPainter into a transparent square pixmap,
 * in a 16-unit space scaled to the pixmap's size. PreviewIcon collects the same picture at four
 * sizes into one QIcon, from which Qt picks the closest size. Draw sets a filled ink brush with no
 * pen before the switch; the arrow and bar pictures use that brush as is, while the printer and
 * window pictures set their own pens and brushes.
 */
#include "preview/window/preview_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace tabulon {
namespace {

const QColor kInk(0x30, 0x30, 0x30);

// A triangle pointing left or right inside the 16-unit square, with its flat
// side at x.
void Arrow(QPainter& painter, double x, bool right) {
  // The tip lies six units from the flat side at mid-height; for example Arrow(painter, 12, false)
  // has its flat side at x 12 from y 3 to 13 and its tip at (6, 8).
  const double tip = right ? x + 6 : x - 6;
  painter.drawPolygon(QPolygonF({QPointF(x, 3), QPointF(tip, 8), QPointF(x, 13)}));
}

// A bar two units wide and as tall as an arrow, for the first and last page pictures.
void Bar(QPainter& painter, double x) {
  painter.drawRect(QRectF(x, 3, 2, 10));
}

void DrawPrinter(QPainter& painter) {
  // Sheet going in at the top, the body, the sheet coming out at the front.
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(Qt::white);
  // The half-unit coordinates put the one-unit outlines on pixel centres, which keeps them sharp
  // at 16 pixels.
  painter.drawRect(QRectF(4.5, 1.5, 7, 5));
  painter.setBrush(QColor(0x8a, 0x8f, 0x99));
  painter.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(4.5, 10.5, 7, 4));
  painter.setPen(QPen(kInk, 0.8));
  painter.drawLine(QPointF(6, 12.2), QPointF(10, 12.2));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3c, 0xb0, 0x43));
  painter.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
}

void DrawWindowIcon(QPainter& painter) {
  // A sheet with lines of a listing and a magnifying glass over it.
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(2.5, 0.5, 10, 14));
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
  for (double y = 3.5; y < 13; y += 2) painter.drawLine(QPointF(4.5, y), QPointF(10.5, y));
  painter.setPen(QPen(QColor(0x1f, 0x4e, 0x99), 1.6));
  painter.setBrush(QColor(0xd8, 0xe8, 0xff, 0xc0));
  painter.drawEllipse(QPointF(10, 10), 3.2, 3.2);
  painter.drawLine(QPointF(12.3, 12.3), QPointF(15, 15));
}

QPixmap Draw(PreviewPicture picture, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // At 24 pixels one unit becomes 1.5 pixels.
  painter.scale(size / 16.0, size / 16.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  switch (picture) {
    case PreviewPicture::kPrint:
      DrawPrinter(painter);
      break;
    case PreviewPicture::kFirstPage:
      // The bar covers x 3 to 5 and the arrow runs from its tip at 6 to its flat side at 12,
      // leaving one unit between them.
      Bar(painter, 3);
      Arrow(painter, 12, false);
      break;
    case PreviewPicture::kPreviousPage:
      Arrow(painter, 11, false);
      break;
    case PreviewPicture::kNextPage:
      Arrow(painter, 5, true);
      break;
    case PreviewPicture::kLastPage:
      Arrow(painter, 4, true);
      Bar(painter, 11);
      break;
    case PreviewPicture::kWindow:
      DrawWindowIcon(painter);
      break;
  }
  return pixmap;
}

}  // namespace

QIcon PreviewIcon(PreviewPicture picture) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) icon.addPixmap(Draw(picture, size));
  return icon;
}

}  // namespace tabulon
