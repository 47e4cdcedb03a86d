// A date edit box: a masked line edit in the user's date order with a
// calendar pop-up. Its text is kept as typed, blanks and all; that is what
// the options store.
#pragma once

#include <QLineEdit>

namespace tabulon {

class Locale;

class DateBox : public QLineEdit {
  Q_OBJECT
 public:
  DateBox(const Locale& locale, QWidget* parent = nullptr);

  // The text as shown, with blanks where nothing was typed ("  /  /    ").
  QString BoxText() const { return displayText(); }
  void SetBoxText(const QString& text);
  // True when the box holds no digit or a whole valid date.
  bool IsEmptyOrValid() const;

 private:
  void ShowCalendar();
  void CheckDate();

  const Locale& locale_;
  char order_ = 'M';  // M, D or Y: which field comes first
  QString separator_;
};

}  // namespace tabulon
