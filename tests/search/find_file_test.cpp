/*
 * Tests the folder search against a fake file system: the order of its events, how file masks and
 * folder entries merge, depth limits, folder-skip answers, acceptance tests, cancelling,
 * restarting and handler exceptions, threaded runs, and two runs on a real temporary tree. Each
 * test sets criteria through Criteria() and then calls Start; results are read from the
 * OnFileMatch, OnFolderChange and other handlers, which a test may reassign between runs. A
 * threaded search returns from Start at once, and its end only arrives once the starting thread
 * pumps ProcessPending. The fixture's tree is /data with a.txt, b.doc and c.txt, sub/deep.txt,
 * sub/inner/deeper.txt and other/x.txt.
 */
#include "search/find_file.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_file_system.h"
#include "support/fake_locale.h"
#include "support/fake_time_zone.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::FakeFileSystem;
using testing::FakeLocale;
using testing::FakeTimeZone;
using testing::TempTree;

// Every line ends in "\n", so an empty list gives "" and each expected text carries a trailing
// newline.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Records every event as a line; "+" for a match, ">" for a folder.
class Recorder {
 public:
  // Replaces all five handlers of `find` with lambdas holding `this`, so the Recorder must outlive
  // every Start of that search; a later handler assignment overrides only that one event.
  explicit Recorder(TFindFile& find) {
    find.OnSearchBegin = [this](TFindFile&) { lines.push_back("begin"); };
    find.OnSearchFinish = [this](TFindFile&) { lines.push_back("finish"); };
    find.OnSearchAbort = [this](TFindFile&) { lines.push_back("abort"); };
    find.OnFolderChange = [this](TFindFile& sender, const std::string& folder, TFolderIgnore&) {
      // Depth is 1 in the starting folder and one more per level, as in "> /data/sub/ 2".
      lines.push_back("> " + folder + " " + std::to_string(sender.Depth()));
    };
    find.OnFileMatch = [this](TFindFile&, const std::string& folder, const SearchRec& rec) {
      lines.push_back("+ " + folder + rec.name);
    };
  }
  std::string Text() const { return Join(lines); }
  std::vector<std::string> lines;
};

class FindFileTest : public ::testing::Test {
 protected:
  // fs is built from zone and find from fs, zone and locale, so the members must stay declared in
  // that order.
  FindFileTest() : fs(zone), find(fs, zone, locale) {
    fs.AddFile("/data/a.txt");
    fs.AddFile("/data/b.doc");
    fs.AddFile("/data/c.txt");
    fs.AddFile("/data/sub/deep.txt");
    fs.AddFile("/data/sub/inner/deeper.txt");
    fs.AddFile("/data/other/x.txt");
  }

  // Only the matches, without folder events.
  std::vector<std::string> Matches() {
    std::vector<std::string> names;
    // Overwrites OnFileMatch, including one set by a Recorder; folder already ends in "/", so
    // folder + name is the full path.
    find.OnFileMatch = [&](TFindFile&, const std::string& folder, const SearchRec& rec) {
      names.push_back(folder + rec.name);
    };
    find.Start();
    return names;
  }

  FakeTimeZone zone;
  FakeLocale locale;
  FakeFileSystem fs;
  TFindFile find;
};

TEST_F(FindFileTest, WalksDepthFirstReportingTheLastMaskFirst) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.txt;*.doc");
  find.Criteria().Files().SetLocation("/data");
  find.Start();
  EXPECT_EQ(rec.Text(),
            "begin\n"
            "> /data/ 1\n"
            "+ /data/b.doc\n"
            "+ /data/a.txt\n"
            "+ /data/c.txt\n"
            "> /data/sub/ 2\n"
            "+ /data/sub/deep.txt\n"
            "> /data/sub/inner/ 3\n"
            "+ /data/sub/inner/deeper.txt\n"
            "> /data/other/ 2\n"
            "+ /data/other/x.txt\n"
            "finish\n");
  EXPECT_FALSE(find.Searching());
  EXPECT_FALSE(find.Cancelled());
}

TEST_F(FindFileTest, FileMatchingTwoMasksIsReportedOncePerMask) {
  find.Criteria().Files().SetFileName("a*;*.txt");
  find.Criteria().Files().SetLocation("</data");
  // a.txt is reported under both masks, *.txt first; nothing from /data/sub appears, so the "<"
  // entry is walked without its subfolders.
  EXPECT_EQ(Join(Matches()), "/data/a.txt\n/data/c.txt\n/data/a.txt\n");
}

