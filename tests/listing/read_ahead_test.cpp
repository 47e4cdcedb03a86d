// The readers that read folders ahead of a listing: what they hand over, in
// which order, how far ahead they go, and how fast they stop.
#include "listing/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tabulon {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Folders named "/f0", "/f1" ... whose reads take as long as the test says
// and hand over "e0", "e1" ... Reads may run on any thread; the fake notes
// how far ahead of the listing each one started.
class ScriptedFolders : public FileSystem {
 public:
  struct Folder {
    std::size_t entries = 3;
    std::chrono::milliseconds delay{0};       // before the first entry
    std::chrono::milliseconds batchDelay{0};  // before each batch
    std::chrono::milliseconds entryDelay{0};  // before each entry
    int error = 0;                            // the read's error, after its entries
  };

  explicit ScriptedFolders(std::vector<Folder> folders) : folders_(std::move(folders)) {}

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < folders_.size(); ++i) paths.push_back("/f" + std::to_string(i));
    return paths;
  }

  // The folder the listing takes now, for the fake's own count.
  std::atomic<std::size_t> listing{0};

  int ReadFolder(const std::string& path, const FolderReadRequest& request, std::size_t batchSize,
                 const std::function<bool(EntryBatch&)>& take) override {
    const std::size_t index = std::stoul(path.substr(2));
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++reads_[index];
      mostAhead_ = std::max(mostAhead_, index - std::min(index, listing.load()));
      started_.push_back(index);
    }
    const Folder& folder = folders_[index];
    std::this_thread::sleep_for(folder.delay);
    EntryBatch batch;
    for (std::size_t i = 0; i < folder.entries; ++i) {
      if (batch.Empty()) std::this_thread::sleep_for(folder.batchDelay);
      // As the real file system: a stop is seen before each entry.
      if (request.stop != nullptr && *request.stop) return Finished(index, 0);
      std::this_thread::sleep_for(folder.entryDelay);
      ReadEntry entry;
      entry.size = i;
      batch.Add(entry, "e" + std::to_string(i));
      if (batch.Size() == batchSize) {
        if (!take(batch)) return Finished(index, 0);
        batch.Clear();
      }
    }
    if (!batch.Empty() && !take(batch)) return Finished(index, 0);
    return Finished(index, folder.error);
  }
  bool ConcurrentReads() const override { return true; }

  std::unique_ptr<DirectorySearch> FindFirst(const std::string&, std::uint32_t) override {
    ADD_FAILURE() << "searched directly";
    return nullptr;
  }
  std::vector<SubdirectoryEntry> ListSubdirectories(const std::string&) override { return {}; }
  bool IsDirectory(const std::string&) override { return true; }
  bool Exists(const std::string&) override { return true; }

  std::map<std::size_t, int> Reads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return reads_;
  }
  std::vector<std::size_t> Started() const {
    std::lock_guard<std::mutex> hold(lock_);
    return started_;
  }
  std::vector<std::size_t> FinishOrder() const {
    std::lock_guard<std::mutex> hold(lock_);
    return finished_;
  }
  std::size_t MostAhead() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mostAhead_;
  }

 private:
  int Finished(std::size_t index, int error) {
    std::lock_guard<std::mutex> hold(lock_);
    finished_.push_back(index);
    return error;
  }

  std::vector<Folder> folders_;
  mutable std::mutex lock_;
  std::map<std::size_t, int> reads_;
  std::vector<std::size_t> started_;
  std::vector<std::size_t> finished_;
  std::size_t mostAhead_ = 0;
};

struct Taken {
  std::vector<std::string> names;
  int error = 0;
};

// Takes every folder in order as a listing does, pausing `pause` after each.
std::vector<Taken> TakeAll(FolderReadAhead& ahead, ScriptedFolders& fs,
                           std::chrono::milliseconds pause = 0ms) {
  std::vector<Taken> taken(ahead.Count());
  fs.listing = 0;
  for (std::size_t i = 0; i < ahead.Count(); ++i) {
    for (;;) {
      std::unique_ptr<EntryBatch> batch;
      const FolderReadAhead::Next next = ahead.NextBatch(i, batch, 1000ms);
      if (next == FolderReadAhead::Next::kPending) continue;
      if (next != FolderReadAhead::Next::kBatch) break;
      for (std::size_t k = 0; k < batch->Size(); ++k) {
        taken[i].names.emplace_back(batch->Name((*batch)[k]));
      }
      std::this_thread::sleep_for(pause);
    }
    taken[i].error = ahead.Error(i);
    // The fake learns of the next folder first, so that it never sees a
    // read start further ahead than it is.
    fs.listing = i + 1;
    ahead.Done(i);
  }
  return taken;
}

std::vector<std::string> Names(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back("e" + std::to_string(i));
  return names;
}

TEST(FolderReadAhead, FoldersReadOutOfOrderAreHandedOverInListOrderEachReadOnce) {
  // The first folders are the slowest, so later ones finish first.
  std::vector<ScriptedFolders::Folder> folders;
  for (int i = 0; i < 12; ++i) {
    folders.push_back({.entries = std::size_t(i) * 7 + 1,
                       .delay = std::chrono::milliseconds(40 - 3 * i),
                       .error = i == 5 ? EACCES : 0});
  }
  ScriptedFolders fs(folders);
  FolderReadAhead ahead(fs, fs.Paths(), {{"*"}, 0}, 4, {.folders = 8, .entries = 1000, .batch = 4});
  ASSERT_EQ(ahead.Readers(), 4u);
  const std::vector<Taken> taken = TakeAll(ahead, fs);

  for (std::size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].names, Names(folders[i].entries));
    EXPECT_EQ(taken[i].error, folders[i].error);
    EXPECT_EQ(fs.Reads()[i], 1);
  }
  const std::vector<std::size_t> finished = fs.FinishOrder();
  EXPECT_FALSE(std::is_sorted(finished.begin(), finished.end())) << "no read overtook another";
}

