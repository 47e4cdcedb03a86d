#include "listing/listing_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "listing/listing_job.h"
#include "platform/services.h"
#include "support/fake_clock.h"
#include "support/fake_file_system.h"
#include "support/fake_locale.h"
#include "support/fake_shell.h"
#include "support/fake_time_zone.h"
#include "support/recording_job_host.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::FakeClock;
using testing::FakeFileSystem;
using testing::FakeLocale;
using testing::FakeShell;
using testing::FakeTimeZone;
using testing::RecordingJobHost;

using Events = std::vector<std::string>;

// Records every call of the session as one line. A heading carries the
// number of the directory's files counted at that moment; a directory's end
// carries the counts it was given and DirectoryCount as it stood then.
class RecordingSink : public ListingSink {
 public:
  explicit RecordingSink(const ListingSession& session) : session_(session) {}

  void DirectoryHeading(const std::string& folderText, bool deferred) override {
    events.push_back("heading " + folderText + (deferred ? " deferred" : " immediate") + " @" +
                     std::to_string(session_.Totals().DirFileCount));
    if (onHeading) onHeading(folderText);
  }
  void Entry(const FileEntry& entry, std::size_t index, const std::string& folder) override {
    events.push_back("entry " + std::to_string(index) + " " + folder + std::string(entry.LongName));
  }
  void DirectoryEnd(const ListingTotals& totals, bool listed) override {
    events.push_back(std::string(listed ? "listed " : "unlisted ") +
                     std::to_string(totals.DirFileCount) + " files " +
                     std::to_string(totals.DirByteCount) + " bytes, directories " +
                     std::to_string(totals.DirectoryCount));
  }

  Events events;
  std::function<void(const std::string& folderText)> onHeading;

 private:
  const ListingSession& session_;
};

struct Fixture {
  FakeTimeZone timeZone;
  FakeLocale locale;
  FakeShell shell;
  FakeFileSystem fs{timeZone};
  RecordingJobHost host;
  ListingSession session{fs, timeZone, locale, shell};
  RecordingSink sink{session};

  void Configure(const ListingOptions& options,
                 std::function<std::string(const std::string&)> fit = {}) {
    CollectorJob job;
    job.options = options;
    job.sink = &sink;
    job.host = &host;
    job.fitTypeName = std::move(fit);
    session.ConfigureSearch(std::move(job));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FileEntry& e : session.Entries()) names.emplace_back(e.LongName);
    return names;
  }
  // Only the headings among the events.
  Events Headings() const {
    Events headings;
    for (const std::string& e : sink.events) {
      if (e.starts_with("heading ")) headings.push_back(e.substr(8));
    }
    return headings;
  }
};

TEST(CollectDirectory, ImmediateHeadingForEveryDirectory) {
  Fixture f;
  f.fs.AddFolder("/data/empty");
  f.fs.AddFile("/data/b.txt", 20);
  f.fs.AddFile("/data/a.txt", 10);
  ListingOptions options;
  f.Configure(options);

  f.session.CollectDirectory("/data/empty/");
  EXPECT_EQ(f.Headings(), (std::vector<std::string>{"/data/empty immediate @0"}));
  EXPECT_EQ(f.session.Totals().DirFileCount, 0u);
  EXPECT_TRUE(f.session.Entries().empty());

  f.session.CollectDirectory("/data/");
  EXPECT_EQ(f.Headings().back(), "/data immediate @0");
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(f.session.Totals().DirFileCount, 2u);
  EXPECT_EQ(f.session.Totals().DirByteCount, 30u);
}

TEST(CollectDirectory, DeferredHeadingAtTheFirstMatchOnly) {
  Fixture f;
  f.fs.AddFile("/data/notes.doc");
  f.fs.AddFile("/data/b.txt");
  f.fs.AddFile("/data/a.txt");
  f.fs.AddFile("/other/x.doc");
  f.fs.AddFile("/x.txt");
  ListingOptions options;
  options.txtFilespec = " *.txt ";  // trimmed: deferred, since it is not "*.*"
  f.Configure(options);

  f.session.CollectDirectory("/other/");
  EXPECT_TRUE(f.Headings().empty());
  EXPECT_EQ(f.session.Totals().DirFileCount, 0u);

  f.session.CollectDirectory("/data/");
  EXPECT_EQ(f.Headings(), (std::vector<std::string>{"/data deferred @0"}));
  EXPECT_FALSE(f.session.FirstMatchPending());
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));

  f.session.CollectDirectory("/");
  EXPECT_EQ(f.Headings().back(), "/ deferred @0");  // the root keeps its separator
}

