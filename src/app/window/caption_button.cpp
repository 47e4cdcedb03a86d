#include "app/window/caption_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tabulon {
namespace {

constexpr int kMarginX = 8;
constexpr int kMarginY = 5;
constexpr int kGap = 3;

void DrawPage(QPainter& p, QRectF page) {
  const qreal fold = page.width() * 0.3;
  QPainterPath outline;
  outline.moveTo(page.topLeft());
  outline.lineTo(page.right() - fold, page.top());
  outline.lineTo(page.right(), page.top() + fold);
  outline.lineTo(page.bottomRight());
  outline.lineTo(page.bottomLeft());
  outline.closeSubpath();
  p.setPen(QPen(QColor(70, 70, 70), 1.2));
  p.setBrush(Qt::white);
  p.drawPath(outline);
  p.drawLine(QPointF(page.right() - fold, page.top()),
             QPointF(page.right() - fold, page.top() + fold));
  p.drawLine(QPointF(page.right() - fold, page.top() + fold),
             QPointF(page.right(), page.top() + fold));
  p.setPen(QPen(QColor(120, 140, 170), 1.2));
  for (qreal y = page.top() + fold + 3; y < page.bottom() - 2; y += 3.5) {
    p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
  }
}

// The picture in a 32 x 32 square.
void Paint(QPainter& p, Picture picture) {
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case Picture::kExport: {
      DrawPage(p, QRectF(4, 3, 19, 26));
      QPainterPath arrow;
      arrow.moveTo(14, 16);
      arrow.lineTo(22, 16);
      arrow.lineTo(22, 11);
      arrow.lineTo(30, 19.5);
      arrow.lineTo(22, 28);
      arrow.lineTo(22, 23);
      arrow.lineTo(14, 23);
      arrow.closeSubpath();
      p.setPen(QPen(QColor(20, 100, 30), 1));
      p.setBrush(QColor(60, 170, 70));
      p.drawPath(arrow);
      break;
    }
    case Picture::kPreview: {
      DrawPage(p, QRectF(3, 2, 20, 27));
      p.setPen(QPen(QColor(60, 60, 60), 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(23, 23), QPointF(29.5, 29.5));
      p.setPen(QPen(QColor(50, 50, 50), 2));
      p.setBrush(QColor(200, 225, 255, 200));
      p.drawEllipse(QPointF(18, 18), 7, 7);
      break;
    }
    case Picture::kPrint: {
      p.setPen(QPen(QColor(70, 70, 70), 1.2));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(9, 3, 14, 10));
      p.setBrush(QColor(150, 155, 165));
      p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
      p.setBrush(QColor(90, 200, 90));
      p.drawEllipse(QPointF(25, 16), 1.3, 1.3);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(8, 20, 16, 10));
      p.setPen(QPen(QColor(120, 140, 170), 1.1));
      for (qreal y = 23; y < 29; y += 2.5) p.drawLine(QPointF(10, y), QPointF(22, y));
      break;
    }
    case Picture::kNotes: {
      p.setPen(QPen(QColor(150, 120, 20), 1.2));
      p.setBrush(QColor(255, 236, 130));
      p.drawRect(QRectF(5, 3, 22, 26));
      p.setPen(QPen(QColor(190, 30, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 8), QPointF(16, 19));
      p.drawPoint(QPointF(16, 24.5));
      break;
    }
    case Picture::kCalendar: {
      p.setPen(QPen(QColor(70, 70, 70), 1.5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 6, 24, 22));
      p.setBrush(QColor(200, 60, 50));
      p.drawRect(QRectF(4, 6, 24, 6));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(90, 90, 90));
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
          p.drawRect(QRectF(7 + column * 5.5, 15 + row * 4.3, 3, 2.6));
        }
      }
      break;
    }
  }
}

}  // namespace

QIcon DrawPicture(Picture picture) {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 96}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(size / 32.0, size / 32.0);
    Paint(painter, picture);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

CaptionAboveButton::CaptionAboveButton(const QString& caption, const QIcon& picture,
                                       QWidget* parent)
    : QPushButton(caption, parent) {
  setIcon(picture);
  setIconSize(QSize(32, 32));
}

QSize CaptionAboveButton::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  QString shown = text();
  shown.remove(QLatin1Char('&'));
  const int textWidth = metrics.horizontalAdvance(shown);
  const int width = std::max(textWidth, iconSize().width()) + 2 * kMarginX;
  const int height = metrics.height() + kGap + iconSize().height() + 2 * kMarginY;
  return {std::max(width, height - 4), height};
}

void CaptionAboveButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButton, option);

  const QRect inside = rect().adjusted(kMarginX / 2, kMarginY, -kMarginX / 2, -kMarginY);
  const QFontMetrics metrics = fontMetrics();
  const int shift = isDown() ? 1 : 0;
  const QRect captionRect(inside.left() + shift, inside.top() + shift, inside.width(),
                          metrics.height());
  int flags = Qt::AlignHCenter | Qt::AlignTop;
  flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
  painter.drawItemText(captionRect, flags, palette(), isEnabled(), caption, QPalette::ButtonText);

  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio(), mode);
  const int x = inside.left() + (inside.width() - iconSize().width()) / 2 + shift;
  const int y = captionRect.bottom() + 1 + kGap + shift;
  painter.drawPixmap(QRect(QPoint(x, y), iconSize()), picture);
}

}  // namespace tabulon
