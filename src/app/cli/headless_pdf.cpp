#include "app/cli/headless_pdf.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "listing/listing_session.h"
#include "platform/clock.h"
#include "platform/file_time.h"
#include "platform/text_measurer.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/reference_device.h"
#include "print/print_job.h"

namespace tabulon {
namespace {

constexpr int kExitWriteFailed = 1;

// The end of the job: what the Print button would send to the printer goes
// into the file, stamped with the listing's clock.
class PdfOutput : public PrintOutput {
 public:
  PdfOutput(std::string fileName, const Clock* clock, const CliJobHost& host)
      : fileName_(std::move(fileName)), clock_(clock), host_(host) {}
  void Print(TPreviewPrinter& printer) override { Write(printer); }
  void Preview(TPreviewPrinter& printer) override { Write(printer); }
  // A signal came while the pages were written: no file was put in place.
  bool Cancelled() const { return cancelled_; }

 private:
  void Write(TPreviewPrinter& printer) {
    PdfWriteOptions options;
    if (clock_ != nullptr) options.creationTime = UnixFromFileTime(clock_->NowUtc());
    options.cancelled = [this] { return host_.CancelRequested(); };
    cancelled_ = !WritePdf(printer, fileName_, options);
  }

  std::string fileName_;
  const Clock* clock_;
  const CliJobHost& host_;
  bool cancelled_ = false;
};

}  // namespace

int RunHeadlessPdf(const HeadlessJob& job, CliJobHost& host) {
  std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  PdfReferenceDevice pdfDevice;
  ScreenReferenceDevice screen(PdfReferenceDevice::kResolution);
  TPreviewPrinter printer(*measurer, &pdfDevice, screen);
  printer.SetTitle("Tabulon - Preview");
  PdfOutput output(job.outputFile, job.services.clock, host);
  PrintJobResult result;
  try {
    const Services& services = job.services;
    ListingSession session(*services.fileSystem, *services.timeZone, *services.locale,
                           *services.shell);
    PrintJob printJob(job.options, services, host, printer, job.details, session);
    result = printJob.Run(job.folder, PrintButton::kPrint, output);
  } catch (const std::exception& error) {
    host.FinishProgress();
    std::fprintf(stderr, "tabulon: %s\n", error.what());
    return kExitWriteFailed;
  }
  host.FinishProgress();
  if (result.cancelled || output.Cancelled()) {
    std::fprintf(stderr, "tabulon: interrupted; %s was not written\n", job.outputFile.c_str());
    return host.InterruptExitStatus();
  }
  return 0;
}

}  // namespace tabulon
