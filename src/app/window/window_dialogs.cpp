/*
 * Holds the shared message boxes and window placement. CenterOnScreen and CenterOverOwner each
 * choose a centre point and a screen, then pass them to MoveCentreTo. MoveCentreTo sizes the
 * window to its layout, centres it on that point and clamps it inside the screen's available area.
 */
#include "app/window/window_dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace tabulon {
namespace {

void MoveCentreTo(QWidget* window, const QPoint& centre, const QScreen* screen) {
  // adjustSize comes before the size is read, so a window not yet shown reports its layout size.
  window->adjustSize();
  // After showing, the frame includes the title bar; before showing it may be no larger than the
  // client area, so the larger of the two is used.
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  QPoint topLeft = centre - QPoint(size.width() / 2, size.height() / 2);
  if (screen != nullptr) {
    // Never off the screen, whatever the owner's place.
    const QRect room = screen->availableGeometry();
    // The max keeps the bounds ordered when the window is wider than the screen. With room 0–1919
    // and width 2000, the upper bound is max(0, −81) = 0, so x is 0.
    topLeft.setX(
        std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    topLeft.setY(
        std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
  }
  window->move(topLeft);
}

const QScreen* ScreenOf(const QWidget* owner) {
  if (owner != nullptr && owner->screen() != nullptr) return owner->screen();
  // This can still be null when no screen exists, and CenterOnScreen then leaves the window where
  // it is.
  return QGuiApplication::primaryScreen();
}

}  // namespace

void ShowError(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
  box.exec();
}

void ShowWarning(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
  box.exec();
}

void CenterOnScreen(QWidget* window, const QWidget* owner) {
  const QScreen* screen = ScreenOf(owner);
  if (screen == nullptr) return;
  MoveCentreTo(window, screen->availableGeometry().center(), screen);
}

void CenterOverOwner(QWidget* window, const QWidget* owner) {
  if (owner == nullptr) {
    CenterOnScreen(window, owner);
    return;
  }
  const QWidget* top = owner->window();
  // The centre is that of the owner's top-level window frame, even when the owner is a child
  // widget.
  MoveCentreTo(window, top->frameGeometry().center(), ScreenOf(top));
}

int IndicatorIndent(const QWidget* widget) {
  const QStyle* style = widget->style();
  return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
}

Qt::WindowFlags FixedDialogFlags() {
  // CustomizeWindowHint switches off the default decorations, so only the title and close hints
  // that follow apply.
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace tabulon
