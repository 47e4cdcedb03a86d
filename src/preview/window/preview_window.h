// How TPreviewPrinter::Preview reaches the preview window: the window is
// made for the printer, captioned with its Title, shown modally and
// destroyed when it closes.
#pragma once

#include "preview/preview_printer.h"
#include "preview/window/preview_form.h"

class QPrinter;
class QWidget;

namespace tabulon {

class PrinterReferenceDevice;

// The system print dialog on `printer`, which must outlive the window.
PrintDialogFactory QtPrintDialogFor(QPrinter& printer);
// The system print dialog on `device`'s printer, where the pages are then
// printed; `device` must outlive the window.
PrintDialogFactory QtPrintDialogFor(PrinterReferenceDevice& device);

class TPreviewWindow : public PreviewShower {
 public:
  // `printDialog` makes the dialog of the window's "&Print"; `parent` is the
  // window the preview is modal to (may be null).
  explicit TPreviewWindow(PrintDialogFactory printDialog, QWidget* parent = nullptr)
      : printDialog_(std::move(printDialog)), parent_(parent) {}

  void Show(TPreviewPrinter& printer) override;

 private:
  PrintDialogFactory printDialog_;
  QWidget* parent_;
};

}  // namespace tabulon
