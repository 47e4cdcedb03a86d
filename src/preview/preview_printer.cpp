/*
 * Records a document as pages, each drawn through its own canvas, and replays them onto devices.
 * BeginDoc, then NewPage and Canvas, then EndDoc build the document; Print, PrintPagesOn and
 * Preview throw while one is open. Every page start reads the reference device's metrics again.
 * PrintPagesOn scales recorded coordinates by the ratio of the job's resolution to those metrics.
 */
#include "preview/preview_printer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text_measurer.h"

namespace tabulon {

// measurer and screen are held by reference and must outlive the recorder.
TPreviewPrinter::TPreviewPrinter(const TextMeasurer& measurer, ReferenceDevice* printer,
                                 ReferenceDevice& screen)
    : measurer_(measurer), printer_(printer), screen_(screen) {}

TPreviewPrinter::~TPreviewPrinter() = default;

void TPreviewPrinter::Notify(const std::string& text, int pageNumber, PreviewStatus status) {
  if (onStatus_) onStatus_(*this, text, pageNumber, status);
}

void TPreviewPrinter::BeginDoc() {
  printing_ = true;
  ClearPages();
  StartPage();
}

void TPreviewPrinter::NewPage() {
  if (!printing_) throw std::logic_error("NewPage outside a document");
  StartPage();
}

void TPreviewPrinter::StartPage() {
  pages_.push_back(std::make_unique<PageRecord>());
  DeviceMetrics metrics;
  // The printer is asked first, then the screen; when neither gives metrics, the last ones read
  // (or the defaults) stay.
  bool read = printer_ != nullptr && printer_->ReadMetrics(orientation_, metrics);
  if (!read) read = screen_.ReadMetrics(orientation_, metrics);
  if (read) metrics_ = metrics;

  auto canvas =
      std::make_unique<TPageMetaFileCanvas>(*pages_.back(), measurer_, metrics_.pixelsPerInchY);
  // A new page continues with the previous canvas's font and brush; only the first page starts
  // from Arial 10 with a clear brush.
  if (canvas_) {
    canvas->CopyStateFrom(*canvas_);
  } else {
    canvas->SetFontName("Arial");
    canvas->SetFontSize(10);
    canvas->SetBrushStyle(BrushStyle::kClear);
  }
  // Freeing the old canvas completes the previous page.
  if (pages_.size() >= 2) pages_[pages_.size() - 2]->Compact();
  canvas_ = std::move(canvas);
  pageUsed_ = false;
  // PageCount here is the new page's one-based number.
  Notify("Paginating page " + std::to_string(PageCount()), PageCount(), PreviewStatus::kPaginating);
}

TPageMetaFileCanvas& TPreviewPrinter::Canvas() {
  if (!printing_) throw std::runtime_error("Canvas is not available before BeginDoc");
  // ClearPages inside a document leaves no page to draw on: start one.
  if (!canvas_) StartPage();
  pageUsed_ = true;
  return *canvas_;
}

void TPreviewPrinter::EndDoc() {
  if (!printing_) return;
  printing_ = false;
  // Only a page that StartPage opened and nobody drew on is dropped: BeginDoc then EndDoc leaves
  // no pages, while BeginDoc, drawing, NewPage, EndDoc leaves one.
  const bool hadCanvas = canvas_ != nullptr;
  canvas_.reset();
  if (hadCanvas && !pageUsed_ && !pages_.empty()) pages_.pop_back();
  // Earlier pages were compacted when the next page started; the last one is compacted here.
  if (!pages_.empty()) pages_.back()->Compact();
  Notify("Pagination Complete", -1, PreviewStatus::kPaginationComplete);
}

void TPreviewPrinter::ClearPages() {
  canvas_.reset();
  pages_.clear();
}

bool TPreviewPrinter::Print(PrintDialog& dialog) {
  if (printing_) throw std::logic_error("Print inside a document");
  if (pages_.empty()) return false;
  PrintDialogChoice choice;
  choice.fromPage = 1;
  choice.toPage = PageCount();
  if (!dialog.Execute(1, PageCount(), choice)) return false;
  ReferenceDevice* device = choice.device != nullptr ? choice.device : printer_;
  if (device == nullptr) return false;
  int first = 0;
  int last = PageCount() - 1;
  if (choice.pageRange) {
    // The one-based choice becomes zero-based; PrintPagesOn clamps values out of range.
    first = choice.fromPage - 1;
    last = choice.toPage - 1;
  }
  const int copies = std::max(choice.copies, 1);
  // Each job to a file replaces the file: there, the copies follow one
  // another in one job.
  if (device->WritesFile()) return PrintPagesOn(*device, first, last, copies);
  bool printed = false;
  // Stops at the first copy that fails; true if any copy got through.
  for (int copy = 0; copy < copies; ++copy) {
    if (!PrintPagesOn(*device, first, last)) break;
    printed = true;
  }
  return printed;
}

bool TPreviewPrinter::PrintPages(int first, int last) {
  if (printer_ == nullptr) return false;
  return PrintPagesOn(*printer_, first, last);
}

bool TPreviewPrinter::PrintPagesOn(ReferenceDevice& device, int first, int last, int copies) {
  if (printing_) throw std::logic_error("PrintPages inside a document");
  first = std::max(first, 0);
  // Example: with 5 pages, first -3 and last 99 print indices 0 to 4; copies below 1 or an empty
  // range print nothing.
  last = std::min(last, PageCount() - 1);
  if (first > last || copies < 1) return false;
  // Asked before any job exists, so a cancel here starts nothing.
  if (cancelQuery_ && cancelQuery_()) return false;
  std::unique_ptr<DevicePrintJob> job = device.StartJob(orientation_, title_);
  if (!job) return false;
  const DeviceMetrics target = job->Metrics();
  // Pages recorded at another resolution (another printer chosen in the
  // dialog) are scaled to the printer's, so they keep their size on paper.
  const double scaleX = metrics_.pixelsPerInchX > 0 && target.pixelsPerInchX > 0
                            ? double(target.pixelsPerInchX) / metrics_.pixelsPerInchX
                            : 1.0;
  const double scaleY = metrics_.pixelsPerInchY > 0 && target.pixelsPerInchY > 0
                            ? double(target.pixelsPerInchY) / metrics_.pixelsPerInchY
                            : 1.0;
  for (int copy = 0; copy < copies; ++copy) {
    for (int index = first; index <= last; ++index) {
      // A job dropped here sends nothing: the device keeps the pages until End.
      if (cancelQuery_ && cancelQuery_()) return false;
      Notify("Printing page " + std::to_string(index + 1), index, PreviewStatus::kPrinting);
      job->PlayPage(*pages_[std::size_t(index)], -target.pageOffsetX, -target.pageOffsetY, scaleX,
                    scaleY);
      // NewPage comes between pages and between copies, never after the last page.
      if (index < last || copy + 1 < copies) job->NewPage();
    }
  }
  // The last chance: a job ends by being handed to the printer.
  if (cancelQuery_ && cancelQuery_()) return false;
  // Only here does the job reach its device; End throws when the device cannot complete it.
  job->End();
  Notify("Print Job Complete", -1, PreviewStatus::kPrintJobComplete);
  return true;
}

void TPreviewPrinter::Preview(PreviewShower& shower) {
  if (printing_) throw std::logic_error("Preview inside a document");
  shower.Show(*this);
}

}  // namespace tabulon
