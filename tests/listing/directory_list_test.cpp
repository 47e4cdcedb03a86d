#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "listing/directory_list.h"
#include "listing/listing_options.h"
#include "platform/file_system.h"
#include "platform/open_path.h"
#include "support/deep_tree.h"
#include "support/fake_file_system.h"
#include "support/fake_locale.h"
#include "support/fake_time_zone.h"
#include "support/recording_job_host.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::FakeFileSystem;
using testing::FakeLocale;
using testing::FakeTimeZone;
using testing::RecordingJobHost;
using testing::TempTree;

// A collation that orders letters before case, as the user's locale does
// ("a" < "B" < "b"), unlike byte order; it counts the keys it builds.
class CollatingLocale : public FakeLocale {
 public:
  std::string SortKeyCaseSensitive(std::string_view text) const override {
    ++keysBuilt;
    return ToLower(text) + '\x01' + std::string(text);
  }
  mutable int keysBuilt = 0;
};

std::string Lines(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& line : list) text += line + "\n";
  return text;
}

ListingOptions WalkOptions(bool includeHidden, int levels, int readers = 1) {
  ListingOptions options;
  options.chkHidden = includeHidden;
  options.cboLevels = levels;
  options.readers = readers;
  return options;
}

class DirectoryListTest : public ::testing::Test {
 protected:
  DirectoryListTest() : fs_(timeZone_) {}

  // /data holds folders in no useful order, a file, a folder named like a
  // hidden one, one with the hidden and one with the system attribute.
  void AddDataTree() {
    fs_.AddFolder("/data/Music/Rock");
    fs_.AddFolder("/data/Music/jazz");
    fs_.AddFile("/data/readme.txt", 10);
    fs_.AddFolder("/data/docs");
    fs_.AddFolder("/data/.cache/fonts");
    fs_.AddFolder("/data/Private", kAttrHidden);
    fs_.AddFolder("/data/Private/Letters");
    fs_.AddFolder("/data/Apps");
    fs_.AddFolder("/data/Boot", kAttrSystem);
  }

  DirectoryList Build(const std::string& root, const ListingOptions& options,
                      bool expectComplete = true) {
    DirectoryList list = {"left over from the last job"};
    EXPECT_EQ(BuildDirectoryList(root, options, fs_, locale_, host_, list), expectComplete);
    return list;
  }

  FakeTimeZone timeZone_;
  FakeFileSystem fs_;
  CollatingLocale locale_;
  RecordingJobHost host_;
};

TEST_F(DirectoryListTest, SortedListWithProgressAndNoDotFolders) {
  AddDataTree();
  const DirectoryList list = Build("/data/", WalkOptions(true, 0));
  EXPECT_EQ(Lines(list),
            "/data/\n/data/Apps\n/data/Boot\n/data/docs\n/data/Music\n/data/Music/jazz\n"
            "/data/Music/Rock\n/data/Private\n/data/Private/Letters\n");
  // One key per entry, the root aside.
  EXPECT_EQ(locale_.keysBuilt, 8);
  std::vector<std::string> expectedStatus;
  for (int n = 1; n <= 8; ++n) {
    expectedStatus.push_back(" Retrieving directory names: " + std::to_string(n));
  }
  EXPECT_EQ(host_.Texts(0), expectedStatus);
  EXPECT_TRUE(host_.Texts(1).empty());
  // The .cache folder is never even searched.
  for (const std::string& folder : fs_.SearchedFolders()) {
    EXPECT_EQ(folder.find(".cache"), std::string::npos) << folder;
  }
}

TEST_F(DirectoryListTest, HiddenAndSystemFoldersGoWithTheirSubtrees) {
  AddDataTree();
  const DirectoryList list = Build("/data/", WalkOptions(false, 0));
  EXPECT_EQ(Lines(list),
            "/data/\n/data/Apps\n/data/docs\n/data/Music\n/data/Music/jazz\n/data/Music/Rock\n");
  for (const std::string& folder : fs_.SearchedFolders()) {
    EXPECT_EQ(folder.find("Private"), std::string::npos) << folder;
  }
}

