/*
 * Implements a clickable label that emits Clicked with its address in two cases: a left click that
 * ends over the label, or Enter, Return or Space while it has the focus. Enter and leave events
 * set the hover state, and ShowColor writes one of two colours into the palette's window-text role
 * according to it. While the label is focused, paintEvent draws the style's focus frame over the
 * text.
 */
#include "app/window/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tabulon {

LinkLabel::LinkLabel(const QString& caption, const QString& address, QWidget* parent)
    : QLabel(caption, parent), address_(address) {
  // Plain text keeps markup characters in a caption from being read as rich text.
  setTextFormat(Qt::PlainText);
  QFont bold = font();
  bold.setBold(true);
  bold.setUnderline(true);
  setFont(bold);
  setCursor(Qt::PointingHandCursor);
  // StrongFocus lets Tab or a click give the label the focus, which the keyboard path in
  // keyPressEvent needs.
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(address);
  setAccessibleName(caption);
  setAccessibleDescription(address);
  setContentsMargins(2, 1, 2, 1);
  ShowColor();
}

void LinkLabel::SetColors(const QColor& normal, const QColor& hover) {
  normal_ = normal;
  hover_ = hover;
  ShowColor();
}

void LinkLabel::ShowColor() {
  QPalette colors = palette();
  colors.setColor(QPalette::WindowText, hovered_ ? hover_ : normal_);
  setPalette(colors);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  ShowColor();
  QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
  hovered_ = false;
  // Leaving drops a pending press, so a press that wanders off the label and comes back is not
  // counted as a click.
  pressed_ = false;
  ShowColor();
  QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click counts where it ends on the label, as with a button.
  if (event->button() == Qt::LeftButton && pressed_) {
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) emit Clicked(address_);
    event->accept();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    emit Clicked(address_);
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  // The frame is drawn after the label's own painting, so it lies on top of the text.
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(QPalette::Window);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace tabulon
