// Control characters in names and in the texts the readers find in files,
// through every export format: shown as "?" in plain text and
// comma-delimited files, as control pictures in HTML; and the command line
// on a real tree, with its progress line on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "listing/listing_session.h"
#include "platform/control_chars.h"
#include "platform/file_system.h"
#include "support/fixture_compound.h"
#include "support/fixture_image.h"
#include "support/fixture_mp3.h"
#include "support/fixture_pe.h"
#include "support/fixture_tools.h"
#include "support/real_files_services.h"
#include "support/recording_job_host.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::TempTree;

constexpr std::int64_t kStamp = 1072883100;  // 2003-12-31 15:05 UTC

// Reads in binary mode so CR LF pairs and control bytes reach the checks unchanged; if the file
// cannot be opened nothing is copied and the result is empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where control characters stand in a file, other than the CR LF that end
// its lines: "offset:code" for each.
std::string RawControls(const std::string& text) {
  std::string found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly followed by LF is a line end and is skipped as a pair; a lone CR or a lone LF
    // is still reported.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    // ControlCharLength decides what counts; each hit records offset and byte value, so an ESC at
    // offset 40 shows as "40:27 " and a clean file gives an empty string.
    if (ControlCharLength(text, i) != 0) {
      found += std::to_string(i) + ":" + std::to_string(static_cast<unsigned char>(text[i])) + " ";
    }
  }
  return found;
}

// Splits on CR LF only, and whatever follows the last CR LF is dropped: a, CR LF, b yields just a,
// which suits exports whose every line ends in CR LF.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The readers' real sources on files built by code: an MP3 tag, a version
// resource and a document summary with control characters in their texts,
// an EXIF date with one between date and time, and names with them.
class ExportedControlsTest : public ::testing::Test {
 protected:
  // Turns on all four detail readers and lists only the top folder, then builds one file per
  // reader with control characters in the texts that reader returns, plus three names holding a
  // tab, an escape sequence and a leading equals sign.
  ExportedControlsTest() {
    options_.exportPanel.chkOpenFile = false;
    options_.chkInclSub = false;
    options_.chkVersion = options_.chkMP3 = options_.chkImage = options_.chkMSOffice = true;

    // The title's CR LF would start a new line reading fake.txt if written raw; the plain-text
    // test looks for exactly that forged line.
    testing::Id3v1 tag;
    tag.artist = "Esc\x1B[2J";
    tag.title = "Line\r\nfake.txt";
    Add("song.mp3",
        testing::FramesOfSize(testing::Mpeg1Layer3Header(9), 130000) + testing::Id3v1Tag(tag));
    // Three version strings: an escape sequence ended by a bell in the company name, a spreadsheet
    // formula in the description, and a bare LF in the version.
    Add("tool.exe", testing::BuildPeFile(
                        false, {{0x0409, testing::VersionResourceBlob(
                                             {{"040904b0",
                                               {{"CompanyName",
                                                 "Evil\x1B]0;x\x07"
                                                 "Corp"},
                                                {"FileDescription", "=HYPERLINK(\"http://x\")"},
                                                {"FileVersion", "1.0\n2.0"}}}})}}));
    // Summary properties 2, 3 and 4 carry a DEL, a tab and a leading @; the exports show them as
    // title, subject and author.
    Add("memo.doc", testing::BuildCompoundFile(
                        {{"WordDocument", std::string(6000, 'w')},
                         {testing::kSummaryName,
                          testing::BuildSummaryStream({testing::TextProperty(2, "Title\x7F"),
                                                       testing::TextProperty(3, "Subj\tect"),
                                                       testing::TextProperty(4, "@author")})}})
                        .bytes);
    testing::TiffFields exif;
    exif.dateTimeOriginal =
        "2003:12:31\x1B"
        "15:05:00";
    exif.fNumberNum = 28;
    exif.fNumberDen = 10;
    exif.exposureNum = 1;
    exif.exposureDen = 125;
    Add("photo.jpg", testing::BuildJpeg(16, 8, true, {1, 72, 72}, testing::BuildTiff(exif)));
    Add("tab\tname.txt", "x");
    Add("esc\x1B[31mred.txt", "x");
    Add("=SUM(A1).txt", "x");
  }

