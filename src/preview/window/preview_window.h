// How TPreviewPrinter::Preview reaches the preview window: the window is
// made for the printer, captioned with its Title, shown modally and
// destroyed when it closes.
#pragma once

#include "preview/preview_printer.h"
#include "preview/window/preview_form.h"

class QPrinter;
class QWidget;

namespace tabulon {

// The system print dialog on `printer`, which must outlive the window.
PrintDialogFactory QtPrintDialogFor(QPrinter& printer);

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
