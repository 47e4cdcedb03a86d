// The PE version resource reader over any bytes, in two languages, and the
// detail texts of what it reads.
#include <cstddef>
#include <cstdint>

#include "detail_texts.h"
#include "details/version_info.h"

namespace {

class MemoryVersion : public tabulon::VersionSource {
 public:
  MemoryVersion(const tabulon::ByteSource& source, std::uint16_t language)
      : source_(source), language_(language) {}
  using VersionSource::ReadVersion;
  tabulon::VersionStrings ReadVersion(const std::string&,
                                      const tabulon::ReadCancel&) const override {
    return tabulon::ReadVersionInfo(source_, language_);
  }

 private:
  const tabulon::ByteSource& source_;
  std::uint16_t language_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tabulon::MemorySource source(data, size);
  for (const std::uint16_t language : {0x0407, 0}) {
    const MemoryVersion version(source, language);
    tabulon::DetailSources sources;
    sources.version = &version;
    tabulon::fuzzing::RenderDetails("fuzz.exe", sources);
  }
  return 0;
}
