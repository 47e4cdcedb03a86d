#include "preview/pdf_writer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <stdexcept>

#include "preview/direct_pdf.h"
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
#if defined(__GLIBC__)
  // Every page is compressed on its own: its content read out in large
  // pieces and the compressor's tables made anew. Left to its defaults the
  // C library maps such blocks in and out for every page, a page fault for
  // every 4 KB each time; kept in the heap, they are used again. All of it
  // goes back to the system at the end.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  struct TrimAtEnd {
    ~TrimAtEnd() { malloc_trim(0); }
  } trimAtEnd;
#endif
  try {
    // A listing's plain pages, and an empty record (one blank sheet), are
    // written directly; anything else (shaped texts, fonts without
    // TrueType outlines) through the painter.
    if (CanWriteDirectPdf(printer)) return WriteDirectPdf(printer, fileName, options);
    printer.PrintPagesOn(device, 0, printer.PageCount() - 1);
  } catch (const PdfCancelled&) {
    return false;
  }
  return true;
}

}  // namespace tabulon
