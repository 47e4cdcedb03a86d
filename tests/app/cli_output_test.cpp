// What the command line does to the file it writes and to the settings it
// reads, run as the program itself: regular files replaced whole and keeping
// owner, group and mode; FIFOs, devices and standard output written directly;
// a full disk leaving the old listing; SIGTERM and SIGHUP cancelling as
// Ctrl+C does; the same PDF bytes run after run; settings files that are no
// settings files.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/root_fixtures.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using namespace std::chrono_literals;
using testing::NamesInFolder;
using testing::ReadFile;
using testing::StatOf;
using testing::TempTree;

constexpr std::int64_t kStamp = 1072883100;  // 2003-12-31 15:05 UTC

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

using testing::TabulonPath;
using Outcome = testing::ProgramOutcome;

class CliOutputTest : public ::testing::Test {
 protected:
  CliOutputTest() {
    for (const char* name : {"a.txt", "b.txt", "Sub/c.txt"}) {
      tree_.AddFile(std::string("data/") + name, std::string(100, 'x'));
      tree_.SetTimes(std::string("data/") + name, kStamp, kStamp);
    }
    tree_.AddFolder("cfg");
    tree_.AddFolder("out");
  }

  // Enough entries for a listing of about a megabyte, so that a signal can
  // land while it is being written.
  void AddManyFiles() {
    for (int folder = 0; folder < 40; ++folder) {
      for (int file = 0; file < 250; ++file) {
        tree_.AddFile("data/Sub/f" + std::to_string(folder) + "/file" + std::to_string(file) +
                      ".txt");
      }
    }
  }

  // The time zone is an hour east of UTC, so that Qt's own stamp of a PDF
  // would be longer than the one the program writes.
  pid_t Start(const std::vector<std::string>& args) {
    testing::ProgramStart start;
    start.argv = {TabulonPath()};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.env = {"SOURCE_DATE_EPOCH=" + std::to_string(kStamp),
                 "TZ=CET-1",
                 "LC_ALL=en_US.UTF-8",
                 "XDG_CONFIG_HOME=" + tree_.Path("cfg"),
                 "HOME=" + tree_.Root(),
                 "XDG_RUNTIME_DIR=" + tree_.Root(),
                 "QT_QPA_PLATFORM=offscreen",
                 "PATH=/usr/bin:/bin"};
    start.outPath = tree_.Path("stdout");
    start.errPath = tree_.Path("stderr");
    if (fileSizeLimit_ > 0) {
      const rlimit limit{fileSizeLimit_, fileSizeLimit_};
      start.inChild = [limit] {
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // kept across exec: a failed write, not a killed program
      };
    }
    run_ = std::make_unique<testing::ProgramRun>(std::move(start));
    return run_->Pid();
  }

  // Waits for the program, killing it when it hangs.
  Outcome Finish(pid_t /*pid*/, std::chrono::seconds limit = 60s) { return run_->Finish(limit); }

  Outcome Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  // The listing of the data folder written by the job flag into `file`.
  Outcome Write(const std::string& flag, const std::string& file,
                std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {flag, file};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(tree_.Path("data"));
    return Run(args);
  }

  // The bytes a job gives in an ordinary new file.
  std::string Reference(const std::string& flag, const std::string& name) {
    const std::string file = tree_.Path("reference/" + name);
    std::filesystem::create_directories(tree_.Path("reference"));
    const Outcome outcome = Write(flag, file);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return ReadFile(file);
  }

  TempTree tree_;
  std::unique_ptr<testing::ProgramRun> run_;
  rlim_t fileSizeLimit_ = 0;  // RLIMIT_FSIZE of the program; 0 none
};

// The job flags and the names that choose each kind of output.
const struct Job {
  const char* flag;
  const char* name;
  const char* start;
} kJobs[] = {
    {"--export", "list.txt", "Directory of: "},
    {"--export", "list.csv", "Directory of: "},
    {"--export", "list.html", "<HTML>"},
    {"--pdf", "list.pdf", "%PDF-1.4"},
};