TEST(CollectDirectory, ExcludeEmptyDefersEvenForAllFiles) {
  Fixture f;
  f.fs.AddFolder("/data/empty");
  ListingOptions options;
  options.chkExcludeEmpty = true;
  f.Configure(options);
  f.session.CollectDirectory("/data/empty/");
  EXPECT_TRUE(f.Headings().empty());
  EXPECT_TRUE(f.session.FirstMatchPending());
}

TEST(CollectDirectory, HiddenAndSystemFilesWithoutChkHidden) {
  Fixture f;
  f.fs.AddFile("/d/hidden", 1, kAttrArchive | kAttrHidden);
  f.fs.AddFile("/d/ro-hidden", 1, kAttrReadOnly | kAttrHidden);
  f.fs.AddFile("/d/system", 1, kAttrArchive | kAttrSystem);
  f.fs.AddFile("/d/ro-archive", 1, kAttrReadOnly | kAttrArchive);
  f.fs.AddFile("/d/plain", 1, 0);
  ListingOptions options;
  options.chkHidden = false;
  f.Configure(options);
  f.session.CollectDirectory("/d/");
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"plain", "ro-archive"}));

  options.chkHidden = true;
  f.Configure(options);
  f.session.CollectDirectory("/d/");
  EXPECT_EQ(f.session.Entries().size(), 5u);
}

TEST(CollectDirectory, ExcludeBoxes) {
  struct Case {
    const char* exclude;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.bak; *.tmp", {"a.tmp", "c.txt"}},  // the blank starts the second mask
      {"*.bak;*.tmp", {"c.txt"}},
      {"*.bak;;*.tmp", {}},  // the empty middle mask matches everything
  };
  for (const Case& c : cases) {
    Fixture f;
    f.fs.AddFile("/d/a.tmp");
    f.fs.AddFile("/d/b.bak");
    f.fs.AddFile("/d/c.txt");
    ListingOptions options;
    options.txtExclude = c.exclude;
    f.Configure(options);
    f.session.CollectDirectory("/d/");
    EXPECT_EQ(f.Names(), c.names) << c.exclude;
  }
}

TEST(CollectDirectory, ByteCountsStayExactBeyondFourGiB) {
  Fixture f;
  const std::uint64_t big = (std::uint64_t{1} << 32) + 1;
  f.fs.AddFile("/d/a", big);
  f.fs.AddFile("/d/b", big);
  f.fs.AddFile("/d/c", (1u << 24) + 1);
  f.fs.AddFile("/d/d", 1);
  ListingOptions options;
  f.Configure(options);
  f.session.ListDirectory("/d/");
  EXPECT_EQ(f.session.Totals().DirByteCount, 2 * big + (1u << 24) + 2);
  f.session.ListDirectory("/d/");
  EXPECT_EQ(f.session.Totals().FileCount, 8u);
  EXPECT_EQ(f.session.Totals().ByteCount, 2 * (2 * big + (1u << 24) + 2));
}

TEST(CollectDirectory, SortOrderAndDirectoriesOnly) {
  Fixture f;
  f.fs.AddFile("/d/b", 2);
  f.fs.AddFile("/d/c", 30);
  f.fs.AddFile("/d/a", 100);
  ListingOptions options;
  options.grpSortField = kSortSize;
  options.grpSortOrder = 1;
  f.Configure(options);
  f.session.CollectDirectory("/d/");
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "c", "b"}));

  options.chkDirOnly = true;
  f.Configure(options);
  f.session.CollectDirectory("/d/");
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"b", "c", "a"}));  // as found
  EXPECT_EQ(f.session.Totals().DirByteCount, 132u);
}

