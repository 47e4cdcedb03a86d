// Writes the recorded pages as a PDF with real, selectable text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tabulon {

class TPreviewPrinter;

struct PdfWriteOptions {
  // The document's creation date in Unix seconds (the listing's clock, so
  // that SOURCE_DATE_EPOCH gives the same bytes run after run); unset, Qt
  // stamps the system clock's local time.
  std::optional<std::int64_t> creationTime;
  // Asked before each page and before the file is put in place.
  std::function<bool()> cancelled;
};

// Plays every recorded page into `fileName`: letter size at 600 dpi in the
// recorder's orientation. The file is an OutputFile: an existing regular
// file is replaced only when the whole PDF has been written, a FIFO or
// /dev/stdout is written as it goes. Returns false when the cancel check
// stopped it (nothing was put in place). Throws std::runtime_error
// (OutputError for the file itself) naming the file and the reason when it
// cannot be written.
bool WritePdf(TPreviewPrinter& printer, const std::string& fileName,
              const PdfWriteOptions& options = {});

}  // namespace tabulon
