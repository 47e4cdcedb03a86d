/*
 * Records the pages against a device's sheet and, for PDF output, prints them. The screen device
 * turns its resolution into a letter sheet and starts no job. The PDF device reads Qt's letter
 * size at its fixed resolution and gives each job copies of its file name, creation time and
 * cancel check. A PdfPrintJob paints through a QPainter on a QPdfWriter that writes into a
 * PdfOutputDevice, and only End commits that file.
 */
#include "preview/reference_device.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <cmath>
#include <stdexcept>

#include "preview/page_renderer.h"
#include "preview/pdf_output.h"

namespace tabulon {
namespace {

// An exact half goes to the even neighbour, as every inch measure does.
int RoundInches(double inches, int dotsPerInch) {
  // At 96 dpi, 8.5 inches give exactly 816 pixels; at 97 dpi, 824.5 rounds to 824, the even
  // neighbour, under the default rounding mode.
  return int(std::nearbyint(inches * dotsPerInch));
}

class PdfPrintJob : public DevicePrintJob {
 public:
  PdfPrintJob(const std::string& fileName, PrinterOrientation orientation,
              const std::string& documentName, const DeviceMetrics& metrics,
              std::optional<std::int64_t> creationTime, std::function<bool()> cancelled)
      : fileName_(fileName),
        file_(fileName, creationTime),
        metrics_(metrics),
        cancelled_(std::move(cancelled)) {
    // A FIFO may have kept the open waiting for its reader: nothing goes in
    // once the job is cancelled.
    CheckCancel();
    // The writer writes into file_, which is declared before it, so the file is built first and
    // destroyed only after the painter and the writer.
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(PdfReferenceDevice::kResolution);
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                       orientation == PrinterOrientation::kLandscape
                                           ? QPageLayout::Landscape
                                           : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    writer_->setTitle(QString::fromStdString(documentName));
    writer_->setCreator(QStringLiteral("Tabulon"));
    if (!painter_.begin(writer_.get())) {
      throw std::runtime_error("Cannot write \"" + fileName_ + "\": the PDF could not be started");
    }
  }

  ~PdfPrintJob() override {
    // A job that did not reach End leaves any earlier file as it was, and
    // the end of the document that the painter still writes goes nowhere: a
    // FIFO is not handed a document that looks complete.
    file_.Discard();
    if (painter_.isActive()) painter_.end();
  }

  DeviceMetrics Metrics() const override { return metrics_; }

  void PlayPage(const PageRecord& page, int x, int y, double scaleX, double scaleY) override {
    CheckCancel();
    RenderPageAt(painter_, page, x, y, scaleX, scaleY);
  }

  void NewPage() override { writer_->newPage(); }

  // Ending the painter and dropping the writer finishes the document in file_. The cancel check
  // comes after that work and before Commit, so a job cancelled this late is never committed.
  void End() override {
    painter_.end();
    writer_.reset();
    CheckCancel();
    file_.Commit();
  }

 private:
  void CheckCancel() {
    if (cancelled_ && cancelled_()) throw PdfCancelled();
  }

  std::string fileName_;
  PdfOutputDevice file_;
  DeviceMetrics metrics_;
  std::function<bool()> cancelled_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
};

}  // namespace

bool ScreenReferenceDevice::ReadMetrics(PrinterOrientation orientation, DeviceMetrics& metrics) {
  // Only a device built directly with a non-positive resolution fails here;
  // MakeScreenReferenceDevice never passes one.
  if (dotsPerInch_ <= 0) return false;
  metrics.pixelsPerInchX = dotsPerInch_;
  metrics.pixelsPerInchY = dotsPerInch_;
  metrics.pageWidth = RoundInches(8.5, dotsPerInch_);
  metrics.pageHeight = RoundInches(11, dotsPerInch_);
  // A landscape listing needs a landscape sheet, also on the screen.
  if (orientation == PrinterOrientation::kLandscape) {
    std::swap(metrics.pageWidth, metrics.pageHeight);
  }
  metrics.pageOffsetX = 0;
  metrics.pageOffsetY = 0;
  return true;
}

std::unique_ptr<ReferenceDevice> MakeScreenReferenceDevice() {
  int dotsPerInch = 96;
  if (qGuiApp != nullptr && QGuiApplication::primaryScreen() != nullptr) {
    // A logical resolution of 95.6 becomes 96; with no QGuiApplication, or no primary screen, 96
    // stays.
    dotsPerInch = int(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    if (dotsPerInch <= 0) dotsPerInch = 96;
  }
  return std::make_unique<ScreenReferenceDevice>(dotsPerInch);
}

bool PdfReferenceDevice::ReadMetrics(PrinterOrientation orientation, DeviceMetrics& metrics) {
  // At 600 dpi the letter sheet is 5100 x 6600 pixels, and 6600 x 5100 in landscape.
  const QSize sheet = QPageSize(QPageSize::Letter).sizePixels(kResolution);
  metrics.pixelsPerInchX = kResolution;
  metrics.pixelsPerInchY = kResolution;
  metrics.pageWidth = sheet.width();
  metrics.pageHeight = sheet.height();
  if (orientation == PrinterOrientation::kLandscape) {
    std::swap(metrics.pageWidth, metrics.pageHeight);
  }
  metrics.pageOffsetX = 0;
  metrics.pageOffsetY = 0;
  return true;
}

std::unique_ptr<DevicePrintJob> PdfReferenceDevice::StartJob(PrinterOrientation orientation,
                                                             const std::string& documentName) {
  if (fileName_.empty()) throw std::runtime_error("No PDF file name was given");
  DeviceMetrics metrics;
  // This ReadMetrics never fails, so its result goes unchecked. The job takes copies, so setter
  // calls made after StartJob do not reach a job already started.
  ReadMetrics(orientation, metrics);
  return std::make_unique<PdfPrintJob>(fileName_, orientation, documentName, metrics, creationTime_,
                                       cancelled_);
}

}  // namespace tabulon