TEST(FolderReadAhead, ReadersStayWithinTheFoldersAndEntriesAhead) {
  const struct Case {
    int readers;
    ReadAheadLimits limits;
    std::size_t folders;
    std::size_t entries;  // of each folder
  } cases[] = {
      {8, {.folders = 3, .entries = 100000, .batch = 16}, 40, 5},
      {2, {.folders = 1, .entries = 100000, .batch = 16}, 20, 5},
      {8, {.folders = 64, .entries = 40, .batch = 8}, 40, 30},
      {4, {.folders = 64, .entries = 10, .batch = 8}, 10, 500},  // folders past the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.readers << " readers, " << c.limits.folders
                                      << " folders and " << c.limits.entries << " entries ahead");
    ScriptedFolders fs(
        std::vector<ScriptedFolders::Folder>(c.folders, ScriptedFolders::Folder{c.entries}));
    FolderReadAhead ahead(fs, fs.Paths(), {{"*"}, 0}, c.readers, c.limits);
    // A slow listing: the readers would run to the end if nothing held them.
    const std::vector<Taken> taken = TakeAll(ahead, fs, 1ms);
    for (std::size_t i = 0; i < c.folders; ++i) ASSERT_EQ(taken[i].names, Names(c.entries));
    EXPECT_LE(fs.MostAhead(), c.limits.folders);
    EXPECT_LE(ahead.MostFoldersAhead(), c.limits.folders);
    EXPECT_LE(ahead.MostEntriesHeld(), c.limits.entries + c.limits.batch);
    // They did run ahead as far as they could.
    if (c.limits.entries >= c.folders * c.entries) {
      EXPECT_EQ(ahead.MostFoldersAhead(), c.limits.folders);
    }
  }
}

TEST(FolderReadAhead, StopEndsReadsBetweenTwoBatches) {
  // Every batch takes 20 ms, as on a slow network share: the whole tree would
  // take minutes.
  ScriptedFolders fs(std::vector<ScriptedFolders::Folder>(
      100, ScriptedFolders::Folder{.entries = 10000, .batchDelay = 20ms}));
  auto ahead = std::make_unique<FolderReadAhead>(fs, fs.Paths(), FolderReadRequest{{"*"}, 0}, 8,
                                                 ReadAheadLimits{.batch = 10});
  std::unique_ptr<EntryBatch> batch;
  ASSERT_EQ(ahead->NextBatch(0, batch, 2000ms), FolderReadAhead::Next::kBatch);
  const Clock::time_point stop = Clock::now();
  ahead->Stop();
  EXPECT_EQ(ahead->NextBatch(0, batch, 2000ms), FolderReadAhead::Next::kStopped);
  ahead.reset();  // waits for every reader
  EXPECT_LT(Clock::now() - stop, 500ms);
  EXPECT_LE(fs.Started().size(), 8u + 1u);
}

// Entries that take 2 ms each, in batches of 1,000: a batch would take two
// seconds, but a stop ends the read before the next entry.
TEST(FolderReadAhead, StopEndsAReadInTheMiddleOfABatch) {
  ScriptedFolders fs(std::vector<ScriptedFolders::Folder>(
      4, ScriptedFolders::Folder{.entries = 5000, .entryDelay = 2ms}));
  auto ahead = std::make_unique<FolderReadAhead>(fs, fs.Paths(), FolderReadRequest{{"*"}, 0}, 2,
                                                 ReadAheadLimits{.batch = 1000});
  std::unique_ptr<EntryBatch> batch;
  EXPECT_EQ(ahead->NextBatch(0, batch, 50ms), FolderReadAhead::Next::kPending);
  const Clock::time_point stop = Clock::now();
  ahead->Stop();
  ahead.reset();
  EXPECT_LT(Clock::now() - stop, 300ms);
  EXPECT_EQ(fs.FinishOrder().size(), 2u);
}

TEST(FolderReadAhead, ReaderCountFromOptionEnvironmentOrDefault) {
  const char* saved = std::getenv("TABULON_READERS");
  const std::string savedText = saved != nullptr ? saved : "";
  const struct {
    int option;
    const char* environment;  // nullptr: unset
    int readers;
  } cases[] = {
      {0, nullptr, kDefaultReaders},
      {3, nullptr, 3},
      {0, "2", 2},
      {5, "2", 5},
      {0, "0", kDefaultReaders},
      {0, "x", kDefaultReaders},
      {0, "33", kDefaultReaders},
      {0, "1", 1},
      {99, nullptr, kMostReaders},
  };
  for (const auto& c : cases) {
    if (c.environment != nullptr) {
      setenv("TABULON_READERS", c.environment, 1);
    } else {
      unsetenv("TABULON_READERS");
    }
    EXPECT_EQ(ChooseReaderCount(c.option), c.readers)
        << c.option << " " << (c.environment ? c.environment : "(unset)");
  }
  if (saved != nullptr) {
    setenv("TABULON_READERS", savedText.c_str(), 1);
  } else {
    unsetenv("TABULON_READERS");
  }
}

}  // namespace
}  // namespace tabulon
