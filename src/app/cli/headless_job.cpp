/*
 * Runs one print job for the command line. A listing session is built from the job's borrowed
 * services, and a PrintJob records the folder as the Print button would, sending the result to the
 * given output. A std::exception becomes a message on standard error and an empty result.
 */
#include "app/cli/headless_job.h"

#include <cstdio>
#include <exception>

#include "app/cli/cli_job_host.h"
#include "listing/listing_session.h"
#include "preview/preview_printer.h"

namespace tabulon {

std::optional<PrintJobResult> RunHeadlessPrintJob(const HeadlessJob& job, CliJobHost& host,
                                                  TPreviewPrinter& printer, PrintOutput& output) {
  std::optional<PrintJobResult> result;
  try {
    const Services& services = job.services;
    ListingSession session(*services.fileSystem, *services.timeZone, *services.locale,
                           *services.shell);
    PrintJob printJob(job.options, services, host, printer, job.details, session);
    result = printJob.Run(job.folder, PrintButton::kPrint, output);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tabulon: %s\n", error.what());
  }
  // Reached after success and after a caught exception alike, so the progress display is always
  // closed.
  host.FinishProgress();
  return result;
}

}  // namespace tabulon