TEST_F(FindFileTest, FolderNamedTwiceIsWalkedOnceWithBothMasks) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.doc");
  // "/data/other/.." names /data/ again, so it merges with the included entry into one walk at
  // depth 1 that uses both masks.
  find.Criteria().Files().SetLocation("/data/other/..");
  find.Criteria().Files().SetIncluded({"</data/a.*"});
  find.Criteria().Files().SetSubfolders(false);
  find.Start();
  // Included mask first, then FileName's; the last mask is searched first.
  EXPECT_EQ(rec.Text(), "begin\n> /data/ 1\n+ /data/b.doc\n+ /data/a.txt\nfinish\n");
}

TEST_F(FindFileTest, TargetsAreWalkedInTheOrderFirstNamedAndTheLastEntryWins) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.txt");
  // /data/sub is named first with subfolders, then again without them.
  find.Criteria().Files().SetIncluded({"/data/sub/deep.*", "/data/other/*.txt"});
  // Each folder takes the included mask and *.txt, so deep.txt and x.txt match twice; the later
  // "</data/sub" drops subfolders there, so sub/inner is never entered.
  find.Criteria().Files().SetLocation("</data/sub;/data/other/");
  find.Start();
  EXPECT_EQ(rec.Text(),
            "begin\n"
            "> /data/sub/ 1\n"
            "+ /data/sub/deep.txt\n"
            "+ /data/sub/deep.txt\n"
            "> /data/other/ 1\n"
            "+ /data/other/x.txt\n"
            "+ /data/other/x.txt\n"
            "finish\n");
}

TEST_F(FindFileTest, PathIdentityIsCaseSensitive) {
  fs.AddFile("/Data/A.txt");
  find.Criteria().Files().SetFileName("*.txt");
  // /data and /Data stay two targets; b.doc is left out by the mask and no subfolder is walked
  // under "<".
  find.Criteria().Files().SetLocation("</data;</Data");
  EXPECT_EQ(Join(Matches()), "/data/a.txt\n/data/c.txt\n/Data/A.txt\n");
}

TEST_F(FindFileTest, LevelsInWalkOrder) {
  struct Case {
    std::uint16_t minLevel, maxLevel;
    const char* expected;
  };
  // The starting folder is level 1 and 0 leaves a bound open: {2, 0} drops /data's own files, {0,
  // 2} drops deeper.txt at level 3, and {3, 0} keeps only deeper.txt.
  const Case cases[] = {
      {0, 0,
       "/data/a.txt\n/data/c.txt\n/data/sub/deep.txt\n/data/sub/inner/deeper.txt\n"
       "/data/other/x.txt\n"},
      {2, 0, "/data/sub/deep.txt\n/data/sub/inner/deeper.txt\n/data/other/x.txt\n"},
      {0, 1, "/data/a.txt\n/data/c.txt\n"},
      {0, 2, "/data/a.txt\n/data/c.txt\n/data/sub/deep.txt\n/data/other/x.txt\n"},
      {3, 0, "/data/sub/inner/deeper.txt\n"},
  };
  for (const Case& c : cases) {
    find.Criteria().Files().SetFileName("*.txt");
    find.Criteria().Files().SetLocation("/data");
    find.Criteria().Files().SetMinLevel(c.minLevel);
    find.Criteria().Files().SetMaxLevel(c.maxLevel);
    // Each Set overwrites the previous case's value and Matches restarts the search, so the cases
    // run one after another on the same object.
    EXPECT_EQ(Join(Matches()), c.expected) << c.minLevel << "/" << c.maxLevel;
  }
}

