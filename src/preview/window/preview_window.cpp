/*
 * Makes print-dialog factories that keep the printer or device by reference, and shows the preview
 * form modally. The form lives on Show's stack, so it is destroyed as soon as exec returns.
 */
#include "preview/window/preview_window.h"

#include <QString>

#include "preview/window/print_dialog.h"

namespace tabulon {

PrintDialogFactory QtPrintDialogFor(QPrinter& printer) {
  return [&printer](QWidget* parent) -> std::unique_ptr<PrintDialog> {
    return std::make_unique<QtPrintDialog>(printer, parent);
  };
}

PrintDialogFactory QtPrintDialogFor(PrinterReferenceDevice& device) {
  return [&device](QWidget* parent) -> std::unique_ptr<PrintDialog> {
    return std::make_unique<QtPrintDialog>(device, parent);
  };
}

void TPreviewWindow::Show(TPreviewPrinter& printer) {
  TPreviewForm form(printer, printDialog_, parent_);
  form.setWindowTitle(QString::fromStdString(printer.Title()));
  form.exec();
}

}  // namespace tabulon
