/*
 * Builds a listing session from the job's services and runs an ExportJob with the job's options,
 * where the job's open choice replaces the saved one. It then maps the end to an exit status: 0
 * when done, the host's interrupt status when cancelled, and 1 on an OutputError. The progress
 * line is ended before any message is printed.
 */
#include "app/cli/cli_export.h"

#include <cstdio>

#include "export/export_job.h"
#include "listing/line_writer.h"
#include "listing/listing_session.h"

namespace tabulon {

int RunHeadlessExport(const HeadlessJob& job, CliJobHost& host) {
  const Services& services = job.services;
  ListingSession session(*services.fileSystem, *services.timeZone, *services.locale,
                         *services.shell);
  ExportJob exportJob(session, services, job.details, host);
  ListingOptions options = job.options;
  options.exportPanel.chkOpenFile = job.openFile;
  try {
    ExportResult result = exportJob.Run(options, job.folder, job.outputFile, job.format);
    host.FinishProgress();
    if (result.cancelled) {
      std::fprintf(stderr, "tabulon: export canceled; \"%s\" holds what was written so far\n",
                   job.outputFile.c_str());
      return host.InterruptExitStatus();
    }
    return 0;
  } catch (const OutputError& error) {
    host.FinishProgress();
    std::fprintf(stderr, "tabulon: %s\n", error.what());
    return 1;
  }
}

}  // namespace tabulon
