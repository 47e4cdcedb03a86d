#include "export/export_job.h"

#include "listing/date_patterns.h"
#include "platform/shell.h"

namespace tabulon {
namespace {

// Lines gather here and go to the file in few large writes; a cancel, an
// error and the end of the job all flush what is gathered.
constexpr std::size_t kFileBufferSize = 32 * 1024;

}  // namespace

ExportJob::ExportJob(ListingSession& session, const Services& services,
                     const DetailSources& details, JobHost& host)
    : session_(session), services_(services), details_(details), host_(host) {
  // A long read of a file's details stops on cancel too.
  details_.cancelRequested = [&host] {
    host.ProcessEvents();
    return host.CancelRequested();
  };
}

ExportResult ExportJob::Run(const ListingOptions& options, const std::string& folder,
                            const std::string& fileName, ExportFormat format) {
  try {
    return RunJob(options, folder, fileName, format);
  } catch (...) {
    // A failed job never puts its partial listing in place of the old file;
    // a FIFO or a device keeps what reached it.
    writer_.reset();
    file_.reset();
    throw;
  }
}

ExportResult ExportJob::RunJob(const ListingOptions& options, const std::string& folder,
                               const std::string& fileName, ExportFormat format) {
  writer_.reset();
  file_.reset();
  job_ = std::make_unique<ListingJob>(options, services_, host_);
  job_->SetSortFieldCaption();

  shadeCounter_ = 0;
  // The sort field is adjusted before the search set-up, so the entries are
  // keyed by the field the heading names.
  const int sortField = job_->AdjustSortField();

  CollectorJob collector;
  collector.options = job_->Options();
  collector.dateTimeFormat = job_->Formats().DateTimeFormat;
  collector.separators = LocaleSeparators(*services_.locale);
  collector.sink = this;
  collector.host = &host_;
  TrimmedMasks masks = session_.ConfigureSearch(std::move(collector));
  job_->SetMasks(masks.txtFilespec, masks.txtExclude);
  const ListingOptions& opts = job_->Options();

  const ExportPanelOptions& panel = opts.exportPanel;
  flags_.TableStartTag = panel.chkBorders ? "<TABLE CELLPADDING=3 BORDER=0 WIDTH=\"95%\">"
                                          : "<TABLE CELLSPACING=3 BORDER=0 WIDTH=\"95%\">";
  flags_.CsvPathCombined = panel.chkFullPath && panel.grpFullPath == 1;
  flags_.CsvPathSeparate = panel.chkFullPath && panel.grpFullPath == 0;
  flags_.CsvNoHeaders = panel.chkNoTotals;
  flags_.HtmlShade = panel.chkShade;
  job_->ComputeDateRange();
  format_ = format;

  file_ = std::make_unique<LineWriter>(fileName, kFileBufferSize);
  writer_ = MakeExportWriter(format_, *file_, *job_, flags_, details_, shadeCounter_);

  job_->FormRoot(folder);
  job_->ResetTotals(session_);
  job_->ShowProcessingRoot();

  const bool headed = !(format_ == ExportFormat::kDelimited && flags_.CsvNoHeaders);
  if (format_ == ExportFormat::kHtml) writer_->DocumentStart();
  if (headed) writer_->HeadingBlock();

  session_.ListDirectories(*job_);

  ExportResult result;
  result.grpSortField = sortField;
  result.txtFilespec = masks.txtFilespec;
  result.txtExclude = masks.txtExclude;
  result.cancelled = host_.CancelRequested();
  if (result.cancelled) {
    // The listing as far as it got replaces the old file.
    host_.SetStatus(0, " Export canceled");
  } else {
    if (headed) {
      file_->WriteLine();
      writer_->GrandTotals(session_.Totals());
    }
    if (format_ == ExportFormat::kHtml) writer_->DocumentEnd();
    host_.SetStatus(0, "");
  }
  host_.SetStatus(1, "");
  file_->Close();
  // A cancelled export is opened too, as far as it was written.
  if (opts.exportPanel.chkOpenFile && services_.shell != nullptr) services_.shell->Open(fileName);
  return result;
}

void ExportJob::ExportDirectoryHeading(const std::string& folderText, bool deferred) {
  writer_->DirectoryHeading(folderText, deferred);
}

void ExportJob::Entry(const FileEntry& entry, std::size_t index, const std::string& folder) {
  writer_->Entry(entry, index, folder);
}

void ExportJob::DirectoryEnd(const ListingTotals& totals, bool listed) {
  if (!listed) return;
  if (job_->Options().chkDirOnly) {
    writer_->DirectoryCounts(totals);
  } else {
    writer_->DirectoryTotals(totals);
  }
}

}  // namespace tabulon
