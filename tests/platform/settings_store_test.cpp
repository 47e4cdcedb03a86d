/*
 * Checks the settings store, which keeps named texts and integers in a file under the folder
 * XDG_CONFIG_HOME names, or under .config in HOME when that is unset. Values written and flushed
 * are read back by a new store from the file, texts byte for byte. Reading is lazy and lenient:
 * values of the wrong kind, Qt's variant notation, files that are not regular, and files over 1
 * MiB all read as missing, the last two with one warning through the given callback. Flush reports
 * failure in its error text and leaves a FIFO or folder alone, while an oversized regular file is
 * rewritten. The in-memory test store is checked too.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/memory_settings_store.h"
#include "support/temp_tree.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::ReadFile;
using testing::TempTree;

// Points XDG_CONFIG_HOME at a temporary folder for the test's length.
class ConfigHome {
 public:
  explicit ConfigHome(const std::string& path) {
    // Only a variable that was set is saved, so the destructor can tell restoring a value apart
    // from removing the one this test added.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~ConfigHome() {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(SettingsStoreTest, ValuesSurviveAWriteAndAReadThroughTheFile) {
  TempTree tree;
  ConfigHome home(tree.Root());
  const std::string file = tree.Path("Veltro/Tabulon.conf");
  EXPECT_EQ(DefaultSettingsFile(), file);

  // The texts hold separators, quotes, comment signs, a leading @, non-ASCII, bytes that are not
  // UTF-8 and a line break, each of which must come back unchanged.
  const std::pair<const char*, std::string> texts[] = {
      {"IncludeFiles", "*.txt; *.doc"},
      {"ExcludeFiles", ""},
      {"FromDate", "  /  /    "},
      {"Commas", "a,b, c"},
      {"Quotes", "say \"hi\" ; # not a comment"},
      {"At", "@Variant(x)"},
      {"Umlaut", "\u00c4rger \u20ac"},
      {"Bytes", "caf\xe9 \xff"},  // not UTF-8: kept byte for byte
      {"Lines", "one\ntwo"},
  };
  // 4'294'967'295 is more than a 32-bit signed integer holds, so the store must keep wider
  // integers.
  const std::pair<const char*, std::int64_t> numbers[] = {
      {"FontSize", 2}, {"Hidden", 1}, {"Zero", 0}, {"Negative", -3}, {"Large", 4'294'967'295}};
  {
    // This store is dropped before the second one reads, so the values read below come from the
    // file and not from memory.
    auto store = MakeSettingsStore();
    for (const auto& [name, value] : texts) store->WriteText(name, value);
    for (const auto& [name, value] : numbers) store->WriteInteger(name, value);
    std::string error;
    ASSERT_TRUE(store->Flush(&error)) << error;
  }
  EXPECT_NE(ReadFile(file).find("FontSize=2\n"), std::string::npos) << ReadFile(file);

  auto store = MakeSettingsStore();
  for (const auto& [name, value] : texts) EXPECT_EQ(store->ReadText(name), value) << name;
  for (const auto& [name, value] : numbers) EXPECT_EQ(store->ReadInteger(name), value) << name;

  // Missing values, and values that do not read as the asked kind, are absent.
  EXPECT_EQ(store->ReadText("Missing"), std::nullopt);
  EXPECT_EQ(store->ReadInteger("Missing"), std::nullopt);
  // An ordinary text, an empty text and bytes that are not UTF-8 do not read as integers.
  EXPECT_EQ(store->ReadInteger("IncludeFiles"), std::nullopt);
  EXPECT_EQ(store->ReadInteger("ExcludeFiles"), std::nullopt);
  EXPECT_EQ(store->ReadInteger("Bytes"), std::nullopt);
}

TEST(SettingsStoreTest, HandEditedValues) {
  TempTree tree;
  ConfigHome home(tree.Root());
  // Surrounding blanks around a number are accepted, but a word, a decimal and true are not; a
  // comma list stays one text, and @Size notation reads as missing.
  tree.AddFile("Veltro/Tabulon.conf",
               "[General]\nFontSize=seven\nLevels= 3 \nSortField=2.5\nIncludeFiles=*.txt,*.doc\n"
               "Size=@Size(1 2)\nHidden=true\n");
  auto store = MakeSettingsStore();
  EXPECT_EQ(store->ReadInteger("FontSize"), std::nullopt);
  EXPECT_EQ(store->ReadInteger("Levels"), 3);
  EXPECT_EQ(store->ReadInteger("SortField"), std::nullopt);
  EXPECT_EQ(store->ReadInteger("Hidden"), std::nullopt);
  EXPECT_EQ(store->ReadText("IncludeFiles"), "*.txt,*.doc");
  EXPECT_EQ(store->ReadText("Size"), std::nullopt);
  EXPECT_EQ(store->ReadInteger("Size"), std::nullopt);
}

TEST(SettingsStoreTest, FallsBackToDotConfigAndReportsAWriteFailure) {
  TempTree tree;
  {
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> savedXdg =
        oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    // ConfigHome saves only XDG_CONFIG_HOME, so this block sets and restores HOME and
    // XDG_CONFIG_HOME by hand.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", tree.Root().c_str(), 1);
    EXPECT_EQ(DefaultSettingsFile(), tree.Path(".config/Veltro/Tabulon.conf"));
    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg) setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
  }

  // A file where the folder should be stops even root from writing.
  tree.AddFile("blocked", "x");
  // blocked is a regular file, so the settings folder cannot be created inside it; Flush returns
  // false, and its error names the full settings path and the reason.
  ConfigHome home(tree.Path("blocked"));
  auto store = MakeSettingsStore();
  store->WriteInteger("FontSize", 2);
  std::string error;
  EXPECT_FALSE(store->Flush(&error));
  EXPECT_NE(error.find(tree.Path("blocked/Veltro/Tabulon.conf")), std::string::npos) << error;
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// Reads FontSize from a store over `file` on another thread, so that a read
// that hangs fails the test instead of stopping it: a writer that comes and
// goes gives the reader its end of file.
std::optional<std::int64_t> ReadWithoutHanging(SettingsStore& store, const std::string& file) {
  auto read = std::async(std::launch::async, [&] { return store.ReadInteger("FontSize"); });
  if (read.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    ADD_FAILURE() << "reading the settings hangs";
    // O_NONBLOCK keeps this open from waiting in turn; opening and closing it at once gives a
    // reader stuck on the FIFO its end of file, so get can return.
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  return read.get();
}

TEST(SettingsStoreTest, WhatIsNoSettingsFileCountsAsMissingWithOneWarning) {
  TempTree tree;
  const std::string big = tree.AddFile("big.conf", "[General]\nFontSize=3\n");
  // One byte past 1 MiB, while limit.conf below is exactly 1 MiB, the largest size still read.
  std::filesystem::resize_file(big, 1024 * 1024 + 1);  // sparse
  tree.AddFile("limit.conf", "[General]\nFontSize=3\n");
  std::filesystem::resize_file(tree.Path("limit.conf"), 1024 * 1024);
  const struct {
    std::string file;
    std::optional<std::int64_t> fontSize;
    std::string warning;
  } cases[] = {
      {tree.AddFifo("fifo.conf"), std::nullopt, "is not a regular file"},
      {tree.AddFolder("folder.conf"), std::nullopt, "is not a regular file"},
      {big, std::nullopt, "is larger than 1 MiB"},
      {tree.Path("limit.conf"), 3, ""},  // 1 MiB exactly is still read
      {tree.Path("missing.conf"), std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> warnings;
    // The callback collects every warning, so each case can check there is exactly one, or none.
    auto store = MakeSettingsStoreAt(c.file, [&](const std::string& w) { warnings.push_back(w); });
    // Nothing is looked at before the first read.
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(ReadWithoutHanging(*store, c.file), c.fontSize);
    // A second read must add no second warning: the file is judged once.
    EXPECT_EQ(store->ReadText("IncludeFiles"), std::nullopt);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty());
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{"the settings file " + c.file + " " + c.warning +
                                                   "; the saved options are not used"});
    }
  }
}

TEST(SettingsStoreTest, SavingLeavesWhatIsNotARegularFileAlone) {
  TempTree tree;
  for (const std::string& file : {tree.AddFifo("fifo.conf"), tree.AddFolder("folder.conf")}) {
    SCOPED_TRACE(file);
    auto store = MakeSettingsStoreAt(file, [](const std::string&) {});
    store->WriteInteger("FontSize", 2);
    // Flush runs on its own thread with a 10-second limit, since opening a FIFO for writing could
    // wait for a reader forever.
    auto flush = std::async(std::launch::async, [&] {
      std::string error;
      const bool written = store->Flush(&error);
      return std::pair(written, error);
    });
    ASSERT_EQ(flush.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "saving the settings hangs";
    const auto [written, error] = flush.get();
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Cannot write the settings file " + file + ": it is not a regular file");
  }
  struct stat st {};
  ASSERT_EQ(stat(tree.Path("fifo.conf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The folder stays empty, so no temporary file was left in it.
  EXPECT_TRUE(std::filesystem::is_empty(tree.Path("folder.conf")));
}

TEST(SettingsStoreTest, SavingReplacesAnOversizedFile) {
  TempTree tree;
  const std::string file = tree.AddFile("Tabulon.conf", "[General]\nFontSize=3\n");
  // Far past the 1 MiB read limit, so the stored FontSize reads as missing until it is written
  // again.
  std::filesystem::resize_file(file, 100'000'000);
  {
    auto store = MakeSettingsStoreAt(file, [](const std::string&) {});
    EXPECT_EQ(store->ReadInteger("FontSize"), std::nullopt);
    store->WriteInteger("FontSize", 4);
    store->WriteText("IncludeFiles", "*.txt");
    // A written value can be read from the store before any flush.
    EXPECT_EQ(store->ReadInteger("FontSize"), 4);
    std::string error;
    ASSERT_TRUE(store->Flush(&error)) << error;
  }
  EXPECT_LT(std::filesystem::file_size(file), 100u);
  // The small size and the single entry in the folder show the large file was rewritten and no
  // temporary file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Root()), {}), 1);
  std::vector<std::string> warnings;
  auto store = MakeSettingsStoreAt(file, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(store->ReadInteger("FontSize"), 4);
  EXPECT_EQ(store->ReadText("IncludeFiles"), "*.txt");
  EXPECT_TRUE(warnings.empty());
}

TEST(SettingsStoreTest, VariantValuesCountAsMissingWithoutQtMessages) {
  TempTree tree;
  const std::string file =
      tree.AddFile("Tabulon.conf",
                   "[General]\n"
                   "SortField=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x4)\n"                // an int 4
                   "FontSize=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\aBogus)\n"            // unknown type
                   "Levels=@Variant(garbage\n"                                       // damaged
                   "IncludeFiles=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x6\\0*\\0.\\0t)\n"  // a text
                   "Quoted=@@Variant(x)\n"                                           // a text
                   "Hidden=0\n"
                   "[Other]\nColumns=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n");
  ::testing::internal::CaptureStderr();
  {
    auto store = MakeSettingsStoreAt(file);
    for (const char* name : {"SortField", "FontSize", "Levels", "IncludeFiles"}) {
      EXPECT_EQ(store->ReadInteger(name), std::nullopt) << name;
      EXPECT_EQ(store->ReadText(name), std::nullopt) << name;
    }
    EXPECT_EQ(store->ReadText("Quoted"), "@Variant(x)");
    EXPECT_EQ(store->ReadInteger("Hidden"), 0);
  }
  // Reading variant values prints nothing to stderr.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(MemorySettingsStoreTest, KeepsKindsApart) {
  testing::MemorySettingsStore store;
  store.WriteInteger("FontSize", 7);
  // StoreWrongKind puts a value of the other kind under a name, so reading that name as the asked
  // kind gives nullopt.
  store.StoreWrongKind("Hidden", std::string("yes"));
  store.StoreWrongKind("IncludeFiles", std::int64_t{1});
  EXPECT_EQ(store.ReadInteger("FontSize"), 7);
  EXPECT_EQ(store.ReadText("FontSize"), std::nullopt);
  EXPECT_EQ(store.ReadInteger("Hidden"), std::nullopt);
  EXPECT_EQ(store.ReadText("IncludeFiles"), std::nullopt);
  EXPECT_TRUE(store.Flush());
  store.SetFlushError("disk full");
  std::string error;
  EXPECT_FALSE(store.Flush(&error));
  EXPECT_EQ(error, "disk full");
  // Both flushes are counted, the failing one included.
  EXPECT_EQ(store.FlushCount(), 2);
}

}  // namespace
}  // namespace tabulon
