// What a running job needs of the window (or the command line) that hosts it:
// the two status panels, letting queued events run, the cancel flag, and the
// folders that could not be read.
#pragma once

#include <string>

namespace tabulon {

class JobHost {
 public:
  virtual ~JobHost() = default;
  // Panel 0 shows progress, panel 1 reads " Cancel" while a job runs. The
  // text is shown at once (the status bar is repainted).
  virtual void SetStatus(int panel, const std::string& text) = 0;
  // Lets queued window messages run, so a click on Cancel gets through.
  virtual void ProcessEvents() = 0;
  // The job-wide cancel flag (CancelRequested).
  virtual bool CancelRequested() const = 0;
  virtual void SetCancelRequested(bool value) = 0;
  // A folder of the listing that could not be read (`path` as headings show
  // it; `reason` the system's text). It lists as empty, or without the
  // entries that could not be looked at; the job goes on. The command line
  // names it on standard error, the window counts it.
  virtual void UnreadableFolder(const std::string& /*path*/, const std::string& /*reason*/) {}
};

}  // namespace tabulon
