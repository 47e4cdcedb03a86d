// An export file's format: plain text, comma-delimited or HTML, one writer
// each (text_writer.cpp, delimited_writer.cpp, html_writer.cpp). Each writes
// the pieces the export job asks for through the line writer, so everything
// written is in the file at once. What the formats share lives in the base.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "details/column_text.h"
#include "details/detail_sources.h"
#include "details/detail_text.h"
#include "details/size_text.h"
#include "export/export_format.h"
#include "listing/file_entry.h"
#include "listing/line_writer.h"
#include "listing/listing_job.h"
#include "listing/listing_totals.h"

namespace tabulon {

// The export flags and state the job sets before the first line.
struct ExportFlags {
  std::string TableStartTag;     // the HTML table start tag
  bool CsvPathCombined = false;  // full path combined with the file name
  bool CsvPathSeparate = false;  // full path in a field of its own
  bool CsvNoHeaders = false;     // rows only
  bool HtmlShade = false;        // the panel's "Shade alternate lines"
};

class ExportWriter {
 public:
  ExportWriter(LineWriter& out, const ListingJob& job, const ExportFlags& flags,
               const DetailSources& details, int& shadeCounter);
  virtual ~ExportWriter() = default;

  // The HTML document start, before the heading block; nothing for the other
  // formats.
  virtual void DocumentStart() {}
  // The heading block at the top of the file (the job decides whether it is
  // written).
  virtual void HeadingBlock() = 0;
  // ExportDirectoryHeading: a files listing's directory heading, or the start
  // of a directories-only line. `deferred` when the first match writes it.
  virtual void DirectoryHeading(const std::string& folderText, bool deferred) = 0;
  // One entry of a files listing; `folder` ends in "/".
  virtual void Entry(const FileEntry& entry, std::size_t index, const std::string& folder) = 0;
  // The listed directory's totals (files listing) or its count part, which
  // ends its line (directories-only).
  virtual void DirectoryTotals(const ListingTotals& totals) = 0;
  virtual void DirectoryCounts(const ListingTotals& totals) = 0;
  // The grand totals after the empty line that follows the last directory,
  // then the document end.
  virtual void GrandTotals(const ListingTotals& totals) = 0;
  virtual void DocumentEnd() {}

 protected:
  // The common heading lines with the format's gap and line ends.
  struct HeadingForm {
    std::string_view gap = {};
    std::string_view line1Start = {};
    std::string_view line1End = {};
    std::string_view line2End = {};
    std::string_view line3End = {};
    std::string_view line4End = {};
    std::string_view line5End = {};
    bool escapeHtml = false;
    // Each line one comma-delimited field, quoted as the rows' fields are.
    bool csvFields = false;
    bool csvColumnsLine = false;  // "Directory,Files,Bytes" after the options line
  };
  void WriteHeadingLines(const HeadingForm& form);

  // The six value texts of an entry, borrowed from it.
  static EntryValues ValuesOf(const FileEntry& entry);
  // The entry's shown details; none (and no file is read) when no detail
  // option is checked. Nothing when the job was cancelled while the file was
  // read: its details would be missing, so the entry is not written at all.
  std::optional<std::vector<ShownDetail>> Details(const FileEntry& entry,
                                                  const std::string& folder) const;
  // "%.0n files; %.0n bytes" of a directory, the singular for exactly one
  // file.
  std::string FilesAndBytes(const ListingTotals& totals) const;
  // "Total: [%.0d directories;  ]%.0n files;  %.0n bytes", with the
  // directories when subdirectories are listed.
  std::string GrandTotalText(const ListingTotals& totals) const;
  // The note under the grand totals when subdirectories are listed with a
  // narrowing include box.
  void WriteNoMatchNote();

  LineWriter& out_;
  const ListingJob& job_;
  const ListingOptions& options_;
  const Locale& locale_;
  const ExportFlags& flags_;
  const DetailSources& details_;
  int& shadeCounter_;
  const ShownColumns shown_;
  const SizeFormat sizeFormat_;  // the thousands separator, read once

 private:
  const DetailOptions detailOptions_;
  const bool anyDetail_;
};

// The gap between the elements of a heading line in plain text and
// comma-delimited files.
inline constexpr std::string_view kTextGap = "      ";

std::unique_ptr<ExportWriter> MakeTextWriter(LineWriter& out, const ListingJob& job,
                                             const ExportFlags& flags, const DetailSources& details,
                                             int& shadeCounter);
std::unique_ptr<ExportWriter> MakeDelimitedWriter(LineWriter& out, const ListingJob& job,
                                                  const ExportFlags& flags,
                                                  const DetailSources& details, int& shadeCounter);
std::unique_ptr<ExportWriter> MakeHtmlWriter(LineWriter& out, const ListingJob& job,
                                             const ExportFlags& flags, const DetailSources& details,
                                             int& shadeCounter);

// The writer of a format.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, LineWriter& out,
                                               const ListingJob& job, const ExportFlags& flags,
                                               const DetailSources& details, int& shadeCounter);

}  // namespace tabulon
