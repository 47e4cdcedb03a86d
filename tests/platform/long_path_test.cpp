// Paths longer than the system takes in one call, folders held open by a
// walk, and what a search tells of a folder it could not read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/open_path.h"
#include "platform/regular_file.h"
#include "support/deep_tree.h"
#include "support/fake_time_zone.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::FakeTimeZone;
using testing::MakeFolderChain;
using testing::TempTree;
using testing::UnprivilegedFileAccess;

constexpr std::uint32_t kAll =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

std::vector<std::string> Names(FileSystem& fs, const std::string& spec, int* error = nullptr) {
  std::vector<std::string> names;
  auto search = fs.FindFirst(spec, kAll);
  SearchRec rec;
  while (search->Next(rec)) {
    if (rec.name != "." && rec.name != "..") names.push_back(rec.name);
  }
  if (error != nullptr) *error = search->Error();
  return names;
}

class LongPathTest : public ::testing::Test {
 protected:
  LongPathTest() : fs_(MakeRealFileSystem(zone_)) {
    // 300 levels of 20-byte names: some 6,300 bytes, far past PATH_MAX.
    deepest_ = MakeFolderChain(tree_.Root(), 300, std::string(20, 'n'), {"file.txt"});
    tree_.AddFile("short.txt", "x");
  }

  TempTree tree_;
  FakeTimeZone zone_;
  std::unique_ptr<FileSystem> fs_;
  std::string deepest_;
};

TEST_F(LongPathTest, EveryWayInReachesPastTheLimit) {
  ASSERT_GT(deepest_.size(), static_cast<std::size_t>(PATH_MAX));
  ASSERT_TRUE(IsLongPath(deepest_));
  // The system itself refuses the path in one call.
  errno = 0;
  EXPECT_LT(open(deepest_.c_str(), O_RDONLY | O_DIRECTORY), 0);
  EXPECT_EQ(errno, ENAMETOOLONG);

  const int fd = OpenPath(deepest_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  struct stat st {};
  ASSERT_EQ(fstatat(fd, "file.txt", &st, 0), 0);
  close(fd);

  EXPECT_TRUE(fs_->IsDirectory(deepest_));
  EXPECT_TRUE(fs_->Exists(deepest_ + "/file.txt"));
  EXPECT_FALSE(fs_->Exists(deepest_ + "/missing.txt"));
  EXPECT_FALSE(fs_->IsDirectory(deepest_ + "/file.txt"));
  EXPECT_TRUE(PathExists(deepest_ + "/file.txt"));
  RegularFile file;
  EXPECT_TRUE(file.Open(deepest_ + "/file.txt"));
  EXPECT_FALSE(file.Open(deepest_));  // a folder is no regular file

  int error = -1;
  EXPECT_EQ(Names(*fs_, deepest_ + "/*.*", &error), std::vector<std::string>{"file.txt"});
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fs_->ListSubdirectories(deepest_.substr(0, deepest_.rfind('/'))).size(), 1u);

  // A missing folder on the way, or a run of components through a file,
  // fails as the system says.
  const std::string middle = deepest_.substr(0, deepest_.size() / 2);
  const std::string throughFile = tree_.Path("short.txt") + deepest_.substr(tree_.Root().size());
  errno = 0;
  EXPECT_LT(OpenPath(throughFile, O_RDONLY), 0);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(Names(*fs_, middle + "x/" + deepest_.substr(middle.size()) + "/*.*", &error),
            std::vector<std::string>{});
  EXPECT_EQ(error, ENOENT);
}

// A walk opens each folder by name inside its parent; the defaults of the
// interface do the same by path, which the fakes use.
TEST_F(LongPathTest, FolderHandlesOpenSubfoldersByName) {
  std::unique_ptr<FolderHandle> folder = fs_->OpenFolder(tree_.Root());
  ASSERT_NE(folder, nullptr);
  std::string path = tree_.Root();
  int levels = 0;
  for (;;) {
    const std::vector<SubdirectoryEntry> subs = fs_->SubdirectoriesOf(*folder);
    if (subs.empty()) break;
    ASSERT_EQ(subs.size(), 1u);
    path += "/" + subs[0].name;
    folder = fs_->OpenSubfolder(*folder, subs[0].name, path);
    ASSERT_NE(folder, nullptr) << levels;
    EXPECT_EQ(folder->Path(), path);
    ++levels;
  }
  EXPECT_EQ(levels, 300);
  EXPECT_EQ(path, deepest_);
  // Read twice, a folder gives the same.
  std::unique_ptr<FolderHandle> root = fs_->OpenFolder(tree_.Root());
  EXPECT_EQ(fs_->SubdirectoriesOf(*root).size(), 1u);
  EXPECT_EQ(fs_->SubdirectoriesOf(*root).size(), 1u);
  EXPECT_EQ(fs_->OpenFolder(tree_.Path("missing")), nullptr);
  EXPECT_EQ(fs_->OpenSubfolder(*root, "short.txt", tree_.Path("short.txt")), nullptr);
}

// What a search could not read is told by its error: a folder that cannot
// be opened, one whose entries cannot be looked at, one that is gone.
TEST(SearchErrorTest, UnreadableFoldersTellWhy) {
  TempTree tree;
  tree.SetMode("", 0755);  // the unprivileged user may come in
  tree.AddFile("open/a.txt");
  tree.AddFile("locked/b.txt");
  tree.AddFile("names-only/c.txt");
  tree.SetMode("locked", 0);
  tree.SetMode("names-only", 0444);  // its names can be read, its entries not looked at
  FakeTimeZone zone;
  const std::unique_ptr<FileSystem> fs = MakeRealFileSystem(zone);

  struct Case {
    std::string folder;
    std::vector<std::string> names;
    int error;
  };
  const std::vector<Case> cases = {
      {"open", {"a.txt"}, 0}, {"locked", {}, EACCES},      {"names-only", {}, EACCES},
      {"gone", {}, ENOENT},   {"open/a.txt", {}, ENOTDIR},
  };
  UnprivilegedFileAccess nobody;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    int error = -1;
    EXPECT_EQ(Names(*fs, tree.Path(c.folder) + "/*.*", &error), c.names);
    EXPECT_EQ(error, c.error) << std::strerror(error);
  }
}

}  // namespace
}  // namespace tabulon
