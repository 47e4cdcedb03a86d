/*
 * Builds the options panel placed under the export save dialog. At the top is a check box for
 * opening the file after export. Below it, side by side, are a comma-delimited group (no totals,
 * full path, and a full-path radio group indented under the full-path check box) and an HTML group
 * (borders and shading). Values and SetValues copy one ExportPanelOptions field to or from each
 * control, so the panel can be filled from saved settings and read back after the dialog closes.
 */
#include "app/window/export_panel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/window/radio_group.h"
#include "app/window/window_dialogs.h"

namespace tabulon {
namespace {

// The caption is read as UTF-8 and the object name as Latin-1. The box is owned by the parent
// passed in.
QCheckBox* MakeCheck(const char* caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

TfrmSaveDialogExt::TfrmSaveDialogExt(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSaveDialogExt"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // The line that parts the panel from the dialog's own controls.
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  chkOpenFile = MakeCheck("Open export file after creating", "chkOpenFile", this);
  layout->addWidget(chkOpenFile);

  auto* groups = new QHBoxLayout();
  groups->setSpacing(8);
  grpCsvOptions = new QGroupBox(QStringLiteral(" Comma-delimited file options "), this);
  auto* csv = new QVBoxLayout(grpCsvOptions);
  csv->setSpacing(2);
  chkNoTotals = MakeCheck("No headers or totals", "chkNoTotals", grpCsvOptions);
  chkFullPath = MakeCheck("Include full path with file names", "chkFullPath", grpCsvOptions);
  QStringList pathItems;
  // The radio items come from kFullPathItems in that array's order, so the stored grpFullPath
  // value is a position in that array.
  for (const char* item : kFullPathItems) pathItems << QString::fromLatin1(item);
  grpFullPath =
      new RadioGroup(QStringLiteral(" Full path options "), pathItems, Qt::Vertical, grpCsvOptions);
  grpFullPath->setObjectName(QStringLiteral("grpFullPath"));
  // A group inside a group: named on its own for screen readers.
  grpFullPath->setAccessibleName(QStringLiteral("Full path options"));
  csv->addWidget(chkNoTotals);
  csv->addWidget(chkFullPath);
  auto* pathRow = new QHBoxLayout();
  // The row is indented by the full-path check box's indicator width, which puts the radio group
  // under that check box's caption.
  pathRow->setContentsMargins(IndicatorIndent(chkFullPath), 0, 0, 0);
  pathRow->addWidget(grpFullPath);
  pathRow->addStretch(1);
  csv->addLayout(pathRow);

  grpHtmlOptions = new QGroupBox(QStringLiteral(" HTML file options "), this);
  auto* html = new QVBoxLayout(grpHtmlOptions);
  html->setSpacing(2);
  chkBorders = MakeCheck("Include table borders", "chkBorders", grpHtmlOptions);
  chkShade = MakeCheck("Shade alternate lines", "chkShade", grpHtmlOptions);
  html->addWidget(chkBorders);
  html->addWidget(chkShade);
  html->addStretch(1);

  // Stretch factors 3 and 2 give the comma-delimited group three fifths of any extra width and the
  // HTML group two fifths.
  groups->addWidget(grpCsvOptions, 3);
  groups->addWidget(grpHtmlOptions, 2);
  layout->addLayout(groups);
  // Every control stays enabled, whatever the file type: the values are
  // kept for the next export of the other kind.
}

ExportPanelOptions TfrmSaveDialogExt::Values() const {
  ExportPanelOptions values;
  values.chkOpenFile = chkOpenFile->isChecked();
  values.chkBorders = chkBorders->isChecked();
  values.chkShade = chkShade->isChecked();
  values.chkNoTotals = chkNoTotals->isChecked();
  values.chkFullPath = chkFullPath->isChecked();
  // The radio index is stored as RadioGroup reports it, and SetValues hands it back unchanged, so
  // accepting or rejecting a saved value is left to RadioGroup.
  values.grpFullPath = grpFullPath->ItemIndex();
  return values;
}

void TfrmSaveDialogExt::SetValues(const ExportPanelOptions& values) {
  chkOpenFile->setChecked(values.chkOpenFile);
  chkBorders->setChecked(values.chkBorders);
  chkShade->setChecked(values.chkShade);
  chkNoTotals->setChecked(values.chkNoTotals);
  chkFullPath->setChecked(values.chkFullPath);
  grpFullPath->SetItemIndex(values.grpFullPath);
}

}  // namespace tabulon
