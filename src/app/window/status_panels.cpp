/*
 * Places two sunken plain-text labels by hand inside a QStatusBar, without addWidget, and
 * positions them with setGeometry at construction, on every resize and on every font change. The
 * full texts are kept in texts_. Each panel shows a copy elided to its width, with the full text
 * as its tooltip when it was cut, and SizePanels re-elides both after each geometry change. A
 * mouse press anywhere on the bar is passed on as MouseDown with its x position, for the receiver
 * to test against PanelWidth.
 */
#include "app/window/status_panels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

namespace tabulon {

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  const char* names[] = {"Status", "Cancel"};
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(QString::fromLatin1(names[i]));
    panels_[static_cast<std::size_t>(i)] = label;
  }
  SizePanels();
}

QSize StatusPanels::sizeHint() const {
  // The extra 6 pixels cover the 2-pixel top offset and the 2 × top that SizePanels takes from the
  // height.
  const int height = panels_[0]->sizeHint().height() + 6;
  return {QStatusBar::sizeHint().width(), height};
}

QSize StatusPanels::minimumSizeHint() const {
  // The zero minimum width means the bar never holds the window wider.
  return {0, sizeHint().height()};
}

int StatusPanels::PanelWidth(int panel) const {
  // Example: a 600-pixel bar gives 510 for panel 0 and 90 for panel 1.
  const int first = static_cast<int>(width() * 0.85);
  return panel == 0 ? first : width() - first;
}

void StatusPanels::SizePanels() {
  const int first = PanelWidth(0);
  const int top = 2;
  const int height = std::max(0, this->height() - 2 * top);
  // One pixel is dropped on each side of the boundary: at 510, panel 0 covers 0 to 508 and panel 1
  // starts at 511.
  panels_[0]->setGeometry(0, top, first - 1, height);
  panels_[1]->setGeometry(first + 1, top, std::max(0, PanelWidth(1) - 1), height);
  ShowText(0);
  ShowText(1);
}

void StatusPanels::ShowText(int panel) {
  QLabel* label = panels_[static_cast<std::size_t>(panel)];
  const QString& text = texts_[static_cast<std::size_t>(panel)];
  // Before layout, room can be zero or less; the full text is then shown until the next
  // SizePanels.
  const int room = label->contentsRect().width() - 2;
  // A long folder path keeps its start and its end.
  const QString shown =
      room > 0 ? label->fontMetrics().elidedText(text, Qt::ElideMiddle, room) : text;
  label->setText(shown);
  // A text that fits clears the tooltip, so a stale one from a longer text does not remain.
  label->setToolTip(shown != text ? text : QString());
}

void StatusPanels::SetPanelText(int panel, const QString& text, bool repaintNow) {
  // Any panel number other than 0 is taken as panel 1.
  const std::size_t index = panel == 0 ? 0 : 1;
  texts_[index] = text;
  ShowText(static_cast<int>(index));
  // The hand cursor marks panel 1 as clickable only while it holds text.
  panels_[index]->setCursor(index == 1 && !text.isEmpty() ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
  // repaint paints before returning, unlike update, so the text appears even while a job keeps the
  // event loop busy.
  if (repaintNow) panels_[index]->repaint();
}

QString StatusPanels::PanelText(int panel) const {
  return texts_[panel == 0 ? 0 : 1];
}

void StatusPanels::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), static_cast<int>(event->position().x()));
  event->accept();
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  SizePanels();
}

void StatusPanels::changeEvent(QEvent* event) {
  QStatusBar::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // sizeHint depends on the label's font height, so the layout must ask for it again.
    updateGeometry();
    SizePanels();
  }
}

}  // namespace tabulon
