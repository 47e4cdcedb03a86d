#include "app/cli/headless_pdf.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_time.h"
#include "platform/text_measurer.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/reference_device.h"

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
  const std::optional<PrintJobResult> result = RunHeadlessPrintJob(job, host, printer, output);
  if (!result) return kExitWriteFailed;
  if (result->cancelled || output.Cancelled()) {
    std::fprintf(stderr, "tabulon: interrupted; %s was not written\n", job.outputFile.c_str());
    return host.InterruptExitStatus();
  }
  return 0;
}

}  // namespace tabulon
