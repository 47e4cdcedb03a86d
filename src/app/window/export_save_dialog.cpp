#include "app/window/export_save_dialog.h"

#include <QDir>
#include <QGridLayout>
#include <algorithm>

#include "app/window/export_panel.h"

namespace tabulon {

QStringList TExportSaveDialog::Filters() {
  return {QStringLiteral("Text file (*.txt)"), QStringLiteral("Comma-delimited file (*.csv)"),
          QStringLiteral("HTML file (*.html)")};
}

QString TExportSaveDialog::DefaultExtension(int filterIndex) {
  switch (filterIndex) {
    case 1:
      return QStringLiteral("txt");
    case 2:
      return QStringLiteral("csv");
    default:
      return QStringLiteral("html");
  }
}

ExportFormat TExportSaveDialog::FormatOf(int filterIndex) {
  switch (filterIndex) {
    case 1:
      return ExportFormat::kText;
    case 2:
      return ExportFormat::kDelimited;
    default:
      return ExportFormat::kHtml;
  }
}

TExportSaveDialog::TExportSaveDialog(TfrmSaveDialogExt* panel, QWidget* owner)
    : QFileDialog(owner, QStringLiteral("Export")) {
  setObjectName(QStringLiteral("SaveDialog1"));
  // Qt's own dialog, never the desktop's: only this one can hold the panel.
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(Filters());
  selectNameFilter(Filters().constFirst());
  setDirectory(QDir::homePath());
  setSizeGripEnabled(true);
  // No places bar: the folder box and the toolbar lead the way.
  if (auto* sidebar = findChild<QWidget*>(QStringLiteral("sidebar"))) sidebar->hide();
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
  }
  panel->show();
  // Room for a dozen files above the panel, at the user's font.
  const double scale = std::max(1.0, fontMetrics().height() / 13.0);
  resize(QSize(qRound(600 * scale), qRound(560 * scale)).expandedTo(sizeHint()));
  // From the first change of type on, a name typed without an extension
  // gets the type's.
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    const auto index = Filters().indexOf(filter);
    if (index >= 0) setDefaultSuffix(DefaultExtension(static_cast<int>(index) + 1));
  });
}

bool TExportSaveDialog::Execute() {
  return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}

std::string TExportSaveDialog::FileName() const {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return {};
  return QFile::encodeName(files.constFirst()).toStdString();
}

int TExportSaveDialog::FilterIndex() const {
  const auto index = Filters().indexOf(selectedNameFilter());
  return index < 0 ? 3 : static_cast<int>(index) + 1;
}

}  // namespace tabulon