  // Every file sits under da, ESC, ta, so the root path in headings, progress text and links also
  // carries a control character; both file times are set to kStamp.
  void Add(const std::string& name, const std::string& content) {
    tree_.AddFile("da\x1Bta/" + name, content);
    tree_.SetTimes("da\x1Bta/" + name, kStamp, kStamp);
  }

  std::string Export(ExportFormat format) {
    ListingSession session(*real_.fileSystem, real_.timeZone, real_.locale, real_.shell);
    ExportJob job(session, real_.services, details_, host_);
    job.Run(options_, tree_.Path("da\x1Bta"), tree_.Path("out"), format);
    return ReadFile(tree_.Path("out"));
  }

  TempTree tree_;
  testing::RealFilesServices real_{kStamp};
  DetailSources details_ = RealDetailSources();
  testing::RecordingJobHost host_;
  ListingOptions options_;
};

bool Has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

TEST_F(ExportedControlsTest, PlainTextShowsQuestionMarksAndNoForgedLines) {
  const std::string text = Export(ExportFormat::kText);
  EXPECT_EQ(RawControls(text), "");
  // ShownText gives the expected form of the root; entries 0 to 4 are the heading and the two
  // blank lines after it, so index 5 is the first folder heading.
  const std::string root = ShownText(tree_.Path("da\x1Bta"));
  const std::vector<std::string> lines = SplitLines(text);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Directory of: " + root + "/*.*");
  EXPECT_EQ(lines[5], root);
  // If the title's CR LF were written raw, "fake.txt" would begin a line of its own and look like
  // a listed file.
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.starts_with("fake.txt")) << "a tag forged a line:\n" << text;
  }
  for (const char* piece :
       {"\r\ntab?name.txt ", "\r\nesc?[31mred.txt ", "\r\n=SUM(A1).txt ",
        "\r\n  Esc?[2J - Line??fake.txt - 0:",
        "\r\n  Evil?]0;x?Corp - =HYPERLINK(\"http://x\") - 1.0?2.0\r\n",
        "\r\n  Title? - Subj?ect - @author\r\n", "\r\nSize: 16x8; DPI: 72; Date: "}) {
    EXPECT_TRUE(Has(text, piece)) << piece << "\n" << text;
  }
  EXPECT_EQ(host_.Texts(0).front(), " Processing directory " + root + "/");
}

TEST_F(ExportedControlsTest, CommaDelimitedShowsQuestionMarksAndNeutralisesFormulas) {
  const std::string csv = Export(ExportFormat::kDelimited);
  EXPECT_EQ(RawControls(csv), "");
  // Detail texts beginning with = or @ gain a leading apostrophe so a spreadsheet reads them as
  // text, with inner quotes doubled; details follow the entry's row after an empty first field.
  for (const char* piece : {
           "\r\n\"tab?name.txt\",1,",
           "\r\n\"esc?[31mred.txt\",1,",
           "\r\n\"=SUM(A1).txt\",1,",  // a name keeps its "="
           "\"\",\"Esc?[2J\",\"Line??fake.txt\",\"0:",
           "\"\",\"Evil?]0;x?Corp\",\"'=HYPERLINK(\"\"http://x\"\")\",\"1.0?2.0\"\r\n",
           "\"\",\"Title?\",\"Subj?ect\",\"'@author\"\r\n",
           "\"\",\"16x8\",\"72 DPI\",\"",
       }) {
    EXPECT_TRUE(Has(csv, piece)) << piece << "\n" << csv;
  }
}

TEST_F(ExportedControlsTest, HtmlWritesControlPicturesAndExactLinks) {
  const std::string html = Export(ExportFormat::kHtml);
  EXPECT_EQ(RawControls(html), "");
  const std::string root = tree_.Path("da\x1Bta");
  // The root ends in the five bytes d, a, ESC, t, a, so cutting five characters replaces only that
  // last component with its shown or link form.
  const std::string shownRoot = root.substr(0, root.size() - 5) + "da&#x241B;ta";
  const std::string linkRoot = root.substr(0, root.size() - 5) + "da%1Bta";
  // Controls in text become control pictures, U+2400 plus the code: ESC 0x1B is &#x241B; and tab
  // is &#x2409;, while DEL is &#x2421;. In links the raw byte is percent-encoded instead, ESC as
  // %1B and [ as %5B.
  for (const std::string& piece : {
           "<B>Directory of: " + shownRoot + "/*.*<BR>",
           "<TR><TD COLSPAN=6><B>" + shownRoot + "</B></TD></TR>",
           "<A HREF=\"" + linkRoot + "/tab%09name.txt\">tab&#x2409;name.txt</A>",
           "<A HREF=\"" + linkRoot + "/esc%1B%5B31mred.txt\">esc&#x241B;[31mred.txt</A>",
           std::string(
               "&nbsp;&nbsp;&nbsp;&nbsp;Esc&#x241B;[2J - Line&#x240D;&#x240A;fake.txt - 0:"),
           std::string("Evil&#x241B;]0;x&#x2407;Corp - =HYPERLINK(&quot;http://x&quot;) - "
                       "1.0&#x240A;2.0</TD></TR>"),
           std::string("Title&#x2421; - Subj&#x2409;ect - @author</TD></TR>"),
       }) {
    EXPECT_TRUE(Has(html, piece)) << piece << "\n" << html;
  }
}

// The program itself on a real tree whose folder and file names hold escape
// sequences and a tab: every export format, the PDF, and the progress line
// on a terminal.
std::string ProgramPath() {
  // Locates the built program from this test binary's own path, trying two build layouts; an empty
  // result makes the command-line test fail its first assertion.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  for (const char* relative : {"../../src/app/tabulon", "../../src/app/cli/tabulon"}) {
    const std::filesystem::path path = (self.parent_path() / relative).lexically_normal();
    if (std::filesystem::exists(path)) return path.string();
  }
  return {};
}

struct TerminalRun {
  int status = -1;
  std::string terminal;  // what the program wrote to its terminal
};

// Runs the program with a terminal of 400 columns as its standard error.
TerminalRun RunOnTerminal(const TempTree& tree, std::vector<std::string> args) {
  TerminalRun run;
  // The pseudo-terminal's slave becomes the child's standard error, so the program writes its
  // progress as it would to a user's console.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string terminal = ptsname(master);
  winsize size{};
  size.ws_col = 400;
  size.ws_row = 40;
  ioctl(master, TIOCSWINSZ, &size);
  args.insert(args.begin(), ProgramPath());
  // A fixed environment: time and zone pinned to kStamp and UTC, a fixed locale, settings and
  // runtime folders inside the temporary tree, and Qt's offscreen platform so no display is
  // needed.
  std::vector<std::string> env = {"SOURCE_DATE_EPOCH=" + std::to_string(kStamp),
                                  "TZ=UTC",
                                  "LC_ALL=en_US.UTF-8",
                                  "XDG_CONFIG_HOME=" + tree.Path("cfg"),
                                  "HOME=" + tree.Root(),
                                  "QT_QPA_PLATFORM=offscreen",
                                  "XDG_RUNTIME_DIR=" + tree.Root(),
                                  "PATH=/usr/bin:/bin"};
  const pid_t pid = fork();
  if (pid == 0) {
    // setsid gives the child a new session, so opening the slave without O_NOCTTY makes it the
    // controlling terminal; standard output goes to /dev/null so only standard error reaches the
    // terminal.
    setsid();
    const int slave = open(terminal.c_str(), O_RDWR);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(slave, 2);
    close(master);
    std::vector<char*> cargs, cenv;
    for (std::string& a : args) cargs.push_back(a.data());
    for (std::string& e : env) cenv.push_back(e.data());
    cargs.push_back(nullptr);
    cenv.push_back(nullptr);
    execve(cargs[0], cargs.data(), cenv.data());
    // Reached only when execve fails; _exit skips handlers and buffers copied from the test
    // process, and 127 marks the failed start.
    _exit(127);
  }
  // Read until the program's end closes the terminal (EIO), for at most 60 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{master, POLLIN, 0};
    // The 200 ms poll lets the loop recheck the deadline; when the program exits and the last
    // slave descriptor closes, read fails with EIO on Linux and the loop ends.
    if (poll(&fd, 1, 200) <= 0) continue;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    run.terminal.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(master);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::string PdfText(const std::string& pdf) {
  return testing::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

TEST(CommandLineControls, NamesWithEscapesReachNoListingAndNoTerminalRaw) {
  ASSERT_FALSE(ProgramPath().empty());
  TempTree tree;
  tree.AddFolder("cfg");
  const std::string folder = "data\x1B[7mowned\x07";
  tree.AddFile(folder + "/tab\tname.txt", "x");
  tree.AddFile(folder + "/red\x1B[31m.txt", "x");
  tree.AddFile(folder + "/sub\x1B[2J/c.txt", "x");
  const std::string root = ShownText(tree.Path(folder));
  ASSERT_TRUE(root.ends_with("/data?[7mowned?")) << root;

  const struct {
    const char* file;
    std::vector<std::string> present;
  } cases[] = {
      {"out.txt",
       {"Directory of: " + root + "/*.*\r\n", "\r\n" + root + "\r\n", "\r\nred?[31m.txt ",
        "\r\ntab?name.txt ", "\r\n" + root + "/sub?[2J\r\n"}},
      {"out.csv", {"\r\n" + root + "\r\n", "\r\n\"red?[31m.txt\",1,", "\r\n\"tab?name.txt\",1,"}},
      {"out.html",
       {">tab&#x2409;name.txt</A>", "/tab%09name.txt\"", "data&#x241B;[7mowned&#x2407;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The three runs differ only in the output name, so the format comes from the file extension.
    const TerminalRun run =
        RunOnTerminal(tree, {"--defaults", "--export", tree.Path(c.file), tree.Path(folder)});
    ASSERT_EQ(run.status, 0) << run.terminal;
    const std::string text = ReadFile(tree.Path(c.file));
    EXPECT_EQ(RawControls(text), "");
    for (const std::string& piece : c.present)
      EXPECT_TRUE(Has(text, piece)) << piece << "\n" << text;

    // The progress line names the folder as shown; the only escape sequence
    // on the terminal is the program's own line clearing.
    EXPECT_TRUE(Has(run.terminal, " Processing directory " + root)) << run.terminal;
    std::string rest = run.terminal;
    // Strips every ESC [ K, the program's own line clearing, so any ESC or BEL left must have come
    // from a name.
    for (std::size_t at; (at = rest.find("\x1B[K")) != std::string::npos;) rest.erase(at, 3);
    EXPECT_FALSE(Has(rest, "\x1B")) << run.terminal;
    EXPECT_FALSE(Has(rest, "\x07")) << run.terminal;
  }

  const TerminalRun pdf =
      RunOnTerminal(tree, {"--defaults", "--pdf", tree.Path("out.pdf"), tree.Path(folder)});
  ASSERT_EQ(pdf.status, 0) << pdf.terminal;
  const std::string text = PdfText(tree.Path("out.pdf"));
  // pdftotext ends its lines with LF and its pages with FF.
  std::string drawn = text;
  std::erase_if(drawn, [](char c) { return c == '\n' || c == '\f'; });
  EXPECT_EQ(RawControls(drawn), "") << text;
  for (const char* piece : {"tab?name.txt", "red?[31m.txt", "data?[7mowned?"}) {
    EXPECT_TRUE(Has(text, piece)) << piece << "\n" << text;
  }
}

}  // namespace
}  // namespace tabulon
