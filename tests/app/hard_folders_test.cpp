// The command line on trees that are hard to read: deeper than any path the
// system takes, folders it may not read, a vast MP3 file without a frame,
// and a Ctrl+C while a reader is in the middle of a long scan.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/open_path.h"
#include "support/deep_tree.h"
#include "support/fixture_mp3.h"
#include "support/program_run.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ReadFile;
using testing::TempTree;

std::filesystem::path TestDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

using testing::TabulonPath;
using Outcome = testing::ProgramOutcome;

// How the program is started.
struct Options {
  bool unprivileged = false;     // as a user root's rights do not help
  std::string preload;           // a library to load into the program
  std::vector<std::string> env;  // more of the environment
};

class HardFoldersTest : public ::testing::Test {
 protected:
  HardFoldersTest() {
    tree_.AddFolder("data");
    tree_.AddFolder("cfg");
    tree_.AddFolder("out");
  }

  pid_t Start(const std::vector<std::string>& args, const Options& options = {}) {
    testing::ProgramStart start;
    start.argv = {TabulonPath(), "--defaults"};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.env = {"SOURCE_DATE_EPOCH=1072883100", "TZ=UTC",
                 "LC_ALL=en_US.UTF-8",           "XDG_CONFIG_HOME=" + tree_.Path("cfg"),
                 "HOME=" + tree_.Root(),         "XDG_RUNTIME_DIR=" + tree_.Path("out"),
                 "QT_QPA_PLATFORM=offscreen",    "PATH=/usr/bin:/bin"};
    if (!options.preload.empty()) start.env.push_back("LD_PRELOAD=" + options.preload);
    start.env.insert(start.env.end(), options.env.begin(), options.env.end());
    start.outPath = tree_.Path("out/stdout");
    start.errPath = tree_.Path("out/stderr");
    if (options.unprivileged && geteuid() == 0) {
      start.inChild = [] {
        const gid_t nobody = testing::UnprivilegedFileAccess::kNobody;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(126);
      };
    }
    run_ = std::make_unique<testing::ProgramRun>(std::move(start));
    return run_->Pid();
  }

  Outcome Finish(pid_t /*pid*/) { return run_->Finish(); }

  Outcome Run(const std::vector<std::string>& args, const Options& options = {}) {
    return Finish(Start(args, options));
  }

  std::string Data() const { return tree_.Path("data"); }

  TempTree tree_;
  std::unique_ptr<testing::ProgramRun> run_;
};