TEST(CollectDirectory, TypeNamesFittedOnPaperAndKeyedFromTheFittedText) {
  Fixture f;
  f.shell.SetTypeName("txt", "Text Document");
  f.shell.SetTypeName("png", "Portable Network Graphics");
  f.fs.AddFile("/d/b.txt");
  f.fs.AddFile("/d/a.png");
  ListingOptions options;
  options.grpSortField = kSortFileType;
  // A type column of four characters.
  f.Configure(options, [](const std::string& text) { return text.substr(0, 4); });
  f.session.CollectDirectory("/d/");
  ASSERT_EQ(f.session.Entries().size(), 2u);
  EXPECT_EQ(f.session.Entries()[0].TypeName, "Port");
  EXPECT_EQ(f.session.Entries()[0].SortKey, "Port" + std::string(36, ' ') + "a.png");
  EXPECT_EQ(f.session.Entries()[1].TypeName, "Text");

  // Neither the column nor the sort field wants the type: the shell is not asked.
  options.grpSortField = kSortLongName;
  options.chkFileType = false;
  f.Configure(options);
  f.session.CollectDirectory("/d/");
  EXPECT_EQ(f.session.Entries()[0].TypeName, "");
  options.chkFileType = true;
  f.Configure(options);
  f.session.CollectDirectory("/d/");
  EXPECT_EQ(f.session.Entries()[0].TypeName, "Portable Network Graphics");
}

