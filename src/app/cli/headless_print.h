// The command line's --print: the printed listing sent to a printer without
// a dialog.
#pragma once

#include <memory>
#include <string>

#include "app/cli/cli_job_host.h"
#include "app/cli/headless_job.h"

namespace tabulon {

class ReferenceDevice;

// Where --print sends the listing.
struct PrintTarget {
  std::string printerName;  // empty: the system's default printer
  int copies = 1;           // each copy a print job of its own
};

// The printer --printer names, or the default printer. Null, with the
// message to show in `error`, when there is none.
std::unique_ptr<ReferenceDevice> FindTargetPrinter(const PrintTarget& target, std::string& error);

// Records the listing against `printer`, as the Print button does, and
// sends it as `copies` print jobs. Returns 0 when every copy was sent; 1
// when there is no printer (null) or the printer did not take a job (the
// message says why); 128 + the signal when Ctrl+C, SIGTERM or SIGHUP cancelled
// the job: the copy being made then is not sent at all.
int RunHeadlessPrint(const HeadlessJob& job, ReferenceDevice* printer, const PrintTarget& target,
                     CliJobHost& host);

}  // namespace tabulon
