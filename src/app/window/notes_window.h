// TfrmNotes: the two points about Tabulon that users most often miss.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tabulon {

class TfrmNotes : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmNotes(QWidget* owner);

  // The formatted text, as rich text.
  static QString NotesText();

  QLabel* lblNotes = nullptr;
  QPushButton* cmdOK = nullptr;
};

}  // namespace tabulon