// Which directories are listed, and when their headings come: the same rule
// for every output, since the session decides it once.
TEST(ListDirectory, HeadingsEntriesAndEndsByMaskAndExcludeEmpty) {
  struct Case {
    const char* name;
    const char* filespec;
    bool excludeEmpty;
    bool dirOnly;
    Events events;
  };
  const Case cases[] = {
      {"all files: the heading before the search, empty folders listed",
       "*.*",
       false,
       false,
       {"heading /d immediate @0", "entry 0 /d/a.txt", "entry 1 /d/b.doc",
        "listed 2 files 30 bytes, directories 1", "heading /d/empty immediate @0",
        "listed 0 files 0 bytes, directories 2"}},
      {"empty folders excluded: heading at the first match, empty folder unlisted",
       "*.*",
       true,
       false,
       {"heading /d deferred @0", "entry 0 /d/a.txt", "entry 1 /d/b.doc",
        "listed 2 files 30 bytes, directories 1", "unlisted 0 files 0 bytes, directories 1"}},
      {"a narrowing mask: a folder without matches leaves no heading",
       "*.txt",
       false,
       false,
       {"heading /d deferred @0", "entry 0 /d/a.txt", "listed 1 files 10 bytes, directories 1",
        "unlisted 0 files 0 bytes, directories 1"}},
      {"directories only: counts without entries",
       "*.*",
       false,
       true,
       {"heading /d immediate @0", "listed 2 files 30 bytes, directories 1",
        "heading /d/empty immediate @0", "listed 0 files 0 bytes, directories 2"}},
      {"directories only with a narrowing mask",
       "*.doc",
       false,
       true,
       {"heading /d deferred @0", "listed 1 files 20 bytes, directories 1",
        "unlisted 0 files 0 bytes, directories 1"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.fs.AddFile("/d/b.doc", 20);
    f.fs.AddFile("/d/a.txt", 10);
    f.fs.AddFolder("/d/empty");
    ListingOptions options;
    options.txtFilespec = c.filespec;
    options.chkExcludeEmpty = c.excludeEmpty;
    options.chkDirOnly = c.dirOnly;
    f.Configure(options);
    f.session.ResetJobTotals();
    f.session.ListDirectory("/d/");
    f.session.ListDirectory("/d/empty/");
    EXPECT_EQ(f.sink.events, c.events) << c.name;
    // Unlisted folders still add their (zero) counts; every file counts.
    const ListingTotals& totals = f.session.Totals();
    EXPECT_EQ(totals.FileCount, c.filespec == std::string("*.*") ? 2u : 1u) << c.name;
    EXPECT_EQ(totals.ByteCount, c.filespec == std::string("*.txt")   ? 10u
                                : c.filespec == std::string("*.doc") ? 20u
                                                                     : 30u)
        << c.name;
  }
}

// Events run before each entry and once after the entries; a cancel seen at
// any of them ends the directory there: no more entries, no end, nothing
// added to the totals.
TEST(ListDirectory, CancelBeforeAnEntryAndAfterTheEntries) {
  struct Case {
    const char* name;
    bool dirOnly;
    int cancelAtCall;  // the ProcessEvents call that sees the click; 0 none
    Events events;
    std::uint32_t directories;
    std::uint64_t files;
  };
  const Case cases[] = {
      {"before the first entry", false, 1, {"heading /d immediate @0"}, 0, 0},
      {"before the second entry", false, 2, {"heading /d immediate @0", "entry 0 /d/a"}, 0, 0},
      {"after the entries",
       false,
       4,
       {"heading /d immediate @0", "entry 0 /d/a", "entry 1 /d/b", "entry 2 /d/c"},
       0,
       0},
      {"not cancelled",
       false,
       0,
       {"heading /d immediate @0", "entry 0 /d/a", "entry 1 /d/b", "entry 2 /d/c",
        "listed 3 files 6 bytes, directories 1"},
       1,
       3},
      {"directories only, after the search", true, 1, {"heading /d immediate @0"}, 0, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.fs.AddFile("/d/a", 1);
    f.fs.AddFile("/d/b", 2);
    f.fs.AddFile("/d/c", 3);
    ListingOptions options;
    options.chkDirOnly = c.dirOnly;
    f.Configure(options);
    f.host.CancelAtCall(c.cancelAtCall);
    f.session.ListDirectory("/d/");
    EXPECT_EQ(f.sink.events, c.events) << c.name;
    EXPECT_EQ(f.session.Totals().DirectoryCount, c.directories) << c.name;
    EXPECT_EQ(f.session.Totals().FileCount, c.files) << c.name;
    // The directory's own counts were complete before the cancel.
    EXPECT_EQ(f.session.Totals().DirFileCount, 3u) << c.name;
  }
}

TEST(ListDirectory, ResetJobTotalsKeepsNothingOfThePreviousJob) {
  Fixture f;
  f.fs.AddFile("/d/a", 5);
  ListingOptions options;
  f.Configure(options);
  f.session.ListDirectory("/d/");
  f.session.ListDirectory("/d/");
  EXPECT_EQ(f.session.Totals().DirectoryCount, 2u);
  EXPECT_EQ(f.session.Totals().FileCount, 2u);
  EXPECT_EQ(f.session.Totals().ByteCount, 10u);
  f.session.ResetJobTotals();
  f.session.ListDirectory("/d/");
  EXPECT_EQ(f.session.Totals().DirectoryCount, 1u);
  EXPECT_EQ(f.session.Totals().FileCount, 1u);
  EXPECT_EQ(f.session.Totals().ByteCount, 5u);
}

// Each folder is listed with its own files whatever its name holds: a ";"
// or a leading blank would have made the folder a list of others (the root's
// files, or none at all).
TEST(ListDirectory, AFolderIsListedAsItsNameStands) {
  Fixture f;
  f.fs.AddFile("/top.txt", 1);
  f.fs.AddFile("/data/a/fragment.txt", 2);
  const std::vector<std::string> names = {"a;b", "<b>&amp;", ";", "x;", " lead", "tail ;"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    f.fs.AddFile("/data/" + names[i] + "/inside.txt", 100 + i);
  }
  ListingOptions options;
  f.Configure(options);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    f.sink.events.clear();
    f.session.ListDirectory("/data/" + names[i] + "/");
    EXPECT_EQ(f.sink.events, (Events{"heading /data/" + names[i] + " immediate @0",
                                     "entry 0 /data/" + names[i] + "/inside.txt",
                                     "listed 1 files " + std::to_string(100 + i) +
                                         " bytes, directories " + std::to_string(i + 1)}));
  }
}

// A folder that cannot be read lists as empty and is reported to the host
// once, however many masks searched it, with the system's reason.
TEST(ListDirectory, AnUnreadableFolderIsReportedOnce) {
  for (const char* masks : {"*.*", "*.txt;*.csv;*.doc"}) {
    SCOPED_TRACE(masks);
    Fixture f;
    f.fs.AddFolder("/data/locked").readable = false;
    f.fs.AddFile("/data/locked/secret.txt", 7);
    f.fs.AddFile("/data/open/a.txt", 1);
    ListingOptions options;
    options.txtFilespec = masks;
    f.Configure(options);
    f.session.ListDirectory("/data/locked/");
    f.session.ListDirectory("/data/open/");
    f.session.ListDirectory("/data/gone/");
    EXPECT_EQ(f.host.UnreadableFolders(),
              (std::vector<std::string>{"/data/locked: Permission denied",
                                        "/data/gone: No such file or directory"}));
    EXPECT_EQ(f.session.Totals().FileCount, 1u);
  }
}

// The whole job's loop: every folder of the walk in order, each ending in
// "/", until a cancel; a cancel inside one folder also stops the walk there.
TEST(ListDirectories, EveryFolderInOrderUntilCancel) {
  Fixture f;
  f.fs.AddFile("/data/x.txt", 1);
  f.fs.AddFile("/data/B/y.txt", 2);
  f.fs.AddFile("/data/A/z.txt", 4);
  f.fs.AddFile("/data/C/w.txt", 8);
  FakeClock clock;
  Services services;
  services.fileSystem = &f.fs;
  services.timeZone = &f.timeZone;
  services.locale = &f.locale;
  services.clock = &clock;
  ListingOptions options;
  options.chkInclSub = true;

  {
    ListingJob job(options, services, f.host);
    job.FormRoot("/data");
    f.Configure(job.Options());
    job.ResetTotals(f.session);
    f.session.ListDirectories(job);
    EXPECT_EQ(f.Headings(), (Events{"/data immediate @0", "/data/A immediate @0",
                                    "/data/B immediate @0", "/data/C immediate @0"}));
    EXPECT_EQ(f.sink.events[1], "entry 0 /data/x.txt");
    EXPECT_EQ(f.session.Totals().DirectoryCount, 4u);
    EXPECT_EQ(f.session.Totals().ByteCount, 15u);
  }

  // A click seen before the first entry of /data/A: /data/A ends there and
  // neither /data/B nor /data/C is listed.
  f.sink.events.clear();
  f.sink.onHeading = [&](const std::string& folderText) {
    if (folderText == "/data/A") f.host.SetCancelRequested(true);
  };
  ListingJob job(options, services, f.host);
  job.FormRoot("/data");
  f.Configure(job.Options());
  job.ResetTotals(f.session);
  f.session.ListDirectories(job);
  EXPECT_EQ(f.sink.events,
            (Events{"heading /data immediate @0", "entry 0 /data/x.txt",
                    "listed 1 files 1 bytes, directories 1", "heading /data/A immediate @0"}));
  EXPECT_EQ(f.session.Totals().DirectoryCount, 1u);
  EXPECT_EQ(f.session.Totals().FileCount, 1u);
  EXPECT_EQ(f.session.Totals().ByteCount, 1u);
  EXPECT_TRUE(f.host.CancelRequested());
}

// The fake tree, read by reader threads as the real file system is: each
// read (and each walk's look at a folder) is made whole under a lock (the
// fake keeps no thread apart), then handed over batch by batch outside it,
// slowly where the test says.
class SharedFakeFileSystem : public FakeFileSystem {
 public:
  using FakeFileSystem::FakeFileSystem;

  int ReadFolder(const std::string& folder, const FolderReadRequest& request, std::size_t batchSize,
                 const std::function<bool(EntryBatch&)>& take) override {
    std::vector<EntryBatch> batches;
    int error = 0;
    std::chrono::milliseconds delay{0};
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++reads_[folder];
      error = FileSystem::ReadFolder(folder, request, batchSize, [&](EntryBatch& batch) {
        batches.push_back(batch);
        return true;
      });
      if (const auto slow = slow_.find(folder); slow != slow_.end()) delay = slow->second;
    }
    for (EntryBatch& batch : batches) {
      std::this_thread::sleep_for(delay);
      if (!take(batch)) return 0;
      std::lock_guard<std::mutex> hold(lock_);
      ++batchesHanded_;
    }
    return error;
  }
  bool ConcurrentReads() const override { return true; }
  // The walk's readers list subdirectories here.
  std::vector<SubdirectoryEntry> ListSubdirectories(const std::string& folder) override {
    std::lock_guard<std::mutex> hold(lock_);
    return FakeFileSystem::ListSubdirectories(folder);
  }

  // Each batch of the folder (as ReadFolder names it) comes `delay` later.
  void SetSlow(const std::string& folder, std::chrono::milliseconds delay) {
    slow_[folder] = delay;
  }
  std::map<std::string, int> Reads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return reads_;
  }
  int BatchesHanded() const {
    std::lock_guard<std::mutex> hold(lock_);
    return batchesHanded_;
  }

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::chrono::milliseconds> slow_;
  std::map<std::string, int> reads_;
  int batchesHanded_ = 0;
};

