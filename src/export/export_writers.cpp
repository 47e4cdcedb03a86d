/*
 * The plain text, comma-delimited and HTML export writers over the ExportWriter base, chosen by
 * MakeExportWriter. The export job calls them in listing order: document start, heading block,
 * then for each directory a heading, its entries and its totals or counts, then the grand totals
 * and the document end. Each piece goes straight to the shared LineWriter, and each writer reuses
 * one string buffer for its rows. The HTML writer also advances the shade counter the job owns, so
 * the shading of directories-only rows alternates across the whole file.
 */
#include "export/export_writers.h"

#include <vector>

#include "details/column_text.h"
#include "details/detail_text.h"
#include "details/size_text.h"
#include "platform/file_system.h"
#include "platform/folder_path.h"
#include "search/string_collection.h"

namespace tabulon {
namespace {

constexpr std::string_view kTextGap = "      ";
// Five non-breaking spaces, because a browser collapses a run of plain spaces into one.
constexpr std::string_view kHtmlGap = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
constexpr std::string_view kNoMatchNote =
    "Directories with no files matching the specification are not listed or counted in the "
    "total.";
// A whole shaded file row opens with this tag; a directories-only row gets the attribute below
// inside its own open "<TR " tag.
constexpr std::string_view kShadedFileRow = "<TR BGCOLOR=#CCCCCC>";
constexpr std::string_view kShadedAttribute = "BGCOLOR=\"#CCCCCC\"";

// Gathers the entry's texts, its size field and its byte size for the column builders.
EntryValues ValuesOf(const FileEntry& entry) {
  EntryValues values;
  values.shortName = entry.ShortName;
  values.longName = entry.LongName;
  values.typeName = entry.TypeName;
  values.sizeField = entry.SizeField;
  values.dateText = entry.DateText;
  values.attrText = entry.AttrText;
  values.size = entry.Size;
  return values;
}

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

DetailOptions DetailOptionsOf(const ListingOptions& options) {
  DetailOptions detailOptions;
  detailOptions.chkVersion = options.chkVersion;
  detailOptions.chkMP3 = options.chkMP3;
  detailOptions.chkImage = options.chkImage;
  detailOptions.chkMSOffice = options.chkMSOffice;
  detailOptions.forPrint = false;
  return detailOptions;
}

// When this is false, Entry opens no file to read details.
bool AnyDetail(const ListingOptions& options) {
  return options.chkVersion || options.chkMP3 || options.chkImage || options.chkMSOffice;
}

std::string Digits(std::uint64_t value) {
  return std::to_string(value);
}

// "%.0n files; %.0n bytes", the singular for exactly one file.
std::string FilesAndBytes(const ListingTotals& totals, const Locale& locale) {
  return SizeText(totals.DirFileCount, locale) +
         (totals.DirFileCount == 1 ? " file; " : " files; ") +
         SizeText(totals.DirByteCount, locale) + " bytes";
}

// withDirectories adds the directory count, printed without separators, with two spaces after each
// part.
std::string GrandTotalText(const ListingTotals& totals, bool withDirectories,
                           const Locale& locale) {
  std::string text = "Total: ";
  if (withDirectories) text += Digits(totals.DirectoryCount) + " directories;  ";
  return text + SizeText(totals.FileCount, locale) + " files;  " +
         SizeText(totals.ByteCount, locale) + " bytes";
}

// The plain text and comma-delimited formats share the heading block, the
// directory headings and the entry's details.
class PlainTextWriter : public ExportWriter {
 public:
  using ExportWriter::ExportWriter;

  void HeadingBlock() override { WriteHeadingLines({.gap = kTextGap}); }

  // In a files listing, the folder goes on its own line after an empty one. In a directories-only
  // listing, the folder is padded to a column and left without a line end for DirectoryCounts to
  // finish.
  void DirectoryHeading(const std::string& folderText, bool /*deferred*/) override {
    if (!options_.chkDirOnly) {
      out_.WriteLine();
      out_.WriteLine(folderText);
      return;
    }
    // A flat listing pads the full folder to 60. A tree pads the root to 50, and pads any other
    // folder's last component to 50 after 3 spaces per depth level; depth 2 gives 6 spaces before
    // the name.
    if (!options_.chkTree) {
      out_.Write(utf8::PadRight(folderText, 60));
    } else if (IsRootPath(folderText)) {
      out_.Write(utf8::PadRight(folderText, 50));
    } else {
      out_.Write(utf8::PadRight(TStringCollection::RepeatChar(' ', 3 * job_.TreeDepth(folderText)) +
                                    std::string(LastComponent(folderText)),
                                50));
    }
  }

