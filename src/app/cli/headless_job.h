// One job of the command line: everything it needs, already parsed.
#pragma once

#include <optional>
#include <string>

#include "details/detail_sources.h"
#include "export/export_format.h"
#include "listing/listing_options.h"
#include "platform/services.h"
#include "print/print_job.h"

namespace tabulon {

struct HeadlessJob {
  ListingOptions options;  // saved or first-run values with the command line's overrides
  std::string folder;      // the listed folder, as given (an existing directory)
  std::string outputFile;  // the export or PDF file to write
  ExportFormat format = ExportFormat::kText;  // export only
  bool openFile = false;  // --open: open the finished (or cancelled) file with the shell
  Services services;      // borrowed; outlive the job
  DetailSources details;  // the readers of the detail lines
};

class CliJobHost;
class TPreviewPrinter;

// Runs the print job of `job` through `printer` into `output`, as the
// command line runs it: nothing, with the reason on standard error, when it
// fails.
std::optional<PrintJobResult> RunHeadlessPrintJob(const HeadlessJob& job, CliJobHost& host,
                                                  TPreviewPrinter& printer, PrintOutput& output);

}  // namespace tabulon
