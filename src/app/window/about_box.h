// TfrmAbout: the program's name and version, who made it, and the ways to
// reach the project.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tabulon {

class LinkLabel;
class Shell;

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  // `shell` opens the links and must outlive the window.
  TfrmAbout(Shell& shell, QWidget* owner);

  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblCredit = nullptr;
  LinkLabel* lblWebPage = nullptr;
  LinkLabel* lblMail = nullptr;
  QPushButton* cmdOK = nullptr;

 private:
  void OpenLink(const QString& address);

  Shell& shell_;
};

}  // namespace tabulon