TEST_F(FindFileTest, FolderIgnoreAnswers) {
  struct Case {
    TFolderIgnore answer;
    const char* expected;
  };
  // Only /data/sub gets the answer: fiSkipFiles drops deep.txt but still enters inner,
  // fiSkipSubfolders keeps deep.txt but not inner; /data/other always answers fiSkipAll, so x.txt
  // never appears.
  const Case cases[] = {
      {fiSearchAll, "/data/a.txt\n/data/c.txt\n/data/sub/deep.txt\n/data/sub/inner/deeper.txt\n"},
      {fiSkipFiles, "/data/a.txt\n/data/c.txt\n/data/sub/inner/deeper.txt\n"},
      {fiSkipSubfolders, "/data/a.txt\n/data/c.txt\n/data/sub/deep.txt\n"},
      {fiSkipAll, "/data/a.txt\n/data/c.txt\n"},
  };
  for (const Case& c : cases) {
    find.Criteria().Files().SetFileName("*.txt");
    find.Criteria().Files().SetLocation("/data");
    find.OnFolderChange = [&](TFindFile&, const std::string& folder, TFolderIgnore& ignore) {
      // Every folder starts with fiSearchAll; an answer given for one folder does not carry over
      // to the next.
      EXPECT_EQ(ignore, fiSearchAll);
      if (folder == "/data/sub/") ignore = c.answer;
      if (folder == "/data/other/") ignore = fiSkipAll;
    };
    EXPECT_EQ(Join(Matches()), c.expected) << c.answer;
  }
}

// Records every entry that reaches the acceptance test.
class TestedFindFile : public TFindFile {
 public:
  using TFindFile::TFindFile;
  // Every entry handed to AcceptFile, in order, whether it is accepted or not.
  std::vector<std::string> tested;

 protected:
  bool AcceptFile(const std::string& folder, const SearchRec& rec) override {
    tested.push_back(folder + rec.name);
    return TFindFile::AcceptFile(folder, rec);
  }
};

TEST_F(FindFileTest, DotEntriesNeverReachTestsOrEvents) {
  TestedFindFile tested(fs, zone, locale);
  Recorder rec(tested);
  tested.Criteria().Files().SetFileName("*");
  tested.Criteria().Files().SetLocation("/data/sub");
  // With directories among the attributes, inner is both tested and reported as a match before it
  // is walked; no "." or ".." entry reaches AcceptFile or an event.
  tested.Criteria().Attribute().SetAttributes({ffArchive, ffDirectory});
  tested.Start();
  EXPECT_EQ(Join(tested.tested),
            "/data/sub/deep.txt\n/data/sub/inner\n/data/sub/inner/deeper.txt\n");
  EXPECT_EQ(rec.Text(),
            "begin\n> /data/sub/ 1\n+ /data/sub/deep.txt\n+ /data/sub/inner\n"
            "> /data/sub/inner/ 2\n+ /data/sub/inner/deeper.txt\nfinish\n");
}

TEST_F(FindFileTest, DefaultAttributesWalkFoldersWithoutReportingThem) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.*");
  find.Criteria().Files().SetLocation("/data/sub");
  // With the default attributes, inner is still descended into but is never reported as a match.
  find.Start();
  EXPECT_EQ(rec.Text(),
            "begin\n> /data/sub/ 1\n+ /data/sub/deep.txt\n> /data/sub/inner/ 2\n"
            "+ /data/sub/inner/deeper.txt\nfinish\n");
}

TEST_F(FindFileTest, AcceptanceTests) {
  fs.AddFile("/t/small.bin", 10);
  // 2^32 + 10 bytes has 10 in its low 32 bits, so a size test reading only those would wrongly let
  // it under the 100-byte maximum.
  fs.AddFile("/t/huge.bin", (std::uint64_t{1} << 32) + 10);  // low half 10
  fs.AddFile("/t/hidden.bin", 10, kAttrHidden | kAttrArchive);
  fs.AddFile("/t/skip/x.bin", 10);
  // An unreadable folder named like a match: it is not reported, and y.bin inside it is never
  // reached.
  fs.AddFolder("/t/unread.bin/").readable = false;
  fs.AddFile("/t/unread.bin/y.bin", 10);
  find.Criteria().Files().SetFileName("*.bin");
  find.Criteria().Files().SetLocation("/t");
  find.Criteria().Files().SetExcluded({"skip/", "hidden.*"});
  find.Criteria().Size().SetMax(100);
  EXPECT_EQ(Join(Matches()), "/t/small.bin\n");
  // A maximum of 0 sets no upper bound, so only the minimum of 100 applies and huge.bin alone
  // passes.
  find.Criteria().Size().SetMax(0);
  find.Criteria().Size().SetMin(100);
  EXPECT_EQ(Join(Matches()), "/t/huge.bin\n");
}