  void Entry(const FileEntry& entry, std::size_t, const std::string& folder) override {
    std::vector<ShownDetail> details;
    // Details are read only when some detail option is checked; otherwise the vector stays empty
    // and the plain branch below is taken.
    if (AnyDetail(options_)) {
      details = EntryDetails(entry.LongName, FullPath(folder, entry), DetailOptionsOf(options_),
                             details_, locale_);
    }
    // One text buffer for all entries; a plain entry is built in place.
    text_.clear();
    // With no details, the entry is one line of columns. With details, PlainTextEntryLines gives
    // several lines, and each gets its own CRLF.
    if (details.empty()) {
      AppendPlainTextColumns(text_, ValuesOf(entry), shown_, locale_);
      text_ += "\r\n";
    } else {
      for (const std::string& line :
           PlainTextEntryLines(ValuesOf(entry), shown_, details, locale_)) {
        text_ += line;
        text_ += "\r\n";
      }
    }
    out_.Write(text_);
  }

  void DirectoryTotals(const ListingTotals& totals) override {
    // The empty line comes only after listed files; a directory with none gets its totals right
    // under its heading.
    if (totals.DirFileCount > 0) out_.WriteLine();
    out_.WriteLine(FilesAndBytes(totals, locale_));
  }

  // Fixed-width counts keep the directories-only column aligned. "file  " has two spaces so that
  // it is as wide as "files ".
  void DirectoryCounts(const ListingTotals& totals) override {
    out_.WriteLine(SizeText6(totals.DirFileCount, locale_) +
                   (totals.DirFileCount == 1 ? " file  " : " files ") +
                   SizeText12(totals.DirByteCount, locale_) + " bytes");
  }

  void GrandTotals(const ListingTotals& totals) override {
    out_.WriteLine(GrandTotalText(totals, options_.chkInclSub, locale_));
    // The note is written only for a mask narrower than "*.*" with subdirectories listed.
    if (options_.chkInclSub && options_.txtFilespec != "*.*") out_.WriteLine(kNoMatchNote);
  }

 protected:
  const ShownColumns shown_ = ShownOf(options_);

 private:
  std::string text_;
};

// Comma-delimited rows: every text is quoted by the CSV helpers, and the counts are plain digits.
class DelimitedWriter : public ExportWriter {
 public:
  using ExportWriter::ExportWriter;

  void HeadingBlock() override {
    // Only a directories-only listing adds the "Directory,Files,Bytes" line to the heading.
    WriteHeadingLines({.gap = kTextGap, .csvColumnsLine = options_.chkDirOnly});
  }

  void DirectoryHeading(const std::string& folderText, bool /*deferred*/) override {
    // The folder field and its comma open a row that DirectoryCounts ends; with CsvNoHeaders, a
    // files listing writes no folder line.
    if (options_.chkDirOnly) {
      out_.Write(CsvBare(folderText) + ",");
    } else if (!flags_.CsvNoHeaders) {
      out_.WriteLine();
      out_.WriteLine(CsvBare(folderText));
    }
  }

  void Entry(const FileEntry& entry, std::size_t, const std::string& folder) override {
    std::vector<ShownDetail> details;
    if (AnyDetail(options_)) {
      details = EntryDetails(entry.LongName, FullPath(folder, entry), DetailOptionsOf(options_),
                             details_, locale_);
    }
    row_.clear();
    // pathOption_ decides whether the folder goes into the row, either combined with the name or
    // as a field of its own.
    AppendCsvEntryRow(row_, ValuesOf(entry), shown_, folder, pathOption_, details);
    row_ += "\r\n";
    out_.Write(row_);
  }

  void DirectoryTotals(const ListingTotals& totals) override {
    // With CsvNoHeaders the file holds entry rows only.
    if (flags_.CsvNoHeaders) return;
    if (totals.DirFileCount > 0) out_.WriteLine();
    out_.WriteLine(Digits(totals.DirFileCount) + "," + Digits(totals.DirByteCount));
  }

  void DirectoryCounts(const ListingTotals& totals) override {
    out_.WriteLine(Digits(totals.DirFileCount) + "," + Digits(totals.DirByteCount));
  }

  void GrandTotals(const ListingTotals& totals) override {
    if (options_.chkInclSub) out_.WriteLine("Total directories:," + Digits(totals.DirectoryCount));
    out_.WriteLine("Total files:," + Digits(totals.FileCount));
    out_.WriteLine("Total bytes:," + Digits(totals.ByteCount));
    if (options_.chkInclSub && options_.txtFilespec != "*.*") out_.WriteLine(kNoMatchNote);
  }

