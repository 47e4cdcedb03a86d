// The plain text format.
#include <vector>

#include "details/column_text.h"
#include "details/size_text.h"
#include "export/export_writer.h"
#include "platform/control_chars.h"
#include "platform/file_system.h"
#include "platform/folder_path.h"
#include "search/string_collection.h"

namespace tabulon {
namespace {

class TextWriter : public ExportWriter {
 public:
  using ExportWriter::ExportWriter;

  // Plain text uses only the text gap, with no line-end tags and no escaping.
  void HeadingBlock() override { WriteHeadingLines({.gap = kTextGap}); }

  void DirectoryHeading(const std::string& folderText, bool /*deferred*/) override {
    const std::string shown = ShownText(folderText);
    // In a files listing a blank line comes before each folder line.
    if (!options_.chkDirOnly) {
      out_.WriteLine();
      out_.WriteLine(shown);
      return;
    }
    if (!options_.chkTree) {
      // In a directories-only listing the name is padded without a line end so that
      // DirectoryCounts finishes the line. The field is 60 wide for a flat list and 50 wide in a
      // tree.
      out_.Write(utf8::PadRight(shown, 60));
    } else if (IsRootPath(shown)) {
      out_.Write(utf8::PadRight(shown, 50));
    } else {
      // Three spaces per tree level go before the last component, all within the 50 columns; at
      // depth 2 that is six spaces and then the name.
      out_.Write(utf8::PadRight(TStringCollection::RepeatChar(' ', 3 * job_.TreeDepth(shown)) +
                                    std::string(LastComponent(shown)),
                                50));
    }
  }

  // The index is not used because plain text has no shading.
  void Entry(const FileEntry& entry, std::size_t, const std::string& folder) override {
    const std::optional<std::vector<ShownDetail>> shownDetails = Details(entry, folder);
    if (!shownDetails) return;
    const std::vector<ShownDetail>& details = *shownDetails;
    // One text buffer for all entries; a plain entry is built in place.
    text_.clear();
    // Without details an entry takes one line of columns. With details, PlainTextEntryLines gives
    // the lines and each one is ended with CRLF.
    if (details.empty()) {
      AppendPlainTextColumns(text_, ValuesOf(entry), shown_, sizeFormat_);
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
    // The blank line before the totals is written only when the directory had files.
    if (totals.DirFileCount > 0) out_.WriteLine();
    out_.WriteLine(FilesAndBytes(totals));
  }

  void DirectoryCounts(const ListingTotals& totals) override {
    out_.WriteLine(SizeText6(totals.DirFileCount, locale_) +
                   (totals.DirFileCount == 1 ? " file  " : " files ") +
                   SizeText12(totals.DirByteCount, locale_) + " bytes");
  }

  void GrandTotals(const ListingTotals& totals) override {
    out_.WriteLine(GrandTotalText(totals));
    WriteNoMatchNote();
  }

 private:
  // This buffer is reused from one entry to the next, so its capacity is kept.
  std::string text_;
};

}  // namespace

std::unique_ptr<ExportWriter> MakeTextWriter(LineWriter& out, const ListingJob& job,
                                             const ExportFlags& flags, const DetailSources& details,
                                             int& shadeCounter) {
  return std::make_unique<TextWriter>(out, job, flags, details, shadeCounter);
}

}  // namespace tabulon
