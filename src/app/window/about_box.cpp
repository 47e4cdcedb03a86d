/*
 * Builds the fixed-size About dialog: a teal window holding bold, centred labels for the name, the
 * version and the credit, two link labels for the project's web page and mail address, and an OK
 * button that accepts the dialog. A click on either link reaches OpenLink, which hands the address
 * to the borrowed Shell and shows a warning when the shell reports failure. All widgets are made
 * and laid out once in the constructor, and the dialog is then centred over its owner.
 */
#include "app/window/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/window/link_label.h"
#include "app/window/project_addresses.h"
#include "app/window/window_dialogs.h"
#include "platform/shell.h"

namespace tabulon {
namespace {

const QColor kTeal(0x00, 0x80, 0x80);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);

// Plain text format shows the text as typed, markup and all. The colour goes into the label's own
// palette as WindowText, the role a QLabel draws its text with, so the dialog's background is left
// alone.
QLabel* MakeLabel(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  QPalette colors = label->palette();
  colors.setColor(QPalette::WindowText, color);
  label->setPalette(colors);
  return label;
}

}  // namespace

TfrmAbout::TfrmAbout(Shell& shell, QWidget* owner)
    : QDialog(owner, FixedDialogFlags()), shell_(shell) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  // The Window colour set below is only painted behind the children while autoFillBackground is
  // on; without it the teal would not show.
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, kTeal);
  setPalette(background);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 18, 28, 14);
  layout->setSpacing(6);
  lblTitle = MakeLabel(QStringLiteral("Tabulon"), kYellow, this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont title = lblTitle->font();
  title.setPixelSize(16);
  lblTitle->setFont(title);
  // Joins the literal to TABULON_VERSION at compile time, so that macro has to expand to a string
  // literal.
  lblVersion = MakeLabel(QStringLiteral("Version " TABULON_VERSION), kYellow, this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblCredit =
      MakeLabel(QStringLiteral("Folder listings on paper and on file, by Veltro"), Qt::white, this);
  lblCredit->setObjectName(QStringLiteral("lblCredit"));
  const QString web = QString::fromLatin1(kProjectWebPage);
  const QString mail = QString::fromLatin1(kProjectMail);
  lblWebPage = new LinkLabel(web, web, this);
  lblWebPage->setObjectName(QStringLiteral("lblWebPage"));
  // The label shows the bare address but hands the shell the address with the mailto: scheme in
  // front.
  lblMail = new LinkLabel(mail, QStringLiteral("mailto:") + mail, this);
  lblMail->setObjectName(QStringLiteral("lblMail"));
  for (LinkLabel* link : {lblWebPage, lblMail}) {
    link->SetColors(Qt::white, kAqua);
    connect(link, &LinkLabel::Clicked, this, &TfrmAbout::OpenLink);
  }
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  layout->addWidget(lblTitle);
  layout->addWidget(lblVersion);
  layout->addSpacing(4);
  layout->addWidget(lblCredit);
  layout->addSpacing(8);
  for (LinkLabel* link : {lblWebPage, lblMail}) layout->addWidget(link, 0, Qt::AlignHCenter);
  layout->addSpacing(8);
  layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
  // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CenterOverOwner(this, owner);
}

void TfrmAbout::OpenLink(const QString& address) {
  // Shell::Open takes a std::string and reports failure with false, which becomes a warning naming
  // the address.
  if (!shell_.Open(address.toStdString())) {
    ShowWarning(this, QStringLiteral("Unable to open ") + address);
  }
}

}  // namespace tabulon
