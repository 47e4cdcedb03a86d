#include "app/window/window_jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <stdexcept>

#include "listing/listing_session.h"
#include "platform/shell.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "preview/window/print_dialog.h"

namespace tabulon {
namespace {

constexpr auto kEventInterval = std::chrono::milliseconds(15);
constexpr auto kRepaintInterval = std::chrono::milliseconds(40);

bool IsProgress(const std::string& text) {
  return text.rfind(" Processing directory ", 0) == 0 ||
         text.rfind(" Retrieving directory names: ", 0) == 0;
}

// The end of a print job in the window.
class WindowPrintOutput : public PrintOutput {
 public:
  WindowPrintOutput(const WindowServices& services, QWidget* owner, std::string& previewFile)
      : services_(services), owner_(owner), previewFile_(previewFile) {}

  void Print(TPreviewPrinter& printer) override {
    if (services_.printer != nullptr) {
      QtPrintDialog dialog(services_.printer->Printer(), owner_);
      printer.Print(dialog);
      return;
    }
    // No printer installed: the print dialog still offers printing to a
    // file, on a printer of its own.
    PrinterReferenceDevice device(std::make_unique<QPrinter>(QPrinter::HighResolution));
    QtPrintDialog dialog(device.Printer(), owner_);
    PrintDialogChoice choice;
    choice.fromPage = 1;
    choice.toPage = printer.PageCount();
    if (printer.PageCount() == 0 || !dialog.Execute(1, printer.PageCount(), choice)) return;
    const int first = choice.pageRange ? choice.fromPage - 1 : 0;
    const int last = choice.pageRange ? choice.toPage - 1 : printer.PageCount() - 1;
    for (int copy = 0; copy < std::max(choice.copies, 1); ++copy) {
      printer.PrintPagesOn(device, first, last);
    }
  }

  // Until the preview window is there, the pages go into a PDF file that
  // the desktop's viewer shows. The file stays for the viewer.
  void Preview(TPreviewPrinter& printer) override {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tabulon-preview-XXXXXX.pdf"));
    file.setAutoRemove(false);
    if (!file.open()) {
      throw std::runtime_error("Cannot create a preview file in \"" +
                               QDir::tempPath().toStdString() +
                               "\": " + file.errorString().toStdString());
    }
    const std::string name = QFile::encodeName(file.fileName()).toStdString();
    file.close();
    WritePdf(printer, name);
    previewFile_ = name;
    if (services_.services.shell != nullptr) services_.services.shell->Open(name);
  }

 private:
  const WindowServices& services_;
  QWidget* owner_;
  std::string& previewFile_;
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

PrintJobResult WindowJobs::RunPrintJob(const ListingOptions& options, const std::string& folder,
                                       PrintButton button) {
  WindowPrintOutput output(services_, owner_, lastPreviewFile_);
  PrintJob job(options, services_.services, host_, *preview_, services_.details, *session_);
  return job.Run(folder, button, output);
}

ExportResult WindowJobs::RunExportJob(const ListingOptions& options, const std::string& folder,
                                      const std::string& fileName, ExportFormat format) {
  ExportJob job(*session_, services_.services, services_.details, host_);
  return job.Run(options, folder, fileName, format);
}

}  // namespace tabulon
