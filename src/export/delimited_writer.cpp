// The comma-delimited format.
#include <vector>

#include "details/column_text.h"
#include "export/export_writer.h"

namespace tabulon {
namespace {

// Plain decimal with no separators, so each count stays a single field; 1234567 gives "1234567".
std::string Digits(std::uint64_t value) {
  return std::to_string(value);
}

// Writes the listing as comma-delimited rows, with one row per entry and one "files,bytes" line
// per directory.
class DelimitedWriter : public ExportWriter {
 public:
  using ExportWriter::ExportWriter;

  void HeadingBlock() override {
    // In a directories-only listing, the heading ends with the "Directory,Files,Bytes" line that
    // names the fields of the rows that follow.
    WriteHeadingLines({.gap = kTextGap, .csvFields = true, .csvColumnsLine = options_.chkDirOnly});
  }

  void DirectoryHeading(const std::string& folderText, bool /*deferred*/) override {
    // A directories-only row is opened here with the folder field and its comma and no line end;
    // DirectoryCounts completes it. With CsvNoHeaders, a files listing writes no heading at all.
    if (options_.chkDirOnly) {
      out_.Write(CsvBare(folderText) + ",");
    } else if (!flags_.CsvNoHeaders) {
      out_.WriteLine();
      out_.WriteLine(CsvBare(folderText));
    }
  }

  void Entry(const FileEntry& entry, std::size_t, const std::string& folder) override {
    const std::optional<std::vector<ShownDetail>> details = Details(entry, folder);
    // nullopt means a cancel came while the file's details were read, so the entry is left out
    // rather than written without them.
    if (!details) return;
    row_.clear();
    AppendCsvEntryRow(row_, ValuesOf(entry), shown_, folder, pathOption_, *details);
    row_ += "\r\n";
    out_.Write(row_);
  }

  void DirectoryTotals(const ListingTotals& totals) override {
    // With CsvNoHeaders the file holds rows only, so no totals are written.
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
    WriteNoMatchNote();
  }

 private:
  // Separate wins if both flags are set; the job derives them from the two values of one option
  // group.
  const CsvPathOption pathOption_ = flags_.CsvPathSeparate   ? CsvPathOption::kSeparate
                                    : flags_.CsvPathCombined ? CsvPathOption::kCombined
                                                             : CsvPathOption::kNone;
  std::string row_;  // reused from row to row
};

}  // namespace

std::unique_ptr<ExportWriter> MakeDelimitedWriter(LineWriter& out, const ListingJob& job,
                                                  const ExportFlags& flags,
                                                  const DetailSources& details, int& shadeCounter) {
  return std::make_unique<DelimitedWriter>(out, job, flags, details, shadeCounter);
}

}  // namespace tabulon