TEST_F(DirectoryListTest, LevelLimit) {
  fs_.AddFolder("/r/a/b/c/d");
  fs_.AddFolder("/r/e");
  struct Case {
    int levels;
    const char* expected;
  };
  const Case cases[] = {
      {0, "/r/\n/r/a\n/r/a/b\n/r/a/b/c\n/r/a/b/c/d\n/r/e\n"},
      {1, "/r/\n/r/a\n/r/e\n"},
      {2, "/r/\n/r/a\n/r/a/b\n/r/e\n"},
      {3, "/r/\n/r/a\n/r/a/b\n/r/a/b/c\n/r/e\n"},
      {10, "/r/\n/r/a\n/r/a/b\n/r/a/b/c\n/r/a/b/c/d\n/r/e\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(Build("/r/", WalkOptions(true, c.levels))), c.expected) << c.levels;
  }
}

TEST_F(DirectoryListTest, BelowTheFileSystemRootNoSeparatorIsDoubled) {
  fs_.AddFolder("/B/x");
  fs_.AddFolder("/A");
  EXPECT_EQ(Lines(Build("/", WalkOptions(true, 0))), "/\n/A\n/B\n/B/x\n");
  EXPECT_EQ(Lines(Build("/", WalkOptions(true, 1))), "/\n/A\n/B\n");
}

TEST_F(DirectoryListTest, UnreadableFolderIsListedButYieldsNothingBelowIt) {
  fs_.AddFolder("/r/open/inner");
  fs_.AddFolder("/r/locked/inner").readable = true;
  fs_.Find("/r/locked")->readable = false;
  EXPECT_EQ(Lines(Build("/r/", WalkOptions(true, 0))), "/r/\n/r/locked\n/r/open\n/r/open/inner\n");
}

TEST_F(DirectoryListTest, UnreadableRootGivesTheRootAlone) {
  fs_.AddFolder("/r/a");
  fs_.Find("/r")->readable = false;
  EXPECT_EQ(Lines(Build("/r/", WalkOptions(true, 0))), "/r/\n");
}

TEST_F(DirectoryListTest, CancelStopsWithinOneEntryAtEveryLevel) {
  // Walk order: a, a/a1, a/a1/deep, a/a2, b, c; one ProcessEvents call each.
  fs_.AddFolder("/r/a/a1/deep");
  fs_.AddFolder("/r/a/a2");
  fs_.AddFolder("/r/b");
  fs_.AddFolder("/r/c");
  struct Case {
    int cancelAt;
    const char* expected;
  };
  const Case cases[] = {
      {1, "/r/\n"},
      {2, "/r/\n/r/a\n"},
      {3, "/r/\n/r/a\n/r/a/a1\n"},
      {5, "/r/\n/r/a\n/r/a/a1\n/r/a/a1/deep\n/r/a/a2\n"},
      {6, "/r/\n/r/a\n/r/a/a1\n/r/a/a1/deep\n/r/a/a2\n/r/b\n"},
  };
  for (const Case& c : cases) {
    host_ = RecordingJobHost();
    host_.CancelAtCall(c.cancelAt);
    EXPECT_EQ(Lines(Build("/r/", WalkOptions(true, 0), false)), c.expected) << c.cancelAt;
    // Nothing runs past the entry at which the cancel came, at any level.
    EXPECT_EQ(host_.ProcessEventsCalls(), c.cancelAt);
    EXPECT_EQ(host_.Texts(0).size(), static_cast<std::size_t>(c.cancelAt - 1));
  }
  host_ = RecordingJobHost();
  EXPECT_EQ(Build("/r/", WalkOptions(true, 0), true).size(), 7u);
  EXPECT_EQ(host_.ProcessEventsCalls(), 6);
}

TEST(DirectoryListRealTree, OrderLevelsDotFoldersAndLinks) {
  TempTree tree;
  tree.AddFolder("Music/Rock");
  tree.AddFolder("Music/jazz");
  tree.AddFolder("docs");
  tree.AddFile("docs/notes.txt", "x");
  tree.AddFolder(".cache/fonts");
  tree.AddFolder(".hidden/inside");
  tree.AddLink("Music/up", "..");                  // a link to a parent folder
  tree.AddLink("docs/music", tree.Path("Music"));  // a link to a sibling folder
  tree.AddLink("dangling", "nowhere");

  const std::unique_ptr<TimeZone> timeZone = MakeSystemTimeZone();
  const std::unique_ptr<FileSystem> fs = MakeRealFileSystem(*timeZone);
  CollatingLocale locale;
  const std::string root = tree.Root() + "/";
  const std::string all = root + "\n" + root + "docs\n" + root + "Music\n" + root + "Music/jazz\n" +
                          root + "Music/Rock\n";
  // One thread, or reader threads that list folders in any order.
  for (int readers : {1, 8}) {
    SCOPED_TRACE(readers);
    for (bool includeHidden : {true, false}) {
      RecordingJobHost host;
      DirectoryList list;
      ASSERT_TRUE(BuildDirectoryList(root, WalkOptions(includeHidden, 0, readers), *fs, locale,
                                     host, list));
      EXPECT_EQ(Lines(list), all) << includeHidden;
      EXPECT_EQ(host.Texts(0).back(), " Retrieving directory names: 4");
    }
    RecordingJobHost host;
    DirectoryList list;
    ASSERT_TRUE(BuildDirectoryList(root, WalkOptions(true, 1, readers), *fs, locale, host, list));
    EXPECT_EQ(Lines(list), root + "\n" + root + "docs\n" + root + "Music\n");
  }

  // A cancel during the walk (here as soon as the first folder is counted,
  // whatever order the folder gives) leaves what was found before it.
  struct CancelOnFirstFolder : RecordingJobHost {
    void SetStatus(int panel, const std::string& text) override {
      RecordingJobHost::SetStatus(panel, text);
      SetCancelRequested(true);
    }
  };
  for (int readers : {1, 8}) {
    SCOPED_TRACE(readers);
    CancelOnFirstFolder cancelling;
    DirectoryList list;
    ASSERT_FALSE(
        BuildDirectoryList(root, WalkOptions(true, 0, readers), *fs, locale, cancelling, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), root);
    EXPECT_TRUE(list.back() == root + "docs" || list.back() == root + "Music") << list.back();
    EXPECT_EQ(cancelling.Texts(0), std::vector<std::string>{" Retrieving directory names: 1"});
  }
}

// The real file system behind a count of the folders it holds open, and of
// the folders opened by path rather than by name inside their parent.
class CountingFileSystem : public FileSystem {
 public:
  // `concurrent`: the walk may use reader threads on it.
  explicit CountingFileSystem(FileSystem& inner, bool concurrent = false)
      : inner_(inner), concurrent_(concurrent) {}
  bool ConcurrentReads() const override { return concurrent_; }

  std::unique_ptr<DirectorySearch> FindFirst(const std::string& spec,
                                             std::uint32_t attrFilter) override {
    return inner_.FindFirst(spec, attrFilter);
  }
  std::vector<SubdirectoryEntry> ListSubdirectories(const std::string& folder) override {
    return inner_.ListSubdirectories(folder);
  }
  bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
  bool Exists(const std::string& path) override { return inner_.Exists(path); }

  std::unique_ptr<FolderHandle> OpenFolder(const std::string& path) override {
    ++openedByPath;
    return Count(inner_.OpenFolder(path));
  }
  std::unique_ptr<FolderHandle> OpenSubfolder(FolderHandle& parent, const std::string& name,
                                              const std::string& path) override {
    return Count(inner_.OpenSubfolder(*static_cast<Counted&>(parent).inner, name, path));
  }
  std::vector<SubdirectoryEntry> SubdirectoriesOf(FolderHandle& folder) override {
    return inner_.SubdirectoriesOf(*static_cast<Counted&>(folder).inner);
  }

  std::atomic<int> open{0};
  std::atomic<int> mostOpen{0};
  std::atomic<int> openedByPath{0};

 private:
  struct Counted : FolderHandle {
    Counted(std::unique_ptr<FolderHandle> handle, std::atomic<int>& count)
        : FolderHandle(handle->Path()), inner(std::move(handle)), open(count) {}
    ~Counted() override { --open; }
    std::unique_ptr<FolderHandle> inner;
    std::atomic<int>& open;
  };
  std::unique_ptr<FolderHandle> Count(std::unique_ptr<FolderHandle> handle) {
    if (!handle) return nullptr;
    const int now = ++open;
    int most = mostOpen.load();
    while (now > most && !mostOpen.compare_exchange_weak(most, now)) {
    }
    return std::make_unique<Counted>(std::move(handle), open);
  }
  FileSystem& inner_;
  bool concurrent_;
};

// A chain of 3,000 folders goes far past the longest path the system takes
// in one call: every folder is listed, and the walk holds only a few open.
// Side folders deep in the chain are reached after the walk has let go of
// their parents.
TEST(DirectoryListRealTree, DeeperThanAPathCanNameIsWalkedWhole) {
  TempTree tree;
  const std::string deepest = testing::MakeFolderChain(tree.Root(), 3000, "d");
  ASSERT_GT(deepest.size(), 4096u);
  std::string branch = tree.Root();
  std::vector<std::string> sides;
  for (int level = 1; level <= 2000; ++level) {
    branch += "/d";
    if (level % 500 == 0) sides.push_back(branch + "/side");
  }
  for (const std::string& side : sides) {
    // Made from their parents, whose paths are too long for mkdir.
    const std::string parent = side.substr(0, side.rfind('/'));
    const int fd = OpenPath(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(mkdirat(fd, "side", 0755), 0);
    ASSERT_EQ(mkdirat(fd, "side/inner", 0755), 0);
    close(fd);
  }
  const std::unique_ptr<TimeZone> timeZone = MakeSystemTimeZone();
  const std::unique_ptr<FileSystem> real = MakeRealFileSystem(*timeZone);
  CollatingLocale locale;
  const std::string root = tree.Root() + "/";
  // One thread, or four readers that hold their folders' parents open.
  for (const int readers : {1, 4}) {
    SCOPED_TRACE(readers);
    CountingFileSystem fs(*real, readers > 1);
    RecordingJobHost host;
    DirectoryList list;
    ASSERT_TRUE(BuildDirectoryList(root, WalkOptions(true, 0, readers), fs, locale, host, list));

    EXPECT_EQ(list.size(), 1u + 3000u + 2u * sides.size());
    EXPECT_EQ(list.front(), root);
    EXPECT_NE(std::find(list.begin(), list.end(), deepest), list.end());
    for (const std::string& side : sides) {
      EXPECT_NE(std::find(list.begin(), list.end(), side + "/inner"), list.end()) << side.size();
    }
    EXPECT_EQ(host.Texts(0).back(),
              " Retrieving directory names: " + std::to_string(list.size() - 1));
    EXPECT_LE(fs.mostOpen, static_cast<int>(DirectoryWalk::kOpenFolders) + readers + 1);
    EXPECT_EQ(fs.open, 0);
    // The root, and each parent of a side folder once more after its subtree.
    EXPECT_LE(fs.openedByPath, 1 + static_cast<int>(sides.size()) * 2);
  }

  // Every folder can then be searched for its files.
  auto search = real->FindFirst(deepest + "/*.*", kAttrDirectory);
  SearchRec rec;
  int entries = 0;
  while (search->Next(rec)) ++entries;
  EXPECT_EQ(entries, 2);  // "." and ".."
  EXPECT_EQ(search->Error(), 0);
}

TEST(DirectoryListRealTree, UnreadableFolderIsListedButYieldsNothingBelowIt) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a mode-000 folder; the fake shows this case";
  TempTree tree;
  tree.AddFolder("locked/inner");
  tree.AddFolder("open");
  tree.SetMode("locked", 0);
  const std::unique_ptr<TimeZone> timeZone = MakeSystemTimeZone();
  const std::unique_ptr<FileSystem> fs = MakeRealFileSystem(*timeZone);
  CollatingLocale locale;
  RecordingJobHost host;
  DirectoryList list;
  const std::string root = tree.Root() + "/";
  ASSERT_TRUE(BuildDirectoryList(root, WalkOptions(true, 0), *fs, locale, host, list));
  EXPECT_EQ(Lines(list), root + "\n" + root + "locked\n" + root + "open\n");
}

}  // namespace
}  // namespace tabulon
