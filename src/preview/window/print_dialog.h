// The system print dialog for Print: the printer, the page range and copies.
#pragma once

#include "preview/preview_printer.h"

class QPrinter;
class QWidget;

namespace tabulon {

class PrinterReferenceDevice;

class QtPrintDialog : public PrintDialog {
 public:
  // The dialog sets up `printer`, the recorder's printer.
  QtPrintDialog(QPrinter& printer, QWidget* parent) : printer_(printer), parent_(parent) {}
  // The dialog sets up `device`'s printer, and the pages are printed there
  // (a printer of the window's own when the recorder has none).
  QtPrintDialog(PrinterReferenceDevice& device, QWidget* parent);
  bool Execute(int minPage, int maxPage, PrintDialogChoice& choice) override;

 private:
  QPrinter& printer_;
  QWidget* parent_;
  PrinterReferenceDevice* device_ = nullptr;
};

}  // namespace tabulon
