// Whole export files of built trees, compared as whole texts.
#include "export/export_job.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "listing/listing_session.h"
#include "platform/file_system.h"
#include "support/fake_detail_sources.h"
#include "support/real_files_services.h"
#include "support/recording_job_host.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::FakeDetailSources;
using testing::ReadFile;
using testing::RecordingJobHost;
using testing::TempTree;

// 31 December 2003, 3:05 in the afternoon, UTC.
constexpr std::int64_t kStamp = 1072883100;

// Joins lines with CR LF after each one, the last included, as every export line ends: Lines({"a",
// ""}) gives a, CR LF, CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Pads with spaces up to width; a longer text is returned whole, not cut.
std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Each test adds files under a temporary tree, sets options_, then exports into out.file and
// compares what was written; detail readers are fakes that return only the texts a test sets.
class ExportJobTest : public ::testing::Test {
 protected:
  ExportJobTest() { options_.exportPanel.chkOpenFile = false; }

  // The usual example folder: a.txt (1,000 bytes), b.txt (2,000) and
  // Sub/c.txt (500), all stamped kStamp.
  void BuildData() {
    AddFile("data/a.txt", 1000);
    AddFile("data/b.txt", 2000);
    AddFile("data/Sub/c.txt", 500);
  }
  // Only the size matters, and both times are kStamp so every entry's date column reads kDate.
  void AddFile(const std::string& relative, std::uint64_t size) {
    tree_.AddFileOfSize(relative, size);
    tree_.SetTimes(relative, kStamp, kStamp);
  }

  std::string Data() const { return tree_.Path("data"); }
  std::string OutPath() const { return tree_.Path("out.file"); }

  // Runs the export and returns the file.
  std::string Export(ExportFormat format) {
    ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
    ExportJob job(session, real_.services, details_, host_);
    // result_ keeps what the job settled, such as the trimmed filespec or a corrected sort field,
    // for the tests to check.
    result_ = job.Run(options_, Data(), OutPath(), format);
    return ReadFile(OutPath());
  }

  TempTree tree_;
  testing::RealFilesServices real_{kStamp};
  FakeDetailSources fakeDetails_;
  // Declared after fakeDetails_, so members are initialised in that order and Sources() runs on a
  // constructed object.
  DetailSources details_ = fakeDetails_.Sources();
  RecordingJobHost host_;
  ListingOptions options_;
  ExportResult result_;
};

const std::string kDate = "12/31/2003  3:05pm";
// The date padded to 19 columns, with two spaces before it and six after.
const std::string kEntryTail = "  " + Pad(kDate, 19) + "  " + "    ";

// Name padded to 83 columns, size right-aligned in 15: "1,000" gets 10 leading spaces, then the
// date tail.
std::string TextEntry(const std::string& name, const std::string& size) {
  return Pad(name, 83) + std::string(15 - size.size(), ' ') + size + kEntryTail;
}

TEST_F(ExportJobTest, FirstRunPlainText) {
  BuildData();
  EXPECT_EQ(Export(ExportFormat::kText),
            Lines({"Directory of: " + Data() + "/*.*", kDate + "      Sorted by Long Name",
                   "Levels: All      Date: Modified      ", "", "", Data(),
                   TextEntry("a.txt", "1,000"), TextEntry("b.txt", "2,000"), "",
                   "2 files; 3,000 bytes", "", Data() + "/Sub", TextEntry("c.txt", "500"), "",
                   "1 file; 500 bytes", "", "Total: 2 directories;  3 files;  3,500 bytes"}));
  EXPECT_FALSE(result_.cancelled);
  EXPECT_EQ(host_.Texts(0).front(), " Processing directory " + Data() + "/");
  // Both status panels are left blank once the export finishes.
  EXPECT_EQ(host_.Texts(0).back(), "");
  EXPECT_EQ(host_.Texts(1).back(), "");
}

// Docs holds only report.doc, which *.txt leaves out, so Docs gets no heading and no count: the
// total still says 2 directories, and the closing note explains the omission.
TEST_F(ExportJobTest, NarrowingMaskLeavesNoTraceOfFoldersWithoutMatches) {
  BuildData();
  AddFile("data/Docs/report.doc", 10);
  options_.txtFilespec = " *.txt ";  // trimmed by the search set-up
  EXPECT_EQ(Export(ExportFormat::kText),
            Lines({"Directory of: " + Data() + "/*.txt", kDate + "      Sorted by Long Name",
                   "Levels: All      Date: Modified      ", "", "", Data(),
                   TextEntry("a.txt", "1,000"), TextEntry("b.txt", "2,000"), "",
                   "2 files; 3,000 bytes", "", Data() + "/Sub", TextEntry("c.txt", "500"), "",
                   "1 file; 500 bytes", "", "Total: 2 directories;  3 files;  3,500 bytes",
                   "Directories with no files matching the specification are not listed or "
                   "counted in the total."}));
  EXPECT_EQ(result_.txtFilespec, "*.txt");
}

