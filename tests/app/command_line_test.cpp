// The command line, run as the program itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::ReadFile;
using testing::TempTree;

// Every test file's times and SOURCE_DATE_EPOCH both get this value, so the date in the listing
// header and each entry's date come out as the same fixed text that the expected strings spell
// out.
constexpr std::int64_t kStamp = 1072883100;  // 2003-12-31 15:05 UTC

using testing::TabulonPath;
using Outcome = testing::ProgramOutcome;

// Each test gets a fresh tree and runs the real program binary as a child process, with a fully
// controlled environment. Its output goes to files, and the exit status and captured stderr are
// then checked.
class CommandLineTest : public ::testing::Test {
 protected:
  // The sizes are chosen so totals can be checked by hand. All four files come to 1000+2000+500+5
  // = 3,505 bytes. Without the Sub folder they come to 1000+2000+5 = 3,005 bytes. The cfg folder
  // starts empty, so no saved options apply unless a test writes some.
  CommandLineTest() {
    AddFile("data/a.txt", 1000);
    AddFile("data/b.txt", 2000);
    AddFile("data/Sub/c.txt", 500);
    AddFile("data/.hidden.txt", 5);
    tree_.AddFolder("cfg");
  }

  // Creates the file at the given size and stamps it with kStamp through SetTimes, so its date
  // column matches the header date.
  void AddFile(const std::string& relative, std::uint64_t size) {
    tree_.AddFileOfSize(relative, size);
    tree_.SetTimes(relative, kStamp, kStamp);
  }

  // The environment is built whole rather than inherited. TZ=UTC makes kStamp print as 3:05pm, and
  // the config, home and runtime folders all point inside the tree, so the user's own settings are
  // never read or written.
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"SOURCE_DATE_EPOCH=" + std::to_string(kStamp),
                                    "TZ=UTC",
                                    "LC_ALL=en_US.UTF-8",
                                    "XDG_CONFIG_HOME=" + tree_.Path("cfg"),
                                    "HOME=" + tree_.Root(),
                                    "XDG_RUNTIME_DIR=" + tree_.Root(),
                                    "PATH=/usr/bin:/bin"};
    // No DISPLAY is ever set here, so leaving out the offscreen platform leaves the program
    // without any display at all.
    if (!noDisplay_) env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
  }

  // Environment reads this at each Start, so it must be set before Run.
  bool noDisplay_ = false;  // neither a display nor a Qt platform that needs none

  // Starts the program; its output goes to files in the tree.
  pid_t Start(const std::vector<std::string>& args) {
    testing::ProgramStart start;
    // The program path goes first as argv[0], and the test's arguments follow unchanged.
    start.argv = {TabulonPath()};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.env = Environment();
    start.outPath = tree_.Path("stdout");
    start.errPath = tree_.Path("stderr");
    // run_ holds only the latest run, and Finish acts on it, so each Start must be followed by its
    // own Finish before the next Start.
    run_ = std::make_unique<testing::ProgramRun>(std::move(start));
    return run_->Pid();
  }

  // The pid is ignored: this finishes whichever run Start created last.
  Outcome Finish(pid_t /*pid*/) { return run_->Finish(); }

  Outcome Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  // Exports the data folder and returns the file.
  std::string Export(std::vector<std::string> args, const std::string& file = "out.txt") {
    // The output file comes right after --export, the test's flags in the middle, and the data
    // folder last, in the order the usage line gives.
    std::vector<std::string> all = {"--export", tree_.Path(file)};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(tree_.Path("data"));
    Outcome outcome = Run(all);
    // EXPECT rather than ASSERT, so a failed run still reads the file; stderr is shown on failure.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return ReadFile(tree_.Path(file));
  }

  std::string Data() const { return tree_.Path("data"); }

  TempTree tree_;
  std::unique_ptr<testing::ProgramRun> run_;
};

