/*
 * Checks OutputFile, which writes a listing to a named path. For a regular file the bytes go to a
 * hidden file beside it, and that file replaces the old one whole only at Commit; Discard, or
 * destruction without a commit, leaves the old file untouched. A replaced file keeps its mode,
 * owner and group. Links are followed to the file they name, except another user's link in a
 * sticky folder. FIFOs, devices and a process's own descriptors are written in place, and Replaces
 * reports false for them; failures throw OutputError with the file name and a reason.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/root_fixtures.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::NamesInFolder;
using testing::ReadFile;
using testing::StatOf;
using testing::TempTree;

// Opens, writes and commits in one call, so any OutputError raised on the way reaches the caller;
// tests that expect a failure wrap the call in try.
void WriteAll(const std::string& name, const std::string& text) {
  OutputFile file(name);
  file.Write(text);
  file.Commit();
}

// Sets the umask for the test's length.
class Umask {
 public:
  // umask returns the mask it replaces, which the constructor keeps so that the destructor can put
  // it back.
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }

 private:
  mode_t old_;
};

TEST(OutputFileTest, ARegularFileIsReplacedWhole) {
  TempTree tree;
  const std::string path = tree.AddFile("out.txt", "the old listing");
  OutputFile file(path);
  EXPECT_TRUE(file.Replaces());
  file.Write("the new ");
  file.Write("listing");
  // Until the commit the old file is all there is to see, and the new bytes
  // wait in a hidden file beside it.
  EXPECT_EQ(ReadFile(path), "the old listing");
  // Two names: the old file plus the hidden temporary one beside it; after the commit only the
  // final name remains.
  EXPECT_EQ(NamesInFolder(tree.Root()).size(), 2u);
  file.Commit();
  EXPECT_EQ(ReadFile(path), "the new listing");
  EXPECT_EQ(NamesInFolder(tree.Root()), std::vector<std::string>{"out.txt"});
  EXPECT_NO_THROW(file.Commit());  // a second commit does nothing
  EXPECT_FALSE(file.IsOpen());
}

TEST(OutputFileTest, DiscardingLeavesTheOldFileExactlyAsItWas) {
  TempTree tree;
  const std::string old = tree.AddFile("old.txt", "the old listing");
  const std::string fresh = tree.Path("new.txt");
  // Each pass covers a path that exists and one that does not, ended once by Discard and once by
  // leaving scope without Commit; either way only old.txt may remain, so the temporary file is
  // gone and new.txt was never made.
  for (const bool explicitly : {true, false}) {
    SCOPED_TRACE(explicitly ? "Discard()" : "destructor");
    for (const std::string& path : {old, fresh}) {
      OutputFile file(path);
      file.Write("half a listing");
      if (explicitly) file.Discard();
    }
    EXPECT_EQ(ReadFile(old), "the old listing");
    EXPECT_EQ(NamesInFolder(tree.Root()), std::vector<std::string>{"old.txt"});
  }
}

TEST(OutputFileTest, ModesOfNewAndReplacedFiles) {
  TempTree tree;
  // With 027 held for the whole test, a file created with 0666 gets 0666 & ~027 = 0640.
  const Umask mask(027);
  // A new file is created as any other: 0666 less the umask.
  WriteAll(tree.Path("new.txt"), "x");
  EXPECT_EQ(StatOf(tree.Path("new.txt")).st_mode & 07777, 0640u);
  // A replaced file keeps its own mode, whatever the umask.
  for (const mode_t mode : {0600u, 0644u, 0664u, 0755u, 0604u}) {
    SCOPED_TRACE(mode);
    const std::string path = tree.AddFile("old.txt", "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    WriteAll(path, "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
    EXPECT_EQ(ReadFile(path), "new");
  }
}

TEST(OutputFileTest, OwnerAndGroupAreKept) {
  if (!testing::IsRoot()) GTEST_SKIP() << "giving a file to another user needs root";
  TempTree tree;
  const std::string path = tree.AddFile("theirs.txt", "their old listing");
  // Only root may give a file to other ids; after the replace the file must carry the same owner,
  // group and mode as before.
  ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteAll(path, "the new listing");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path), "the new listing");
}

TEST(OutputFileTest, ALinkIsFollowedToTheFileItNames) {
  TempTree tree;
  tree.AddFile("real/list.txt", "old");
  tree.AddFolder("links");
  const std::string relative = tree.AddLink("links/relative.txt", "../real/list.txt");
  // chain.txt names links/relative.txt, which names ../real/list.txt relative to the links folder,
  // so the write resolves two links and replaces only the final file while both links stay links.
  const std::string chain = tree.AddLink("chain.txt", relative);
  const std::string dangling = tree.AddLink("links/dangling.txt", "../real/made.txt");
  WriteAll(chain, "through two links");
  EXPECT_EQ(ReadFile(tree.Path("real/list.txt")), "through two links");
  EXPECT_TRUE(S_ISLNK(StatOf(chain, false).st_mode));
  EXPECT_TRUE(S_ISLNK(StatOf(relative, false).st_mode));
  // A link to a file not there yet makes that file.
  WriteAll(dangling, "made");
  EXPECT_TRUE(S_ISLNK(StatOf(dangling, false).st_mode));
  EXPECT_EQ(ReadFile(tree.Path("real/made.txt")), "made");
  // The links folder must hold only its two links, with no temporary file left beside
  // dangling.txt.
  EXPECT_EQ(NamesInFolder(tree.Path("links")),
            (std::vector<std::string>{"dangling.txt", "relative.txt"}));
}

// As the kernel's protected_symlinks: in a sticky folder anyone may write, a
// link of another user is not followed, so a link planted in /tmp cannot
// make root replace the file it names.
TEST(OutputFileTest, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
  if (!testing::IsRoot()) GTEST_SKIP() << "a link of another user needs root";
  TempTree tree;
  const std::string target = tree.AddFile("precious.txt", "precious");
  const std::string shared = tree.AddFolder("shared");
  // Mode 01777 makes the folder writable by anyone and sticky, the case in which a foreign link is
  // refused.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string theirs = tree.AddLink("shared/theirs.txt", target);
  // lchown changes the owner of the link itself, not of the file it names.
  ASSERT_EQ(lchown(theirs.c_str(), 4321, 4321), 0);
  try {
    WriteAll(theirs, "a listing");
    FAIL() << "followed another user's link in a sticky folder";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.what(), "Cannot create \"" + theirs + "\": Permission denied");
  }
  EXPECT_EQ(ReadFile(target), "precious");
  // The user's own link there, and another's link in a folder that is not
  // sticky, are followed.
  const std::string mine = tree.AddLink("shared/mine.txt", target);
  WriteAll(mine, "mine");
  EXPECT_EQ(ReadFile(target), "mine");
  // Without the sticky bit the same foreign link is followed.
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  WriteAll(theirs, "theirs");
  EXPECT_EQ(ReadFile(target), "theirs");
}

TEST(OutputFileTest, AFifoIsWrittenDirectlyAndStaysAFifo) {
  TempTree tree;
  const std::string fifo = tree.AddFifo("pipe");
  std::string received;
  // Opening a FIFO for writing waits for a reader, so the reader runs on its own thread, started
  // before the OutputFile is made.
  std::thread reader([&] { received = ReadFile(fifo); });
  {
    OutputFile file(fifo);  // waits for the reader
    EXPECT_FALSE(file.Replaces());
    file.Write("through the pipe");
    file.Commit();
  }
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
  // The FIFO is the only name in the folder: no temporary file was made and the FIFO was not
  // renamed over.
  EXPECT_EQ(NamesInFolder(tree.Root()), std::vector<std::string>{"pipe"});
}

TEST(OutputFileTest, OwnDescriptorsAreWrittenWhereTheyStand) {
  // /dev/fd/N is the descriptor itself: an appending one keeps appending,
  // where opening the name again would start over the file.
  TempTree tree;
  const std::string path = tree.AddFile("log.txt", "earlier lines\n");
  // With O_APPEND every write through this descriptor lands at the end; both names must reuse it,
  // so the two lines follow the earlier one instead of truncating the file.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string& name :
       {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
    OutputFile file(name);
    EXPECT_FALSE(file.Replaces());
    file.Write(name + "\n");
    file.Commit();
  }
  close(fd);
  EXPECT_EQ(ReadFile(path), "earlier lines\n/dev/fd/" + std::to_string(fd) + "\n/proc/self/fd/" +
                                std::to_string(fd) + "\n");
  EXPECT_EQ(NamesInFolder(tree.Root()), std::vector<std::string>{"log.txt"});
}

TEST(OutputFileTest, FailuresNameTheFileAndTheReason) {
  TempTree tree;
  tree.AddFolder("folder");
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {tree.Path("no/such/folder/out.txt"), "Cannot create \"%\": No such file or directory"},
      {tree.Path("folder"), "Cannot create \"%\": Is a directory"},
      {tree.Path("folder/"), "Cannot create \"%\": Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected = c.message;
    // The % in each message is replaced by the name as given, so a trailing slash, as in folder/,
    // must appear in the error unchanged.
    expected.replace(expected.find('%'), 1, c.name);
    try {
      OutputFile file(c.name);
      FAIL() << "opened";
    } catch (const OutputError& error) {
      EXPECT_EQ(error.FileName(), c.name);
      EXPECT_EQ(error.what(), expected);
    }
  }
  // Failed opens leave no temporary file behind.
  EXPECT_EQ(NamesInFolder(tree.Root()), std::vector<std::string>{"folder"});
}

TEST(OutputFileTest, DevicesAreWrittenDirectlyAndNeverReplaced) {
  TempTree tree;
  const std::string null = tree.Path("null");
  const std::string full = tree.Path("full");
  for (const auto& [path, minor] : {std::pair{null, 3u}, std::pair{full, 7u}}) {
    // An empty result means the device was made; otherwise it holds the reason, and the test is
    // skipped.
    const std::string problem = testing::MakeCharDevice(path, 1, minor);
    if (!problem.empty()) GTEST_SKIP() << problem;
  }
  WriteAll(null, "into nothing");
  try {
    WriteAll(full, "into a full device");
    FAIL() << "the full device took the bytes";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.what(), "Cannot write to \"" + full + "\": No space left on device");
  }
  for (const std::string& path : {null, full}) {
    const struct stat st = StatOf(path);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
    // Both nodes are still character devices with their device numbers, so neither was replaced by
    // a regular file.
    EXPECT_EQ(st.st_rdev, makedev(1, path == null ? 3 : 7)) << path;
  }
  EXPECT_EQ(NamesInFolder(tree.Root()), (std::vector<std::string>{"full", "null"}));
}

TEST(OutputFileTest, AFullDiskLeavesTheOldFileExactlyAsItWas) {
  testing::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Problem();
  const std::string path = disk.Path("listing.txt");
  const std::string old(20000, 'o');
  // The 20000-byte file fits on the small disk; the 400 KiB that follow do not, so Write or Commit
  // must fail while the old file stays whole and the temporary file is removed.
  WriteAll(path, old);
  try {
    OutputFile file(path);
    for (int i = 0; i < 100; ++i) file.Write(std::string(4096, 'n'));
    file.Commit();
    FAIL() << "400 KiB fitted on a 64 KiB disk";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.what(), "Cannot write to \"" + path + "\": No space left on device");
  }
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(NamesInFolder(disk.Root()), std::vector<std::string>{"listing.txt"});
}

}  // namespace
}  // namespace tabulon
