/*
 * Makes a line edit whose input mask follows the locale's short-date order and separator, with a
 * calendar action at its trailing edge. The listing's own date parser decides validity. CheckDate
 * runs when an edit finishes or SetBoxText is called, and turns the text red with a tooltip when
 * the box is neither empty nor a valid date. The text-changed hook clears the colour once the date
 * is valid again. ShowCalendar opens a pop-up calendar preset from the box and writes the clicked
 * date back in the same order and separator.
 */
#include "app/window/date_box.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QScreen>
#include <QVBoxLayout>

#include "app/window/button_pictures.h"
#include "listing/date_patterns.h"
#include "platform/locale.h"

namespace tabulon {
namespace {

QString Two(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

DateBox::DateBox(const Locale& locale, QWidget* parent) : QLineEdit(parent), locale_(locale) {
  const char first = ShortDateFirstLetter(locale);
  // Any first letter other than D or Y falls back to month-first order.
  order_ = first == 'D' || first == 'Y' ? first : 'M';
  separator_ = QString::fromStdString(locale.DateSeparator());
  // An empty or multi-character separator is replaced by a slash, since the mask holds exactly one
  // separator character in each gap.
  if (separator_.size() != 1) separator_ = QStringLiteral("/");
  // The backslash makes the separator a literal in the mask. The trailing "; " makes a blank the
  // fill character, which is why BoxText shows blanks. A dot separator in month-first order gives
  // "00\.00\.0000; ".
  const QString sep = QLatin1Char('\\') + separator_;
  const QString two = QStringLiteral("00"), four = QStringLiteral("0000");
  setInputMask((order_ == 'Y' ? four + sep + two + sep + two : two + sep + two + sep + four) +
               QStringLiteral("; "));
  QAction* calendar = addAction(ButtonPicture(Picture::kCalendar), QLineEdit::TrailingPosition);
  calendar->setText(QStringLiteral("Choose a date"));
  calendar->setToolTip(calendar->text());
  connect(calendar, &QAction::triggered, this, &DateBox::ShowCalendar);
  connect(this, &QLineEdit::editingFinished, this, &DateBox::CheckDate);
  connect(this, &QLineEdit::textChanged, this, [this] {
    // The warning goes as soon as the date is mended.
    if (IsEmptyOrValid()) setStyleSheet(QString());
  });
  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000"));
  setMinimumWidth(digits + 2 * fontMetrics().height() + 8);
}

void DateBox::SetBoxText(const QString& text) {
  setText(text);
  CheckDate();
}

bool DateBox::IsEmptyOrValid() const {
  const std::string text = BoxText().toStdString();
  if (IsDateBoxEmpty(text)) return true;
  int year = 0, month = 0, day = 0;
  return ParseDateBox(locale_, text, year, month, day);
}

void DateBox::CheckDate() {
  if (IsEmptyOrValid()) {
    setStyleSheet(QString());
    setToolTip(QString());
  } else {
    setStyleSheet(QStringLiteral("QLineEdit { color: #c00000; }"));
    setToolTip(QStringLiteral("Not a valid date"));
  }
}

void DateBox::ShowCalendar() {
  // A Qt::Popup closes when the user clicks outside it, and WA_DeleteOnClose frees it however it
  // closes.
  auto* popup = new QWidget(this, Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(1, 1, 1, 1);
  auto* calendar = new QCalendarWidget(popup);
  calendar->setGridVisible(true);
  layout->addWidget(calendar);
  int year = 0, month = 0, day = 0;
  // When the box text does not parse, the calendar keeps its own default selection.
  if (ParseDateBox(locale_, BoxText().toStdString(), year, month, day)) {
    calendar->setSelectedDate(QDate(year, month, day));
  }
  connect(calendar, &QCalendarWidget::clicked, this, [this, popup](QDate date) {
    // The year is padded to four digits and the month and day to two, so the written text fills
    // the mask exactly.
    const QString y = QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
    const QString m = Two(date.month()), d = Two(date.day());
    const QString& s = separator_;
    setText(order_ == 'Y'   ? y + s + m + s + d
            : order_ == 'D' ? d + s + m + s + y
                            : m + s + d + s + y);
    CheckDate();
    popup->close();
  });
  popup->adjustSize();
  // The pop-up opens under the box, held horizontally inside the screen's free area. If it would
  // run past the bottom, it opens above the box instead.
  QPoint place = mapToGlobal(QPoint(0, height()));
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    place.setX(std::clamp(place.x(), room.left(), room.right() - popup->width()));
    if (place.y() + popup->height() > room.bottom()) {
      place.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
  }
  popup->move(place);
  popup->show();
  calendar->setFocus();
}

}  // namespace tabulon
