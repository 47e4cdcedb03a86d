// A 4 GiB file (sparse) without a frame: the search for one gives up after a
// bounded stretch instead of reading it all. It ran for seconds when it read
// the whole file, hence its program of its own (label slow).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "details/mp3_info.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

TEST(Mp3LargeFile, FourGibibytesWithoutAFrameFindNoneQuickly) {
  testing::TempTree tree;
  const std::string empty = tree.AddFileOfSize("silence.mp3", 4ull << 30);
  const auto start = std::chrono::steady_clock::now();
  TFileInfo info(empty);
  const MP3FrameInfo f = info.ReadFrameInfo();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(f.Status, 2);
  EXPECT_EQ(f.Duration, 0);
  RecordProperty("scan_seconds", std::to_string(seconds));
  EXPECT_LT(seconds, 2.0);
}

}  // namespace
}  // namespace tabulon
