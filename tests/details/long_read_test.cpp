// Reads that could go on for long: the search for the first MP3 frame gives
// up after a bounded stretch past the leading tags, and every reader stops
// soon after a cancel, reporting what an unreadable file gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "details/doc_info.h"
#include "details/image_info.h"
#include "details/mp3_info.h"
#include "details/version_info.h"
#include "support/fixture_mp3.h"
#include "support/fixture_pe.h"
#include "support/temp_tree.h"

namespace tabulon {
namespace {

using testing::FramesOfSize;
using testing::Id3v1;
using testing::Id3v1Tag;
using testing::Id3v2Block;
using testing::Mpeg1Layer3Header;

const std::uint32_t k128 = Mpeg1Layer3Header(9);  // 128 kbit/s, 44100 Hz
constexpr std::uint64_t kStretch = kFrameSearchStretch;

std::string Zeros(std::uint64_t n) {
  return std::string(static_cast<std::size_t>(n), '\0');
}

// A version 4 tag with a footer: ten more bytes than its length says.
std::string Id3v2WithFooter(std::uint32_t bodySize) {
  std::string tag = Id3v2Block(bodySize);
  tag[3] = '\x04';
  tag[5] = '\x10';
  return tag + "3DI" + std::string(7, '\0');
}

TEST(FrameSearch, GivesUpAStretchPastTheLeadingTags) {
  const std::string frames = FramesOfSize(k128, 4000);
  std::string notATag = Id3v2Block(100);
  notATag[6] = '\x80';  // a length byte with its top bit set: no tag
  struct Case {
    const char* name;
    std::string bytes;
    bool found;
  };
  const std::vector<Case> cases = {
      {"at the start", frames, true},
      {"after a 3 MiB tag", Id3v2Block(3 << 20) + frames, true},
      {"last place in the stretch", Zeros(kStretch - 1) + frames, true},
      {"first place past it", Zeros(kStretch) + frames, false},
      {"last place past a tag", Id3v2Block(100) + Zeros(kStretch - 1) + frames, true},
      {"first place past a tag", Id3v2Block(100) + Zeros(kStretch) + frames, false},
      {"past two tags", Id3v2Block(1 << 20) + Id3v2Block(2 << 20) + Zeros(kStretch - 1) + frames,
       true},
      {"past a footer", Id3v2WithFooter(500) + Zeros(kStretch - 1) + frames, true},
      {"no tag at all", notATag + Zeros(kStretch - 110) + frames, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFileInfo info("memory");
    const MP3FrameInfo f = info.ReadFrameInfo(MemorySource(c.bytes));
    EXPECT_EQ(f.Status, c.found ? -1 : 2);
    EXPECT_EQ(f.BitRate, c.found ? 128 : 0);
    EXPECT_EQ(f.Duration, c.found ? c.bytes.size() * 8 / 128000 : 0);
  }
}

// A summary whose index names one long text millions of times: each
// entry used to copy the text anew, hours of work for a stream of a few
// megabytes. The last entry of an id is what counts, and it is read once.
TEST(SummaryProperties, AnIndexNamingOneLongTextAgainAndAgainIsReadOnce) {
  constexpr std::uint32_t kEntries = 300'000;
  const std::string text = "Quarterly figures" + std::string(1, '\0') + std::string(2 << 20, 'x');
  std::string stream(48, '\0');
  auto put32 = [&](std::uint32_t value) {
    for (int b = 0; b < 4; ++b) stream += static_cast<char>((value >> (8 * b)) & 0xFF);
  };
  stream[44] = 48;  // the section starts after the header
  const std::uint32_t property = 8 + 8 * kEntries;
  put32(property + 8 + static_cast<std::uint32_t>(text.size()));  // the section's size
  put32(kEntries);
  for (std::uint32_t i = 0; i < kEntries; ++i) {
    put32(i % 2 == 0 ? 2 : 4);  // title and author
    put32(property);
  }
  put32(30);  // a text
  put32(static_cast<std::uint32_t>(text.size()));
  stream += text;

  TDocInfo info;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ReadSummaryProperties(MemorySource(stream), nullptr, info));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(info.Title, "Quarterly figures");
  EXPECT_EQ(info.Author, "Quarterly figures");
  EXPECT_EQ(info.Subject, "");
}

// A file of terabytes, made of a prefix and zeros beyond it, whose reads are
// counted and may each take a while, as on a slow network share.
class VastSource : public ByteSource {
 public:
  using Fill = std::function<void(std::uint64_t offset, unsigned char* out, std::size_t n)>;
  VastSource(Fill fill, std::chrono::microseconds perRead)
      : fill_(std::move(fill)), perRead_(perRead) {}
  std::uint64_t Size() const override { return 5ull << 40; }
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    ++reads;
    if (perRead_.count() > 0) std::this_thread::sleep_for(perRead_);
    std::memset(buffer, 0, count);
    fill_(offset, static_cast<unsigned char*>(buffer), count);
    return static_cast<std::int64_t>(count);
  }
  mutable long reads = 0;

