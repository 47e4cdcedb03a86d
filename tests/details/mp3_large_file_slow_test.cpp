// A frame scan over the whole of a 4 GiB file (sparse) takes seconds, so it
// runs in a program of its own (label slow).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "details/mp3_info.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

TEST(Mp3LargeFile, FourGibibytesWithoutAFrameAreScannedToTheEndAndFindNone) {
  testing::TempTree tree;
  const std::string empty = tree.AddFileOfSize("silence.mp3", 4ull << 30);
  const auto start = std::chrono::steady_clock::now();
  TFileInfo info(empty);
  const MP3FrameInfo f = info.ReadFrameInfo();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(f.Status, 2);
  EXPECT_EQ(f.Duration, 0);
  // How long the scan takes is for the benchmarks to show; here it is only recorded.
  RecordProperty("scan_seconds", std::to_string(seconds));
}

}  // namespace
}  // namespace tabulon