 private:
  const ShownColumns shown_ = ShownOf(options_);
  // Separate wins if both flags are set; the job sets them from two values of one option group.
  const CsvPathOption pathOption_ = flags_.CsvPathSeparate   ? CsvPathOption::kSeparate
                                    : flags_.CsvPathCombined ? CsvPathOption::kCombined
                                                             : CsvPathOption::kNone;
  std::string row_;  // reused from row to row
};

class HtmlWriter : public ExportWriter {
 public:
  using ExportWriter::ExportWriter;

  // The bordered form adds a style sheet that draws ridge borders on the cells and collapses the
  // table's borders.
  void DocumentStart() override {
    out_.WriteLine("<HTML>");
    if (options_.exportPanel.chkBorders) {
      out_.WriteLine("<HEAD>");
      out_.WriteLine("<STYLE TYPE='text/css'>");
      out_.WriteLine("  td {border: ridge 1px}");
      out_.WriteLine("  table {border: ridge 2px; border-collapse: collapse}");
      out_.WriteLine("</STYLE>");
      out_.WriteLine("</HEAD>");
    }
    out_.WriteLine("<BODY>");
  }

  void HeadingBlock() override {
    WriteHeadingLines({.gap = kHtmlGap,
                       .line1Start = "<B>",
                       .line1End = "<BR>",
                       .line2End = "<BR>",
                       .line3End = "<BR>",
                       .line4End = "<P>",
                       .line5End = "<P>",
                       .escapeHtml = true});
    // The "</B>" closes the bold that line1Start opened, and the table start tag opens the table
    // that the directory rows go into.
    out_.WriteLine("</B><P>" + flags_.TableStartTag);
    out_.WriteLine();
  }

  void DirectoryHeading(const std::string& folderText, bool deferred) override {
    if (!options_.chkDirOnly) {
      // A deferred heading first writes the table start tag again.
      if (deferred) out_.WriteLine(flags_.TableStartTag);
      out_.WriteLine("<TR><TD COLSPAN=6><B>" + HtmlText(folderText) + "</B></TD></TR>");
      return;
    }
    // A tree's root row is left open for DirectoryCounts and does not count toward the shading.
    if (options_.chkTree && IsRootPath(folderText)) {
      // The root row of a tree takes no part in the alternation.
      out_.Write("<TR><TD>" + HtmlText(folderText) + "</TD>");
      return;
    }
    std::string row = "<TR ";
    // Odd counter values are shaded. The counter grows only when HtmlShade is set, so without
    // shading it stays 0 and no row is shaded; with shading, rows alternate 0, 1, 2, … as plain,
    // shaded, plain.
    if (shadeCounter_ % 2 == 1) row += kShadedAttribute;
    // A tree row indents the last component with 3 "&nbsp;" per depth level. A flat row links the
    // full folder in a cell of 80% width.
    if (options_.chkTree) {
      row += "><TD>" + TStringCollection::Replicate("&nbsp;", 3 * job_.TreeDepth(folderText)) +
             HtmlText(LastComponent(folderText)) + "</TD>";
    } else {
      row += "><TD WIDTH=\"80%\"><A HREF=\"" + HtmlLinkAddress(folderText) + "\">" +
             HtmlText(folderText) + "</A></TD>";
    }
    if (flags_.HtmlShade) ++shadeCounter_;
    // The row is left open; DirectoryCounts adds the two count cells and the "</TR>".
    out_.Write(row);
  }

  void Entry(const FileEntry& entry, std::size_t index, const std::string& folder) override {
    // File rows alternate by their index within the directory, so indexes 1, 3, … are shaded. This
    // is separate from the directory shade counter.
    row_.assign(flags_.HtmlShade && index % 2 == 1 ? kShadedFileRow : "<TR>");
    AppendHtmlColumns(row_, ValuesOf(entry), shown_, folder, locale_);
    // Each shown detail is appended as its own row after the entry's cells, before the closing
    // tag.
    if (AnyDetail(options_)) {
      for (const ShownDetail& detail : EntryDetails(entry.LongName, FullPath(folder, entry),
                                                    DetailOptionsOf(options_), details_, locale_)) {
        row_ += HtmlDetailRow(detail);
      }
    }
    row_ += "</TR>\r\n\r\n";
    out_.Write(row_);
  }