 private:
  Fill fill_;
  std::chrono::microseconds perRead_;
};

VastSource::Fill Prefix(std::string bytes) {
  return [bytes](std::uint64_t offset, unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n && offset + i < bytes.size(); ++i) out[i] = bytes[offset + i];
  };
}

// A compound file whose directory chain runs on through every sector: each
// FAT entry names the next sector, and DIFAT sectors list FAT sectors
// enough for all of them.
VastSource::Fill EndlessChain() {
  constexpr std::uint64_t kFatStart = 1'000'000, kFatSectors = 1'000'000;
  constexpr std::uint64_t kDifatStart = kFatStart + kFatSectors;
  return [=](std::uint64_t offset, unsigned char* out, std::size_t n) {
    auto put32 = [&](std::uint64_t at, std::uint32_t value) {
      for (int b = 0; b < 4; ++b) {
        if (at + b >= offset && at + b < offset + n)
          out[at + b - offset] = (value >> (8 * b)) & 0xFF;
      }
    };
    if (offset < 512) {
      const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
      for (int i = 0; i < 8; ++i)
        if (i >= static_cast<int>(offset) && i < static_cast<int>(offset + n))
          out[i - offset] = signature[i];
      put32(0x1A, 0xFFFE0003);  // version 3, little-endian mark
      put32(0x1E, 9);           // 512-byte sectors
      put32(0x20, 6);
      put32(0x2C, kFatSectors);
      put32(0x30, 0);  // the directory starts at sector 0
      put32(0x44, kDifatStart);
      put32(0x48, kFatSectors / 127 + 1);
      for (int i = 0; i < 109; ++i) put32(0x4C + 4 * i, kFatStart + i);
      return;
    }
    const std::uint64_t first = offset / 512 - 1, last = (offset + n - 1) / 512 - 1;
    for (std::uint64_t sector = first; sector <= last; ++sector) {
      const bool fat = sector >= kFatStart && sector < kFatStart + kFatSectors;
      const bool difat = sector >= kDifatStart && sector < kDifatStart + kFatSectors / 127 + 1;
      if (!fat && !difat) continue;
      const std::uint64_t base = (sector + 1) * 512;
      const std::uint64_t from = offset > base ? (offset - base) / 4 : 0;
      const std::uint64_t to = std::min<std::uint64_t>(128, (offset + n - base + 3) / 4);
      for (std::uint64_t i = from; i < to; ++i) {
        std::uint64_t value = 0;
        if (fat) {
          value = (sector - kFatStart) * 128 + i + 1;
        } else {
          value = i < 127 ? kFatStart + 109 + (sector - kDifatStart) * 127 + i : sector + 1;
        }
        put32(base + 4 * i, static_cast<std::uint32_t>(value));
      }
    }
  };
}