TEST_F(CliOutputTest, ARegularFileIsReplacedKeepingOwnerGroupAndMode) {
  const bool root = testing::IsRoot();
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    const std::string path = tree_.AddFile(std::string("out/") + job.name, "the old listing");
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    // Root's output over another user's file stays that user's.
    if (root) {
      ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    }
    const Outcome outcome = Write(job.flag, path);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(StartsWith(ReadFile(path), job.start)) << ReadFile(path).substr(0, 80);
    EXPECT_EQ(ReadFile(path), Reference(job.flag, job.name));
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    if (root) {
      EXPECT_EQ(st.st_uid, 4321u);
      EXPECT_EQ(st.st_gid, 4322u);
    }
  }
  EXPECT_EQ(NamesInFolder(tree_.Path("out")),
            (std::vector<std::string>{"list.csv", "list.html", "list.pdf", "list.txt"}));
  if (!root) GTEST_SKIP() << "the owner and group were not tested: that needs root";
}

TEST_F(CliOutputTest, ALinkIsFollowedAndStaysALink) {
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    const std::string target = tree_.AddFile(std::string("out/") + job.name, "old");
    const std::string link = tree_.AddLink(std::string("link-") + job.name, target);
    const Outcome outcome = Write(job.flag, link);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(S_ISLNK(StatOf(link, false).st_mode));
    EXPECT_EQ(ReadFile(target), Reference(job.flag, job.name));
  }
}

TEST_F(CliOutputTest, AFifoIsWrittenDirectlyAndStaysAFifo) {
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    const std::string expected = Reference(job.flag, job.name);
    const std::string fifo = tree_.Path(std::string("out/fifo-") + job.name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = Start({job.flag, fifo, tree_.Path("data")});
    const std::string received = ReadFile(fifo);
    const Outcome outcome = Finish(pid);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(received == expected) << received.size() << " bytes, not " << expected.size();
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
  }
  EXPECT_EQ(NamesInFolder(tree_.Path("out")).size(), std::size(kJobs));
}

// /dev/stdout is the program's standard output, here a file the test reads.
TEST_F(CliOutputTest, StandardOutputTakesExportsAndPdfs) {
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    // --type, since /dev/stdout has no extension to choose by.
    std::vector<std::string> type;
    if (std::string(job.flag) == "--export") {
      type = {"--type", std::string(job.name).substr(5)};
    }
    const Outcome outcome = Write(job.flag, "/dev/stdout", type);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out == Reference(job.flag, job.name)) << outcome.out.substr(0, 80);
    // Never replaced by a file, also not when root runs it.
    EXPECT_TRUE(S_ISLNK(StatOf("/dev/stdout", false).st_mode));
  }
}

// Runs a second apart (the clock's seconds), and several of them: Qt's
// embedded fonts came in a random order from run to run.
TEST_F(CliOutputTest, PdfRunsGiveTheSameBytes) {
  std::vector<std::string> documents;
  for (int run = 0; run < 4; ++run) {
    if (run == 1) std::this_thread::sleep_for(1100ms);
    const std::string file = tree_.Path("out/run" + std::to_string(run) + ".pdf");
    ASSERT_EQ(Write("--pdf", file).status, 0);
    documents.push_back(ReadFile(file));
    EXPECT_TRUE(documents.back() == documents.front()) << "run " << run;
  }
  EXPECT_NE(documents[0].find("/CreationDate (D:20031231150500Z)"), std::string::npos);
  const std::string text = tree_.Path("out/run0.txt");
  EXPECT_EQ(std::system(("pdftotext '" + tree_.Path("out/run0.pdf") + "' '" + text + "'").c_str()),
            0);
  EXPECT_NE(ReadFile(text).find("Total: 2 directories"), std::string::npos) << ReadFile(text);
}

TEST_F(CliOutputTest, DeviceNodesAreWrittenAndNeverReplaced) {
  const std::string null = tree_.Path("out/null");
  const std::string full = tree_.Path("out/full");
  for (const auto& [path, minor] : {std::pair{null, 3u}, std::pair{full, 7u}}) {
    const std::string problem = testing::MakeCharDevice(path, 1, minor);
    if (!problem.empty()) GTEST_SKIP() << problem;
  }
  for (const char* flag : {"--export", "--pdf"}) {
    SCOPED_TRACE(flag);
    Outcome outcome = Write(flag, null);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    outcome = Write(flag, full);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tabulon: Cannot write to \"" + full + "\": No space left on device\n");
    for (const std::string& path : {null, full}) {
      const struct stat st = StatOf(path);
      EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
      EXPECT_EQ(st.st_rdev, makedev(1, path == null ? 3 : 7)) << path;
    }
  }
  EXPECT_EQ(NamesInFolder(tree_.Path("out")), (std::vector<std::string>{"full", "null"}));
}

