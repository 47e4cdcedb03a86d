/*
 * The part of the export writers that every format shares. The constructor reads the job's options
 * once and derives the shown columns, the detail options and whether any detail is wanted. The
 * helpers build the totals texts, the no-match note and the common heading block, and each
 * format's HeadingBlock and Entry call them. MakeExportWriter picks the writer for a format, and
 * every writer writes through the borrowed LineWriter.
 */
#include "export/export_writer.h"

#include "details/size_text.h"
#include "platform/control_chars.h"
#include "platform/folder_path.h"

namespace tabulon {
namespace {

constexpr std::string_view kNoMatchNote =
    "Directories with no files matching the specification are not listed or counted in the "
    "total.";

ShownColumns ShownOf(const ListingOptions& options) {
  ShownColumns shown;
  shown.shortName = options.chkShortName;
  shown.longName = options.chkLongName;
  shown.fileType = options.chkFileType;
  shown.fileSize = options.chkFileSize;
  shown.fileDate = options.chkFileDate;
  shown.fileAttr = options.chkFileAttr;
  return shown;
}

// forPrint stays false because these details go into an export file, not to a printout.
DetailOptions DetailOptionsOf(const ListingOptions& options) {
  DetailOptions detailOptions;
  detailOptions.chkVersion = options.chkVersion;
  detailOptions.chkMP3 = options.chkMP3;
  detailOptions.chkImage = options.chkImage;
  detailOptions.chkMSOffice = options.chkMSOffice;
  detailOptions.forPrint = false;
  return detailOptions;
}

}  // namespace

// Members are initialised in declaration order, and shown_, sizeFormat_, detailOptions_ and
// anyDetail_ read options_ and locale_, which are declared before them. Moving those declarations
// above options_ or locale_ would read unset references. job, flags, details and shadeCounter are
// borrowed and must outlive the writer.
ExportWriter::ExportWriter(LineWriter& out, const ListingJob& job, const ExportFlags& flags,
                           const DetailSources& details, int& shadeCounter)
    : out_(out),
      job_(job),
      options_(job.Options()),
      locale_(*job.HostServices().locale),
      flags_(flags),
      details_(details),
      shadeCounter_(shadeCounter),
      shown_(ShownOf(options_)),
      sizeFormat_(locale_),
      detailOptions_(DetailOptionsOf(options_)),
      anyDetail_(options_.chkVersion || options_.chkMP3 || options_.chkImage ||
                 options_.chkMSOffice) {}

// Gathers the entry's name, type, date and attribute texts and its byte size for the column
// builders.
EntryValues ExportWriter::ValuesOf(const FileEntry& entry) {
  EntryValues values;
  values.shortName = entry.ShortName;
  values.longName = entry.LongName;
  values.typeName = entry.TypeName;
  values.dateText = entry.DateText;
  values.attrText = entry.AttrText;
  values.size = entry.Size;
  return values;
}

std::optional<std::vector<ShownDetail>> ExportWriter::Details(const FileEntry& entry,
                                                              const std::string& folder) const {
  // An empty vector, not nullopt, when no detail option is checked: the entry is still written
  // with its columns only, and no file is opened.
  if (!anyDetail_) return std::vector<ShownDetail>{};
  // The folder and the entry's long name make the path of the file whose details are read.
  std::string fullPath = EnsureTrailingBackslash(folder);
  fullPath.append(entry.LongName);
  std::vector<ShownDetail> details =
      EntryDetails(entry.LongName, fullPath, detailOptions_, details_, locale_);
  // The cancel check comes after the read. The job's callback also processes host events, so a
  // cancel clicked during a long read is seen here. A null callback never cancels.
  if (details_.cancelRequested && details_.cancelRequested()) return std::nullopt;
  return details;
}

// The counts go through SizeText with the locale's separator. For example, 1 file of 2048 bytes
// with a comma separator gives "1 file; 2,048 bytes", and 0 files give "0 files; 0 bytes".
std::string ExportWriter::FilesAndBytes(const ListingTotals& totals) const {
  return SizeText(totals.DirFileCount, locale_) +
         (totals.DirFileCount == 1 ? " file; " : " files; ") +
         SizeText(totals.DirByteCount, locale_) + " bytes";
}

// The parts are joined with two spaces, unlike FilesAndBytes. The directory count goes through
// std::to_string, so it has no separator: 3 directories, 10 files and 5000 bytes give "Total: 3
// directories;  10 files;  5,000 bytes".
std::string ExportWriter::GrandTotalText(const ListingTotals& totals) const {
  std::string text = "Total: ";
  if (options_.chkInclSub) {
    text += std::to_string(totals.DirectoryCount) + " directories;  ";
  }
  return text + SizeText(totals.FileCount, locale_) + " files;  " +
         SizeText(totals.ByteCount, locale_) + " bytes";
}

void ExportWriter::WriteNoMatchNote() {
  // "*.*" lets every file through, so the note is written only for a narrower include mask with
  // subdirectories listed.
  if (options_.chkInclSub && options_.txtFilespec != "*.*") out_.WriteLine(kNoMatchNote);
}

void ExportWriter::WriteHeadingLines(const HeadingForm& form) {
  // HTML escapes the pieces that are not its own markup. A plain text line is
  // shown whole, with "?" for each control character; a comma-delimited line
  // is also one field, quoted when it holds a comma or a double quote.
  auto text = [&](const std::string& value) { return form.escapeHtml ? HtmlText(value) : value; };
  auto write = [&](const std::string& line, std::string_view end) {
    // escapeHtml takes precedence over csvFields. The HTML lines are already escaped piece by
    // piece through text, so here they pass unchanged.
    const std::string shown = form.escapeHtml  ? line
                              : form.csvFields ? CsvBare(line)
                                               : ShownText(line);
    out_.WriteLine(shown + std::string(end));
  };
  std::string line1 = "Directory of: " + job_.RootSpec();
  if (!options_.txtExclude.empty()) line1 += " (Excluding " + options_.txtExclude + ")";
  // line1Start is markup and is not escaped; only the line's own text is.
  write(std::string(form.line1Start) + text(line1), form.line1End);
  if (std::optional<std::string> range = job_.DateRangeText()) write(text(*range), form.line2End);
  std::string line3 = job_.JobTimeText();
  line3 += form.gap;
  std::string line4;
  if (options_.chkDirOnly) {
    line3 += "Directories only";
    line4 = job_.DirectoriesOnlyOptionsText(form.gap);
  } else {
    line3 += "Sorted by " + job_.SortFieldCaption();
    line4 = job_.FilesOptionsText(form.gap);
  }
  write(line3, form.line3End);
  // The disk label, at the end of line 4, is the only text there that is not
  // our own.
  const std::string labelPart = "Disk Label: " + job_.DiskLabel();
  if (form.escapeHtml && line4.ends_with(labelPart)) {
    line4.resize(line4.size() - job_.DiskLabel().size());
    line4 += HtmlText(job_.DiskLabel());
  }
  write(line4, form.line4End);
  // The column line comes after the options line and before any page header, so it ends the
  // heading block.
  if (form.csvColumnsLine) {
    out_.WriteLine();
    out_.WriteLine("Directory,Files,Bytes");
  }
  if (std::optional<std::string> header = job_.PageHeaderText()) {
    write(text(*header), form.line5End);
  }
  // HTML gets no empty line here; its HeadingBlock closes the block with its own markup.
  if (!form.escapeHtml) out_.WriteLine();
}

std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, LineWriter& out,
                                               const ListingJob& job, const ExportFlags& flags,
                                               const DetailSources& details, int& shadeCounter) {
  // kText and kDelimited return their own writers; kHtml and any other value reach the HTML writer
  // after the switch.
  switch (format) {
    case ExportFormat::kText:
      return MakeTextWriter(out, job, flags, details, shadeCounter);
    case ExportFormat::kDelimited:
      return MakeDelimitedWriter(out, job, flags, details, shadeCounter);
    case ExportFormat::kHtml:
      break;
  }
  return MakeHtmlWriter(out, job, flags, details, shadeCounter);
}

}  // namespace tabulon
