#include "preview/printer_device.h"

#include "preview/pdf_output.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <stdexcept>
#include <utility>
#include <vector>

#if TABULON_HAVE_CUPS
#include <cups/cups.h>
#endif

#include "preview/page_renderer.h"
#include "preview/pdf_output.h"

namespace tabulon {
namespace {

QPageLayout::Orientation ToQt(PrinterOrientation orientation) {
  return orientation == PrinterOrientation::kLandscape ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait;
}

// The printer's canvas starts at its printable area, as a printer's device
// context does: margins are the printer's own unprintable border.
void PrepareLayout(QPrinter& printer, PrinterOrientation orientation) {
  printer.setFullPage(false);
  printer.setPageOrientation(ToQt(orientation));
  printer.setPageMargins(printer.pageLayout().minimumMargins(), QPageLayout::Millimeter);
}

DeviceMetrics MetricsOf(QPrinter& printer) {
  const int resolution = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRect full = layout.fullRectPixels(resolution);
  const QRect paint = layout.paintRectPixels(resolution);
  DeviceMetrics metrics;
  metrics.pixelsPerInchX = resolution;
  metrics.pixelsPerInchY = resolution;
  metrics.pageWidth = full.width();
  metrics.pageHeight = full.height();
  metrics.pageOffsetX = paint.left() - full.left();
  metrics.pageOffsetY = paint.top() - full.top();
  return metrics;
}

class PrinterPrintJob : public DevicePrintJob {
 public:
  PrinterPrintJob(QPrinter& printer, PrinterOrientation orientation,
                  const std::string& documentName)
      : printer_(printer) {
    if (qGuiApp != nullptr) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      cursorSet_ = true;
    }
    PrepareLayout(printer_, orientation);
    printer_.setDocName(QString::fromStdString(documentName));
    // Every copy is a job of its own.
    printer_.setCopyCount(1);
    metrics_ = MetricsOf(printer_);
    if (!painter_.begin(&printer_)) {
      RestoreCursor();
      throw std::runtime_error("The printer \"" + printer_.printerName().toStdString() +
                               "\" could not start the print job");
    }
  }

  ~PrinterPrintJob() override {
    if (painter_.isActive()) {
      printer_.abort();
      painter_.end();
    }
    RestoreCursor();
  }

  DeviceMetrics Metrics() const override { return metrics_; }

  void PlayPage(const PageRecord& page, int x, int y, double scaleX, double scaleY) override {
    RenderPageAt(painter_, page, x, y, scaleX, scaleY);
  }

  void NewPage() override { printer_.newPage(); }

  void End() override {
    const bool ended = painter_.end();
    RestoreCursor();
    if (!ended || printer_.printerState() == QPrinter::Error) {
      throw std::runtime_error("The printer \"" + printer_.printerName().toStdString() +
                               "\" could not complete the print job");
    }
  }

 private:
  void RestoreCursor() {
    if (cursorSet_) QGuiApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }

  QPrinter& printer_;
  QPainter painter_;
  DeviceMetrics metrics_;
  bool cursorSet_ = false;
};

// Shows the hourglass cursor while it lives.
class WaitCursor {
 public:
  WaitCursor() {
    if (qGuiApp != nullptr) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~WaitCursor() {
    if (qGuiApp != nullptr) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string PrinterText(const QPrinter& printer) {
  return "The printer \"" + printer.printerName().toStdString() + "\"";
}

#if TABULON_HAVE_CUPS
// Where Qt keeps the options the print dialog chose for CUPS (name, value,
// name, value ...).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The options a job goes to CUPS with: the sheet and the sides the printer
// is set to, and what the print dialog chose. One copy and no page range:
// the recorder makes the copies and picks the pages itself.
std::vector<std::pair<std::string, std::string>> CupsOptionsOf(QPrinter& printer) {
  std::vector<std::pair<std::string, std::string>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toStdString());
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait
                                        ? "two-sided-long-edge"
                                        : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  // No "landscape": a landscape job's pages are landscape sheets already.
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList chosen = engine->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
      if (chosen[i] == QLatin1String("copies") || chosen[i] == QLatin1String("page-ranges")) {
        continue;
      }
      options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
    }
  }
  return options;
}

// Hands the finished PDF to CUPS as one job; throws with CUPS's reason when
// the printer does not take it.
void SubmitToCups(QPrinter& printer, const QString& file, const std::string& title) {
  const auto options = CupsOptionsOf(printer);
  std::vector<cups_option_t> list;
  for (const auto& [name, value] : options) {
    list.push_back({const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
  }
  // An instance ("office/duplex") prints on its queue ("office").
  const std::string queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toStdString();
  const QByteArray path = QFile::encodeName(file);
  const int jobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.constData(),
                                   title.c_str(), int(list.size()), list.data());
  if (jobId <= 0) {
    const char* reason = cupsLastErrorString();
    throw std::runtime_error(PrinterText(printer) + " did not take the print job: " +
                             (reason != nullptr && *reason != 0 ? reason : "unknown error"));
  }
}
#endif

// A job that is drawn into a PDF of the printer's sheet and resolution
// first, and only reaches its destination when it ends: the file chosen in
// the print dialog (replaced whole) or, through CUPS, the printer. A job
// that does not reach End leaves no trace anywhere.
class SpooledPrintJob : public DevicePrintJob {
 public:
  SpooledPrintJob(QPrinter& printer, PrinterOrientation orientation,
                  const std::string& documentName)
      : printer_(printer), title_(documentName) {
    PrepareLayout(printer_, orientation);
    metrics_ = MetricsOf(printer_);
    const QString target = printer_.outputFileName();
    if (!target.isEmpty()) {
      // A file chosen in the print dialog follows the rule of every output.
      auto output = std::make_unique<PdfOutputDevice>(target.toStdString(), std::nullopt);
      output_ = output.get();
      file_ = std::move(output);
    } else {
      auto spool = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                    QStringLiteral("/tabulon-print-XXXXXX.pdf"));
      spool_ = spool.get();
      file_ = std::move(spool);
    }
    if (spool_ != nullptr && !spool_->open()) {
      throw std::runtime_error(Where() + ": " + spool_->errorString().toStdString());
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(printer_.resolution());
    writer_->setPageLayout(printer_.pageLayout());
    writer_->setTitle(QString::fromStdString(documentName));
    writer_->setCreator(QStringLiteral("Tabulon"));
    if (!painter_.begin(writer_.get())) {
      throw std::runtime_error(Where() + ": the print job could not be started");
    }
  }

  ~SpooledPrintJob() override {
    if (painter_.isActive()) painter_.end();
    if (output_ != nullptr) output_->Discard();
  }

  DeviceMetrics Metrics() const override { return metrics_; }

  void PlayPage(const PageRecord& page, int x, int y, double scaleX, double scaleY) override {
    RenderPageAt(painter_, page, x, y, scaleX, scaleY);
  }

  void NewPage() override { writer_->newPage(); }

  void End() override {
    const bool ended = painter_.end();
    writer_.reset();
    if (output_ != nullptr) {
      if (!ended) throw std::runtime_error(Where() + ": the document could not be finished");
      output_->Commit();  // throws OutputError naming the file and the reason
      return;
    }
    if (!ended || !spool_->flush()) {
      throw std::runtime_error(Where() + ": " + spool_->errorString().toStdString());
    }
#if TABULON_HAVE_CUPS
    SubmitToCups(printer_, spool_->fileName(), title_);
#endif
  }

 private:
  std::string Where() const {
    if (spool_ == nullptr)
      return "Cannot write \"" + printer_.outputFileName().toStdString() + "\"";
    return PrinterText(printer_) + " could not take the print job";
  }

  QPrinter& printer_;
  std::string title_;
  DeviceMetrics metrics_;
  WaitCursor cursor_;
  std::unique_ptr<QIODevice> file_;
  QTemporaryFile* spool_ = nullptr;    // file_, when the job goes to a printer
  PdfOutputDevice* output_ = nullptr;  // file_, when it goes to a file
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
};

}  // namespace

PrinterReferenceDevice::PrinterReferenceDevice(std::unique_ptr<QPrinter> printer)
    : printer_(std::move(printer)) {}

PrinterReferenceDevice::~PrinterReferenceDevice() = default;

bool PrinterReferenceDevice::ReadMetrics(PrinterOrientation orientation, DeviceMetrics& metrics) {
  if (!printer_ || !printer_->isValid()) return false;
  PrepareLayout(*printer_, orientation);
  const DeviceMetrics read = MetricsOf(*printer_);
  if (read.pixelsPerInchX <= 0 || read.pixelsPerInchY <= 0 || read.pageWidth <= 0 ||
      read.pageHeight <= 0) {
    return false;
  }
  metrics = read;
  return true;
}

std::unique_ptr<DevicePrintJob> PrinterReferenceDevice::StartJob(PrinterOrientation orientation,
                                                                 const std::string& documentName) {
  if (!printer_ || !printer_->isValid()) return nullptr;
#if TABULON_HAVE_CUPS
  // Through CUPS, a job is handed over whole once it is complete, so that
  // a job given up half-way sends nothing, and a printer that refuses it
  // is reported.
  if (printer_->outputFormat() == QPrinter::NativeFormat) {
    return std::make_unique<SpooledPrintJob>(*printer_, orientation, documentName);
  }
#endif
  // A file chosen in the print dialog is replaced only by a complete job.
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    return std::make_unique<SpooledPrintJob>(*printer_, orientation, documentName);
  }
  return std::make_unique<PrinterPrintJob>(*printer_, orientation, documentName);
}

bool PrinterReferenceDevice::WritesFile() const {
  return printer_ && printer_->outputFormat() == QPrinter::PdfFormat;
}

std::unique_ptr<PrinterReferenceDevice> MakeDefaultPrinterDevice() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!printer->isValid()) return nullptr;
  return std::make_unique<PrinterReferenceDevice>(std::move(printer));
}

std::unique_ptr<PrinterReferenceDevice> MakePrinterDevice(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  if (!QPrinterInfo::availablePrinterNames().contains(wanted)) return nullptr;
  auto printer =
      std::make_unique<QPrinter>(QPrinterInfo::printerInfo(wanted), QPrinter::HighResolution);
  if (!printer->isValid()) return nullptr;
  return std::make_unique<PrinterReferenceDevice>(std::move(printer));
}

std::vector<std::string> InstalledPrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    names.push_back(name.toStdString());
  }
  return names;
}

}  // namespace tabulon