// Without subdirectories the Levels element leaves the third heading line and the total counts
// only files, so Empty does not appear.
TEST_F(ExportJobTest, WithoutSubdirectoriesAndWithAnEmptyFolder) {
  AddFile("data/a.txt", 1000);
  tree_.AddFolder("data/Empty");
  options_.chkInclSub = false;
  EXPECT_EQ(Export(ExportFormat::kText),
            Lines({"Directory of: " + Data() + "/*.*", kDate + "      Sorted by Long Name",
                   "Date: Modified      ", "", "", Data(), TextEntry("a.txt", "1,000"), "",
                   "1 file; 1,000 bytes", "", "Total: 1 files;  1,000 bytes"}));

  // An empty folder, listed: its totals follow its heading at once.
  options_.chkInclSub = true;
  // Listed with subdirectories, Empty counts as a directory in the total.
  const std::string text = Export(ExportFormat::kText);
  EXPECT_NE(text.find(Lines({"", Data() + "/Empty", "0 files; 0 bytes"})), std::string::npos)
      << text;
  EXPECT_NE(text.find("Total: 2 directories;  1 files;  1,000 bytes"), std::string::npos);
}

TEST_F(ExportJobTest, DirectoriesOnlyPlainTextWithAndWithoutTree) {
  AddFile("data/x.txt", 500);
  // 16777217 is 2 to the 24th plus one, large enough to need two group separators.
  AddFile("data/A/y.txt", 16777217);
  tree_.AddFolder("data/A/B");
  options_.chkDirOnly = true;
  // Excluding hidden files adds its own element to the options line.
  options_.chkHidden = false;
  const std::string heading3 = kDate + "      Directories only";
  // Both gaps after the hidden and empty elements stand, then a blank for the
  // missing label.
  const std::string gap = "      ";
  const std::string heading4 = "Levels: All" + gap + "Hidden excluded" + gap + gap + " ";
  // Each directory row is its path padded to 60 columns, then file count and right-aligned bytes;
  // 1 file and 0 files show singular and plural.
  EXPECT_EQ(Export(ExportFormat::kText),
            Lines({"Directory of: " + Data() + "/*.*", heading3, heading4, "",
                   Pad(Data(), 60) + "     1 file           500 bytes",
                   Pad(Data() + "/A", 60) + "     1 file    16,777,217 bytes",
                   Pad(Data() + "/A/B", 60) + "     0 files            0 bytes", "",
                   "Total: 3 directories;  2 files;  16,777,717 bytes"}));

  // In tree form a row shows only the folder's last name, indented three spaces per level, in a
  // 50-column field.
  options_.chkTree = true;
  EXPECT_EQ(Export(ExportFormat::kText),
            Lines({"Directory of: " + Data() + "/*.*", heading3, heading4, "",
                   Pad("data", 50) + "     1 file           500 bytes",
                   Pad("   A", 50) + "     1 file    16,777,217 bytes",
                   Pad("      B", 50) + "     0 files            0 bytes", "",
                   "Total: 3 directories;  2 files;  16,777,717 bytes"}));
}

// Every optional heading element at once: exclusions after the mask, the date range on a line of
// its own, the empty-folder exclusion and volume label on the options line, and the page header
// with its spaces kept.
TEST_F(ExportJobTest, HeadingCarriesExclusionsRangeLabelAndPageHeader) {
  AddFile("data/a.txt", 1);
  real_.volumes.Add(tree_.Root(), DriveType::Removable, "BACKUP");
  options_.txtExclude = "*.bak;*.tmp";
  options_.chkDateRange = true;
  options_.txtFromDate = "12/01/2003";
  options_.txtToDate = "12/31/2003";
  options_.chkExcludeEmpty = true;
  options_.chkPageHeader = true;
  options_.txtPageHeader = "  Quarterly  ";
  options_.chkInclSub = false;
  const std::string text = Export(ExportFormat::kText);
  EXPECT_EQ(text.substr(0, text.find(Data() + "\r\n")),
            Lines({"Directory of: " + Data() + "/*.* (Excluding *.bak;*.tmp)",
                   "Files dated from 12/01/2003 to 12/31/2003", kDate + "      Sorted by Long Name",
                   "Date: Modified      Empty subdirectories excluded      Disk Label: BACKUP",
                   "  Quarterly  ", "", ""}));
}