// A 64 KiB tmpfs where root may mount one; elsewhere a limit on the size of
// the files the program writes fails its writes the same way.
TEST_F(CliOutputTest, AFullDiskLeavesTheOldFileExactlyAsItWas) {
  testing::SmallDisk disk(64 * 1024);
  const std::string folder = disk.Mounted() ? disk.Root() : tree_.Path("out");
  std::string reason = "No space left on device";
  if (!disk.Mounted()) {
    fileSizeLimit_ = 64 * 1024;
    reason = "File too large";
    std::printf("(%s: a file size limit instead)\n", disk.Problem().c_str());
  }
  AddManyFiles();  // a listing of about a megabyte, a PDF of some hundred kilobytes
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    const std::string path = folder + "/" + job.name;
    const std::string old = std::string(job.start) + " the old listing " + std::string(8000, '.');
    { std::ofstream(path, std::ios::binary) << old; }
    const Outcome outcome = Write(job.flag, path);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "tabulon: Cannot write to \"" + path + "\": " + reason + "\n");
    EXPECT_TRUE(ReadFile(path) == old);
  }
  EXPECT_EQ(NamesInFolder(folder),
            (std::vector<std::string>{"list.csv", "list.html", "list.pdf", "list.txt"}));
}

// Ctrl+C, SIGTERM and SIGHUP while the export waits on a full pipe: the job
// stops as the Cancel panel stops it, what arrived is the start of the full
// listing, and the status tells which signal it was.
TEST_F(CliOutputTest, SignalsCancelAnExportToAFifo) {
  AddManyFiles();
  const std::string complete = Reference("--export", "list.txt");
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    const std::string fifo = tree_.Path("out/pipe" + std::to_string(c.signal));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = Start({"--export", fifo, tree_.Path("data")});
    const int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string received(4096, '\0');
    ssize_t got = read(fd, received.data(), received.size());
    ASSERT_GT(got, 0);
    received.resize(static_cast<std::size_t>(got));
    // Let the writer fill the pipe and block, then signal it.
    std::this_thread::sleep_for(200ms);
    kill(pid, c.signal);
    char buffer[65536];
    while ((got = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, got);
    close(fd);
    const Outcome outcome = Finish(pid);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err,
              "tabulon: export canceled; \"" + fifo + "\" holds what was written so far\n");
    ASSERT_LT(received.size(), complete.size());
    EXPECT_TRUE(received == complete.substr(0, received.size()));
    EXPECT_EQ(received.find("Total:"), std::string::npos);
  }
}

// Stops the program once it has written into a new file in `folder`, so that
// a signal sent then lands in the middle of the job. False when the job was
// done before that.
bool StopWhenWriting(pid_t pid, const std::string& folder) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0) return false;
  inotify_add_watch(watch, folder.c_str(), IN_MODIFY);
  char events[4096];
  pollfd poll{watch, POLLIN, 0};
  bool stopped = false;
  // The program may end before it writes anything worth stopping for.
  if (::poll(&poll, 1, 20000) > 0 && read(watch, events, sizeof events) > 0) {
    stopped = kill(pid, SIGSTOP) == 0;
  }
  close(watch);
  if (!stopped) return false;
  // Stopped, or ended before the stop came; left for Finish to collect.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT) != 0) {
    return false;
  }
  return info.si_code == CLD_STOPPED;
}

TEST_F(CliOutputTest, SignalsCancelAnExportToAFileWhichKeepsWhatWasWritten) {
  AddManyFiles();
  const std::string complete = Reference("--export", "list.txt");
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    const std::string path = tree_.AddFile("out/list.txt", "the old listing");
    // A signal can only land while the job runs; a fast machine may finish
    // first now and then.
    Outcome outcome;
    for (int attempt = 0; attempt < 5 && outcome.status != c.status; ++attempt) {
      const pid_t pid = Start({"--export", path, tree_.Path("data")});
      if (StopWhenWriting(pid, tree_.Path("out"))) kill(pid, c.signal);
      kill(pid, SIGCONT);
      outcome = Finish(pid);
    }
    ASSERT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err,
              "tabulon: export canceled; \"" + path + "\" holds what was written so far\n");
    const std::string written = ReadFile(path);
    ASSERT_GT(written.size(), 0u);
    ASSERT_LT(written.size(), complete.size());
    EXPECT_TRUE(written == complete.substr(0, written.size()));
    EXPECT_EQ(NamesInFolder(tree_.Path("out")), std::vector<std::string>{"list.txt"});
  }
}