struct ReadAheadFixture {
  FakeTimeZone timeZone;
  FakeLocale locale;
  FakeShell shell;
  SharedFakeFileSystem fs{timeZone};
  RecordingJobHost host;
  ListingSession session{fs, timeZone, locale, shell};
  RecordingSink sink{session};
  FakeClock clock;
  Services services;

  ReadAheadFixture() {
    services.fileSystem = &fs;
    services.timeZone = &timeZone;
    services.locale = &locale;
    services.clock = &clock;
  }

  // The whole job on /data, as an export runs it.
  void List(ListingOptions options, int readers) {
    options.chkInclSub = true;
    options.readers = readers;
    ListingJob job(options, services, host);
    job.FormRoot("/data");
    CollectorJob collector;
    collector.options = job.Options();
    collector.sink = &sink;
    collector.host = &host;
    session.ConfigureSearch(std::move(collector));
    job.ResetTotals(session);
    session.ListDirectories(job);
  }
};

// A tree with a bit of everything a folder's search looks at: masks,
// hidden and read-only files, an unreadable folder, empty folders, a deep
// chain, and folders of more entries than the readers may hold.
void AddMixedTree(SharedFakeFileSystem& fs) {
  const char* names[] = {"b.txt", "A.csv", "c.doc", "d.TXT", "e", "f.txt.gz", "g.csv"};
  int n = 0;
  for (const char* folder : {"", "/a", "/a/x", "/a/x/y/z", "/b", "/c", "/c/deep/er", "/g"}) {
    for (const char* name : names) {
      fs.AddFile("/data" + std::string(folder) + "/" + name, 100 + 37 * n++);
    }
  }
  for (int i = 0; i < 25; ++i) fs.AddFile("/data/big/file" + std::to_string(i) + ".txt", i);
  fs.AddFile("/data/a/.hidden.txt", 5, kAttrArchive | kAttrHidden);
  fs.AddFile("/data/a/sys.txt", 6, kAttrArchive | kAttrSystem);
  fs.AddFile("/data/a/ro.csv", 7, kAttrArchive | kAttrReadOnly);
  fs.AddFile("/data/.secret/in.txt", 8);
  fs.AddFolder("/data/locked").readable = false;
  fs.AddFile("/data/locked/hidden-from-view.txt", 9);
  fs.AddFolder("/data/empty");
}