TEST_F(FindFileTest, CancelFromFileMatchStopsAtOnce) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.txt");
  find.Criteria().Files().SetLocation("/data");
  find.OnFileMatch = [&](TFindFile& sender, const std::string& folder, const SearchRec& r) {
    rec.lines.push_back("+ " + folder + r.name);
    sender.Cancel();
    rec.lines.push_back("cancelled " + std::to_string(sender.Cancelled()));
    // Abort fires inside the first Cancel, before "cancelled 1" is recorded; finish still follows,
    // and no later file is matched.
    sender.Cancel();  // a second call does nothing
  };
  find.Start();
  EXPECT_EQ(rec.Text(), "begin\n> /data/ 1\n+ /data/a.txt\nabort\ncancelled 1\nfinish\n");
  EXPECT_TRUE(find.Cancelled());  // until the next Start
  EXPECT_FALSE(find.Searching());
  find.OnFileMatch = nullptr;
  // The next Start clears Cancelled; a Cancel while idle fires no abort, so the count stays 1.
  find.Start();
  EXPECT_FALSE(find.Cancelled());
  find.Cancel();  // idle: nothing fires
  EXPECT_EQ(std::count(rec.lines.begin(), rec.lines.end(), "abort"), 1);
}

// Folders given as they stand: a ";" or a leading "<" is part of the name,
// where Location would take the text as a list with prefixes.
TEST_F(FindFileTest, FoldersAreTakenAsTheyStand) {
  fs.AddFile("/top.txt");
  fs.AddFile("/data/a;b/in-ab.txt");
  fs.AddFile("/data/a/in-a.txt");
  fs.AddFile("/data/<x/in-x.txt");
  fs.AddFile("/data/x/in-plain-x.txt");
  fs.AddFile("/data/ blank /in-blank.txt");
  find.Criteria().Files().SetFileName("*.txt");
  find.Criteria().Files().SetSubfolders(false);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/data/a;b/", "/data/a;b/in-ab.txt\n"},
      {"/data/<x/", "/data/<x/in-x.txt\n"},
      {"/data/ blank /", "/data/ blank /in-blank.txt\n"},
  };
  for (const auto& [folder, expected] : cases) {
    SCOPED_TRACE(folder);
    // The folder string is used as written, so ";", "<" and blanks inside it are part of the path.
    find.Criteria().Files().SetFolders({folder});
    EXPECT_EQ(Join(Matches()), expected);
  }
  // Location keeps its list syntax: the same text names other folders.
  find.Criteria().Files().SetFolders({});
  // SetFolders({}) leaves Location in charge; "/data/a;/" is read as the two folders /data/a and
  // /, and subfolders are still off, so / gives only top.txt.
  find.Criteria().Files().SetLocation("/data/a;/");
  EXPECT_EQ(Join(Matches()), "/data/a/in-a.txt\n/top.txt\n");
}

// A folder that cannot be read yields nothing and is told once per
// directory search, with the system's error; a readable one is not told.
TEST_F(FindFileTest, FoldersThatCannotBeReadAreTold) {
  fs.AddFolder("/data/locked").readable = false;
  fs.AddFile("/data/locked/hidden-inside.txt");
  std::vector<std::string> told;
  find.OnFolderError = [&](TFindFile&, const std::string& folder, int error) {
    told.push_back(folder + " " + std::to_string(error));
  };
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.txt;*.doc");
  // Two masks mean two directory searches per folder, so each failing folder is reported twice,
  // with EACCES or ENOENT; its folder event still fires, while /data/sub, which can be read,
  // reports no error.
  find.Criteria().Files().SetFolders({"/data/locked/", "/data/missing/", "/data/sub/"});
  find.Criteria().Files().SetSubfolders(false);
  find.Start();
  EXPECT_EQ(Join(told), "/data/locked/ " + std::to_string(EACCES) + "\n/data/locked/ " +
                            std::to_string(EACCES) + "\n/data/missing/ " + std::to_string(ENOENT) +
                            "\n/data/missing/ " + std::to_string(ENOENT) + "\n");
  EXPECT_EQ(rec.Text(),
            "begin\n> /data/locked/ 1\n> /data/missing/ 1\n> /data/sub/ 1\n+ "
            "/data/sub/deep.txt\nfinish\n");

  // A cancelled search tells nothing more.
  told.clear();
  // Cancelling from the first folder event stops the walk before any folder is read, so no error
  // is reported.
  find.OnFolderChange = [&](TFindFile& sender, const std::string&, TFolderIgnore&) {
    sender.Cancel();
  };
  find.Start();
  EXPECT_TRUE(told.empty());
}

