// TfrmHelpProblem: what to do when Help > Contents shows no help, and a way
// to the help on the project's web page.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tabulon {

class Shell;

class TfrmHelpProblem : public QDialog {
  Q_OBJECT
 public:
  // `helpPage` is the help file the program opens; `shell` opens the web
  // page and must outlive the window.
  TfrmHelpProblem(const QString& helpPage, Shell& shell, QWidget* owner);

  QLabel* lblExplanation = nullptr;
  QLineEdit* txtHelpPage = nullptr;
  QLabel* lblMore = nullptr;
  QPushButton* cmdGetFix = nullptr;
  QPushButton* cmdClose = nullptr;

 public slots:
  void cmdGetFixClick();

 private:
  Shell& shell_;
};

}  // namespace tabulon
