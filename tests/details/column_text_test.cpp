/*
 * Checks, by exact expected strings, how one directory entry becomes text in each output: printed
 * columns, fixed-width plain-text lines, comma-delimited rows and HTML table cells. Every test
 * starts from the entry Report() builds and changes only the fields under test. The text functions
 * take a FakeLocale, which here writes 1234 as "1,234". A ShownColumns value is six flags, in the
 * order short name, long name, type, size, date and attributes, as the padded outputs show. The
 * later tests push control characters, markup, quotes and formula-like text through every output.
 */
#include "details/column_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_locale.h"

namespace tabulon {
namespace {

using testing::FakeLocale;

// The base entry: an 8.3 short name, a long name, a type, a date text with two spaces between date
// and time, a padded attribute text and a size of 1234.
EntryValues Report() {
  EntryValues v;
  v.shortName = "REPORT~1.TXT";
  v.longName = "report.txt";
  v.typeName = "Text Document";
  v.dateText = "12/31/2003  3:05pm";
  v.attrText = "A   ";
  v.size = 1234;
  return v;
}

ShownColumns AllSix() {
  return {true, true, true, true, true, true};
}

// The long-name column takes what the other shown columns leave: alone it gets 120 characters and
// 100 percent, and next to the short name 105 and 90, so the short name costs 15 characters there.
TEST(ColumnWidths, LongNameWidthAndPercent) {
  struct Case {
    ShownColumns shown;
    int width;
    int percent;
  };
  const Case cases[] = {
      {AllSix(), 42, 40},
      {{false, true, false, true, true, true}, 83, 70},  // the first-run choice
      {{false, true, false, false, false, false}, 120, 100},
      {{true, true, false, false, false, false}, 105, 90},
      {{false, true, true, false, false, false}, 94, 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongNameWidth(c.shown), c.width);
    EXPECT_EQ(LongNamePercent(c.shown), c.percent);
  }
}

// Printing takes the short name, date and attribute texts unchanged, keeping the double space and
// the trailing spaces, while the size goes through the locale.
TEST(PrintColumns, ValuesAsTheyAreAndTheSizeAsSizeText) {
  FakeLocale locale;
  const EntryValues v = Report();
  EXPECT_EQ(PrintColumnText(Column::kShortName, v, locale), "REPORT~1.TXT");
  EXPECT_EQ(PrintColumnText(Column::kSize, v, locale), "1,234");
  EXPECT_EQ(PrintColumnText(Column::kDateTime, v, locale), "12/31/2003  3:05pm");
  EXPECT_EQ(PrintColumnText(Column::kAttributes, v, locale), "A   ");
}

TEST(PlainTextColumns, PaddingAndCutting) {
  FakeLocale locale;
  EntryValues a = Report();
  a.longName = "a.txt";
  a.size = 1000;
  const ShownColumns firstRun{false, true, false, true, true, true};
  // The first-run line: the long name padded to 83, the size right-aligned in 15 ("1,000" after
  // ten spaces), the date text in 21 with two leading spaces and one trailing, and the attributes
  // after two spaces.
  EXPECT_EQ(PlainTextColumns(a, firstRun, locale), "a.txt" + std::string(78, ' ') +
                                                       std::string(10, ' ') + "1,000" +
                                                       "  12/31/2003  3:05pm " + "  A   ");

  // All six: the long name padded or cut to 42, the type to exactly 25.
  EntryValues b = Report();
  b.shortName = "a-name-longer-than-fifteen.txt";  // no 8.3 name: kept whole
  // With 50 letters the long name is cut to 42, the all-six width, and the 33-character type is
  // cut to 25, giving "OpenDocument Text Documen".
  static const std::string kFiftyLetters(50, 'x');
  b.longName = kFiftyLetters;
  b.typeName = "OpenDocument Text Document Format";
  EXPECT_EQ(PlainTextColumns(b, AllSix(), locale),
            "a-name-longer-than-fifteen.txt" + std::string(42, 'x') + "OpenDocument Text Documen" +
                "          1,234" + "  12/31/2003  3:05pm " + "  A   ");

  EntryValues na = Report();
  na.dateText = "N/A";
  const ShownColumns dateOnly{false, false, false, false, true, false};
  // An unreadable date keeps its 21-character column: "  N/A" is five characters, so 16 spaces
  // follow.
  EXPECT_EQ(PlainTextColumns(na, dateOnly, locale), "  N/A" + std::string(16, ' '));
}

TEST(PlainTextDetails, LinesOfEachKind) {
  FakeLocale locale;
  EntryValues v = Report();
  const ShownColumns nameOnly{false, true, false, false, false, false};
  v.longName = "x";
  // Each detail holds its kind, the display text and a third string that the CSV tests fill with
  // pre-built fields; here it is empty.
  const std::vector<ShownDetail> details = {
      {DetailKind::kVersion, "Acme - Tool - 1.0", ""},
      {DetailKind::kImage, "Size: 1x1; DPI: 300", ""},
      {DetailKind::kOffice, "Budget ", ""},
  };
  // The version and office details are indented two spaces under the entry line; the image detail
  // is not indented and is followed by an empty line, in both calls.
  const std::vector<std::string> expected = {"x" + std::string(119, ' '), "  Acme - Tool - 1.0",
                                             "Size: 1x1; DPI: 300", "", "  Budget "};
  EXPECT_EQ(PlainTextEntryLines(v, nameOnly, details, locale), expected);

  const std::vector<std::string> imageOnly = {"x" + std::string(119, ' '), "Size: 1x1; DPI: 300",
                                              ""};
  EXPECT_EQ(PlainTextEntryLines(v, nameOnly, {details[1]}, locale), imageOnly);
}

// The path option decides the leading fields: none adds no path, separate adds a quoted folder
// with its trailing slash removed unless it is the root "/", and combined puts the folder before
// both names. The size stays unquoted, the date text splits at its double space into date and
// time, the attributes lose their padding, and the row ends with a comma when no details follow.
TEST(CsvColumns, ReportTxtForTheThreePathOptions) {
  const EntryValues v = Report();
  struct Case {
    CsvPathOption option;
    const char* folder;
    const char* line;
  };
  const Case cases[] = {
      {CsvPathOption::kNone, "/data/",
       R"("REPORT~1.TXT","report.txt","Text Document",1234,"12/31/2003","3:05pm","A",)"},
      {CsvPathOption::kSeparate, "/data/",
       R"("/data","REPORT~1.TXT","report.txt","Text Document",1234,"12/31/2003","3:05pm","A",)"},
      {CsvPathOption::kCombined, "/data/",
       R"("/data/REPORT~1.TXT","/data/report.txt","Text Document",1234,"12/31/2003","3:05pm","A",)"},
      {CsvPathOption::kSeparate, "/",
       R"("/","REPORT~1.TXT","report.txt","Text Document",1234,"12/31/2003","3:05pm","A",)"},
      {CsvPathOption::kCombined, "/",
       R"("/REPORT~1.TXT","/report.txt","Text Document",1234,"12/31/2003","3:05pm","A",)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvEntryRow(v, AllSix(), c.folder, c.option, {}), c.line) << c.folder;
  }
}

// A quote inside a field is doubled and the comma stays inside the quotes, in the names and in the
// folder alike.
TEST(CsvColumns, QuotesInsideFieldsAreDoubled) {
  EntryValues v = Report();
  v.shortName = v.longName = R"(say "hi", bob.txt)";
  EXPECT_EQ(
      CsvEntryRow(v, AllSix(), "/data/", CsvPathOption::kNone, {}),
      R"("say ""hi"", bob.txt","say ""hi"", bob.txt","Text Document",1234,"12/31/2003","3:05pm","A",)");
  EXPECT_EQ(
      CsvEntryRow(v, AllSix(), "/my \"docs\"/", CsvPathOption::kSeparate, {}),
      R"("/my ""docs""","say ""hi"", bob.txt","say ""hi"", bob.txt","Text Document",1234,"12/31/2003","3:05pm","A",)");
}

TEST(OutputLines, NamesWithMarkupOrQuotesInBothFormats) {
  FakeLocale locale;
  const ShownColumns firstRun{false, true, false, true, true, true};
  EntryValues v = Report();
  v.shortName = v.longName = R"(say "hi", bob.txt)";
  // HTML writes the quote as &quot; in the text but percent-encodes it as %22 in the address,
  // where the comma stays bare.
  std::string cells = HtmlColumns(v, firstRun, "/data/", locale);
  EXPECT_EQ(
      cells.substr(0, cells.find("</TD>") + 5),
      R"(<TD WIDTH="70%"><A HREF="/data/say%20%22hi%22,%20bob.txt">say &quot;hi&quot;, bob.txt</A></TD>)");

  // The ampersand is written as &amp; in both the address and the text, while < and > become %3C
  // and %3E in the address and entities in the text.
  v.shortName = v.longName = "R&D <b>.txt";
  cells = HtmlColumns(v, firstRun, "/data/", locale);
  EXPECT_EQ(
      cells.substr(0, cells.find("</TD>") + 5),
      R"(<TD WIDTH="70%"><A HREF="/data/R&amp;D%20%3Cb%3E.txt">R&amp;D &lt;b&gt;.txt</A></TD>)");
  // Comma-delimited text has no markup to fear: the name stands as it is.
  EXPECT_EQ(
      CsvEntryRow(v, AllSix(), "/data/", CsvPathOption::kCombined, {}),
      R"("/data/R&D <b>.txt","/data/R&D <b>.txt","Text Document",1234,"12/31/2003","3:05pm","A",)");
}

// With details, the row's trailing comma becomes the separator before the detail fields; the "N/A"
// date text yields "N/A" and an empty time field.
TEST(CsvColumns, UnreadableTimeAndFieldsOfDetails) {
  EntryValues v = Report();
  v.dateText = "N/A";
  const ShownColumns dateAndSize{false, false, false, true, true, false};
  const std::vector<ShownDetail> details = {
      {DetailKind::kVersion, "", CsvVersionFields({"Acme", "Tool", "1.0"})}};
  EXPECT_EQ(CsvEntryRow(v, dateAndSize, "/d/", CsvPathOption::kNone, details),
            R"(1234,"N/A","","Acme","Tool","1.0")");

  // Size and resolution alone make two fields; once hasExif is set, two more follow, the unset one
  // empty and then the exposure.
  ImageDetailResult image;
  image.sizeField = "640x480";
  image.resolutionField = "300 DPI";
  EXPECT_EQ(CsvImageFields(image), R"("640x480","300 DPI")");
  image.hasExif = true;
  image.exposureField = "F2.8";
  EXPECT_EQ(CsvImageFields(image), R"("640x480","300 DPI","","F2.8")");
  EXPECT_EQ(CsvOfficeFields({"Q\"3", "", "Lee"}), R"("Q""3","","Lee")");
  EXPECT_EQ(CsvMp3Fields({"", "", "3:25"}), R"("","","3:25")");
}

TEST(CsvBare, QuotedOnlyWhenItMustBe) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"1234", "1234"},
      {"/data/Sub", "/data/Sub"},
      {"/data/a,b", "\"/data/a,b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      // A line break shows as "?", so it needs no quoting any more.
      {"two\nlines", "two?lines"},
      {"cr\rhere", "cr?here"},
      {"a,b\r\nc", "\"a,b??c\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvBare(c.text), c.expected) << c.text;
}

TEST(HtmlColumns, LongNameCellOfReportTxt) {
  FakeLocale locale;
  const ShownColumns firstRun{false, true, false, true, true, true};
  const std::string cells = HtmlColumns(Report(), firstRun, "/data/", locale);
  EXPECT_EQ(cells.substr(0, cells.find("</TD>") + 5),
            R"(<TD WIDTH="70%"><A HREF="/data/report.txt">report.txt</A></TD>)");
}

// Cells after the long name carry fixed percentages: size 8, date 16, attributes 4, and type 20 in
// the second case. The size keeps its 15-character right alignment with plain spaces, and the date
// cell begins with a single &nbsp;.
TEST(HtmlColumns, RowCellsOfTheFirstRunExport) {
  FakeLocale locale;
  EntryValues a = Report();
  a.longName = "a.txt";
  a.size = 1000;
  const ShownColumns firstRun{false, true, false, true, true, true};
  EXPECT_EQ(HtmlColumns(a, firstRun, "/data/", locale),
            R"(<TD WIDTH="70%"><A HREF="/data/a.txt">a.txt</A></TD>)"
            R"(<TD ALIGN=RIGHT WIDTH="8%">          1,000</TD>)"
            R"(<TD WIDTH="16%">&nbsp;12/31/2003&nbsp;&nbsp;3:05pm</TD>)"
            R"(<TD WIDTH="4%">  A   </TD>)");

  // The short-name cell has no width and is padded with spaces to 15; the space inside the type
  // becomes &nbsp;.
  const ShownColumns shortAndType{true, false, true, false, true, false};
  a.dateText = "N/A";
  EXPECT_EQ(HtmlColumns(a, shortAndType, "/data/", locale),
            "<TD>REPORT~1.TXT   </TD><TD WIDTH=\"20%\">Text&nbsp;Document</TD>"
            "<TD WIDTH=\"16%\">&nbsp;N/A" +
                std::string(16, ' ') + "</TD>");
}

TEST(HtmlColumns, MarkupInNamesIsEscapedAndAddressesEncoded) {
  FakeLocale locale;
  EntryValues v = Report();
  const ShownColumns nameOnly{false, true, false, false, false, false};
  struct Case {
    const char* name;
    const char* folder;
    const char* cell;
  };
  // Characters with a meaning in a link, percent, hash and question mark among them, are
  // percent-encoded in the address but shown as they are in the text; UTF-8 bytes are encoded one
  // by one, and parentheses and slashes stay.
  const Case cases[] = {
      {"R&D <draft>.txt", "/data/",
       R"(<TD WIDTH="100%"><A HREF="/data/R&amp;D%20%3Cdraft%3E.txt">R&amp;D &lt;draft&gt;.txt</A></TD>)"},
      {"<script>alert(1)</script>.txt", "/data/",
       R"(<TD WIDTH="100%"><A HREF="/data/%3Cscript%3Ealert(1)%3C/script%3E.txt">&lt;script&gt;alert(1)&lt;/script&gt;.txt</A></TD>)"},
      {"\"quoted\".txt", "/",
       R"(<TD WIDTH="100%"><A HREF="/%22quoted%22.txt">&quot;quoted&quot;.txt</A></TD>)"},
      {"100% #1?.txt", "/my docs/",
       R"(<TD WIDTH="100%"><A HREF="/my%20docs/100%25%20%231%3F.txt">100% #1?.txt</A></TD>)"},
      {"caf\xc3\xa9.txt", "/data/",
       "<TD WIDTH=\"100%\"><A HREF=\"/data/caf%C3%A9.txt\">caf\xc3\xa9.txt</A></TD>"},
  };
  for (const Case& c : cases) {
    v.longName = c.name;
    EXPECT_EQ(HtmlColumns(v, nameOnly, c.folder, locale), c.cell) << c.name;
  }

  v.typeName = "A<B> & C";
  v.shortName = "x&y";
  const ShownColumns shortAndType{true, false, true, false, false, false};
  // The short name is padded to 15 before escaping: "x&y" gets twelve spaces, so the cell holds
  // "x&amp;y" followed by those twelve.
  EXPECT_EQ(HtmlColumns(v, shortAndType, "/", locale),
            "<TD>x&amp;y            </TD><TD WIDTH=\"20%\">A&lt;B&gt;&nbsp;&amp;&nbsp;C</TD>");
}

TEST(HtmlDetailRow, IndentedAndEscaped) {
  // A detail row spans all six columns, is indented by four &nbsp; and escapes its markup, while
  // the slash is kept.
  EXPECT_EQ(HtmlDetailRow({DetailKind::kMp3, "AC/DC - <Live> - 3:25", ""}),
            "<TR><TD COLSPAN=6>&nbsp;&nbsp;&nbsp;&nbsp;AC/DC - &lt;Live&gt; - 3:25</TD></TR>");
}

// Control characters.

std::string Hex2(unsigned char c) {
  // Gives the byte's two upper-case hex digits, such as "1B" for 0x1B, used for both the expected
  // percent code and the control picture.
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[c >> 4], kHex[c & 15]};
}

// Each C0 control and DEL in a name, a folder and a type name: "?" on
// paper, in plain text and in comma-delimited files, where padding and
// cutting count it as one character; its control picture in HTML, and its
// exact byte in the link address.
TEST(ControlCharacters, EveryC0AndDelInNamesInEveryOutput) {
  FakeLocale locale;
  const ShownColumns names{true, true, true, false, false, false};  // long name: 79
  const ShownColumns nameOnly{false, true, false, false, false, false};
  std::vector<unsigned char> codes;
  for (unsigned char c = 0; c < 0x20; ++c) codes.push_back(c);
  codes.push_back(0x7F);
  for (unsigned char code : codes) {
    SCOPED_TRACE(static_cast<int>(code));
    const char c = static_cast<char>(code);
    const std::string name = std::string("a") + c + "b.txt";
    const std::string type = std::string("T") + c + "ype";
    const std::string folder = std::string("/d") + c + "/";
    EntryValues v = Report();
    v.shortName = name;
    v.longName = name;
    v.typeName = type;

    EXPECT_EQ(PrintColumnText(Column::kShortName, v, locale), "a?b.txt");
    EXPECT_EQ(PrintColumnText(Column::kLongName, v, locale), "a?b.txt");
    EXPECT_EQ(PrintColumnText(Column::kFileType, v, locale), "T?ype");
    // Each control counts as one character when padding: "a?b.txt" is seven, so 8 spaces fill the
    // short name to 15, 72 fill the long name to 79 and 20 fill the type to 25.
    EXPECT_EQ(PlainTextColumns(v, names, locale), "a?b.txt" + std::string(8, ' ') + "a?b.txt" +
                                                      std::string(72, ' ') + "T?ype" +
                                                      std::string(20, ' '));
    EXPECT_EQ(CsvEntryRow(v, names, folder, CsvPathOption::kSeparate, {}),
              R"("/d?","a?b.txt","a?b.txt","T?ype",)");
    // With the combined option the folder keeps its slash before the name; with the separate
    // option it loses the trailing one.
    EXPECT_EQ(CsvEntryRow(v, nameOnly, folder, CsvPathOption::kCombined, {}), R"("/d?/a?b.txt",)");
    // Control pictures sit at U+2400 plus the code, so 0x0A gives &#x240A;; DEL has its own
    // picture at U+2421.
    const std::string picture = code == 0x7F ? "&#x2421;" : "&#x24" + Hex2(code) + ";";
    EXPECT_EQ(HtmlColumns(v, nameOnly, folder, locale),
              "<TD WIDTH=\"100%\"><A HREF=\"/d%" + Hex2(code) + "/a%" + Hex2(code) + "b.txt\">a" +
                  picture + "b.txt</A></TD>");
    EXPECT_EQ(HtmlText(type), "T" + picture + "ype");
  }
}

TEST(ControlCharacters, C1ControlsShowAsOneCharacterToo) {
  FakeLocale locale;
  EntryValues v = Report();
  v.longName =
      "csi\xC2\x9B"
      "2J.txt";  // U+009B, the one-character CSI
  const ShownColumns nameOnly{false, true, false, false, false, false};
  // The two-byte C1 character becomes one "?", so the 10-character name is padded by 110 to the
  // 120 width; HTML shows it as U+FFFD while the address keeps both bytes as %C2%9B.
  EXPECT_EQ(PrintColumnText(Column::kLongName, v, locale), "csi?2J.txt");
  EXPECT_EQ(PlainTextColumns(v, nameOnly, locale), "csi?2J.txt" + std::string(110, ' '));
  EXPECT_EQ(CsvEntryRow(v, nameOnly, "/", CsvPathOption::kNone, {}), R"("csi?2J.txt",)");
  EXPECT_EQ(HtmlColumns(v, nameOnly, "/", locale),
            R"(<TD WIDTH="100%"><A HREF="/csi%C2%9B2J.txt">csi&#xFFFD;2J.txt</A></TD>)");
}

// A detail text read from a file with a line break in it: every output keeps
// it on the entry's own line.
TEST(ControlCharacters, ALineBreakInADetailCannotForgeALine) {
  FakeLocale locale;
  EntryValues v = Report();
  v.longName = "x.mp3";
  const ShownColumns nameOnly{false, true, false, false, false, false};
  // The display text and the CSV fields both carry CR LF and an escape byte; each turns into "?"
  // in plain text, print and CSV, so the forged text stays inside the entry's second line, and
  // into its control picture in HTML.
  const ShownDetail forged{DetailKind::kMp3, "Ann\r\nfake.txt     1,000 - \x1B[2JTune - 3:07",
                           CsvMp3Fields({"Ann\r\nfake.txt     1,000", "\x1B[2JTune", "3:07"})};
  const std::vector<std::string> lines = PlainTextEntryLines(v, nameOnly, {forged}, locale);
  EXPECT_EQ(lines, (std::vector<std::string>{"x.mp3" + std::string(115, ' '),
                                             "  Ann??fake.txt     1,000 - ?[2JTune - 3:07"}));
  EXPECT_EQ(PrintDetailText(forged), "Ann??fake.txt     1,000 - ?[2JTune - 3:07");
  EXPECT_EQ(CsvEntryRow(v, nameOnly, "/", CsvPathOption::kNone, {forged}),
            R"("x.mp3","Ann??fake.txt     1,000","?[2JTune","3:07")");
  EXPECT_EQ(HtmlDetailRow(forged),
            "<TR><TD COLSPAN=6>&nbsp;&nbsp;&nbsp;&nbsp;Ann&#x240D;&#x240A;fake.txt     1,000 - "
            "&#x241B;[2JTune - 3:07</TD></TR>");
}

// A cell read from a file that a spreadsheet would run as a formula gets an
// apostrophe in front; other cells, and file names, stand as they are.
TEST(CsvMetadata, FormulaCellsAreNeutralisedFileNamesAreNot) {
  // A metadata field starting with =, +, - or @ gets an apostrophe inside its quotes; a leading
  // space, a later =, or an empty text leaves it as it is.
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"=SUM(A1)", R"c("'=SUM(A1)")c"},
      {"+1", R"("'+1")"},
      {"-2", R"("'-2")"},
      {"@cmd", R"("'@cmd")"},
      {R"(=HYPERLINK("http://x","y"))", R"c("'=HYPERLINK(""http://x"",""y"")")c"},
      {"a=b", R"("a=b")"},
      {" =1", R"(" =1")"},
      {"", R"("")"},
      {"3:25", R"("3:25")"},
      // Tab, carriage return and line feed show as "?": nothing to run.
      {"\t=1", R"("?=1")"},
      {"\r-1", R"("?-1")"},
      {"\n@x", R"("?@x")"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvMetadata(c.text), c.field) << c.text;

  // The field builders for version, MP3, office and image details apply the same rule to each of
  // their fields.
  EXPECT_EQ(CsvVersionFields({"=Acme", "+Tool", "-1.0"}), R"("'=Acme","'+Tool","'-1.0")");
  EXPECT_EQ(CsvMp3Fields({"@Ann", "-Tune-", "3:07"}), R"("'@Ann","'-Tune-","3:07")");
  EXPECT_EQ(CsvOfficeFields({"=1+1", "Q3", "@Lee"}), R"("'=1+1","Q3","'@Lee")");
  ImageDetailResult image;
  image.sizeField = "-1x5";
  image.resolutionField = "300 DPI";
  EXPECT_EQ(CsvImageFields(image), R"("'-1x5","300 DPI")");

  // File names are not altered beyond their control characters.
  EntryValues v = Report();
  const ShownColumns nameOnly{false, true, false, false, false, false};
  // Names are not marked, neither in a row nor through CsvBare, which leaves these unquoted since
  // they hold no comma or quote.
  for (const char* name : {"=SUM(A1).txt", "+plus.txt", "-dash.txt", "@at.txt"}) {
    v.longName = name;
    EXPECT_EQ(CsvEntryRow(v, nameOnly, "/", CsvPathOption::kNone, {}),
              "\"" + std::string(name) + "\",");
    EXPECT_EQ(CsvBare(name), name);
  }
  // v.longName is still "@at.txt" from the loop's last pass; the "=x" folder stays unmarked too.
  EXPECT_EQ(CsvEntryRow(v, nameOnly, "/=x/", CsvPathOption::kSeparate, {}), R"("/=x","@at.txt",)");
}

}  // namespace
}  // namespace tabulon
