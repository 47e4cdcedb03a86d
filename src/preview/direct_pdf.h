// The PDF of a listing written straight from its recorded pages, without a
// paint engine in between: every text is a run of glyphs already measured
// when the page was recorded, so the page content is put together from
// ready pieces, and pages are compressed on other threads while the next
// ones are put together. The pages are the ones the painter would have
// written: the same glyphs at the same places in the same fonts.
//
// It takes the documents whose texts are all plain (no shaping) in TrueType
// faces that have the style asked of them, recorded at the PDF's own
// resolution; the others go through the painter.
#pragma once

#include <string>

namespace tabulon {

class TPreviewPrinter;
struct PdfWriteOptions;

// True when WriteDirectPdf can write what `printer` recorded.
bool CanWriteDirectPdf(const TPreviewPrinter& printer);

// Writes every recorded page into `fileName` as WritePdf does (same file
// rule, same cancel checks, same errors). Returns false when cancelled.
bool WriteDirectPdf(const TPreviewPrinter& printer, const std::string& fileName,
                    const PdfWriteOptions& options);

}  // namespace tabulon