TEST_F(FindFileTest, StartDuringASearchDoesNothing) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("a.txt");
  find.Criteria().Files().SetLocation("</data");
  find.OnFileMatch = [&](TFindFile& sender, const std::string&, const SearchRec& r) {
    rec.lines.push_back("+ " + r.name);
    // The new mask and the nested Start are both ignored by the running search, so b.doc is never
    // reported.
    sender.Criteria().Files().SetFileName("*.doc");  // no effect on this search
    sender.Start();
  };
  find.Start();
  EXPECT_EQ(rec.Text(), "begin\n> /data/ 1\n+ a.txt\nfinish\n");
}

TEST_F(FindFileTest, HandlerErrorLeavesStartAfterTheSearchFinished) {
  Recorder rec(find);
  find.Criteria().Files().SetFileName("*.txt");
  find.Criteria().Files().SetLocation("/data");
  find.OnFileMatch = [](TFindFile&, const std::string&, const SearchRec&) {
    throw std::runtime_error("boom");
  };
  // The exception leaves Start only after finish has fired, Searching is false and Depth is back
  // at 0.
  EXPECT_THROW(find.Start(), std::runtime_error);
  EXPECT_EQ(rec.Text(), "begin\n> /data/ 1\nfinish\n");
  EXPECT_FALSE(find.Searching());
  EXPECT_EQ(find.Depth(), 0);
  // A failing finish handler still ends the search.
  find.OnFileMatch = nullptr;
  // Even when the finish handler itself throws, the search is marked as ended.
  find.OnSearchFinish = [](TFindFile&) { throw std::runtime_error("finish"); };
  EXPECT_THROW(find.Start(), std::runtime_error);
  EXPECT_FALSE(find.Searching());
}

// Waits, pumping the posted calls, until the search is over.
void WaitForEnd(TFindFile& find) {
  // The 20-second limit turns a search that never ends into a failure instead of a hang; the
  // ASSERT only leaves this helper.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (find.Searching() && std::chrono::steady_clock::now() < until) {
    find.ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(find.Searching());
}

TEST_F(FindFileTest, ThreadedSearchFinishesOnTheStartingThread) {
  // Every priority must give the same events, with matches reported on the worker and finish on
  // this thread.
  for (TThreadPriority priority : {tpIdle, tpLower, tpNormal, tpHighest, tpTimeCritical}) {
    Recorder rec(find);
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> onWorker{0};
    std::thread::id finishThread;
    find.OnFileMatch = [&](TFindFile&, const std::string& folder, const SearchRec& r) {
      onWorker += std::this_thread::get_id() != mainThread;
      rec.lines.push_back("+ " + folder + r.name);
    };
    find.OnSearchFinish = [&](TFindFile&) {
      finishThread = std::this_thread::get_id();
      rec.lines.push_back("finish");
    };
    // The Recorder set every handler and the two above replaced its match and finish handlers, so
    // begin and folder events are still recorded by it.
    find.SetThreaded(true);
    find.SetThreadPriority(priority);
    find.Criteria().Files().SetFileName("*.txt");
    find.Criteria().Files().SetLocation("/data/sub");
    find.Start();
    // Start has returned, yet the search counts as running until ProcessPending delivers the end
    // on this thread.
    EXPECT_TRUE(find.Searching());  // until this thread pumps the end
    WaitForEnd(find);
    EXPECT_EQ(rec.Text(),
              "begin\n> /data/sub/ 1\n+ /data/sub/deep.txt\n> /data/sub/inner/ 2\n"
              "+ /data/sub/inner/deeper.txt\nfinish\n")
        << priority;
    // Two .txt files lie under /data/sub, and both were matched off the main thread.
    EXPECT_EQ(onWorker, 2);
    EXPECT_EQ(finishThread, mainThread);
  }
}

int ThreadCount() {
  int count = 0;
  // Each thread of the process has one entry under /proc/self/task; if the folder cannot be opened
  // the count is 0.
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] != '.') ++count;
    }
    closedir(dir);
  }
  return count;
}

