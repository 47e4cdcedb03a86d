#include "preview/pdf_writer.h"

#include <stdexcept>

#include "preview/preview_printer.h"
#include "preview/reference_device.h"

namespace tabulon {

bool WritePdf(TPreviewPrinter& printer, const std::string& fileName,
              const PdfWriteOptions& options) {
  if (printer.Printing()) throw std::logic_error("WritePdf inside a document");
  PdfReferenceDevice device;
  device.SetFileName(fileName);
  device.SetCreationTime(options.creationTime);
  device.SetCancelCheck(options.cancelled);
  try {
    if (printer.PageCount() == 0) {
      // Nothing recorded: still a valid document, one blank sheet.
      device.StartJob(printer.Orientation(), printer.Title())->End();
      return true;
    }
    printer.PrintPagesOn(device, 0, printer.PageCount() - 1);
  } catch (const PdfCancelled&) {
    return false;
  }
  return true;
}

}  // namespace tabulon
