#include "app/window/window_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulon {
namespace {

const QStringList& ExportFilters() {
  static const QStringList filters = {QStringLiteral("Text file (*.txt)"),
                                      QStringLiteral("Comma-delimited file (*.csv)"),
                                      QStringLiteral("HTML file (*.html)")};
  return filters;
}

const char* const kExtensions[] = {"txt", "csv", "html"};

}  // namespace

void AskPageHeader(QWidget* owner, std::string& text) {
  QDialog dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint);
  dialog.setWindowTitle(QStringLiteral("Page Header"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QStringLiteral("Page header text (maximum 100 characters)"), &dialog);
  auto* txtPageHeader = new QLineEdit(&dialog);
  txtPageHeader->setObjectName(QStringLiteral("txtPageHeader"));
  txtPageHeader->setMaxLength(100);
  txtPageHeader->setText(QString::fromStdString(text));
  label->setBuddy(txtPageHeader);
  const int width = txtPageHeader->fontMetrics().averageCharWidth() * 60;
  txtPageHeader->setMinimumWidth(width);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(label);
  layout->addWidget(txtPageHeader);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  dialog.exec();
  // The text counts however the dialog was closed, as it stands.
  text = txtPageHeader->text().toStdString();
}

bool AskExportFile(QWidget* owner, SaveDialogState& state, std::string& fileName,
                   int& filterIndex) {
  QFileDialog dialog(owner, QStringLiteral("Export"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(ExportFilters());
  const int initial = std::clamp(state.filterIndex, 1, 3);
  dialog.selectNameFilter(ExportFilters()[initial - 1]);
  dialog.setDirectory(state.folder.isEmpty() ? QDir::homePath() : state.folder);
  // A name typed without an extension gets the one of the type chosen, from
  // the first change of type on.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    const auto index = ExportFilters().indexOf(f);
    if (index >= 0) dialog.setDefaultSuffix(QString::fromLatin1(kExtensions[index]));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().constFirst();
  const auto index = ExportFilters().indexOf(dialog.selectedNameFilter());
  filterIndex = index < 0 ? 3 : static_cast<int>(index) + 1;
  state.filterIndex = filterIndex;
  state.folder = dialog.directory().absolutePath();
  fileName = QFile::encodeName(chosen).toStdString();
  return true;
}

void ShowNotes(QWidget* owner) {
  QMessageBox box(
      QMessageBox::Information, QStringLiteral("Important Notes on Usage of Tabulon"),
      QStringLiteral("<p>Please read the short help at least once: it explains two points "
                     "that are easily missed.</p>"
                     "<ul><li>With <font color=\"#0000FF\">List directories only (no "
                     "files)</font>, the settings of the <font color=\"#0000FF\">File "
                     "Information</font> box and the sorting options are ignored. That format "
                     "lists the directories in alphabetical order with the number and the size "
                     "of their files. To sort directories by size, export them to a "
                     "comma-delimited file and sort it in a spreadsheet.</li>"
                     "<li>The 2-column and 4-column formats are for printing only, not for "
                     "exporting. What they can show depends on the items chosen in the "
                     "<font color=\"#0000FF\">File Information</font> box; the help explains "
                     "the limits.</li></ul>"),
      QMessageBox::Ok, owner);
  box.setTextFormat(Qt::RichText);
  box.exec();
}

void ShowHelpProblem(QWidget* owner, const QString& helpPage) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("How to Fix Problem Accessing Help"),
                  QStringLiteral("The help is a web page that your default browser shows. If no "
                                 "browser opened it, open this file in a browser by hand:\n\n%1\n\n"
                                 "To choose the default browser, run for example:\n"
                                 "xdg-settings set default-web-browser firefox-esr.desktop")
                      .arg(helpPage),
                  QMessageBox::Close, owner);
  box.exec();
}

void ShowAbout(QWidget* owner) {
  QMessageBox::about(owner, QStringLiteral("About"),
                     QStringLiteral("<h3>Tabulon</h3><p>Version %1</p>"
                                    "<p>Listings of folder trees, printed or exported.</p>")
                         .arg(QStringLiteral(TABULON_VERSION)));
}

void ShowError(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace tabulon