TEST_F(CommandLineTest, ExportsTheFolderAsPlainText) {
  const std::string text = Export({});
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Directory of: " + Data() + "/*.*");
  EXPECT_NE(text.find("12/31/2003  3:05pm      Sorted by Long Name\r\n"), std::string::npos);
  // 2 directories are data and Sub. The 4 files include .hidden.txt, which is listed by default.
  EXPECT_NE(text.find("\r\nTotal: 2 directories;  4 files;  3,505 bytes\r\n"), std::string::npos)
      << text;
}

// Each case gives the flags, the output file name (whose extension picks the format unless --type
// overrides it), one text that must appear and one that must not.
TEST_F(CommandLineTest, EveryFlagReachesTheListing) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string present;
    std::string absent;
  };
  const std::string d = Data();
  // For example, out.HTML shows that the extension is matched regardless of case, and --type txt
  // overrides a .htm name. The 2004 date range leaves 0 files, because every file is stamped in
  // 2003. In "--no-subdirs --subdirs" the later flag wins, giving Levels: All.
  const std::vector<Case> cases = {
      {{"--type", "csv"}, "out.txt", "\"a.txt\",1000,\"12/31/2003\",\"3:05pm\",\"\",\r\n", ""},
      {{}, "out.csv", "\"a.txt\",1000,", "<HTML>"},
      {{}, "out.HTML", "<HTML>\r\n", ""},
      {{"--type", "txt"}, "out.htm", "Directory of: ", "<HTML>"},
      {{"--include", "*.doc"}, "out.txt", "Directory of: " + d + "/*.doc\r\n", "a.txt"},
      {{"--exclude", "b.*"}, "out.txt", "(Excluding b.*)", "b.txt"},
      {{"--type", "csv", "--show", "short,size"}, "out.txt", "\"a.txt\",1000,\r\n", "\"3:05pm\""},
      {{"--date", "created"}, "out.txt", "Date: Created", ""},
      {{"--sort", "size"}, "out.txt", "Sorted by Size", ""},
      {{"--descending", "--csv-no-totals"},
       "out.csv",
       "\"b.txt\"",
       "\"a.txt\",1000,\"12/31/2003\",\"3:05pm\",\"\",\r\n\"b.txt\""},
      {{"--levels", "1"}, "out.txt", "Levels: 1      ", ""},
      {{"--from", "2003-12-01", "--to", "12/31/2003"},
       "out.txt",
       "Files dated from 12/01/2003 to 12/31/2003\r\n",
       ""},
      {{"--from", "2004-01-01", "--to", "2004-01-31"},
       "out.txt",
       "Total: 2 directories;  0 files",
       "a.txt"},
      {{"--page-header", "Quarterly report"}, "out.txt", "\r\nQuarterly report\r\n", ""},
      {{"--csv-path", "separate"}, "out.csv", "\"" + d + "/Sub\",\"c.txt\",500,", ""},
      {{"--csv-path", "combined"}, "out.csv", "\"" + d + "/Sub/c.txt\",500,", ""},
      {{"--no-subdirs"}, "out.txt", "Total: 3 files;  3,005 bytes\r\n", "Sub"},
      {{"--dirs-only"}, "out.txt", "Directories only", "a.txt"},
      {{"--dirs-only", "--tree"}, "out.txt", "\r\n   Sub   ", ""},
      {{"--exclude-empty"}, "out.txt", "Empty subdirectories excluded", ""},
      {{"--no-hidden"}, "out.txt", "Hidden excluded", ".hidden.txt"},
      {{"--hidden"}, "out.txt", ".hidden.txt", "Hidden excluded"},
      {{"--csv-no-totals"}, "out.csv", "", "Total"},
      {{"--no-html-borders"}, "out.html", "<TABLE CELLSPACING=3", "<STYLE"},
      {{"--html-borders"}, "out.html", "<TABLE CELLPADDING=3", ""},
      {{"--no-html-shade"}, "out.html", "<TR>", "BGCOLOR"},
      {{"--no-subdirs", "--subdirs"}, "out.txt", "Levels: All", ""},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& arg : c.args) args += arg + " ";
    // Labels any failure with the flags and file name of the case that failed.
    SCOPED_TRACE(args + c.file);
    const std::string text = Export(c.args, c.file);
    EXPECT_NE(text.find(c.present), std::string::npos) << text;
    // An empty absent string means no check, since find("") always succeeds and would fail the
    // assertion.
    if (!c.absent.empty()) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
}

TEST_F(CommandLineTest, SavedOptionsApplyUnlessDefaultsAreAsked) {
  // XDG_CONFIG_HOME points at cfg, so this is where the program looks for saved options.
  tree_.AddFile("cfg/Veltro/Tabulon.conf", "[General]\nDirOnly=1\nSortField=4\n");
  EXPECT_NE(Export({}).find("Directories only"), std::string::npos);
  const std::string text = Export({"--defaults"});
  EXPECT_NE(text.find("Sorted by Long Name"), std::string::npos) << text;
  // Overriding one saved option leaves the others in force, so the saved SortField still sets the
  // sort.
  EXPECT_NE(Export({"--no-dirs-only"}).find("Sorted by Size"), std::string::npos);
  // The command line never saves what it was given.
  EXPECT_EQ(ReadFile(tree_.Path("cfg/Veltro/Tabulon.conf")), "[General]\nDirOnly=1\nSortField=4\n");
}

TEST_F(CommandLineTest, AFailedWriteExitsOneNamingFileAndReason) {
  // Writing to /dev/full fails with ENOSPC. The message must quote the file name and give the
  // system's reason text.
  Outcome outcome = Run({"--export", "/dev/full", Data()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("\"/dev/full\": No space left on device"), std::string::npos)
      << outcome.err;

  // The parent folder does not exist, so opening the output file fails with ENOENT.
  outcome = Run({"--export", tree_.Path("missing/out.txt"), Data()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find(tree_.Path("missing/out.txt") + "\": No such file or directory"),
            std::string::npos)
      << outcome.err;
}

TEST_F(CommandLineTest, BadCommandLinesExitTwoWithTheUsage) {
  const std::string out = tree_.Path("out.txt");
  // Among the cases: a missing folder, a file given instead of a folder, no folder, two folders,
  // no file after --export, an unknown flag, out-of-range values such as --levels 11 or February
  // 30, a value attached to a flag that takes none, both jobs at once, and flags or folders with
  // no job.
  const std::vector<std::vector<std::string>> cases = {
      {"--export", out, tree_.Path("no-such-folder")},
      {"--export", out, tree_.Path("data/a.txt")},
      {"--export", out},
      {"--export", out, Data(), Data()},
      {"--export"},
      {"--export", out, "--bogus", Data()},
      {"--export", out, "--type", "pdf", Data()},
      {"--export", out, "--levels", "11", Data()},
      {"--export", out, "--sort", "colour", Data()},
      {"--export", out, "--show", "long,colour", Data()},
      {"--export", out, "--date", "yesterday", Data()},
      {"--export", out, "--from", "2003-02-30", Data()},
      {"--export", out, "--from", "soon", Data()},
      {"--export", out, "--csv-path", "both", Data()},
      {"--export", out, "--font-size", "13", Data()},
      {"--export", out, "--print-columns", "3", Data()},
      {"--export", out, "--subdirs=yes", Data()},
      {"--export", out, "--pdf", tree_.Path("out.pdf"), Data()},
      {"--include", "*.txt", Data()},
      {Data(), Data()},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& arg : args) joined += arg + " ";
    SCOPED_TRACE(joined);
    Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("Usage: tabulon --export FILE"), std::string::npos) << outcome.err;
  }
  // None of the cases may create the output file, so every rejection happens before anything is
  // written.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Without a job the program opens its window; with no display to open it
// on, it says so in one line, with the way to run a job without one.
TEST_F(CommandLineTest, WithoutADisplayTheWindowGivesTheHeadlessWay) {
  // With this flag set, the environment has neither a display nor the offscreen platform.
  noDisplay_ = true;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {Data()}, {tree_.Path("data/a.txt")}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Exactly one newline means the whole complaint is a single line.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("no display"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("tabulon --export FILE FOLDER"), std::string::npos);
  }
}

TEST_F(CommandLineTest, HelpDocumentsBothJobs) {
  Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.status, 0);
  // The list covers the flags of both the export and the PDF jobs, the exit status 130, and the
  // environment variables that the program reads.
  for (const char* piece :
       {"--export FILE", "--pdf FILE", "--type txt|csv|html", "--defaults", "--show LIST",
        "--csv-path none|separate|combined", "--html-shade", "--font NAME", "--font-size N",
        "--print-columns 1|2|4", "--landscape", "--no-shade", "--open", "130", "SOURCE_DATE_EPOCH",
        "XDG_CONFIG_HOME"}) {
    EXPECT_NE(outcome.out.find(piece), std::string::npos) << piece;
  }
}

// Ctrl+C while the export waits on a full pipe: the job stops as the Cancel
// panel stops it, and what arrived is exactly the start of the full listing.
TEST_F(CommandLineTest, InterruptCancelsAndKeepsWhatWasWritten) {
  // 40 × 50 = 2,000 extra one-byte files make the listing far larger than a pipe can hold, so the
  // writer has to block.
  for (int folder = 0; folder < 40; ++folder) {
    for (int file = 0; file < 50; ++file) {
      AddFile("data/Sub/f" + std::to_string(folder) + "/file" + std::to_string(file) + ".txt", 1);
    }
  }
  // A normal export first gives the complete listing that the interrupted output is compared
  // against.
  const std::string complete = Export({});
  ASSERT_GT(complete.size(), 200000u);

  const std::string fifo = tree_.Path("pipe");
  // A FIFO makes the program's writes block until this test reads them.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t pid = Start({"--export", fifo, Data()});
  // This open blocks until the program opens the FIFO for writing.
  int fd = open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string received(4096, '\0');
  // A first successful read proves that the export has started writing.
  ssize_t got = read(fd, received.data(), received.size());
  ASSERT_GT(got, 0);
  received.resize(static_cast<std::size_t>(got));
  // Let the writer fill the pipe and block, then interrupt it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGINT);
  char buffer[65536];
  while ((got = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, got);
  close(fd);
  Outcome outcome = Finish(pid);
  // 130 is 128 plus the SIGINT signal number 2, the usual status for a Ctrl+C.
  EXPECT_EQ(outcome.status, 130) << outcome.err;
  EXPECT_NE(outcome.err.find("canceled"), std::string::npos) << outcome.err;
  ASSERT_LT(received.size(), complete.size());
  // Whatever arrived must be an exact prefix of the complete listing, and must stop before the
  // totals.
  EXPECT_EQ(received, complete.substr(0, received.size()));
  EXPECT_EQ(received.find("Total:"), std::string::npos);
}

}  // namespace
}  // namespace tabulon
