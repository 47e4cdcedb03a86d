// SaveDialog1: the export save dialog, Qt's own file dialog with the export
// options panel under its controls, in one window. The file types come in a
// fixed order; the type chosen, not the name's extension, decides the format.
#pragma once

#include <QFileDialog>
#include <string>

#include "export/export_format.h"

namespace tabulon {

class TfrmSaveDialogExt;

class TExportSaveDialog : public QFileDialog {
  Q_OBJECT
 public:
  // Takes the panel into the dialog, under its own controls.
  TExportSaveDialog(TfrmSaveDialogExt* panel, QWidget* owner);

  // The file types, in filter order.
  static QStringList Filters();
  // The extension a type gives a name typed without one: "txt", "csv",
  // "html".
  static QString DefaultExtension(int filterIndex);
  // The format of a filter index counted from 1: 1 text, 2 comma-delimited,
  // 3 or any other HTML.
  static ExportFormat FormatOf(int filterIndex);

  // Shows the dialog modally; false when the user cancels. The folder, the
  // type and the panel's values stay for the next time.
  bool Execute();

  // The chosen file, as the file system names it, and the type's filter
  // index counted from 1.
  std::string FileName() const;
  int FilterIndex() const;
};

}  // namespace tabulon
