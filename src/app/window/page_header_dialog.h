// TfrmPageHeader: asks for the line of the user's own that a listing's
// heading may carry. Made once at start and kept to the end, so that its text
// stays from one job to the next; the text is never saved.
#pragma once

#include <QDialog>
#include <QValidator>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tabulon {

// Keeps a line edit's text at most `limit` characters (code points, not
// UTF-16 units), never splitting one: a character typed beyond the limit is
// refused, a longer paste keeps what fits.
class CharacterLimit : public QValidator {
  Q_OBJECT
 public:
  CharacterLimit(int limit, QLineEdit* edit);
  State validate(QString& input, int& pos) const override;

 private:
  int limit_;
  QString accepted_;  // the text as it stood before the change being validated
};

// The number of characters of a text, a surrogate pair counting one.
int CharacterCount(const QString& text);

class TfrmPageHeader : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 100;

  explicit TfrmPageHeader(QWidget* owner);

  // Shows the dialog modally, in the middle of the screen.
  void Execute();

  QString Text() const;
  void SetText(const QString& text);

  QLabel* lblPageHeader = nullptr;
  QLineEdit* txtPageHeader = nullptr;
  QPushButton* cmdOK = nullptr;
};

}  // namespace tabulon