// A short-name sort is printed and reported as a long-name sort while the long-name column is
// shown, and a long-name sort becomes short-name once only the short name is shown.
TEST_F(ExportJobTest, SortFieldFollowsTheShownNameColumn) {
  AddFile("data/a.txt", 1);
  options_.grpSortField = kSortShortName;
  options_.chkInclSub = false;
  const std::string text = Export(ExportFormat::kText);
  EXPECT_NE(text.find("Sorted by Long Name"), std::string::npos);
  EXPECT_EQ(result_.grpSortField, kSortLongName);

  options_.grpSortField = kSortLongName;
  options_.chkLongName = false;
  options_.chkShortName = true;
  EXPECT_NE(Export(ExportFormat::kText).find("Sorted by Short Name"), std::string::npos);
  EXPECT_EQ(result_.grpSortField, kSortShortName);
}

// Comma-delimited.

TEST_F(ExportJobTest, DelimitedWithoutHeadersHoldsOnlyRows) {
  BuildData();
  // chkNoTotals drops headings, folder names and totals, leaving one row per file.
  options_.exportPanel.chkNoTotals = true;
  // Date and time are separate quoted fields, followed by an empty field and a trailing comma.
  const std::string row = "12/31/2003\",\"3:05pm\",\"\",";
  EXPECT_EQ(
      Export(ExportFormat::kDelimited),
      Lines({"\"a.txt\",1000,\"" + row, "\"b.txt\",2000,\"" + row, "\"c.txt\",500,\"" + row}));

  options_.exportPanel.chkFullPath = true;
  // grpFullPath 0 puts the folder in a field of its own before the name; 1 joins folder and name
  // into one field.
  options_.exportPanel.grpFullPath = 0;
  EXPECT_EQ(Export(ExportFormat::kDelimited),
            Lines({"\"" + Data() + "\",\"a.txt\",1000,\"" + row,
                   "\"" + Data() + "\",\"b.txt\",2000,\"" + row,
                   "\"" + Data() + "/Sub\",\"c.txt\",500,\"" + row}));

  options_.exportPanel.grpFullPath = 1;
  EXPECT_EQ(Export(ExportFormat::kDelimited), Lines({"\"" + Data() + "/a.txt\",1000,\"" + row,
                                                     "\"" + Data() + "/b.txt\",2000,\"" + row,
                                                     "\"" + Data() + "/Sub/c.txt\",500,\"" + row}));
}

// Folder totals are files,bytes without grouping, an empty folder's 0,0 follows its heading
// directly, and the grand totals are label,value pairs.
TEST_F(ExportJobTest, DelimitedWithHeaders) {
  BuildData();
  tree_.AddFolder("data/Sub/Empty");
  const std::string row = "12/31/2003\",\"3:05pm\",\"\",";
  EXPECT_EQ(Export(ExportFormat::kDelimited), Lines({"Directory of: " + Data() + "/*.*",
                                                     kDate + "      Sorted by Long Name",
                                                     "Levels: All      Date: Modified      ",
                                                     "",
                                                     "",
                                                     Data(),
                                                     "\"a.txt\",1000,\"" + row,
                                                     "\"b.txt\",2000,\"" + row,
                                                     "",
                                                     "2,3000",
                                                     "",
                                                     Data() + "/Sub",
                                                     "\"c.txt\",500,\"" + row,
                                                     "",
                                                     "1,500",
                                                     "",
                                                     Data() + "/Sub/Empty",
                                                     "0,0",
                                                     "",
                                                     "Total directories:,3",
                                                     "Total files:,3",
                                                     "Total bytes:,3500"}));
}

