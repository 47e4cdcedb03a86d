/*
 * Builds a fixed-size dialog that explains why the help page may not open, shows that page's path
 * in a read-only box for copying, and offers a button that asks the shell to open the project's
 * update page. The constructor stacks two word-wrapped rich-text labels around the path box, then
 * a centred row with Get Update and Close, and finally sizes the window from the font and centres
 * it over its owner. Get Update reports a failed open in a warning; Close accepts the dialog.
 */
#include "app/window/help_problem_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window/project_addresses.h"
#include "app/window/window_dialogs.h"
#include "platform/shell.h"

namespace tabulon {

TfrmHelpProblem::TfrmHelpProblem(const QString& helpPage, Shell& shell, QWidget* owner)
    : QDialog(owner, FixedDialogFlags()), shell_(shell) {
  setObjectName(QStringLiteral("frmHelpProblem"));
  setWindowTitle(QStringLiteral("How to Fix Problem Accessing Help"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 10);
  // Each label keeps its paragraphs and the indented command as rich text and wraps them; the text
  // can be selected with the mouse for copying, but nothing in it can be followed as a link.
  const auto makeLabel = [this](const QString& text) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
  };
  lblExplanation = makeLabel(QStringLiteral(
      "<p>The help of Tabulon is a web page that comes with the program. Help &gt; Contents "
      "(F1) asks the desktop to open it, and the desktop opens it with your default web "
      "browser.</p>"
      "<p>If no browser shows the help, either no browser is installed or none is set as the "
      "default for web pages. You can open the page by hand in any browser; it is:</p>"));
  lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
  // The page's path in a box of its own, to be copied whole however long.
  txtHelpPage = new QLineEdit(helpPage, this);
  txtHelpPage->setObjectName(QStringLiteral("txtHelpPage"));
  txtHelpPage->setAccessibleName(QStringLiteral("Help page"));
  txtHelpPage->setReadOnly(true);
  // Position 0 shows the start of a long path in the box rather than its end.
  txtHelpPage->setCursorPosition(0);
  lblMore = makeLabel(QStringLiteral(
      "<p>To make a browser the default, choose it in your desktop's settings (Default "
      "Applications), or run in a terminal, for example:</p>"
      "<p style=\"margin-left: 16px;\"><tt>xdg-settings set default-web-browser "
      "firefox-esr.desktop</tt></p>"
      "<p>If the page is missing, Tabulon was not installed completely. With an active "
      "Internet connection you can read the current help on the project's web page: click "
      "Get Update.</p>"));
  lblMore->setObjectName(QStringLiteral("lblMore"));
  cmdGetFix = new QPushButton(QStringLiteral("&Get Update"), this);
  cmdGetFix->setObjectName(QStringLiteral("cmdGetFix"));
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  // Close is the default button, so Enter closes the dialog; Get Update needs a click or its Alt+G
  // accelerator.
  cmdClose->setDefault(true);
  connect(cmdGetFix, &QPushButton::clicked, this, &TfrmHelpProblem::cmdGetFixClick);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(lblExplanation);
  layout->addWidget(txtHelpPage);
  // Stretch factor 1 gives the second label whatever height is left over.
  layout->addWidget(lblMore, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(cmdGetFix);
  buttons->addWidget(cmdClose);
  buttons->addStretch(1);
  layout->addSpacing(6);
  layout->addLayout(buttons);

  // The 460-pixel width grows with the font: a 13-pixel line keeps 460, a 19-pixel line gives a
  // scale of 19/13 ≈ 1.46 and a width of 672. Smaller fonts never shrink it below 460.
  const double scale = std::max(1.0, fontMetrics().height() / 13.0);
  const int width = qRound(460 * scale);
  const int textWidth =
      width - layout->contentsMargins().left() - layout->contentsMargins().right();
  // The labels get a fixed width before the height is asked for, so that each wrapped label
  // reports its height at that width. At 460 with margins of 14 and 14, the text is 432 pixels
  // wide.
  lblExplanation->setFixedWidth(textWidth);
  lblMore->setFixedWidth(textWidth);
  // Wrapped labels make the layout height-for-width, so its height is taken for the chosen width;
  // otherwise the plain size hint is used.
  const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                 : layout->totalSizeHint().height();
  setFixedSize(width, height);
  cmdClose->setFocus();
  CenterOverOwner(this, owner);
}

void TfrmHelpProblem::cmdGetFixClick() {
  // The window stays open either way.
  if (!shell_.Open(kHelpUpdatePage))
    ShowWarning(this, QStringLiteral("Unable to connect to Web page"));
}

}  // namespace tabulon