// A tree wide and deep enough that a threaded walk is still running when
// the main thread cancels it.
void AddWideTree(FakeFileSystem& fs) {
  // 30 folders of 30 files: 900 files, the total the threaded tests wait for.
  for (int a = 0; a < 30; ++a)
    for (int b = 0; b < 30; ++b)
      fs.AddFile("/big/d" + std::to_string(a) + "/f" + std::to_string(b));
}

TEST(FindFileThreads, CancelAndDestroyUnderLoadLeaveNoThreadBehind) {
  FakeTimeZone zone;
  FakeLocale locale;
  FakeFileSystem fs(zone);
  AddWideTree(fs);
  const int threadsBefore = ThreadCount();
  int cutShort = 0;  // rounds whose walk the cancel really interrupted
  // 300 rounds vary the timing; rounds where round % 3 is 1 sleep longer before acting, so Cancel
  // and destruction land at different points of the walk.
  for (int round = 0; round < 300; ++round) {
    int begins = 0, finishes = 0, aborts = 0;
    std::atomic<int> matches{0};
    {
      auto find = std::make_unique<TFindFile>(fs, zone, locale);
      find->OnSearchBegin = [&](TFindFile&) { ++begins; };
      find->OnSearchFinish = [&](TFindFile&) { ++finishes; };
      find->OnSearchAbort = [&](TFindFile&) { ++aborts; };
      find->OnFileMatch = [&](TFindFile&, const std::string&, const SearchRec&) { ++matches; };
      find->SetThreaded(true);
      find->Criteria().Files().SetFileName("*");
      find->Criteria().Files().SetLocation("/big");
      find->Start();
      if (round % 3 == 1) std::this_thread::sleep_for(std::chrono::microseconds(round * 3));
      switch (round % 4) {
        case 0:  // cancel at once
          find->Cancel();
          // Counts the rounds where Cancel stopped the walk early, so the final check proves some
          // cancels hit a live search.
          cutShort += matches < 900;
          EXPECT_FALSE(find->Searching());
          // Cancel returns only after abort and finish have been delivered on this thread, without
          // any pumping.
          EXPECT_EQ(aborts, 1);
          EXPECT_EQ(finishes, 1);
          break;
        case 1: {  // cancel, then start again and let it run out
          find->Cancel();
          int before = matches;
          find->Start();
          WaitForEnd(*find);
          // The restarted search runs to the end and matches all 900 files again.
          EXPECT_EQ(matches - before, 900);
          EXPECT_EQ(begins, 2);
          EXPECT_EQ(finishes, 2);
          break;
        }
        case 2:  // destroy while searching: no events while being destroyed
          // Destroying a running search ends it without delivering finish.
          find.reset();
          EXPECT_EQ(begins, 1);
          EXPECT_EQ(finishes, 0);
          break;
        default:  // let the end be posted, then destroy before pumping
          while (matches < 900) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          find.reset();
          break;
      }
    }
    // Only rounds 0 and 1 mod 4 see their end delivered; the others destroy the search before
    // finish can fire.
    if (round % 4 == 0 || round % 4 == 1) {
      EXPECT_EQ(begins, finishes) << round;
    }
  }
  // Cancel and destruction must leave the process with as many threads as it had before.
  EXPECT_EQ(ThreadCount(), threadsBefore);
  EXPECT_GT(cutShort, 0);
}

TEST(FindFileThreads, CancelPumpsWhatAHandlerOnTheWorkerWaitsFor) {
  FakeTimeZone zone;
  FakeLocale locale;
  FakeFileSystem fs(zone);
  AddWideTree(fs);
  CallQueue queue;
  // The queue is passed to the search, which pumps it from Cancel while it waits for the worker.
  TFindFile find(fs, zone, locale, &queue);
  const auto mainThread = std::this_thread::get_id();
  std::atomic<bool> inHandler{false};
  std::vector<std::string> events;
  std::atomic<int> ranOnMain{0};
  find.OnFileMatch = [&](TFindFile&, const std::string&, const SearchRec&) {
    inHandler = true;
    // Hand work to the main thread and wait for it, as a window would.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ready = done->get_future();
    // The shared promise outlives the handler's stack frame until the posted call has set it.
    queue.Post([&, done] {
      ranOnMain += std::this_thread::get_id() == mainThread;
      done->set_value();
    });
    // The worker waits until the main thread runs the posted call; a Cancel that only waited for
    // the worker would wait forever.
    ready.wait();
  };
  find.OnSearchAbort = [&](TFindFile&) { events.push_back("abort"); };
  find.OnSearchFinish = [&](TFindFile&) { events.push_back("finish"); };
  find.SetThreaded(true);
  find.Criteria().Files().SetFileName("*");
  find.Criteria().Files().SetLocation("/big");
  find.Start();
  while (!inHandler) std::this_thread::yield();
  find.Cancel();  // would deadlock if it did not pump the queue
  EXPECT_FALSE(find.Searching());
  // At least one posted call ran on the main thread while Cancel was waiting.
  EXPECT_GE(ranOnMain, 1);
  EXPECT_EQ(Join(events), "abort\nfinish\n");
}