// Each heading line is one field: quoted, with its quotes doubled, when it
// holds a comma or a double quote, so a spreadsheet keeps it in one cell;
// the other heading lines stay as they are. A line break in a heading text
// shows as "?" and needs no quoting.
TEST_F(ExportJobTest, DelimitedHeadingLinesAreQuotedFieldsWhenTheyMustBe) {
  // A folder name with a comma and double quotes; quotedFolder is the same path with each quote
  // doubled, as it must appear inside a quoted field.
  const std::string folder = tree_.Path("R,D \"x\"");
  const std::string quotedFolder = tree_.Path("R,D \"\"x\"\"");
  tree_.AddFileOfSize("R,D \"x\"/a.txt", 1);
  tree_.SetTimes("R,D \"x\"/a.txt", kStamp, kStamp);
  // A comma in the volume label forces the options line to be quoted.
  real_.volumes.Add(tree_.Root(), DriveType::Removable, "BACK,UP");
  options_.txtExclude = "*.bak;*.\"x\"";
  options_.chkDateRange = true;
  options_.txtFromDate = "12/01/2003";
  options_.txtToDate = "12/31/2003";
  options_.chkPageHeader = true;
  options_.txtPageHeader = "Q3, \"final\"";
  options_.chkInclSub = false;
  // The job is run directly because the folder is not Data(); the same job then runs a second time
  // below.
  ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
  ExportJob job(session, real_.services, details_, host_);
  const std::string row = "\"a.txt\",1,\"12/31/2003\",\"3:05pm\",\"\",";
  job.Run(options_, folder, OutPath(), ExportFormat::kDelimited);
  EXPECT_EQ(
      ReadFile(OutPath()),
      Lines({"\"Directory of: " + quotedFolder + "/*.* (Excluding *.bak;*.\"\"x\"\")\"",
             "Files dated from 12/01/2003 to 12/31/2003", kDate + "      Sorted by Long Name",
             "\"Date: Modified      Disk Label: BACK,UP\"", "\"Q3, \"\"final\"\"\"", "", "",
             "\"" + quotedFolder + "\"", row, "", "1,1", "", "Total files:,1", "Total bytes:,1"}));

  // Directories only: the options line is quoted, the column captions are
  // three fields as before.
  options_.chkDirOnly = true;
  options_.txtPageHeader = "two\r\nlines";
  job.Run(options_, folder, OutPath(), ExportFormat::kDelimited);
  EXPECT_EQ(ReadFile(OutPath()),
            Lines({"\"Directory of: " + quotedFolder + "/*.* (Excluding *.bak;*.\"\"x\"\")\"",
                   "Files dated from 12/01/2003 to 12/31/2003", kDate + "      Directories only",
                   "\"" + std::string(12, ' ') + "Disk Label: BACK,UP\"", "",
                   "Directory,Files,Bytes", "two??lines", "", "\"" + quotedFolder + "\",1,1", "",
                   "Total files:,1", "Total bytes:,1"}));
}

TEST_F(ExportJobTest, DelimitedDirectoriesOnlyIsTheSameWithTree) {
  AddFile("data/a.txt", 500);
  // 4294967297 is 2 to the 32nd plus one, so sizes and totals must hold more than 32 bits: the
  // bytes total is 4294967797.
  AddFile("data/R,D/b.txt", 4294967297ull);
  options_.chkDirOnly = true;
  // The options line is Levels: All plus 19 spaces, three gaps of six and a blank, as in plain
  // text; tree form changes nothing in comma-delimited output.
  const std::string expected =
      Lines({"Directory of: " + Data() + "/*.*", kDate + "      Directories only",
             "Levels: All" + std::string(3 * 6 + 1, ' '), "", "Directory,Files,Bytes", "",
             Data() + ",1,500",
             // A comma in a folder name is quoted rather than splitting the row.
             "\"" + Data() + "/R,D\",1,4294967297", "", "Total directories:,2", "Total files:,2",
             "Total bytes:,4294967797"});
  EXPECT_EQ(Export(ExportFormat::kDelimited), expected);
  options_.chkTree = true;
  EXPECT_EQ(Export(ExportFormat::kDelimited), expected);
}

// HTML.

std::string HtmlEntry(const std::string& rowStart, const std::string& folder,
                      const std::string& name, const std::string& size) {
  // A file row: the link is the plain folder and name, which these tests choose so no escaping
  // applies, and the size is right-aligned in 15 spaces as in plain text.
  return rowStart + "<TD WIDTH=\"70%\"><A HREF=\"" + folder + "/" + name + "\">" + name +
         "</A></TD><TD ALIGN=RIGHT WIDTH=\"8%\">" + std::string(15 - size.size(), ' ') + size +
         "</TD><TD WIDTH=\"16%\">&nbsp;12/31/2003&nbsp;&nbsp;3:05pm</TD><TD WIDTH=\"4%\">      "
         "</TD></TR>";
}

