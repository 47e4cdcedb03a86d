/*
 * Exercises the FileSystem search interface, FindFirst with Next over a folder-and-mask spec and
 * an attribute filter, plus ListSubdirectories, IsDirectory and Exists, both on disk through
 * MakeRealFileSystem over a TempTree and in memory through FakeFileSystem. Times pass through a
 * FakeTimeZone with a fixed offset, so each record's DOS time is local while its findData times
 * stay UTC. Search gathers one record per name and fails on a name reported twice, and Describe
 * prints every field so that two records compare as two strings. One test builds the same tree
 * both ways and requires the two implementations to describe it identically.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/fake_time_zone.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::FakeFileSystem;
using testing::FakeTimeZone;
using testing::TempTree;

// As a filter this admits hidden, system and directory entries; with 0 all of them are left out.
constexpr std::uint32_t kAll =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

// A run of slashes is still the root; an empty path and a folder with a trailing slash are not.
TEST(IsRootPathTest, OnlyTheRoot) {
  EXPECT_TRUE(IsRootPath("/"));
  EXPECT_TRUE(IsRootPath("//"));
  EXPECT_FALSE(IsRootPath(""));
  EXPECT_FALSE(IsRootPath("/home"));
  EXPECT_FALSE(IsRootPath("/home/"));
}

// One line per record, every field, so a failing comparison shows the
// difference.
std::string Describe(const SearchRec& r, bool withCreation = true) {
  std::ostringstream out;
  // The DOS time is printed in hex so it reads like the packed literals the tests compare against.
  out << "time=" << std::hex << r.time << std::dec << " size=" << r.size << " attr=" << r.attr
      << " name=" << r.name << " | attributes=" << r.findData.attributes;
  if (withCreation) out << " created=" << r.findData.creationTime;
  out << " accessed=" << r.findData.lastAccessTime << " written=" << r.findData.lastWriteTime
      << " high=" << r.findData.sizeHigh << " low=" << r.findData.sizeLow
      << " long=" << r.findData.fileName << " alt=" << r.findData.alternateName;
  return out.str();
}

std::map<std::string, SearchRec> Search(FileSystem& fs, const std::string& spec,
                                        std::uint32_t filter) {
  std::map<std::string, SearchRec> found;
  // Every spec, even one naming a missing folder, must give a non-null search; a folder with
  // nothing to report shows as Next returning false at once.
  auto search = fs.FindFirst(spec, filter);
  EXPECT_NE(search, nullptr);
  SearchRec rec;
  while (search->Next(rec)) {
    // Without this check the map would silently keep only the last record of a repeated name.
    EXPECT_EQ(found.count(rec.name), 0u) << "reported twice: " << rec.name;
    found[rec.name] = rec;
  }
  return found;
}

// Names come out in the map's byte order, so "." sorts before "..", ".config" before "big.bin",
// and the name starting with 0xFF last.
std::vector<std::string> Names(const std::map<std::string, SearchRec>& found) {
  std::vector<std::string> names;
  for (const auto& [name, rec] : found) names.push_back(name);
  return names;
}

constexpr std::int64_t kAfternoon = 1'072'883'100;            // 2003-12-31 15:05:00 UTC
// The high 32 bits hold 1 and the low 32 bits hold 3, which is what sizeHigh and size report.
constexpr std::uint64_t kBig = (std::uint64_t{1} << 32) + 3;  // 4 GiB and 3 bytes

class RealSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddFile("plain.txt", "hello");
    // Arguments are access time, write time and nanoseconds, as the checks on lastAccessTime and
    // lastWriteTime below show.
    tree_.SetTimes("plain.txt", kAfternoon - 60, kAfternoon, 123'456'700);
    tree_.AddFile(".hidden", "h");
    tree_.AddFile("readonly.txt", "ro");
    tree_.SetMode("readonly.txt", 0444);
    tree_.AddFolder("folder");
    tree_.AddFile("folder/inside.txt");
    tree_.AddFolder(".config");
    tree_.AddLink("link-to-file", "plain.txt");
    tree_.AddLink("link-to-folder", "folder");
    // The target "nowhere" is seven bytes long, the size the dangling link reports.
    tree_.AddLink("dangling", "nowhere");
    tree_.AddFifo("fifo");
    tree_.AddFileOfSize("big.bin", kBig);
    tree_.AddFile("\xff\xfe.bin", "raw");
  }

  TempTree tree_;
  // One hour east of UTC, so 15:05 UTC is reported as a DOS time of 16:05.
  FakeTimeZone zone_{3600};
  // zone_ is declared before fs_, so it is built before fs_ and destroyed after it.
  std::unique_ptr<FileSystem> fs_ = MakeRealFileSystem(zone_);
};

TEST_F(RealSearchTest, ReportsEachEntryAsThePlatformRulesSay) {
  // "*.*" also matches names without a dot, such as "fifo" and "folder", and "." and ".." are
  // listed as directories.
  const auto found = Search(*fs_, tree_.Path("*.*"), kAll);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", ".config", ".hidden", "big.bin",
                                                    "dangling", "fifo", "folder", "link-to-file",
                                                    "plain.txt", "readonly.txt", "\xff\xfe.bin"}));

  const SearchRec& plain = found.at("plain.txt");
  EXPECT_EQ(plain.attr, 0u);  // archive and system are never invented
  EXPECT_EQ(plain.size, 5u);
  EXPECT_EQ(plain.findData.lastWriteTime, FileTimeFromUnix(kAfternoon, 123'456'700));
  EXPECT_EQ(plain.findData.lastAccessTime, FileTimeFromUnix(kAfternoon - 60, 123'456'700));
  // The high half 0x2F9F packs 2003-12-31 and the low half 0x80A0 packs hour 16, minute 5, second
  // 0 as hour<<11 | minute<<5 | second/2.
  EXPECT_EQ(plain.time, 0x2F9F80A0u);  // 16:05 local, one hour east
  EXPECT_EQ(plain.findData.fileName, "plain.txt");
  EXPECT_EQ(plain.findData.alternateName, "");
  EXPECT_EQ(plain.findData.attributes, plain.attr);

  EXPECT_EQ(found.at(".hidden").attr, static_cast<std::uint32_t>(kAttrHidden));
  // A leading dot makes an entry hidden, for folders as for files.
  EXPECT_EQ(found.at(".config").attr, kAttrHidden | kAttrDirectory);
  EXPECT_EQ(found.at("readonly.txt").attr, static_cast<std::uint32_t>(kAttrReadOnly));
  EXPECT_EQ(found.at("folder").attr, static_cast<std::uint32_t>(kAttrDirectory));
  EXPECT_EQ(found.at("folder").size, 0u);  // folders carry no size
  EXPECT_EQ(found.at(".").attr, static_cast<std::uint32_t>(kAttrDirectory));
  EXPECT_EQ(found.at("..").attr, static_cast<std::uint32_t>(kAttrDirectory));

  // A link to a file is that file, under the link's name.
  const SearchRec& link = found.at("link-to-file");
  // Only the text before " name=" is compared, that is the DOS time, size and attributes.
  EXPECT_EQ(Describe(link).substr(0, Describe(link).find(" name=")),
            Describe(plain).substr(0, Describe(plain).find(" name=")));
  EXPECT_EQ(link.findData.lastWriteTime, plain.findData.lastWriteTime);
  // A dangling link is reported with its own data: the length of its target.
  EXPECT_EQ(found.at("dangling").size, 7u);
  // A dangling link is not taken for a folder even though nothing says what it points to.
  EXPECT_EQ(found.at("dangling").attr & kAttrDirectory, 0u);
  EXPECT_EQ(found.at("fifo").size, 0u);

  const SearchRec& big = found.at("big.bin");
  EXPECT_EQ(big.size, 3u);  // the low half only
  EXPECT_EQ(big.findData.sizeHigh, 1u);
  EXPECT_EQ(big.Size64(), kBig);
  EXPECT_EQ(found.at("\xff\xfe.bin").size, 3u);  // a name that is not UTF-8 keeps its bytes
}

TEST_F(RealSearchTest, AttributeFilterAndMaskSelect) {
  // Filter 0 leaves out every directory, "." and ".." included, and every hidden entry, but keeps
  // the read-only file, the fifo and the links.
  EXPECT_EQ(Names(Search(*fs_, tree_.Path("*.*"), 0)),
            (std::vector<std::string>{"big.bin", "dangling", "fifo", "link-to-file", "plain.txt",
                                      "readonly.txt", "\xff\xfe.bin"}));
  // Read-only and archive bits never keep an entry out.
  EXPECT_EQ(Names(Search(*fs_, tree_.Path("*.TXT"), 0)),
            (std::vector<std::string>{"plain.txt", "readonly.txt"}));
  // The directory bit lets folders through, but ".config" still needs the hidden bit and stays
  // out.
  EXPECT_EQ(
      Names(Search(*fs_, tree_.Path("*"), kAttrDirectory)),
      (std::vector<std::string>{".", "..", "big.bin", "dangling", "fifo", "folder", "link-to-file",
                                "plain.txt", "readonly.txt", "\xff\xfe.bin"}));
  // Only ".hidden" passes: ".config", "." and ".." are directories and the filter lacks that bit.
  EXPECT_EQ(Names(Search(*fs_, tree_.Path(".*"), kAttrHidden)),
            (std::vector<std::string>{".hidden"}));
  // Five question marks match the five letters of "plain" and not the eight of "readonly".
  EXPECT_EQ(Names(Search(*fs_, tree_.Path("?????.txt"), kAll)),
            (std::vector<std::string>{"plain.txt"}));
}

TEST_F(RealSearchTest, FoldersThatCannotBeReadGiveNothing) {
  // A missing folder, a file used as a folder and a spec with no mask after the slash all give an
  // empty search.
  EXPECT_TRUE(Search(*fs_, tree_.Path("missing/*.*"), kAll).empty());
  EXPECT_TRUE(Search(*fs_, tree_.Path("plain.txt/*.*"), kAll).empty());
  EXPECT_TRUE(Search(*fs_, tree_.Path("folder/"), kAll).empty());  // no mask
  EXPECT_TRUE(fs_->ListSubdirectories(tree_.Path("missing")).empty());

  // Mode 0 removes read and search permission for everyone but root.
  tree_.SetMode("folder", 0);
  if (geteuid() == 0) GTEST_SKIP() << "root reads a mode-000 folder; the fake shows this case";
  EXPECT_TRUE(Search(*fs_, tree_.Path("folder/*.*"), kAll).empty());
  EXPECT_TRUE(fs_->ListSubdirectories(tree_.Path("folder")).empty());
}

TEST_F(RealSearchTest, SubdirectoriesLeaveOutLinksAndDots) {
  tree_.AddFolder("folder/deeper");
  std::map<std::string, std::uint32_t> subdirectories;
  // Only direct subfolders appear, hidden ones with their hidden bit; "deeper" belongs to "folder"
  // and the link to a folder is not listed.
  for (const SubdirectoryEntry& entry : fs_->ListSubdirectories(tree_.Root())) {
    subdirectories[entry.name] = entry.attributes;
  }
  EXPECT_EQ(subdirectories,
            (std::map<std::string, std::uint32_t>{{".config", kAttrDirectory | kAttrHidden},
                                                  {"folder", kAttrDirectory}}));
  EXPECT_EQ(fs_->ListSubdirectories(tree_.Path("folder")).size(), 1u);

  EXPECT_TRUE(fs_->IsDirectory(tree_.Path("folder")));
  // IsDirectory follows a link to its target, while Exists answers for the link itself, so a
  // dangling link exists but is no directory.
  EXPECT_TRUE(fs_->IsDirectory(tree_.Path("link-to-folder")));
  EXPECT_FALSE(fs_->IsDirectory(tree_.Path("plain.txt")));
  EXPECT_FALSE(fs_->IsDirectory(tree_.Path("dangling")));
  EXPECT_TRUE(fs_->Exists(tree_.Path("dangling")));
  EXPECT_TRUE(fs_->Exists(tree_.Path("fifo")));
  EXPECT_FALSE(fs_->Exists(tree_.Path("missing")));
}

// Where the file system counts a link per subfolder, a folder without any is
// marked so that a walk need not read it; a folder with one never is, and a
// link to a folder is no subfolder.
TEST_F(RealSearchTest, SubfolderHintNeverHidesASubfolder) {
  tree_.AddFolder("parent/child/grandchild");
  tree_.AddFolder("leaf");
  tree_.AddFile("leaf/inside.txt");
  tree_.AddFolder("only-links");
  tree_.AddLink("only-links/to-parent", tree_.Path("parent"));
  struct statfs info {};
  // The hint is only expected where the file system is ext4, XFS or tmpfs and the kernel reports
  // mount roots; everywhere else every folder must say it may have subfolders.
  ASSERT_EQ(statfs(tree_.Root().c_str(), &info), 0);
  // A kernel that cannot tell a mount point (before 5.8) gets no hint.
  struct statx self {};
  ASSERT_EQ(statx(AT_FDCWD, tree_.Root().c_str(), 0, STATX_BASIC_STATS, &self), 0);
  const bool countsLinks = (info.f_type == EXT4_SUPER_MAGIC || info.f_type == XFS_SUPER_MAGIC ||
                            info.f_type == TMPFS_MAGIC) &&
                           (self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;

  std::map<std::string, bool> hints;
  for (const SubdirectoryEntry& entry : fs_->ListSubdirectories(tree_.Root())) {
    hints[entry.name] = entry.mayHaveSubfolders;
  }
  // "parent" holds a real folder, so it is marked whatever the file system; "leaf" holds only a
  // file, "only-links" only a link to a folder, and "folder" nothing that is a folder.
  EXPECT_TRUE(hints.at("parent"));
  EXPECT_EQ(hints.at("leaf"), !countsLinks);
  EXPECT_EQ(hints.at("only-links"), !countsLinks);
  EXPECT_EQ(hints.at("folder"), !countsLinks);
  // "child" holds "grandchild" and is marked; "grandchild" holds nothing and gets the hint only
  // where links are counted.
  const auto below = fs_->ListSubdirectories(tree_.Path("parent"));
  ASSERT_EQ(below.size(), 1u);
  EXPECT_TRUE(below[0].mayHaveSubfolders);
  const auto deepest = fs_->ListSubdirectories(tree_.Path("parent/child"));
  ASSERT_EQ(deepest.size(), 1u);
  EXPECT_EQ(deepest[0].mayHaveSubfolders, !countsLinks);
}

TEST(RealSearchRootTest, SearchesTheRootFolder) {
  FakeTimeZone zone;
  auto fs = MakeRealFileSystem(zone);
  // The record for "." shows the root was read; one of two common folders is expected among the
  // names.
  const auto found = Search(*fs, "/*", kAll);
  ASSERT_TRUE(found.count("."));
  EXPECT_TRUE(found.count("tmp") || found.count("usr"));
}

// The same small tree, built on disk and in memory, searched both ways.
TEST(FakeAndRealSearchTest, AgreeOnTheSameTree) {
  TempTree tree;
  // Five hours west of UTC, the offset the file times below are chosen around.
  FakeTimeZone zone(-5 * 3600);
  FakeFileSystem fake(zone);
  const std::string root = tree.Root();

  struct File {
    const char* name;
    std::uint64_t size;
    std::int64_t written;
    std::uint32_t attributes;
  };
  const File files[] = {
      {"notes.txt", 12, kAfternoon, 0},
      {".profile", 3, kAfternoon - 86'400 * 400, kAttrHidden},
      {"locked.doc", 0, 315'532'800 + 5 * 3600, kAttrReadOnly},  // 1980-01-01 00:00 local
      {"old.txt", 1, 315'532'799 + 5 * 3600, 0},                 // before 1980: no DOS time
      {"huge.iso", kBig, kAfternoon + 1, 0},
  };
  for (const File& f : files) {
    tree.AddFileOfSize(f.name, f.size);
    if (f.attributes & kAttrReadOnly) tree.SetMode(f.name, 0444);
    // Access time is seven seconds after write time on disk, matching lastAccessTime set on the
    // fake entry.
    tree.SetTimes(f.name, f.written + 7, f.written);
    // Fake entries use the same absolute paths as the disk tree, so one spec searches both.
    auto& entry = fake.AddFile(root + "/" + f.name, f.size, f.attributes);
    entry.lastWriteTime = FileTimeFromUnix(f.written);
    entry.lastAccessTime = FileTimeFromUnix(f.written + 7);
  }
  for (const char* folder : {"sub", ".cache"}) {
    tree.AddFolder(folder);
    tree.SetTimes(folder, kAfternoon, kAfternoon);
    auto& entry =
        fake.AddFolder(root + "/" + folder, folder[0] == '.' ? std::uint32_t{kAttrHidden} : 0u);
    entry.lastWriteTime = FileTimeFromUnix(kAfternoon);
    entry.lastAccessTime = FileTimeFromUnix(kAfternoon);
  }

  auto real = MakeRealFileSystem(zone);
  // Each of four masks is searched under each of three filters, and both implementations must
  // agree on every combination.
  for (const char* mask : {"*.*", "*.txt", "*.", "?????.*"}) {
    for (std::uint32_t filter : {kAll, std::uint32_t{0}, std::uint32_t{kAttrDirectory}}) {
      SCOPED_TRACE(std::string(mask) + " filter " + std::to_string(filter));
      auto describeAll = [](const std::map<std::string, SearchRec>& found) {
        std::map<std::string, std::string> out;
        // "." and ".." carry the folders' own times; creation times cannot
        // be set on disk.
        for (const auto& [name, rec] : found) {
          if (name != "." && name != "..") out[name] = Describe(rec, false);
        }
        return out;
      };
      const auto fromDisk = describeAll(Search(*real, root + "/" + mask, filter));
      EXPECT_EQ(fromDisk, describeAll(Search(fake, root + "/" + mask, filter)));
      if (filter == kAll && std::string(mask) == "*.*") {
        // Five files and two folders, once "." and ".." are set aside.
        EXPECT_EQ(fromDisk.size(), 7u);
      }
    }
  }
  // Keyed by name, so the order of listing does not matter; only names and attributes are
  // compared, not mayHaveSubfolders.
  auto sorted = [](std::vector<SubdirectoryEntry> entries) {
    std::map<std::string, std::uint32_t> out;
    for (const auto& e : entries) out[e.name] = e.attributes;
    return out;
  };
  EXPECT_EQ(sorted(real->ListSubdirectories(root)), sorted(fake.ListSubdirectories(root)));
}

TEST(FakeSearchTest, AlternateNamesFiltersAndUnreadableFolders) {
  FakeTimeZone zone;
  FakeFileSystem fs(zone);
  // "*.doc" finds this file through its alternate name, though the long name ends in ".docx".
  fs.AddFile("/data/Quarterly Report.docx", 10).alternateName = "QUARTE~1.DOC";
  fs.AddFile("/data/boot.ini", 1, kAttrSystem | kAttrHidden);
  // The fake marks the folder unreadable directly, so this case runs even for root.
  fs.AddFolder("/data/locked").readable = false;
  fs.AddFile("/data/locked/secret.txt");

  EXPECT_EQ(Names(Search(fs, "/data/*.doc", kAll)),
            (std::vector<std::string>{"Quarterly Report.docx"}));
  // An entry that is both system and hidden needs both bits in the filter.
  EXPECT_EQ(Names(Search(fs, "/data/*.ini", kAttrHidden)), std::vector<std::string>{});
  EXPECT_EQ(Names(Search(fs, "/data/*.ini", kAttrHidden | kAttrSystem)),
            (std::vector<std::string>{"boot.ini"}));
  EXPECT_TRUE(Search(fs, "/data/locked/*.*", kAll).empty());
  EXPECT_TRUE(fs.ListSubdirectories("/data/locked").empty());
  EXPECT_EQ(fs.ListSubdirectories("/data").size(), 1u);
  // Each FindFirst and each ListSubdirectories call records the folder it read, in call order:
  // three searches of /data, one search and one listing of the locked folder, then the listing of
  // /data.
  EXPECT_EQ(fs.SearchedFolders(),
            (std::vector<std::string>{"/data", "/data", "/data", "/data/locked", "/data/locked",
                                      "/data"}));

  // A time the zone cannot convert leaves the record without a DOS time.
  fs.Find("/data/boot.ini")->lastWriteTime = FileTimeFromUnix(kAfternoon);
  // With the zone failing, the record is still reported but its DOS time stays 0.
  zone.SetFailing(true);
  EXPECT_EQ(Search(fs, "/data/boot.ini", kAll).at("boot.ini").time, 0u);
}

}  // namespace
}  // namespace tabulon
