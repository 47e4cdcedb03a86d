// The HTML format.
#include "details/column_text.h"
#include "details/size_text.h"
#include "export/export_writer.h"
#include "platform/file_system.h"
#include "platform/folder_path.h"
#include "search/string_collection.h"

namespace tabulon {
namespace {

// Five non-breaking spaces, because a browser would collapse plain spaces between heading fields.
constexpr std::string_view kHtmlGap = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
// A shaded file row is a whole tag; a directories-only row inserts kShadedAttribute into its own
// "<TR " instead.
constexpr std::string_view kShadedFileRow = "<TR BGCOLOR=#CCCCCC>";
constexpr std::string_view kShadedAttribute = "BGCOLOR=\"#CCCCCC\"";

class HtmlWriter : public ExportWriter {
 public:
  using ExportWriter::ExportWriter;

  void DocumentStart() override {
    out_.WriteLine("<HTML>");
    // The style block is written only when borders are chosen: ridge borders on cells and on the
    // table, collapsed together.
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
    out_.WriteLine("</B><P>" + flags_.TableStartTag);
    out_.WriteLine();
  }

  void DirectoryHeading(const std::string& folderText, bool deferred) override {
    // In a files listing the heading is a bold row across all six columns. A deferred heading
    // first writes the table start tag.
    if (!options_.chkDirOnly) {
      if (deferred) out_.WriteLine(flags_.TableStartTag);
      out_.WriteLine("<TR><TD COLSPAN=6><B>" + HtmlText(folderText) + "</B></TD></TR>");
      return;
    }
    // In a directories-only listing the row is left open with Write; DirectoryCounts adds the
    // count cells and "</TR>".
    if (options_.chkTree && IsRootPath(folderText)) {
      // The root row of a tree takes no part in the alternation.
      out_.Write("<TR><TD>" + HtmlText(folderText) + "</TD>");
      return;
    }
    std::string row = "<TR ";
    // An odd shadeCounter_ shades the row. The counter advances only with HtmlShade, so without it
    // every row keeps the first row's shading.
    if (shadeCounter_ % 2 == 1) row += kShadedAttribute;
    if (options_.chkTree) {
      // Three "&nbsp;" per tree level, then only the last component; at depth 2 that is six before
      // the name.
      row += "><TD>" + TStringCollection::Replicate("&nbsp;", 3 * job_.TreeDepth(folderText)) +
             HtmlText(LastComponent(folderText)) + "</TD>";
    } else {
      // Outside a tree the full path is shown as a link in a cell 80% wide.
      row += "><TD WIDTH=\"80%\"><A HREF=\"" + HtmlLinkAddress(folderText) + "\">" +
             HtmlText(folderText) + "</A></TD>";
    }
    if (flags_.HtmlShade) ++shadeCounter_;
    out_.Write(row);
  }

  void Entry(const FileEntry& entry, std::size_t index, const std::string& folder) override {
    const std::optional<std::vector<ShownDetail>> details = Details(entry, folder);
    // When Details gives no value, the entry is left out of the file.
    if (!details) return;
    // File rows alternate by their index in the directory: index 0 is plain and index 1 is shaded.
    row_.assign(flags_.HtmlShade && index % 2 == 1 ? kShadedFileRow : "<TR>");
    AppendHtmlColumns(row_, ValuesOf(entry), shown_, folder, sizeFormat_);
    for (const ShownDetail& detail : *details) row_ += HtmlDetailRow(detail);
    // The row carries its own line ends and a blank line, so it is written with Write.
    row_ += "</TR>\r\n\r\n";
    out_.Write(row_);
  }

  void DirectoryTotals(const ListingTotals& totals) override {
    out_.WriteLine("<TR><TD COLSPAN=6><B> " + FilesAndBytes(totals) + "</B></TD></TR>");
    // A spacer row separates one directory's totals from the next directory.
    out_.WriteLine("<TR><TD COLSPAN=6>&nbsp;</TD></TR>");
  }

  void DirectoryCounts(const ListingTotals& totals) override {
    out_.WriteLine("<TD ALIGN=RIGHT>" + SizeText6(totals.DirFileCount, locale_) +
                   (totals.DirFileCount == 1 ? "&nbsp;file" : "&nbsp;files") +
                   "</TD><TD ALIGN=RIGHT>" + SizeText12(totals.DirByteCount, locale_) +
                   "&nbsp;bytes</TD></TR>");
  }

  void GrandTotals(const ListingTotals& totals) override {
    std::string line = "</TABLE><P><B> " + GrandTotalText(totals);
    // With subdirectories a "<BR>" ends the grand totals line. The bold opened here is closed by
    // DocumentEnd.
    if (options_.chkInclSub) line += "<BR>";
    out_.WriteLine(line);
    WriteNoMatchNote();
  }

  void DocumentEnd() override { out_.WriteLine("</B></BODY></HTML>"); }

 private:
  // Keeping the string as a member lets its capacity carry over to the next row.
  std::string row_;  // reused from row to row
};

}  // namespace

std::unique_ptr<ExportWriter> MakeHtmlWriter(LineWriter& out, const ListingJob& job,
                                             const ExportFlags& flags, const DetailSources& details,
                                             int& shadeCounter) {
  return std::make_unique<HtmlWriter>(out, job, flags, details, shadeCounter);
}

}  // namespace tabulon
