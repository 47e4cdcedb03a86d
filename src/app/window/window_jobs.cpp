#include "app/window/window_jobs.h"

#include <QCoreApplication>
#include <QPrinter>

#include "listing/listing_session.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "preview/window/preview_window.h"
#include "preview/window/print_dialog.h"

namespace tabulon {
namespace {

constexpr auto kEventInterval = std::chrono::milliseconds(15);
constexpr auto kRepaintInterval = std::chrono::milliseconds(40);

bool IsProgress(const std::string& text) {
  return text.rfind(" Processing directory ", 0) == 0 ||
         text.rfind(" Retrieving directory names: ", 0) == 0;
}

// The end of a print job in the window: the print dialog and the printer,
// or the preview window, whose "&Print" shows the same dialog.
class WindowPrintOutput : public PrintOutput {
 public:
  WindowPrintOutput(PrinterReferenceDevice& device, QWidget* owner)
      : device_(device), owner_(owner) {}

  void Print(TPreviewPrinter& printer) override {
    QtPrintDialog dialog(device_, owner_);
    printer.Print(dialog);
  }

  void Preview(TPreviewPrinter& printer) override {
    TPreviewWindow window(QtPrintDialogFor(device_), owner_);
    printer.Preview(window);
  }

 private:
  PrinterReferenceDevice& device_;
  QWidget* owner_;
};

}  // namespace

void WindowJobHost::SetStatus(int panel, const std::string& text) {
  // Progress texts come once per folder; painting each of them would cost
  // more than listing a small folder. The last one is always in the panel.
  const auto now = std::chrono::steady_clock::now();
  bool repaintNow = true;
  if (panel == 0 && IsProgress(text)) {
    repaintNow = now - lastRepaint_ >= kRepaintInterval;
    if (repaintNow) lastRepaint_ = now;
  }
  status_(panel, text, repaintNow);
}

std::string WindowJobHost::UnreadableFoldersNote(int count) {
  if (count <= 0) return {};
  return " " + std::to_string(count) + (count == 1 ? " folder" : " folders") + " could not be read";
}

void WindowJobHost::ProcessEvents() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEvents_ < kEventInterval) return;
  lastEvents_ = now;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

WindowJobs::WindowJobs(const WindowServices& services, JobHost& host, QWidget* owner)
    : services_(services), host_(host), owner_(owner) {
  const Services& s = services.services;
  session_ = std::make_unique<ListingSession>(*s.fileSystem, *s.timeZone, *s.locale, *s.shell);
  preview_ =
      std::make_unique<TPreviewPrinter>(*services.measurer, services.printer, *services.screen);
  preview_->SetTitle("Tabulon - Preview");
}

WindowJobs::~WindowJobs() = default;

PrinterReferenceDevice& WindowJobs::PrintDevice() {
  if (services_.printer != nullptr) return *services_.printer;
  // No printer installed: the print dialog still offers printing to a
  // file, on a printer of its own.
  if (!filePrinter_) {
    filePrinter_ = std::make_unique<PrinterReferenceDevice>(
        std::make_unique<QPrinter>(QPrinter::HighResolution));
  }
  return *filePrinter_;
}

PrintJobResult WindowJobs::RunPrintJob(const ListingOptions& options, const std::string& folder,
                                       PrintButton button) {
  WindowPrintOutput output(PrintDevice(), owner_);
  PrintJob job(options, services_.services, host_, *preview_, services_.details, *session_);
  return job.Run(folder, button, output);
}

ExportResult WindowJobs::RunExportJob(const ListingOptions& options, const std::string& folder,
                                      const std::string& fileName, ExportFormat format) {
  ExportJob job(*session_, services_.services, services_.details, host_);
  return job.Run(options, folder, fileName, format);
}

}  // namespace tabulon