// What the readers hand over is listed as one thread lists it: the same
// headings, entries, ends and totals in the same order, the unreadable
// folder reported once in its place, each folder read once.
TEST(ReadAhead, ListsExactlyAsOneThreadDoes) {
  const struct Case {
    const char* name;
    const char* masks;
    bool hidden;
    bool excludeEmpty;
    int sortOrder;
  } cases[] = {
      {"all files", "*.*", false, false, 0},
      {"several masks", "*.txt;*.csv;*.t?t", false, false, 0},
      {"hidden, descending", "*", true, false, 1},
      {"exclude empty", "*.doc", false, true, 0},
  };
  const ReadAheadLimits tight{.folders = 2, .entries = 6, .batch = 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingOptions options;
    options.txtFilespec = c.masks;
    options.chkHidden = c.hidden;
    options.chkExcludeEmpty = c.excludeEmpty;
    options.grpSortOrder = c.sortOrder;

    ReadAheadFixture one;
    AddMixedTree(one.fs);
    one.List(options, 1);
    EXPECT_TRUE(one.fs.Reads().empty()) << "one reader reads through the search alone";

    for (const ReadAheadLimits& limits : {ReadAheadLimits{}, tight}) {
      ReadAheadFixture many;
      AddMixedTree(many.fs);
      many.session.SetReadAheadLimits(limits);
      many.List(options, 4);
      EXPECT_EQ(many.sink.events, one.sink.events);
      EXPECT_EQ(many.host.UnreadableFolders(), one.host.UnreadableFolders());
      EXPECT_EQ(many.session.Totals().FileCount, one.session.Totals().FileCount);
      EXPECT_EQ(many.session.Totals().ByteCount, one.session.Totals().ByteCount);
      const std::map<std::string, int> reads = many.fs.Reads();
      EXPECT_EQ(reads.size(), 13u);  // every folder of the list, the locked one too
      for (const auto& [folder, count] : reads) EXPECT_EQ(count, 1) << folder;
    }
    EXPECT_EQ(one.host.UnreadableFolders(),
              (std::vector<std::string>{"/data/locked: Permission denied"}));
  }
}

