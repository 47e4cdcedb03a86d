// The command line's --pdf: the printed listing written as a PDF file.
#pragma once

#include "app/cli/cli_job_host.h"
#include "app/cli/headless_job.h"

namespace tabulon {

// Records the listing against a PDF sheet at 600 dpi, as a print job
// would against a printer, and writes its pages to job.outputFile. Returns 0
// when the file is complete, 1 when it could not be written (the message
// names the file and the reason; an old file stays as it was), 128 + the
// signal when SIGINT, SIGTERM or SIGHUP cancelled the job; a cancelled job
// writes no file, as a cancelled print job prints nothing. The document's
// creation date is the job's clock (SOURCE_DATE_EPOCH when set).
int RunHeadlessPdf(const HeadlessJob& job, CliJobHost& host);

}  // namespace tabulon
