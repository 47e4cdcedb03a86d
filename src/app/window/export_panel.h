// TfrmSaveDialogExt: the export options panel under the export save dialog.
// Made at start with the saved values and kept to the end, so that the save
// dialog shows what was chosen last; its values are saved with the window's.
#pragma once

#include <QWidget>

#include "listing/listing_options.h"

class QCheckBox;
class QGroupBox;

namespace tabulon {

class RadioGroup;

class TfrmSaveDialogExt : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSaveDialogExt(QWidget* parent = nullptr);

  ExportPanelOptions Values() const;
  void SetValues(const ExportPanelOptions& values);

  QCheckBox* chkOpenFile = nullptr;
  QGroupBox* grpCsvOptions = nullptr;
  QCheckBox* chkNoTotals = nullptr;
  QCheckBox* chkFullPath = nullptr;
  RadioGroup* grpFullPath = nullptr;
  QGroupBox* grpHtmlOptions = nullptr;
  QCheckBox* chkBorders = nullptr;
  QCheckBox* chkShade = nullptr;
};

}  // namespace tabulon