// Five non-breaking spaces separate the heading's elements.
const std::string kGap = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
// The default table uses CELLPADDING; with borders and shading off it uses CELLSPACING.
const std::string kTablePadded = "<TABLE CELLPADDING=3 BORDER=0 WIDTH=\"95%\">";
const std::string kTableSpaced = "<TABLE CELLSPACING=3 BORDER=0 WIDTH=\"95%\">";

// The style block and alternating shading come with the default borders and shading; shading
// alternates by a row's place in its folder, and each entry is followed by a blank line.
TEST_F(ExportJobTest, FirstRunHtmlHasItsTwentyEightLines) {
  BuildData();
  const std::string expected =
      Lines({"<HTML>",
             "<HEAD>",
             "<STYLE TYPE='text/css'>",
             "  td {border: ridge 1px}",
             "  table {border: ridge 2px; border-collapse: collapse}",
             "</STYLE>",
             "</HEAD>",
             "<BODY>",
             "<B>Directory of: " + Data() + "/*.*<BR>",
             kDate + kGap + "Sorted by Long Name<BR>",
             "Levels: All" + kGap + "Date: Modified" + kGap + "<P>",
             "</B><P>" + kTablePadded,
             "",
             "<TR><TD COLSPAN=6><B>" + Data() + "</B></TD></TR>",
             HtmlEntry("<TR>", Data(), "a.txt", "1,000"),
             "",
             HtmlEntry("<TR BGCOLOR=#CCCCCC>", Data(), "b.txt", "2,000"),
             "",
             "<TR><TD COLSPAN=6><B> 2 files; 3,000 bytes</B></TD></TR>",
             "<TR><TD COLSPAN=6>&nbsp;</TD></TR>",
             "<TR><TD COLSPAN=6><B>" + Data() + "/Sub</B></TD></TR>",
             HtmlEntry("<TR>", Data() + "/Sub", "c.txt", "500"),
             "",
             "<TR><TD COLSPAN=6><B> 1 file; 500 bytes</B></TD></TR>",
             "<TR><TD COLSPAN=6>&nbsp;</TD></TR>",
             "",
             "</TABLE><P><B> Total: 2 directories;  3 files;  3,500 bytes<BR>",
             "</B></BODY></HTML>"});
  EXPECT_EQ(Export(ExportFormat::kHtml), expected);
}

// With borders and shading off the HEAD and STYLE block goes, and without subdirectories the total
// line has no <BR>.
TEST_F(ExportJobTest, HtmlBordersOffAndShadingOffWithoutSubdirectories) {
  AddFile("data/a.txt", 1);
  AddFile("data/b.txt", 2);
  options_.exportPanel.chkBorders = false;
  options_.exportPanel.chkShade = false;
  options_.chkInclSub = false;
  EXPECT_EQ(
      Export(ExportFormat::kHtml),
      Lines({"<HTML>", "<BODY>", "<B>Directory of: " + Data() + "/*.*<BR>",
             kDate + kGap + "Sorted by Long Name<BR>", "Date: Modified" + kGap + "<P>",
             "</B><P>" + kTableSpaced, "", "<TR><TD COLSPAN=6><B>" + Data() + "</B></TD></TR>",
             HtmlEntry("<TR>", Data(), "a.txt", "1"), "", HtmlEntry("<TR>", Data(), "b.txt", "2"),
             "", "<TR><TD COLSPAN=6><B> 2 files; 3 bytes</B></TD></TR>",
             "<TR><TD COLSPAN=6>&nbsp;</TD></TR>", "", "</TABLE><P><B> Total: 2 files;  3 bytes",
             "</B></BODY></HTML>"}));
}

TEST_F(ExportJobTest, HtmlFileRowsShadeByPositionInEachDirectory) {
  AddFile("data/a.txt", 1);
  AddFile("data/b.txt", 1);
  AddFile("data/c.txt", 1);
  AddFile("data/Sub/d.txt", 1);
  const std::string text = Export(ExportFormat::kHtml);
  std::vector<std::string> rowStarts;
  // Collects the start of every line holding a link: the text from the line's beginning up to its
  // first <TD.
  for (std::size_t at = text.find("<A HREF"); at != std::string::npos;
       at = text.find("<A HREF", at + 1)) {
    // rfind finds the LF that ends the previous line, so one past it is the line start.
    std::size_t lineStart = text.rfind("\n", at) + 1;
    rowStarts.push_back(text.substr(lineStart, text.find("<TD", lineStart) - lineStart));
  }
  // Shading restarts in each folder, so d.txt, first in Sub, is unshaded again.
  EXPECT_EQ(rowStarts, (std::vector<std::string>{"<TR>", "<TR BGCOLOR=#CCCCCC>", "<TR>", "<TR>"}));
}

