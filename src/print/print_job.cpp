#include "print/print_job.h"

#include <cstdlib>
#include <utility>

#include "details/size_text.h"
#include "listing/listing_session.h"
#include "preview/page_canvas.h"
#include "preview/preview_printer.h"

namespace tabulon {
namespace {

// The job's snapshot with the mask boxes trimmed, as the search set-up
// leaves them in the window.
ListingOptions TrimmedOptions(ListingOptions options) {
  options.txtFilespec = TrimBlanks(options.txtFilespec);
  options.txtExclude = TrimBlanks(options.txtExclude);
  return options;
}

int FontPoints(const ListingOptions& options) {
  return std::atoi(FontSizeItem(options.cboFontSize));
}

}  // namespace

PrintJob::PrintJob(const ListingOptions& options, const Services& services, JobHost& host,
                   TPreviewPrinter& printer, const DetailSources& details, ListingSession& session)
    : services_(services),
      host_(host),
      printer_(printer),
      details_(details),
      session_(session),
      listing_(TrimmedOptions(options), services, host) {
  // A long read of a file's details stops on cancel too.
  details_.cancelRequested = [&host] {
    host.ProcessEvents();
    return host.CancelRequested();
  };
}

PrintJob::~PrintJob() = default;

TPageMetaFileCanvas& PrintJob::Canvas() {
  return printer_.Canvas();
}

void PrintJob::DrawText(int x, int y, std::string_view text) {
  if (text.empty()) return;
  Canvas().TextOut(x, y, text);
}

void PrintJob::SetBold(bool bold) {
  Canvas().SetFontBold(bold);
}

int PrintJob::TextWidth(std::string_view text) {
  return Canvas().TextWidth(text);
}

WidthOf PrintJob::CanvasWidths() {
  return [this](std::string_view text) { return TextWidth(text); };
}

const ListingTotals& PrintJob::Totals() const {
  return session_.Totals();
}

void PrintJob::StartDocument(const std::string& folder) {
  state_.ShadeCounter = 0;
  listing_.SetSortFieldCaption();
  listing_.FormRoot(folder);
  host_.SetCancelRequested(false);

  printer_.SetOrientation(Options().grpOrientation == 1 ? PrinterOrientation::kLandscape
                                                        : PrinterOrientation::kPortrait);
  printer_.BeginDoc();
  const PageGeometry geometry{printer_.PixelsPerInchX(), printer_.PixelsPerInchY(),
                              printer_.PageHeight(), printer_.PageOffsetY()};
  state_.PageNumber = 0;
  listing_.ResetTotals(session_);

  TPageMetaFileCanvas& canvas = Canvas();
  canvas.SetFontName(Options().cboFont);
  canvas.SetFontSize(FontPoints(Options()));
  canvas.SetFontBold(false);
  canvas.SetFontItalic(false);

  metrics_ = ComputePageMetrics(geometry, canvas, Options());
  listing_.ComputeDateRange();
  // With a wide font and every other column shown the long name column can
  // have no room at all, and no name would show a single character; it then
  // gets the room of a short name, and the later columns move right.
  longNameWidth_ = metrics_.LongNameColumnWidth > 0 ? metrics_.LongNameColumnWidth
                                                    : metrics_.ShortNameColumnWidth;
  listing_.AdjustSortField();
  columns_ = EffectiveColumnCount(Options());

  // The search is set up once the sort field is final, since the entries
  // carry their sort keys from the first match on.
  CollectorJob collectorJob;
  collectorJob.options = Options();
  collectorJob.dateTimeFormat = listing_.Formats().DateTimeFormat;
  collectorJob.separators = LocaleSeparators(*services_.locale);
  collectorJob.sink = this;
  collectorJob.host = &host_;
  collectorJob.fitTypeName = [this](const std::string& typeName) { return FitTypeName(typeName); };
  session_.ConfigureSearch(std::move(collectorJob));
  listing_.ShowProcessingRoot();
}

PrintJobResult PrintJob::Run(const std::string& folder, PrintButton button, PrintOutput& output) {
  try {
    return RunSteps(folder, button, output);
  } catch (...) {
    // " Cancel" must not stay behind a job that failed (a PDF that could not
    // be written, a printer that gave up).
    host_.SetStatus(1, "");
    throw;
  }
}

PrintJobResult PrintJob::RunSteps(const std::string& folder, PrintButton button,
                                  PrintOutput& output) {
  StartDocument(folder);
  PrintHeadingBlock();
  session_.ListDirectories(listing_);

  PrintJobResult result;
  result.grpSortField = Options().grpSortField;
  result.txtFilespec = Options().txtFilespec;
  result.txtExclude = Options().txtExclude;
  if (host_.CancelRequested()) {
    EndOnCancel(button);
    result.cancelled = true;
  } else {
    PrintClosingLines();
    if (printer_.Printing()) printer_.EndDoc();
    if (button == PrintButton::kPrint) {
      output.Print(printer_);
    } else {
      output.Preview(printer_);
    }
    host_.SetStatus(0, "");
  }
  host_.SetStatus(1, "");
  return result;
}

void PrintJob::EndOnCancel(PrintButton button) {
  // The Cancel panel ends the document at once; a host without one (the
  // command line) leaves that to the job.
  if (printer_.Printing()) printer_.EndDoc();
  host_.SetStatus(0, button == PrintButton::kPrint ? " Printing canceled" : " Preview canceled");
}

void PrintJob::PrintClosingLines() {
  const ListingOptions& o = Options();
  const Locale& locale = *services_.locale;
  const ListingTotals& totals = session_.Totals();
  state_.CurrentY += metrics_.LineHeight;
  state_.CurrentX = metrics_.TextLeft;
  SetBold(true);
  if (o.chkInclSub) {
    DrawText(state_.CurrentX, state_.CurrentY,
             "Total: " + std::to_string(totals.DirectoryCount) + " directories;  " +
                 SizeText(totals.FileCount, locale) + " files;  " +
                 SizeText(totals.ByteCount, locale) + " bytes");
    if (o.txtFilespec != "*.*") {
      state_.CurrentY += metrics_.LineHeight;
      DrawText(metrics_.TextLeft, state_.CurrentY,
               "Directories with no files matching the specification are not listed or "
               "counted in the total.");
    }
  } else {
    DrawText(state_.CurrentX, state_.CurrentY,
             "Total: " + SizeText(totals.FileCount, locale) + " files;  " +
                 SizeText(totals.ByteCount, locale) + " bytes");
  }
  SetBold(false);
}

void PrintJob::BreakPage() {
  printer_.NewPage();
  PrintHeadingBlock();
}

}  // namespace tabulon
