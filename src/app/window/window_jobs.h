// The jobs as the main window runs them: its job host (the status bar, the
// events let through, the cancel flag), the listing session and the preview
// printer it keeps, and the ends of a print job (the print dialog and the
// printer; the preview window).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/window/window_services.h"
#include "export/export_format.h"
#include "export/export_job.h"
#include "listing/job_host.h"
#include "listing/listing_options.h"
#include "print/print_job.h"

class QWidget;

namespace tabulon {

class ListingSession;
class PrinterReferenceDevice;
class TPreviewPrinter;

class WindowJobHost : public JobHost {
 public:
  using StatusSink = std::function<void(int panel, const std::string& text, bool repaintNow)>;
  explicit WindowJobHost(StatusSink status) : status_(std::move(status)) {}

  void SetStatus(int panel, const std::string& text) override;
  // Lets queued events run; at most every few milliseconds, so that a job
  // over many small files is not slowed down by the event loop.
  void ProcessEvents() override;
  bool CancelRequested() const override { return cancelRequested_; }
  // A job clears the flag when it starts; its first chance to let events
  // through is then taken whatever the previous job did last.
  void SetCancelRequested(bool value) override {
    cancelRequested_ = value;
    if (!value) lastEvents_ = {};
  }
  // Counted, for the status bar at the end of the job.
  void UnreadableFolder(const std::string&, const std::string&) override { ++unreadableFolders_; }
  int UnreadableFolders() const { return unreadableFolders_; }
  void ResetUnreadableFolders() { unreadableFolders_ = 0; }
  // The note the status bar shows after a job that could not read them all:
  // " 3 folders could not be read"; empty for none.
  static std::string UnreadableFoldersNote(int count);

 private:
  StatusSink status_;
  bool cancelRequested_ = false;
  int unreadableFolders_ = 0;
  std::chrono::steady_clock::time_point lastEvents_{};
  std::chrono::steady_clock::time_point lastRepaint_{};
};

// What the window keeps for its jobs from start to exit.
class WindowJobs {
 public:
  WindowJobs(const WindowServices& services, JobHost& host, QWidget* owner);
  ~WindowJobs();

  TPreviewPrinter& Preview1() { return *preview_; }
  const ListingSession& Session() const { return *session_; }

  // Print or Preview on `folder` with the window's options snapshot.
  PrintJobResult RunPrintJob(const ListingOptions& options, const std::string& folder,
                             PrintButton button);
  // The export into `fileName`. Throws OutputError when the file cannot be
  // created or written.
  ExportResult RunExportJob(const ListingOptions& options, const std::string& folder,
                            const std::string& fileName, ExportFormat format);

  // What the print dialog prints on: the recorder's printer, or without
  // one a printer of the window's own that prints to a file.
  PrinterReferenceDevice& PrintDevice();

 private:
  const WindowServices& services_;
  JobHost& host_;
  QWidget* owner_;
  std::unique_ptr<ListingSession> session_;
  std::unique_ptr<TPreviewPrinter> preview_;
  std::unique_ptr<PrinterReferenceDevice> filePrinter_;
};

}  // namespace tabulon
