#include "platform/folder_path.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(FolderPath, DisplayPathEnsuredPathAndLastComponent) {
  struct Case {
    const char* path;
    const char* display;  // FolderDisplayPath
    const char* ensured;  // EnsureTrailingBackslash
    const char* last;     // LastComponent
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"/", "/", "/", ""},
      {"//", "//", "//", ""},  // still the root
      {"/data", "/data", "/data/", "data"},
      {"/data/", "/data", "/data/", ""},
      {"/data/Sub/", "/data/Sub", "/data/Sub/", ""},
      {"/data/Sub", "/data/Sub", "/data/Sub/", "Sub"},
      {"/data//", "/data/", "/data//", ""},  // one separator only
      {"relative", "relative", "relative/", "relative"},
      {"/a b/c, d", "/a b/c, d", "/a b/c, d/", "c, d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderDisplayPath(c.path), c.display) << c.path;
    EXPECT_EQ(EnsureTrailingBackslash(c.path), c.ensured) << c.path;
    EXPECT_EQ(LastComponent(c.path), c.last) << c.path;
  }
}

// A heading's text and the path it came from meet again: the display path
// of an ensured path is the folder as the user gave it.
TEST(FolderPath, DisplayOfEnsuredIsTheFolder) {
  for (const char* folder : {"/", "/data", "/data/Sub", "/x y/é"}) {
    EXPECT_EQ(FolderDisplayPath(EnsureTrailingBackslash(folder)), folder) << folder;
  }
}

}  // namespace
}  // namespace tabulon
