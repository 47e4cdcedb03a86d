// The tag and frame scan over any bytes, and the detail texts of what they
// read.
#include <cstddef>
#include <cstdint>

#include "detail_texts.h"
#include "details/mp3_info.h"

namespace {

class MemoryMp3 : public tabulon::Mp3Source {
 public:
  explicit MemoryMp3(const tabulon::ByteSource& source) : source_(source) {}
  using Mp3Source::ReadMp3;
  // Reads the tag and the frame information both from the in-memory bytes, not from the path,
  // which only names the TFileInfo; the cancel token is not consulted.
  tabulon::Mp3Texts ReadMp3(const std::string& path, const tabulon::ReadCancel&) const override {
    tabulon::TFileInfo info(path);
    const tabulon::TMP3Info tag = info.ReadMP3Info(source_);
    const tabulon::MP3FrameInfo frame = info.ReadFrameInfo(source_);
    return tabulon::Mp3TextsOf(tag, frame);
  }

 private:
  // A reference: the MemorySource made in LLVMFuzzerTestOneInput must outlive this object, which
  // holds because both live in that one call.
  const tabulon::ByteSource& source_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tabulon::MemorySource source(data, size);
  const MemoryMp3 mp3(source);
  tabulon::DetailSources sources;
  sources.mp3 = &mp3;
  tabulon::fuzzing::RenderDetails("fuzz.mp3", sources);
  return 0;
}