  void DirectoryTotals(const ListingTotals& totals) override {
    // The totals row is followed by an empty spacer row that separates it from the next directory.
    out_.WriteLine("<TR><TD COLSPAN=6><B> " + FilesAndBytes(totals, locale_) + "</B></TD></TR>");
    out_.WriteLine("<TR><TD COLSPAN=6>&nbsp;</TD></TR>");
  }

  void DirectoryCounts(const ListingTotals& totals) override {
    out_.WriteLine("<TD ALIGN=RIGHT>" + SizeText6(totals.DirFileCount, locale_) +
                   (totals.DirFileCount == 1 ? "&nbsp;file" : "&nbsp;files") +
                   "</TD><TD ALIGN=RIGHT>" + SizeText12(totals.DirByteCount, locale_) +
                   "&nbsp;bytes</TD></TR>");
  }

  void GrandTotals(const ListingTotals& totals) override {
    // This closes the table. The "<B> " stays open until DocumentEnd, and the "<BR>" with
    // subdirectories puts the possible note on a line of its own.
    std::string line = "</TABLE><P><B> " + GrandTotalText(totals, options_.chkInclSub, locale_);
    if (options_.chkInclSub) line += "<BR>";
    out_.WriteLine(line);
    if (options_.chkInclSub && options_.txtFilespec != "*.*") out_.WriteLine(kNoMatchNote);
  }

  // The "</B>" closes the bold that GrandTotals opened.
  void DocumentEnd() override { out_.WriteLine("</B></BODY></HTML>"); }

 private:
  const ShownColumns shown_ = ShownOf(options_);
  std::string row_;  // reused from row to row
};

}  // namespace

// Everything passed in is borrowed and must outlive the writer; locale_ comes from the job's host
// services.
ExportWriter::ExportWriter(LineWriter& out, const ListingJob& job, const ExportFlags& flags,
                           const DetailSources& details, int& shadeCounter)
    : out_(out),
      job_(job),
      options_(job.Options()),
      locale_(*job.HostServices().locale),
      flags_(flags),
      details_(details),
      shadeCounter_(shadeCounter) {}

// The file's full path, made from the folder and the entry's long name, is the path the details
// are read from.
std::string ExportWriter::FullPath(const std::string& folder, const FileEntry& entry) const {
  return EnsureTrailingBackslash(folder) + entry.LongName;
}

void ExportWriter::WriteHeadingLines(const HeadingForm& form) {
  auto text = [&](const std::string& value) { return form.escapeHtml ? HtmlText(value) : value; };
  std::string line1 = "Directory of: " + job_.RootSpec();
  if (!options_.txtExclude.empty()) line1 += " (Excluding " + options_.txtExclude + ")";
  out_.WriteLine(std::string(form.line1Start) + text(line1) + std::string(form.line1End));
  if (std::optional<std::string> range = job_.DateRangeText()) {
    out_.WriteLine(text(*range) + std::string(form.line2End));
  }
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
  out_.WriteLine(line3 + std::string(form.line3End));
  // The disk label, at the end of line 4, is the only text there that is not
  // our own.
  const std::string labelPart = "Disk Label: " + job_.DiskLabel();
  if (form.escapeHtml && line4.ends_with(labelPart)) {
    line4.resize(line4.size() - job_.DiskLabel().size());
    line4 += HtmlText(job_.DiskLabel());
  }
  out_.WriteLine(line4 + std::string(form.line4End));
  if (form.csvColumnsLine) {
    out_.WriteLine();
    out_.WriteLine("Directory,Files,Bytes");
  }
  if (std::optional<std::string> header = job_.PageHeaderText()) {
    out_.WriteLine(text(*header) + std::string(form.line5End));
  }
  if (!form.escapeHtml) out_.WriteLine();
}

// kText and kDelimited get their own writers; kHtml and any other value fall through to the HTML
// writer.
std::unique_ptr<ExportWriter> MakeExportWriter(ExportFormat format, LineWriter& out,
                                               const ListingJob& job, const ExportFlags& flags,
                                               const DetailSources& details, int& shadeCounter) {
  switch (format) {
    case ExportFormat::kText:
      return std::make_unique<PlainTextWriter>(out, job, flags, details, shadeCounter);
    case ExportFormat::kDelimited:
      return std::make_unique<DelimitedWriter>(out, job, flags, details, shadeCounter);
    case ExportFormat::kHtml:
      break;
  }
  return std::make_unique<HtmlWriter>(out, job, flags, details, shadeCounter);
}

}  // namespace tabulon
