/*
 * Builds the set of detail readers a listing uses: the MP3 and Office sources pass straight
 * through to Mp3Detail and OfficeSummary, and the version reader takes the user's language from
 * the locale environment variables.
 */
#include <cstdlib>

#include "details/detail_sources.h"
#include "details/doc_info.h"
#include "details/image_info.h"
#include "details/mp3_info.h"
#include "details/version_info.h"

namespace tabulon {

namespace {

class RealMp3Source : public Mp3Source {
 public:
  Mp3Texts ReadMp3(const std::string& path, const ReadCancel& cancel) const override {
    return Mp3Detail(path, cancel);
  }
};

class RealOfficeSource : public OfficeSource {
 public:
  OfficeTexts ReadOffice(const std::string& path, const ReadCancel& cancel) const override {
    return OfficeSummary(path, cancel);
  }
};

// The user's language, as the C library's locale variables name it.
std::uint16_t UserLanguage() {
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; the first set, non-empty one decides even
  // when its name maps to 0.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageIdOfLocaleName(value);
  }
  return 0;
}

}  // namespace

DetailSources RealDetailSources() {
  // Function-local statics: the language is read on the first call only, and every call hands out
  // pointers to the same four readers.
  static const PeVersionReader version(UserLanguage());
  static const RealMp3Source mp3;
  static const ImageReader image;
  static const RealOfficeSource office;
  DetailSources sources;
  sources.version = &version;
  sources.mp3 = &mp3;
  sources.image = &image;
  sources.office = &office;
  return sources;
}

}  // namespace tabulon
