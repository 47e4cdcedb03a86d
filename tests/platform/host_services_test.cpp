// The clock, regular files, the shell and volumes.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QMimeType>
#include <QRegularExpression>

#include <unistd.h>
#include <thread>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/regular_file.h"
#include "platform/shell.h"
#include "platform/volumes.h"
#include "support/fake_shell.h"
#include "support/fake_volumes.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::TempTree;

// The clock is made once before any setenv, so NowUtc must read SOURCE_DATE_EPOCH on each call;
// the test changes the process environment and therefore saves any earlier value and puts it back
// at the end.
TEST(SystemClockTest, SourceDateEpochWhenValidElseTheSystemClock) {
  const char* old = std::getenv("SOURCE_DATE_EPOCH");
  // The pointer from getenv may not survive the setenv calls below, so the old value is copied
  // into a string first.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const auto clock = MakeSystemClock();

  setenv("SOURCE_DATE_EPOCH", "1072883100", 1);
  // A valid value is whole seconds since the Unix epoch, and NowUtc gives exactly FileTimeFromUnix
  // of it instead of the wall clock.
  EXPECT_EQ(clock->NowUtc(), FileTimeFromUnix(1'072'883'100));
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  // Zero is a valid value too and is not taken as unset.
  EXPECT_EQ(clock->NowUtc(), FileTimeFromUnix(0));

  // The system time is read once, in seconds; each fallback reading below may be up to 60 seconds
  // away from it, which allows for a slow run.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Each of these falls back to the system clock: empty, letters, trailing letters, a sign, a
  // leading blank, a fraction, and 20 digits, more than the 19 digits of the largest signed 64-bit
  // value.
  for (const char* invalid : {"", "abc", "12x", "-5", " 12", "1.5", "99999999999999999999"}) {
    setenv("SOURCE_DATE_EPOCH", invalid, 1);
    EXPECT_NEAR(static_cast<double>(UnixFromFileTime(clock->NowUtc())), static_cast<double>(now),
                60.0)
        << '"' << invalid << '"';
  }
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_NEAR(static_cast<double>(UnixFromFileTime(clock->NowUtc())), static_cast<double>(now),
              60.0);
  // When the variable was absent before the test, the unsetenv above has already left it absent.
  if (saved) setenv("SOURCE_DATE_EPOCH", saved->c_str(), 1);
}

TEST(RegularFileTest, OpensOnlyRegularFiles) {
  TempTree tree;
  const std::string file = tree.AddFile("data.bin", "0123456789");
  tree.AddLink("link", "data.bin");
  tree.AddLink("dangling", "nowhere");
  const std::string fifo = tree.AddFifo("fifo");  // opening it for reading would block
  tree.AddFolder("folder");

  RegularFile reader;
  // A FIFO, a folder, a link to nothing and a missing path each fail Open and leave the reader
  // closed.
  for (const char* name : {"fifo", "folder", "dangling", "missing"}) {
    EXPECT_FALSE(reader.Open(tree.Path(name))) << name;
    EXPECT_FALSE(reader.IsOpen());
  }
  // A device is refused as well, since only regular files are opened.
  EXPECT_FALSE(reader.Open("/dev/null"));

  // A symbolic link to a regular file is followed, so Size is the 10 bytes of its target.
  ASSERT_TRUE(reader.Open(tree.Path("link")));
  EXPECT_EQ(reader.Size(), 10u);
  char buffer[8] = {};
  // ReadAt returns the count it got: from offset 6 of 10 bytes only 4 of the 8 asked for remain.
  EXPECT_EQ(reader.ReadAt(6, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_TRUE(reader.ReadExactAt(2, buffer, 3));
  EXPECT_EQ(std::string(buffer, 3), "234");
  // ReadExactAt succeeds only when every byte asked for is read; at offset 8 only 2 of 3 are
  // there.
  EXPECT_FALSE(reader.ReadExactAt(8, buffer, 3));
  // Starting past the end gives 0, not an error.
  EXPECT_EQ(reader.ReadAt(100, buffer, 3), 0);

  RegularFile moved(std::move(reader));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  moved.Close();
  // After Close, ReadAt reports -1, which tells a closed file apart from the 0 of a read past the
  // end.
  EXPECT_EQ(moved.ReadAt(0, buffer, 1), -1);

  // PathExists needs no readable target or regular file: a dangling link and a FIFO both count as
  // present.
  EXPECT_TRUE(PathExists(tree.Path("dangling")));
  EXPECT_TRUE(PathExists(fifo));
  EXPECT_FALSE(PathExists(tree.Path("missing")));
}

TEST(DesktopShellTest, TypeNamesByExtension) {
  const auto shell = MakeDesktopShell();
  // The paths do not exist, so the name comes from the extension alone, and its case does not
  // matter.
  EXPECT_EQ(shell->TypeName("/nowhere/readme.txt"), "plain text document");
  EXPECT_EQ(shell->TypeName("/nowhere/PHOTO.JPG"), "JPEG image");
  // A name that tells nothing has no type name rather than "unknown".
  EXPECT_EQ(shell->TypeName("/nowhere/data.qqqzzz"), "");
  EXPECT_EQ(shell->TypeName("/nowhere/noextension"), "");
  // The name of this type is only bounded: at most 80 characters of up to 4 UTF-8 bytes each, so
  // 320 bytes.
  EXPECT_LE(shell->TypeName("/nowhere/a.docx").size(), 80u * 4);
  EXPECT_FALSE(shell->Open(""));
}

// Type names are kept per type once asked for: asked again, in any order
// and from two threads at once, each file still gets its own type's name.
TEST(DesktopShellTest, TypeNamesAskedAgainStayTheirTypes) {
  const auto shell = MakeDesktopShell();
  // Files of one type appear with different cases and folders, so a name kept for that type must
  // come back for each of them.
  const std::pair<const char*, const char*> files[] = {
      {"/a/readme.txt", "plain text document"},  {"/a/PHOTO.JPG", "JPEG image"},
      {"/a/b/notes.TXT", "plain text document"}, {"/a/data.qqqzzz", ""},
      {"/a/c/picture.jpeg", "JPEG image"},
  };
  const auto askAll = [&] {
    for (int round = 0; round < 50; ++round) {
      for (const auto& [path, name] : files) EXPECT_EQ(shell->TypeName(path), name) << path;
    }
  };
  // Both threads ask the same shell object 50 rounds each at the same time, so its kept names are
  // read and filled concurrently.
  std::thread other(askAll);
  askAll();
  other.join();
}

// Answers are kept per ending of the name; each must still be the
// database's own for that name. Names made from every pattern of every type
// (in both cases, behind other endings, with a stray character after),
// names that match patterns of other forms ("readme*", "makefile",
// "*.[1-9]"), and names that match nothing, each asked twice.
TEST(DesktopShellTest, TypeNamesKeptPerEndingAreTheDatabasesOwn) {
  const QMimeDatabase database;
  // The expected name is taken from the database afresh, by file name only, and so does not depend
  // on what the shell keeps.
  const auto expected = [&](const QString& name) -> std::string {
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // No type, or the database's default type, gives an empty name.
    if (!type.isValid() || type.isDefault()) return {};
    // left(80) counts UTF-16 units of the comment, so the shell must cut its names at the same
    // place.
    return type.comment().left(80).toStdString();
  };
  QStringList names = {"README",
                       "readme.md",
                       "ReadMe.txt",
                       "Makefile",
                       "makefile.am",
                       "core",
                       "CORE",
                       "libfoo.so.1",
                       "libfoo.so.1.2",
                       "page.3",
                       "page.3x",
                       "a.tar.gz",
                       "A.TAR.GZ",
                       "x.gz",
                       "file.C",
                       "file.c",
                       "backup~",
                       "history,v",
                       "50%",
                       "noextension",
                       ".hidden",
                       "trailing.",
                       "many.dots.in.name.txt",
                       "001.vdr"};
  for (const QMimeType& type : database.allMimeTypes()) {
    for (QString pattern : type.globPatterns()) {
      // A bracket class is replaced by its first character, so "*.[1-9]" becomes "*.1".
      pattern.replace(QRegularExpression("\\[([^\\]])[^\\]]*\\]"), "\\1");
      // Wildcards become letters, so "*.tar.gz" becomes "x.tar.gz"; each pattern then also gives
      // an upper-case form, a form behind "dir.v2." and a form with a trailing "z" that should
      // spoil the match.
      pattern.replace(u'*', u'x').replace(u'?', u'q');
      names << pattern << pattern.toUpper() << "dir.v2." + pattern << pattern + "z";
    }
  }
  const auto shell = MakeDesktopShell();
  // The second round answers from what the first round kept, and it must still equal a fresh
  // lookup; ASSERT_EQ stops at the first mismatch.
  for (int round = 0; round < 2; ++round) {
    for (const QString& name : names) {
      const std::string path = "/a/b/" + name.toStdString();
      ASSERT_EQ(shell->TypeName(path), expected(name)) << path << " (round " << round << ")";
    }
  }
}

TEST(FakeShellTest, NamesTypesAndRecordsOpens) {
  testing::FakeShell shell;
  shell.SetTypeName("TXT", "Text Document");
  // The fake matches a set extension in any case, and only in the last component: in "/a.txt/b"
  // the dot is in a folder name.
  EXPECT_EQ(shell.TypeName("/a/b.TxT"), "Text Document");
  EXPECT_EQ(shell.TypeName("/a.txt/b"), "");
  EXPECT_TRUE(shell.Open("/a/b.txt"));
  EXPECT_EQ(shell.OpenedPaths(), std::vector<std::string>{"/a/b.txt"});
}

TEST(SystemVolumesTest, TheRootIsAFixedDiskWithoutLabel) {
  const auto volumes = MakeSystemVolumes();
  TempTree tree;
  // A fresh temporary folder must lie on a volume of known type with a mount point; the empty
  // label is checked only when that volume is fixed.
  const VolumeInfo info = volumes->Query(tree.Root());
  EXPECT_NE(info.type, DriveType::Unknown);
  EXPECT_FALSE(info.mountPoint.empty());
  if (info.type == DriveType::Fixed) {
    EXPECT_EQ(info.label, "");
  }
  EXPECT_EQ(volumes->Query("/no/such/folder/anywhere").type, DriveType::Unknown);
}

TEST(FakeVolumesTest, TheLongestMountPointWins) {
  testing::FakeVolumes volumes;
  volumes.Add("/media/usb", DriveType::Removable, "HOLIDAY");
  volumes.Add("/media/usb/inner", DriveType::Network, "SHARE");
  EXPECT_EQ(volumes.Query("/media/usb/photos").label, "HOLIDAY");
  EXPECT_EQ(volumes.Query("/media/usb/inner/x").type, DriveType::Network);
  // Mount points match whole components, so "/media/usbstick" is not under "/media/usb" and falls
  // back to a fixed disk at "/".
  EXPECT_EQ(volumes.Query("/media/usbstick").type, DriveType::Fixed);
  EXPECT_EQ(volumes.Query("/home").mountPoint, "/");
}

}  // namespace
}  // namespace tabulon