// In directories-only form shading alternates over all folder rows of the file rather than
// restarting, and the attribute value is quoted, unlike on file rows.
TEST_F(ExportJobTest, HtmlDirectoriesOnlyShadesAcrossTheFile) {
  AddFile("data/a.txt", 500);
  tree_.AddFolder("data/A/B");
  tree_.AddFolder("data/C");
  options_.chkDirOnly = true;
  const std::string shaded = "BGCOLOR=\"#CCCCCC\"";
  const std::string counts0 =
      "<TD ALIGN=RIGHT>     0&nbsp;files</TD><TD ALIGN=RIGHT>           0&nbsp;bytes</TD></TR>";
  const std::string counts1 =
      "<TD ALIGN=RIGHT>     1&nbsp;file</TD><TD ALIGN=RIGHT>         500&nbsp;bytes</TD></TR>";
  auto row = [&](const std::string& attribute, const std::string& folder) {
    return "<TR " + attribute + "><TD WIDTH=\"80%\"><A HREF=\"" + folder + "\">" + folder +
           "</A></TD>";
  };
  std::string text = Export(ExportFormat::kHtml);
  // Takes the rows from the first <TR up to the blank line before </TABLE>; the +2 keeps the last
  // row's CR LF.
  std::string rows =
      text.substr(text.find("<TR "), text.find("\r\n\r\n</TABLE>") + 2 - text.find("<TR "));
  EXPECT_EQ(rows,
            Lines({row("", Data()) + counts1, row(shaded, Data() + "/A") + counts0,
                   row("", Data() + "/A/B") + counts0, row(shaded, Data() + "/C") + counts0}));
  EXPECT_NE(text.find("Levels: All" + kGap + kGap + kGap + " <P>"), std::string::npos) << text;

  // Tree form shows names without links, indented by three non-breaking spaces per level.
  options_.chkTree = true;
  text = Export(ExportFormat::kHtml);
  rows = text.substr(text.find("<TR "), text.find("\r\n\r\n</TABLE>") + 2 - text.find("<TR "));
  EXPECT_EQ(rows, Lines({"<TR ><TD>data</TD>" + counts1,
                         "<TR " + shaded + "><TD>&nbsp;&nbsp;&nbsp;A</TD>" + counts0,
                         "<TR ><TD>" + std::string("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;") +
                             "B</TD>" + counts0,
                         "<TR " + shaded + "><TD>&nbsp;&nbsp;&nbsp;C</TD>" + counts0}));

  options_.exportPanel.chkShade = false;
  // Shading off removes the attribute from every row.
  EXPECT_EQ(Export(ExportFormat::kHtml).find(shaded), std::string::npos);
}

// Headings are deferred until a folder has a match: with *.txt every listed folder opens its own
// table after the heading's, Docs never appears, and one </TABLE> closes the document.
TEST_F(ExportJobTest, HtmlDeferredHeadingsStartTables) {
  BuildData();
  AddFile("data/Docs/r.doc", 1);
  auto count = [](const std::string& text, const std::string& piece) {
    // Counts occurrences by resuming one past each hit.
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count(Export(ExportFormat::kHtml), "<TABLE "), 1);
  options_.txtFilespec = "*.txt";
  const std::string text = Export(ExportFormat::kHtml);
  EXPECT_EQ(count(text, "<TABLE "), 3);  // the heading's and one per listed folder
  EXPECT_NE(
      text.find(Lines({kTablePadded, "<TR><TD COLSPAN=6><B>" + Data() + "/Sub</B></TD></TR>"})),
      std::string::npos);
  EXPECT_EQ(text.find("Docs"), std::string::npos);
  EXPECT_EQ(count(text, "</TABLE>"), 1);
}

// Displayed names escape &, < and > as entities; the link percent-encodes the space, < and > but
// writes & as &amp;.
TEST_F(ExportJobTest, HtmlEscapesNamesAndEncodesLinks) {
  AddFile("data/R&D <1>.txt", 1);
  options_.chkInclSub = false;
  const std::string text = Export(ExportFormat::kHtml);
  EXPECT_NE(text.find("<A HREF=\"" + Data() + "/R&amp;D%20%3C1%3E.txt\">R&amp;D &lt;1&gt;.txt</A>"),
            std::string::npos)
      << text;
}

// Cancel, failures and the shell.