// A cancelled PDF writes nothing: neither into a FIFO (the signal comes
// while the program waits for the reader) nor over an old file.
TEST_F(CliOutputTest, SignalsCancelAPdfWithoutWritingIt) {
  AddManyFiles();
  const std::string fifo = tree_.Path("out/pipe.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t pid = Start({"--pdf", fifo, tree_.Path("data")});
  // The listing is recorded first and the file opened at the end: until a
  // reader comes, the program waits in that open, its handlers in place.
  std::this_thread::sleep_for(1500ms);
  kill(pid, SIGTERM);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Outcome outcome = Finish(pid);
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "the cancelled PDF sent bytes";
  close(reader);
  EXPECT_EQ(outcome.status, 143) << outcome.err;
  EXPECT_EQ(outcome.err, "tabulon: interrupted; " + fifo + " was not written\n");

  const std::string path = tree_.AddFile("file/list.pdf", "the old listing");
  for (int attempt = 0; attempt < 5 && outcome.status != 129; ++attempt) {
    pid = Start({"--pdf", path, tree_.Path("data")});
    if (StopWhenWriting(pid, tree_.Path("file"))) kill(pid, SIGHUP);
    kill(pid, SIGCONT);
    outcome = Finish(pid);
  }
  EXPECT_EQ(outcome.status, 129) << outcome.err;
  EXPECT_EQ(ReadFile(path), "the old listing");
  EXPECT_EQ(NamesInFolder(tree_.Path("file")), std::vector<std::string>{"list.pdf"});
}

// A settings file that is no settings file counts as missing, with one line
// on standard error; --defaults does not look at it at all.
TEST_F(CliOutputTest, SettingsThatCannotBeUsedCountAsMissing) {
  const std::string settings = tree_.Path("cfg/Veltro/Tabulon.conf");
  std::filesystem::create_directories(tree_.Path("cfg/Veltro"));
  const std::string fifo = tree_.AddFifo("cfg/Veltro/Tabulon.conf");
  for (const bool defaults : {false, true}) {
    SCOPED_TRACE(defaults ? "--defaults" : "saved options");
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome =
        Write("--export", tree_.Path("out/list.txt"),
              defaults ? std::vector<std::string>{"--defaults"} : std::vector<std::string>{});
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, defaults ? std::string()
                                    : "tabulon: the settings file " + settings +
                                          " is not a regular file; the saved options are not "
                                          "used\n");
    EXPECT_NE(ReadFile(tree_.Path("out/list.txt")).find("Sorted by Long Name"), std::string::npos);
  }
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));

  // 100 MB, sparse, behind options that would show if it were read.
  std::filesystem::remove(fifo);
  tree_.AddFile("cfg/Veltro/Tabulon.conf", "[General]\nSortField=4\nDirOnly=1\n");
  std::filesystem::resize_file(settings, 100'000'000);
  const auto started = std::chrono::steady_clock::now();
  const Outcome outcome = Write("--export", tree_.Path("out/list.txt"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "tabulon: the settings file " + settings +
                             " is larger than 1 MiB; the saved options are not used\n");
  EXPECT_NE(ReadFile(tree_.Path("out/list.txt")).find("Sorted by Long Name"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(settings), 100'000'000u);
}

// Values in Qt's @Variant form (readable or damaged) and values of the wrong
// kind count as missing, and nothing of Qt's reaches standard error; a good
// value beside them still counts.
TEST_F(CliOutputTest, SettingsValuesOfTheWrongFormCountAsMissing) {
  tree_.AddFile("cfg/Veltro/Tabulon.conf",
                "[General]\n"
                "SortField=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x4)\n"
                "DirOnly=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\aBogus)\n"
                "ExcludeEmpty=@Variant(garbage\n"
                "Levels=@Point(1 2)\n"
                "DateType=created\n"
                "IncludeFiles=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x6\\0*\\0.\\0t)\n"
                "Hidden=0\n");
  const Outcome outcome = Write("--export", tree_.Path("out/list.txt"));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  const std::string text = ReadFile(tree_.Path("out/list.txt"));
  for (const char* present :
       {"/*.*\r\n", "Sorted by Long Name", "Levels: All", "Date: Modified", "Hidden excluded"}) {
    EXPECT_NE(text.find(present), std::string::npos) << present << "\n" << text;
  }
  EXPECT_EQ(text.find("Empty subdirectories excluded"), std::string::npos) << text;
}

}  // namespace
}  // namespace tabulon
