/*
 * Sends the recorded listing to a printer with no dialog. FindTargetPrinter resolves the named or
 * default printer and builds the error message, naming the installed printers where that helps.
 * RunHeadlessPrint records the listing against that printer through RunHeadlessPrintJob.
 * PrinterOutput then replays the recorded pages once per copy and counts how many went out. That
 * count, the job's cancelled flag and the host's interrupt state choose the exit status and the
 * message.
 */
#include "app/cli/headless_print.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/text_measurer.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "preview/reference_device.h"

namespace tabulon {
namespace {

constexpr int kExitFailed = 1;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// "(installed: a, b)" or "(none is installed)".
std::string InstalledText() {
  const std::vector<std::string> names = InstalledPrinterNames();
  if (names.empty()) return "(no printer is installed)";
  std::string text = "(installed: ";
  // For names {a, b} this builds "(installed: a, b)": the separator goes before every name but the
  // first.
  for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
  return text + ")";
}

// The end of the job: the listing sent once per copy, no dialog.
class PrinterOutput : public PrintOutput {
 public:
  PrinterOutput(ReferenceDevice& printer, int copies) : printer_(printer), copies_(copies) {}

  void Print(TPreviewPrinter& recorder) override {
    for (int copy = 0; copy < copies_; ++copy) {
      // Pages 0 to PageCount() - 1 are every recorded page. A refused copy ends the loop, so later
      // copies are not tried and Sent() counts only the copies taken.
      if (!recorder.PrintPagesOn(printer_, 0, recorder.PageCount() - 1)) return;
      ++sent_;
    }
  }
  // A preview also prints, since the command line has nothing to show a preview on.
  void Preview(TPreviewPrinter& recorder) override { Print(recorder); }

  int Sent() const { return sent_; }

 private:
  ReferenceDevice& printer_;
  int copies_;
  int sent_ = 0;
};

}  // namespace

std::unique_ptr<ReferenceDevice> FindTargetPrinter(const PrintTarget& target, std::string& error) {
  std::unique_ptr<ReferenceDevice> printer;
  // A named printer that cannot be made is an error even when a default printer exists.
  if (!target.printerName.empty()) {
    printer = MakePrinterDevice(target.printerName);
    if (!printer)
      error = "there is no printer " + Quoted(target.printerName) + " " + InstalledText();
    return printer;
  }
  printer = MakeDefaultPrinterDevice();
  if (printer) return printer;
  if (InstalledPrinterNames().empty()) {
    error = "no printer is installed; nothing was printed";
  } else {
    error = "there is no default printer; name one with --printer NAME " + InstalledText();
  }
  return printer;
}

int RunHeadlessPrint(const HeadlessJob& job, ReferenceDevice* printer, const PrintTarget& target,
                     CliJobHost& host) {
  if (printer == nullptr) {
    std::fprintf(stderr, "tabulon: no printer to print on; nothing was printed\n");
    return kExitFailed;
  }
  std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  // Recording needs a sheet even when the printer cannot give one; the
  // printer's own metrics win whenever it has them.
  ScreenReferenceDevice fallback(600);
  TPreviewPrinter recorder(*measurer, printer, fallback);
  recorder.SetTitle("Tabulon - Preview");
  // Ctrl+C while the pages are being sent drops the job being made.
  recorder.SetCancelQuery([&host] { return host.Interrupted(); });
  // std::max turns a copies value of zero or less into one copy.
  PrinterOutput output(*printer, std::max(target.copies, 1));
  const std::optional<PrintJobResult> result = RunHeadlessPrintJob(job, host, recorder, output);
  if (!result) return kExitFailed;
  // host.Interrupted() also counts here, so a signal that arrives after recording finished still
  // reports an interrupted job.
  if (result->cancelled || host.Interrupted()) {
    if (output.Sent() == 0) {
      std::fprintf(stderr, "tabulon: interrupted; nothing was sent to the printer\n");
    } else {
      std::fprintf(stderr, "tabulon: interrupted; %d of %d copies were sent to the printer\n",
                   output.Sent(), target.copies);
    }
    return host.InterruptExitStatus();
  }
  return 0;
}

}  // namespace tabulon