// Clicks Cancel at the Nth chance after a directory's status was shown.
class CancellingHost : public RecordingJobHost {
 public:
  void CancelInDirectory(std::string status, int nthEventsCall) {
    status_ = std::move(status);
    nth_ = nthEventsCall;
    // -1 means disarmed until the status appears.
    calls_ = -1;
  }
  void SetStatus(int panel, const std::string& text) override {
    RecordingJobHost::SetStatus(panel, text);
    if (panel == 0 && text == status_) calls_ = 0;
  }
  void ProcessEvents() override {
    RecordingJobHost::ProcessEvents();
    if (calls_ >= 0 && ++calls_ == nth_) SetCancelRequested(true);
  }

 private:
  std::string status_;
  int nth_ = 0;
  int calls_ = -1;
};

// c.txt sorts before d.txt in Sub, so a cancel just before d.txt leaves c.txt as the last entry
// written.
TEST_F(ExportJobTest, CancelDuringTheSecondDirectoryKeepsWhatWasWritten) {
  BuildData();
  AddFile("data/Sub/d.txt", 7);
  options_.exportPanel.chkOpenFile = true;
  CancellingHost host;
  ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
  ExportJob job(session, real_.services, details_, host);
  // Events run before each entry: the second chance in Sub comes before d.txt.
  const std::string subStatus = " Processing directory " + Data() + "/Sub";
  for (ExportFormat format : {ExportFormat::kText, ExportFormat::kHtml}) {
    // The same job runs in two formats, so the cancel flag is cleared and the trigger re-armed
    // before each run.
    host.SetCancelRequested(false);
    host.CancelInDirectory(subStatus, 2);
    ExportResult result = job.Run(options_, Data(), OutPath(), format);
    EXPECT_TRUE(result.cancelled);
    const std::string text = ReadFile(OutPath());
    // The file ends after the last entry written: no totals, no document end.
    const std::string tail = format == ExportFormat::kText
                                 ? Lines({"", Data() + "/Sub", TextEntry("c.txt", "500")})
                                 : Lines({"<TR><TD COLSPAN=6><B>" + Data() + "/Sub</B></TD></TR>",
                                          HtmlEntry("<TR>", Data() + "/Sub", "c.txt", "500"), ""});
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("2 files; 3,000 bytes"), std::string::npos);
    // The status panel ends on the cancel message, the progress panel blank.
    EXPECT_EQ(host.Texts(0).back(), " Export canceled");
    EXPECT_EQ(host.Texts(1).back(), "");
  }
  // A cancelled export is opened all the same.
  EXPECT_EQ(real_.shell.OpenedPaths(), (std::vector<std::string>{OutPath(), OutPath()}));
}

// An MP3 source that requests cancel while it reads one file, as Ctrl+C
// arriving during a long read does: the reader then gives nothing.
class CancelDuringReadMp3 : public Mp3Source {
 public:
  // Stands in for the MP3 reader: for the one chosen path it sets the host's cancel request and
  // returns empty texts; any other path gets fixed artist and title.
  CancelDuringReadMp3(JobHost& host, std::string path) : host_(host), path_(std::move(path)) {}
  using Mp3Source::ReadMp3;
  Mp3Texts ReadMp3(const std::string& path, const ReadCancel&) const override {
    Mp3Texts texts;
    if (path == path_) {
      host_.SetCancelRequested(true);
      return texts;
    }
    texts.artist = "Artist";
    texts.title = "Title";
    return texts;
  }

 private:
  JobHost& host_;
  std::string path_;
};

// The entry whose details were being read when the cancel came is left out
// in every format, rather than written without its details.
TEST_F(ExportJobTest, CancelDuringADetailReadLeavesTheEntryOut) {
  AddFile("data/a.mp3", 10);
  AddFile("data/b.mp3", 20);
  AddFile("data/c.mp3", 30);
  options_.chkMP3 = true;
  options_.chkInclSub = false;
  // b.mp3 is being read when the cancel arrives, so a is written, b is left out and c is never
  // reached.
  for (ExportFormat format : {ExportFormat::kText, ExportFormat::kDelimited, ExportFormat::kHtml}) {
    RecordingJobHost host;
    CancelDuringReadMp3 mp3(host, Data() + "/b.mp3");
    // A copy of the fake sources with only the MP3 reader replaced.
    DetailSources details = details_;
    details.mp3 = &mp3;
    ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
    ExportJob job(session, real_.services, details, host);
    const ExportResult result = job.Run(options_, Data(), OutPath(), format);
    EXPECT_TRUE(result.cancelled);
    const std::string text = ReadFile(OutPath());
    EXPECT_NE(text.find("a.mp3"), std::string::npos) << text;
    EXPECT_EQ(text.find("b.mp3"), std::string::npos) << text;
    EXPECT_EQ(text.find("c.mp3"), std::string::npos) << text;
  }
}

