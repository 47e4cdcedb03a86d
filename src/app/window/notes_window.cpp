/*
 * Builds the notes dialog: a word-wrapped, selectable rich-text label filled from NotesText and an
 * OK button centred under it that accepts the dialog. The constructor first lays out the widgets,
 * then sizes the window from the label's font height, so the 530×265 base grows with larger fonts
 * and never shrinks. Centring comes last because it uses the window's final fixed size.
 */
#include "app/window/notes_window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window/window_dialogs.h"

namespace tabulon {
namespace {

// The window's size at Arial 9 on a 96-dpi screen.
constexpr int kWidth = 530;
constexpr int kHeight = 265;

}  // namespace

QString TfrmNotes::NotesText() {
  // Option names in blue, the rest in black.
  const auto option = [](const char* name) {
    return QStringLiteral("<font color=\"#0000FF\">%1</font>").arg(QString::fromUtf8(name));
  };
  // The five-argument arg fills %1 to %5 in one pass, so %2, which appears twice, gets "File
  // Information" both times. Markup in one name cannot be taken for a marker in another.
  return QStringLiteral(
             "<p style=\"margin-bottom: 10px;\">Please read the short help of Tabulon at least "
             "once (Help &gt; Contents, or F1). It is worth the few minutes: there are two key "
             "points about using the program that users often miss.</p>"
             "<ul style=\"margin-left: 0px; -qt-list-indent: 1;\">"
             "<li style=\"margin-bottom: 10px;\">When %1 is selected, the settings of the %2 box "
             "and the sorting options (%3 and %4) are ignored. That format lists the "
             "directories in alphabetical order, with the total number and size of the files "
             "in each. To sort the directories by size, export them to a comma-delimited file "
             "and sort that file in a spreadsheet.</li>"
             "<li>The 2-column and 4-column formats (%5) are supported only when printing, not "
             "when exporting. They have limitations that depend on the items selected in the %2 "
             "box; the help explains them.</li></ul>")
      .arg(option("List directories only (no files)"), option("File Information"),
           option("Sort By"), option("Sort Order"), option("Columns"));
}

// FixedDialogFlags gives only a title bar and a close box, with no minimise or maximise.
TfrmNotes::TfrmNotes(QWidget* owner) : QDialog(owner, FixedDialogFlags()) {
  setObjectName(QStringLiteral("frmNotes"));
  setWindowTitle(QStringLiteral("Important Notes on Usage of Tabulon"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 10);
  lblNotes = new QLabel(this);
  lblNotes->setObjectName(QStringLiteral("lblNotes"));
  // Forcing RichText makes the <p> and <ul> tags render instead of depending on Qt's automatic
  // detection.
  lblNotes->setTextFormat(Qt::RichText);
  lblNotes->setWordWrap(true);
  lblNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Arial 9, or the family that stands in for it (Liberation Sans).
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(9);
  lblNotes->setFont(font);
  // Black is set outright so that the blue option names stand against black whatever the desktop
  // palette.
  QPalette palette = lblNotes->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  lblNotes->setPalette(palette);
  lblNotes->setText(NotesText());
  // Mouse selection only: the text can be copied, but the label takes no keyboard focus from the
  // OK button.
  lblNotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // As the default button, OK closes the dialog when Enter is pressed.
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // The stretch factor gives the label all spare height, so the button row stays at the bottom.
  layout->addWidget(lblNotes, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // That size for a 15-pixel line of Arial 9,
  // grown with the text so that nothing clips at any font or scale.
  const double scale = std::max(1.0, lblNotes->fontMetrics().height() / 15.0);
  const int width = qRound(kWidth * scale);
  // The label's width is fixed before the height is asked for, so the word-wrapped height is
  // measured at the width it will have.
  lblNotes->setFixedWidth(width - layout->contentsMargins().left() -
                          layout->contentsMargins().right());
  // totalHeightForWidth includes the margins and the button row as well as the wrapped label.
  const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                 : layout->totalSizeHint().height();
  // Of the scaled base height and the height the text needs, the larger is used, so long text is
  // never clipped.
  setFixedSize(width, std::max(qRound(kHeight * scale), needed));
  CenterOnScreen(this, owner);
}

}  // namespace tabulon