// 3,000 folders deep, twice the longest path the system takes: every folder
// is listed with its file, and the deepest one by its whole path.
// The details of a file down there are read as anywhere else.
TEST_F(HardFoldersTest, ATreeDeeperThanAnyPathIsListedWhole) {
  const std::string deepest = testing::MakeFolderChain(Data(), 3000, "d", {"f.txt"});
  ASSERT_GT(deepest.size(), 6000u);
  const std::string song =
      testing::FramesOfSize(testing::Mpeg1Layer3Header(9), 20000) +
      testing::Id3v1Tag(testing::Id3v1{"Deep Title", "Deep Artist", "", "", "", 0});
  {
    const int folder = OpenPath(deepest, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const int fd = openat(folder, "song.mp3", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, song.data(), song.size()), static_cast<ssize_t>(song.size()));
    close(fd);
    close(folder);
  }
  const std::string file = tree_.Path("out/deep.txt");
  const Outcome outcome = Run({"--export", file, "--show", "long,size,mp3", Data()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_LT(outcome.seconds, 20.0);
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("\r\nTotal: 3001 directories;  3,001 files;  20,128 bytes\r\n"),
            std::string::npos)
      << text.substr(text.size() - std::min<std::size_t>(text.size(), 300));
  EXPECT_NE(text.find("\r\n" + deepest + "\r\nf.txt "), std::string::npos);
  EXPECT_NE(text.find("\r\n  Deep Artist - Deep Title - 0:01\r\n"), std::string::npos);
}

// A folder that cannot be read, and one whose names can be read but whose
// entries cannot be looked at, list as empty; each is named on standard
// error with the reason, as find names them, and the exit status stays 0.
// As root, permissions do not bind: the program then runs as nobody.
TEST_F(HardFoldersTest, FoldersThatCannotBeReadAreNamedOnStandardError) {
  tree_.AddFile("data/open/a.txt", "a");
  tree_.AddFile("data/locked/inner/b.txt", "b");
  tree_.AddFile("data/names-only/c.txt", "c");
  tree_.SetMode("data/locked", 0);
  tree_.SetMode("data/names-only", 0444);
  tree_.SetMode("", 0755);
  tree_.SetMode("out", 0777);
  const std::string file = tree_.Path("out/listing.txt");
  Options options;
  options.unprivileged = true;
  const Outcome outcome = Run({"--export", file, Data()}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "tabulon: cannot read \"" + Data() +
                             "/locked\": Permission denied\n"
                             "tabulon: cannot read \"" +
                             Data() + "/names-only\": Permission denied\n");
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("\r\n" + Data() + "/locked\r\n0 files; 0 bytes\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("a.txt"), std::string::npos);
  EXPECT_NE(text.find("Total: 4 directories;  1 files;  1 bytes"), std::string::npos) << text;
}

// A sparse MP3 file of 8 GiB without a frame: its detail is empty and comes
// at once, where the whole file used to be read.
TEST_F(HardFoldersTest, AVastMp3WithoutAFrameGivesEmptyDetailsQuickly) {
  tree_.AddFileOfSize("data/silence.mp3", 8ull << 30);
  const std::string file = tree_.Path("out/mp3.txt");
  const Outcome outcome = Run({"--export", file, "--show", "long,mp3", Data()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_LT(outcome.seconds, 5.0);
  EXPECT_NE(ReadFile(file).find("silence.mp3 "), std::string::npos);
  EXPECT_NE(ReadFile(file).find("\r\n   -  - 0:00\r\n"), std::string::npos) << ReadFile(file);
}

// However many folders are read at once, the same is written: every format,
// masks that match one file twice, and the folders it may not read named on
// standard error in the order of the listing.
TEST_F(HardFoldersTest, TheNumberOfReadersChangesNothingWritten) {
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) {
      const std::string folder = "data/f" + std::to_string(i) + "/g" + std::to_string(j);
      tree_.AddFolder(folder);
      for (int k = 0; k < (i * 3 + j) % 7; ++k) {
        tree_.AddFile(folder + "/n" + std::to_string(k) + (k % 2 != 0 ? ".txt" : ".dat"),
                      std::string(static_cast<std::size_t>(i * 10 + k), 'x'));
      }
    }
  }
  tree_.AddFile("data/f2/locked/inner/b.txt", "b");
  tree_.AddFile("data/f5/names-only/c.txt", "c");
  tree_.SetMode("data/f2/locked", 0);
  tree_.SetMode("data/f5/names-only", 0444);
  tree_.SetMode("", 0755);
  tree_.SetMode("out", 0777);

  struct Way {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  const Way ways[] = {
      {"one reader", {"--readers", "1"}, {}},
      {"eight readers", {"--readers", "8"}, {"TABULON_READERS=1"}},
      {"three from the environment", {}, {"TABULON_READERS=3"}},
  };
  for (const char* ext : {"txt", "csv", "html"}) {
    std::string first;
    std::string firstErr;
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(ext) + ", " + way.name);
      const std::string file = tree_.Path("out/listing." + std::string(ext));
      std::vector<std::string> args = {"--export", file, "--include", "*.txt;*.dat;n1*"};
      args.insert(args.end(), way.args.begin(), way.args.end());
      args.push_back(Data());
      Options options;
      options.unprivileged = true;
      options.env = way.env;
      const Outcome outcome = Run(args, options);
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      const std::string text = ReadFile(file);
      std::filesystem::remove(file);
      if (first.empty()) {
        first = text;
        firstErr = outcome.err;
        EXPECT_NE(text.find("n1.txt"), std::string::npos);
        EXPECT_NE(outcome.err.find("/f2/locked\": Permission denied\n"), std::string::npos);
        continue;
      }
      EXPECT_EQ(text, first);
      EXPECT_EQ(outcome.err, firstErr);
    }
  }
}

// Ctrl+C while the MP3 reader works through a tag of 256 MiB on a slow
// medium (some eight seconds of reads): the job stops within a few reads.
TEST_F(HardFoldersTest, CtrlCDuringALongReaderScanCancelsPromptly) {
  const std::string vast = tree_.AddFileOfSize("data/vast.mp3", 5ull << 40);
  {
    const int fd = open(vast.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string head = testing::Id3v2Block(0).substr(0, 6) + "\x7F\x7F\x7F\x7F";
    ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    close(fd);
  }
  Options options;
  options.preload = (TestDirectory() / "libtabulon_slow_reads.so").string();
  ASSERT_TRUE(std::filesystem::exists(options.preload));
  const std::string file = tree_.Path("out/cancelled.txt");
  const pid_t pid = Start({"--export", file, "--show", "long,mp3", Data()}, options);

  // Wait until the reader has the file open, and let it read for a while.
  const auto hasFileOpen = [&] {
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      if (std::filesystem::read_symlink(fd.path(), error) == vast) return true;
    }
    return false;
  };
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!hasFileOpen() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(hasFileOpen()) << "the reader was not seen at work";
  const auto interrupted = Clock::now();
  kill(pid, SIGINT);
  const Outcome outcome = Finish(pid);
  const double afterInterrupt = std::chrono::duration<double>(Clock::now() - interrupted).count();
  EXPECT_EQ(outcome.status, 130) << outcome.err;
  EXPECT_NE(outcome.err.find("canceled"), std::string::npos) << outcome.err;
  EXPECT_LT(afterInterrupt, 1.0);
  EXPECT_EQ(ReadFile(file).find("Total:"), std::string::npos);
}

}  // namespace
}  // namespace tabulon