// A cancel while the listing waits for a slow folder stops the readers at
// once: the job ends within a few of the folder's batches, not after all.
TEST(ReadAhead, CancelWhileWaitingForASlowFolderStopsTheReaders) {
  ReadAheadFixture f;
  f.fs.AddFile("/data/first.txt", 1);
  for (int i = 0; i < 200; ++i) f.fs.AddFile("/data/slow/s" + std::to_string(i) + ".txt", 1);
  for (int i = 0; i < 10; ++i) f.fs.AddFile("/data/t" + std::to_string(i) + "/x.txt", 1);
  f.fs.SetSlow("/data/slow", std::chrono::milliseconds(20));  // 200 batches: 4 s
  f.session.SetReadAheadLimits({.folders = 4, .entries = 1000, .batch = 1});
  f.sink.onHeading = [&](const std::string& folderText) {
    if (folderText == "/data/slow") f.host.CancelAtCall(f.host.ProcessEventsCalls() + 5);
  };
  const auto start = std::chrono::steady_clock::now();
  f.List(ListingOptions{}, 8);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(f.host.CancelRequested());
  EXPECT_LT(took, std::chrono::milliseconds(1500));
  EXPECT_LT(f.fs.BatchesHanded(), 100);
  // The folder was neither finished nor reported: a cancel is no error.
  EXPECT_EQ(f.sink.events.back(), "heading /data/slow immediate @0");
  EXPECT_TRUE(f.host.UnreadableFolders().empty());
}

// On a real tree, with the system's clock rules: each reader count lists
// the same, links and a fifo included.
TEST(ReadAhead, ARealTreeListsTheSameWithAnyNumberOfReaders) {
  testing::TempTree tree;
  for (int i = 0; i < 30; ++i) {
    const std::string folder = "d" + std::to_string(i % 6) + "/e" + std::to_string(i);
    for (int k = 0; k < i % 9; ++k) {
      const std::string file = folder + "/f" + std::to_string(k) + (k % 3 == 0 ? ".txt" : ".bin");
      tree.AddFile(file, std::string(static_cast<std::size_t>(k * 11), 'x'));
      tree.SetModificationTime(file, 1'100'000'000 + i * 86'400 * 40 + k);
    }
  }
  tree.AddLink("d1/link.txt", "e1/f0.txt");
  tree.AddLink("d1/folder-link", "e1");
  tree.AddLink("d2/dangling.txt", "nowhere");
  tree.AddFifo("d3/pipe.txt");
  tree.AddFile("d4/.hidden.txt", "h");

  const std::unique_ptr<TimeZone> timeZone = MakeSystemTimeZone();
  const std::unique_ptr<FileSystem> fs = MakeRealFileSystem(*timeZone);
  FakeLocale locale;
  FakeShell shell;
  FakeClock clock;
  Services services;
  services.fileSystem = fs.get();
  services.timeZone = timeZone.get();
  services.locale = &locale;
  services.clock = &clock;
  const auto list = [&](int readers, const char* masks) {
    ListingSession session(*fs, *timeZone, locale, shell);
    session.SetReadAheadLimits({.folders = 3, .entries = 8, .batch = 2});
    RecordingSink sink(session);
    RecordingJobHost host;
    ListingOptions options;
    options.chkInclSub = true;
    options.readers = readers;
    options.txtFilespec = masks;
    ListingJob job(options, services, host);
    job.FormRoot(tree.Root());
    CollectorJob collector;
    collector.options = job.Options();
    collector.sink = &sink;
    collector.host = &host;
    session.ConfigureSearch(std::move(collector));
    job.ResetTotals(session);
    session.ListDirectories(job);
    return sink.events;
  };
  for (const char* masks : {"*.*", "*.txt;f1*"}) {
    SCOPED_TRACE(masks);
    const Events one = list(1, masks);
    EXPECT_GT(one.size(), 100u);
    for (int readers : {2, 8}) EXPECT_EQ(list(readers, masks), one) << readers;
  }
}

}  // namespace
}  // namespace tabulon
