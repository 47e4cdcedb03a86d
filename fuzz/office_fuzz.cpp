// The compound file reader and the summary property set over any bytes, and
// the detail texts of the summary; the first byte picks whether the input is
// a whole file or a summary stream.
#include <cstddef>
#include <cstdint>
#include <string>

#include "detail_texts.h"
#include "details/compound_file.h"
#include "details/doc_info.h"

namespace {

class OffsetZone : public tabulon::TimeZone {
 public:
  bool UtcToLocal(tabulon::FileTime utc, tabulon::FileTime& local) const override {
    local = utc + 36'000'000'000ull;
    return local >= utc;
  }
  bool LocalToUtc(tabulon::FileTime local, tabulon::FileTime& utc) const override {
    utc = local;
    return true;
  }
};

// The summary as the listing's Office source gives it.
class MemoryOffice : public tabulon::OfficeSource {
 public:
  explicit MemoryOffice(const tabulon::TDocInfo& info) : info_(info) {}
  using OfficeSource::ReadOffice;
  tabulon::OfficeTexts ReadOffice(const std::string&, const tabulon::ReadCancel&) const override {
    return tabulon::OfficeTextsOf(info_);
  }

 private:
  const tabulon::TDocInfo& info_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const OffsetZone zone;
  tabulon::MemorySource source(data + 1, size - 1);
  tabulon::TDocInfo info;
  info.Status = -1;
  if (data[0] & 1) {
    if (!tabulon::ReadSummaryProperties(source, &zone, info)) info.Status = 1;
  } else {
    tabulon::ReadDocInfoFrom(source, &zone, info);
    tabulon::CompoundFile storage;
    std::string stream;
    if (storage.Open(source)) storage.ReadRootStream("WordDocument", stream, 1 << 20);
  }
  const MemoryOffice office(info);
  tabulon::DetailSources sources;
  sources.office = &office;
  tabulon::fuzzing::RenderDetails("fuzz.doc", sources);
  return 0;
}
