/*
 * Draws a push button with its caption above a 32-pixel picture. The style paints only the bare
 * button frame and state, then the caption and the picture are drawn by hand inside fixed margins.
 * sizeHint sizes the button from the wider of the caption and the picture, plus the margins and
 * the gap.
 */
#include "app/window/caption_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tabulon {
namespace {

constexpr int kMarginX = 8;
constexpr int kMarginY = 5;
constexpr int kGap = 3;

}  // namespace

CaptionAboveButton::CaptionAboveButton(const QString& caption, const QIcon& picture,
                                       QWidget* parent)
    : QPushButton(caption, parent) {
  setIcon(picture);
  setIconSize(QSize(32, 32));
}

QSize CaptionAboveButton::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  QString shown = text();
  // The ampersand that marks the shortcut letter is not drawn, so it is removed before measuring.
  shown.remove(QLatin1Char('&'));
  const int textWidth = metrics.horizontalAdvance(shown);
  const int width = std::max(textWidth, iconSize().width()) + 2 * kMarginX;
  const int height = metrics.height() + kGap + iconSize().height() + 2 * kMarginY;
  // For example, a 40-pixel caption at a 15-pixel font height gives a width of max(40, 32) + 16 =
  // 56 and a height of 15 + 3 + 32 + 10 = 60. The width is then held to at least the height less
  // 4, which is also 56.
  return {std::max(width, height - 4), height};
}

void CaptionAboveButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The text and the icon are cleared from the option so that drawControl paints only the frame.
  // Both are drawn below at their own places.
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButton, option);

  const QRect inside = rect().adjusted(kMarginX / 2, kMarginY, -kMarginX / 2, -kMarginY);
  const QFontMetrics metrics = fontMetrics();
  // While the button is pressed, the caption and the picture move one pixel right and down.
  const int shift = isDown() ? 1 : 0;
  const QRect captionRect(inside.left() + shift, inside.top() + shift, inside.width(),
                          metrics.height());
  int flags = Qt::AlignHCenter | Qt::AlignTop;
  // Whether the shortcut letter is underlined follows the style's hint.
  flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                           : Qt::TextHideMnemonic;
  painter.drawItemText(captionRect, flags, palette(), isEnabled(), caption, QPalette::ButtonText);

  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio(), mode);
  // The picture is centred across the inner width and starts one gap below the caption's last row.
  const int x = inside.left() + (inside.width() - iconSize().width()) / 2 + shift;
  const int y = captionRect.bottom() + 1 + kGap + shift;
  painter.drawPixmap(QRect(QPoint(x, y), iconSize()), picture);
}

}  // namespace tabulon
