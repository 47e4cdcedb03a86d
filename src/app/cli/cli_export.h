// Runs an export job for the command line and turns its end into an exit
// status: 0 complete, 1 not written (the old file stays as it was), 128 + the
// signal when SIGINT, SIGTERM or SIGHUP cancelled it (the file then holds
// what was written).
#pragma once

#include "app/cli/cli_job_host.h"
#include "app/cli/headless_job.h"

namespace tabulon {

int RunHeadlessExport(const HeadlessJob& job, CliJobHost& host);

}  // namespace tabulon