// Each reader over a vast file it could read for minutes: with a cancel
// that says yes, it stops within a few reads of its first check.
TEST(ReadCancel, EveryReaderStopsSoonAfterACancel) {
  std::string jpeg = "\xFF\xD8";
  for (int i = 0; i < 2000; ++i) jpeg += std::string("\xFF\xE2\x00\x02", 4);
  const std::string exe = testing::BuildPeFile(
      false,
      {{0x0409, testing::VersionResourceBlob(
                    {{"040904b0", {{"CompanyName", "Veltro"}, {"FileDescription", "Tool"}}}})}});
  struct Case {
    const char* name;
    VastSource::Fill fill;
    std::function<void(const ByteSource&)> read;
  };
  const std::vector<Case> cases = {
      {"mp3 frame search in a 256 MiB tag", Prefix(Id3v2Block(0).substr(0, 6) + "\x7F\x7F\x7F\x7F"),
       [](const ByteSource& s) {
         TFileInfo info("vast.mp3");
         EXPECT_EQ(info.ReadFrameInfo(s).Status, 2);
       }},
      {"compound file with an endless chain", EndlessChain(),
       [](const ByteSource& s) {
         TDocInfo doc;
         ReadDocInfoFrom(s, nullptr, doc);
         EXPECT_EQ(doc.Status, 1);
       }},
      {"jpeg of empty segments", Prefix(jpeg),
       [](const ByteSource& s) { EXPECT_EQ(ReadImageParams(s, false).width, 0); }},
      {"version resource", Prefix(exe),
       [](const ByteSource& s) { EXPECT_EQ(ReadVersionInfo(s, 0).companyName, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VastSource vast(c.fill, std::chrono::milliseconds(1));
    const std::function<bool()> yes = [] { return true; };
    const ReadCancel cancel(&yes);
    const auto start = std::chrono::steady_clock::now();
    c.read(CancellableSource(vast, cancel));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(cancel.WasRequested());
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    EXPECT_LT(vast.reads, 50);
  }
}

// Without a cancel the same vast files end too: at the bound of the frame
// search, at the longest chain followed.
TEST(ReadCancel, VastFilesEndWithoutOne) {
  VastSource mp3(Prefix(Id3v2Block(0).substr(0, 6) + "\x7F\x7F\x7F\x7F"), {});
  TFileInfo info("vast.mp3");
  EXPECT_EQ(info.ReadFrameInfo(mp3).Status, 2);
  // 256 MiB of tag and the stretch after it, in blocks of 64 KiB.
  EXPECT_LE(mp3.reads, (256 + 1) * 16 + 8);

  VastSource doc(EndlessChain(), {});
  TDocInfo summary;
  ReadDocInfoFrom(doc, nullptr, summary);
  EXPECT_EQ(summary.Status, 1);
  EXPECT_GE(doc.reads, 1'000'000);  // the chain was followed to its bound
  EXPECT_LE(doc.reads, 1'100'000);
}

// On a real file: a long read that a cancel stops shows the details of an
// unreadable file, the tag read before it notwithstanding.
TEST(ReadCancel, ALongReadOfARealFileGivesEmptyDetails) {
  testing::TempTree tree;
  // 5 TiB, sparse: a tag of 256 MiB at the start and an ID3v1 tag at the end.
  const std::string vast = tree.AddFileOfSize("vast.mp3", 5ull << 40);
  const int fd = open(vast.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string head = Id3v2Block(0).substr(0, 6) + "\x7F\x7F\x7F\x7F";
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  const std::string end = Id3v1Tag(Id3v1{"Title", "Artist", "Album", "2001", "", 17});
  ASSERT_EQ(pwrite(fd, end.data(), end.size(), (5ll << 40) - 128), 128);
  close(fd);

  const std::function<bool()> yes = [] { return true; };
  const Mp3Texts stopped = Mp3Detail(vast, ReadCancel(&yes));
  EXPECT_EQ(stopped.artist, "");
  EXPECT_EQ(stopped.title, "");
  EXPECT_EQ(stopped.playingTime, "0:00");

  // Without a cancel it shows its tag, and no playing time, soon.
  const auto start = std::chrono::steady_clock::now();
  const Mp3Texts texts = Mp3Detail(vast);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(texts.artist, "Artist");
  EXPECT_EQ(texts.title, "Title");
  EXPECT_EQ(texts.playingTime, "0:00");
}

}  // namespace
}  // namespace tabulon