// /dev/full accepts the open but fails every write with ENOSPC, so the error carries the file name
// and that system message; a failed export is not opened even with chkOpenFile on.
TEST_F(ExportJobTest, FailedWriteNamesTheFileAndTheReason) {
  AddFile("data/a.txt", 1);
  ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
  ExportJob job(session, real_.services, details_, host_);
  options_.exportPanel.chkOpenFile = true;
  try {
    job.Run(options_, Data(), "/dev/full", ExportFormat::kText);
    FAIL() << "the write to /dev/full succeeded";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.FileName(), "/dev/full");
    EXPECT_EQ(error.Reason(), "No space left on device");
    EXPECT_NE(std::string(error.what()).find("/dev/full"), std::string::npos);
  }
  EXPECT_TRUE(real_.shell.OpenedPaths().empty());

  // An output path under a missing folder also raises OutputError.
  EXPECT_THROW(job.Run(options_, Data(), tree_.Path("missing/out.txt"), ExportFormat::kText),
               OutputError);
}

// A limit on the size of files this process writes stands in for a full
// disk: the write fails half way through the listing.
class FileSizeLimit {
 public:
  // Saves the old limit and SIGXFSZ handler; ignoring the signal makes an oversized write fail
  // with EFBIG, reported as File too large, instead of ending the process. Only the soft limit
  // changes, so the destructor may raise it back.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores limit and handler, so the limit covers only the scope it lives in.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST_F(ExportJobTest, AFailedExportLeavesTheOldFileExactlyAsItWas) {
  // 400 one-byte files give a listing larger than 16 KiB in every format, so each run fails part
  // way.
  for (int i = 0; i < 400; ++i) AddFile("data/file" + std::to_string(i) + ".txt", 1);
  options_.exportPanel.chkOpenFile = true;
  ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
  ExportJob job(session, real_.services, details_, host_);
  for (ExportFormat format : {ExportFormat::kText, ExportFormat::kDelimited, ExportFormat::kHtml}) {
    // Recreates the old file before each format, returning its path.
    const std::string old = tree_.AddFile("out.file", "the old listing");
    {
      // The inner scope ends the limit before the old file is read back.
      const FileSizeLimit limit(16 * 1024);
      try {
        job.Run(options_, Data(), OutPath(), format);
        FAIL() << "a listing of 400 files fitted in 16 KiB";
      } catch (const OutputError& error) {
        EXPECT_EQ(error.what(), "Cannot write to \"" + OutPath() + "\": File too large");
      }
    }
    EXPECT_EQ(ReadFile(old), "the old listing");
  }
  EXPECT_TRUE(real_.shell.OpenedPaths().empty());
  // Nothing is left beside it: no half-written temporary file.
  std::vector<std::string> names;
  // Lists the tree root to prove no temporary file remains next to out.file.
  for (const auto& entry : std::filesystem::directory_iterator(tree_.Root())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"data", "out.file"}));
}

// Each detail line follows its entry, two spaces in, with texts joined by " - "; entries sort by
// name, so song.mp3 precedes tool.exe. In comma-delimited output the details are extra fields
// after the row's empty field.
TEST_F(ExportJobTest, DetailsFollowTheirEntry) {
  AddFile("data/tool.exe", 10);
  AddFile("data/song.mp3", 20);
  options_.chkInclSub = false;
  options_.chkVersion = true;
  options_.chkMP3 = true;
  fakeDetails_.version.Set(Data() + "/tool.exe", {"Veltro", "Lister", "1.0"});
  fakeDetails_.mp3.Set(Data() + "/song.mp3", {"Ann", "Tune", "3:07"});
  const std::string text = Export(ExportFormat::kText);
  EXPECT_NE(text.find(Lines({TextEntry("song.mp3", "20"), "  Ann - Tune - 3:07",
                             TextEntry("tool.exe", "10"), "  Veltro - Lister - 1.0"})),
            std::string::npos)
      << text;
  const std::string csv = Export(ExportFormat::kDelimited);
  EXPECT_NE(
      csv.find("\"tool.exe\",10,\"12/31/2003\",\"3:05pm\",\"\",\"Veltro\",\"Lister\",\"1.0\"\r\n"),
      std::string::npos)
      << csv;
}

}  // namespace
}  // namespace tabulon
