// The image header and EXIF reader over any bytes, TGA included, and the
// detail texts of what it reads.
#include <cstddef>
#include <cstdint>

#include "detail_texts.h"
#include "details/image_info.h"

namespace {

class MemoryImage : public tabulon::ImageSource {
 public:
  explicit MemoryImage(const tabulon::ByteSource& source) : source_(source) {}
  using ImageSource::ReadImage;
  tabulon::ImageParams ReadImage(const std::string&, const tabulon::ReadCancel&) const override {
    return tabulon::ReadImageParams(source_, true);
  }

 private:
  const tabulon::ByteSource& source_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tabulon::MemorySource source(data, size);
  tabulon::TiffValues values;
  tabulon::ReadTiffValues(source, values);
  const MemoryImage image(source);
  tabulon::DetailSources sources;
  sources.image = &image;
  tabulon::fuzzing::RenderDetails("fuzz.tga", sources);
  return 0;
}