TEST(FindFileRealTree, FifoNamedLikeAMatchIsNeverOpened) {
  TempTree tree;
  tree.AddFile("notes.txt", "a needle here");
  tree.AddFile("other.txt", "nothing");
  // Opening a FIFO for reading blocks until a writer appears, so a content test that opened it
  // would never return.
  tree.AddFifo("pipe.txt");
  tree.AddFile("sub/deep.txt", "needle");
  tree.AddFile(".hidden.txt", "needle");
  // The link points back at the root, so entering it would walk the same tree over and over.
  tree.AddLink("loop", ".");  // a link to a folder is never entered
  std::unique_ptr<TimeZone> zone = MakeSystemTimeZone();
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem(*zone);
  FakeLocale locale;
  TFindFile find(*fs, *zone, locale);
  std::vector<std::string> names;
  find.OnFileMatch = [&](TFindFile&, const std::string& folder, const SearchRec& rec) {
    names.push_back(folder.substr(tree.Root().size()) + rec.name);
  };
  find.Criteria().Files().SetFileName("*.txt");
  find.Criteria().Files().SetLocation(tree.Root());
  // The contents say "needle" and the phrase is "NEEDLE", so the phrase is matched without regard
  // to case; dot files are searched like any other file.
  find.Criteria().Content().SetPhrase("NEEDLE");
  find.Start();
  // Real directory order is not fixed, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Join(names), "/.hidden.txt\n/notes.txt\n/sub/deep.txt\n");
  // Without the content test the fifo is reported like any other entry.
  find.Criteria().Content().SetPhrase("");
  // Without subfolders, sub/deep.txt goes; with no phrase, other.txt and pipe.txt are reported by
  // name.
  find.Criteria().Files().SetSubfolders(false);
  names.clear();
  find.Start();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Join(names), "/.hidden.txt\n/notes.txt\n/other.txt\n/pipe.txt\n");
}

TEST(FindFileRealTree, ContentSearchNeverMatchesFolders) {
  // The folder's name holds the phrase and so does a file inside it: the
  // file is reported, so the content test ran, and the folder is not.
  TempTree tree;
  tree.AddFile("needle folder/needle.txt", "a needle inside");
  tree.AddFile("needle folder/other.txt", "nothing");
  tree.AddFolder("needle folder/needle sub");
  std::unique_ptr<TimeZone> zone = MakeSystemTimeZone();
  std::unique_ptr<FileSystem> fs = MakeRealFileSystem(*zone);
  FakeLocale locale;
  TFindFile find(*fs, *zone, locale);
  std::vector<std::string> names;
  find.OnFileMatch = [&](TFindFile&, const std::string& folder, const SearchRec& rec) {
    names.push_back(folder.substr(tree.Root().size()) + rec.name);
  };
  find.Criteria().Files().SetFileName("*");
  find.Criteria().Files().SetLocation(tree.Root());
  // Directories are among the attributes, so without a phrase the folders would match "*" too.
  find.Criteria().Attribute().SetAttributes({ffArchive, ffDirectory});
  find.Criteria().Content().SetPhrase("needle");
  find.Start();
  std::sort(names.begin(), names.end());
  // "needle folder" and "needle sub" have the phrase in their names yet are not reported.
  EXPECT_EQ(Join(names), "/needle folder/needle.txt\n");
  // Without the phrase the same search reports the folders too.
  find.Criteria().Content().SetPhrase("");
  names.clear();
  find.Start();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Join(names),
            "/needle folder\n/needle folder/needle sub\n/needle folder/needle.txt\n"
            "/needle folder/other.txt\n");
}

}  // namespace
}  // namespace tabulon
