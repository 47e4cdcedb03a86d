#include "app/window/page_header_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/window/window_dialogs.h"

namespace tabulon {

int CharacterCount(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    ++count;
  }
  return count;
}

CharacterLimit::CharacterLimit(int limit, QLineEdit* edit) : QValidator(edit), limit_(limit) {
  accepted_ = edit->text();
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

QValidator::State CharacterLimit::validate(QString& input, int& pos) const {
  int excess = CharacterCount(input) - limit_;
  if (excess <= 0) return Acceptable;
  // What was just typed or pasted ends at the cursor: its end is dropped, one
  // whole character at a time, until the text fits.
  qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
  qsizetype start = end;
  while (excess > 0 && start > 0) {
    --start;
    if (input[start].isLowSurrogate() && start > 0 && input[start - 1].isHighSurrogate()) --start;
    --excess;
  }
  if (excess > 0) return Invalid;
  QString fitted = input;
  fitted.remove(start, end - start);
  // Nothing of the change fits: it is refused as a whole.
  if (fitted == accepted_) return Invalid;
  input = fitted;
  pos = static_cast<int>(start);
  return Acceptable;
}

TfrmPageHeader::TfrmPageHeader(QWidget* owner) : QDialog(owner, FixedDialogFlags()) {
  setObjectName(QStringLiteral("frmPageHeader"));
  setWindowTitle(QStringLiteral("Page Header"));
  auto* layout = new QVBoxLayout(this);
  lblPageHeader = new QLabel(QStringLiteral("Page header text (maximum 100 characters)"), this);
  txtPageHeader = new QLineEdit(this);
  txtPageHeader->setObjectName(QStringLiteral("txtPageHeader"));
  txtPageHeader->setValidator(new CharacterLimit(kMaxLength, txtPageHeader));
  lblPageHeader->setBuddy(txtPageHeader);
  // Room for about 60 characters; a longer text scrolls in the box.
  txtPageHeader->setMinimumWidth(txtPageHeader->fontMetrics().averageCharWidth() * 60);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(lblPageHeader);
  layout->addWidget(txtPageHeader);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addStretch(1);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmPageHeader::Execute() {
  CenterOnScreen(this, parentWidget());
  txtPageHeader->setFocus();
  txtPageHeader->selectAll();
  // However the dialog is closed, its text stands as it is.
  exec();
}

QString TfrmPageHeader::Text() const {
  return txtPageHeader->text();
}

void TfrmPageHeader::SetText(const QString& text) {
  txtPageHeader->setText(text);
}

}  // namespace tabulon
