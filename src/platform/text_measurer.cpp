/*
 * Measures text widths and line heights through Qt, and finds the longest start of a text that
 * fits a width. The generic FitLength drops one code point at a time and measures again. The Qt
 * measurer keeps one Entry per font (metrics, the shared PlainGlyphs table, line height and a
 * width cache), reached through Lookup, which remembers the last font asked for. Plain texts are
 * measured and fitted by summing table advances; other texts go through QFontMetricsF and the
 * width cache. The caches are mutable state changed by const calls, so calls must come from one
 * thread at a time.
 */
#include "platform/text_measurer.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/code_points.h"
#include "platform/text_font.h"

namespace tabulon {

std::size_t TextMeasurer::FitLength(const MeasureFont& font, std::string_view text,
                                    int width) const {
  if (TextWidth(font, text) <= width) return text.size();
  // Tries shorter starts code point by code point: for a too-wide "abc" it tries "ab", then "a",
  // then the empty start, whose 0 bytes are returned.
  for (std::size_t chars = utf8::Count(text); chars > 0; --chars) {
    const std::string_view part = utf8::Left(text, chars - 1);
    if (part.empty() || TextWidth(font, part) <= width) return part.size();
  }
  return 0;
}

namespace {

// Transparent hashing, paired with std::equal_to<>, lets widths.find take a string_view without
// building a std::string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>()(text);
  }
};

class QtTextMeasurer : public TextMeasurer {
 public:
  int TextWidth(const MeasureFont& font, std::string_view text) const override {
    Entry& entry = Lookup(font);
    // The usual text is plain: the sum of its characters' advances.
    if (entry.glyphs->IsPlain(text)) return entry.glyphs->Width(text);
    auto found = entry.widths.find(text);
    if (found != entry.widths.end()) return found->second;
    // Fitting measures many prefixes of many names: keep the cache bounded.
    if (entry.widths.size() >= kMaxCachedWidths) entry.widths.clear();
    const qreal advance =
        entry.metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    const int width = int(std::lround(advance));
    entry.widths.emplace(std::string(text), width);
    return width;
  }

  int TextHeight(const MeasureFont& font, std::string_view) const override {
    return Lookup(font).height;
  }

  std::size_t FitLength(const MeasureFont& font, std::string_view text, int width) const override {
    const PlainGlyphs& glyphs = *Lookup(font).glyphs;
    if (!glyphs.IsPlain(text)) return TextMeasurer::FitLength(font, text, width);
    // Each start is plain too, and no narrower than a shorter one: the
    // longest that fits is the last before the first too wide. No text is
    // made for it.
    std::int64_t sum = 0;
    // With advances of 480 (7.5 px) and a width of 15: one character rounds to 8, two come to
    // exactly 15, and three give 22.5, which rounds to 23, so 2 is returned. Byte counts equal
    // character counts here because plain texts are ASCII.
    for (std::size_t length = 0; length < text.size(); ++length) {
      sum += glyphs.Advance64(text[length]);
      if (std::lround(double(sum) / 64) > width) return length;
    }
    return text.size();
  }

  std::shared_ptr<const PlainGlyphs> GlyphTable(const MeasureFont& font) const override {
    return Lookup(font).glyphs;
  }

 private:
  static constexpr std::size_t kMaxCachedWidths = 20000;

  struct Entry {
    explicit Entry(const QFont& font) : metrics(font), glyphs(std::make_shared<PlainGlyphs>(font)) {
      height = int(std::lround(metrics.ascent() + metrics.descent()));
    }
    QFontMetricsF metrics;
    std::shared_ptr<PlainGlyphs> glyphs;
    int height = 0;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
  };

  Entry& Lookup(const MeasureFont& font) const {
    // A listing measures in one font for long stretches.
    if (last_ != nullptr && lastFont_ == font) return *last_;
    auto key = std::make_tuple(font.family, font.pixelSize, font.bold, font.italic);
    auto found = fonts_.find(key);
    // std::map never moves its nodes, so last_ stays valid as fonts are added; entries are never
    // erased.
    if (found == fonts_.end()) found = fonts_.emplace(key, Entry(ToQFont(font))).first;
    lastFont_ = font;
    last_ = &found->second;
    return found->second;
  }

  mutable std::map<std::tuple<std::string, int, bool, bool>, Entry> fonts_;
  mutable MeasureFont lastFont_;
  mutable Entry* last_ = nullptr;
};

}  // namespace

std::unique_ptr<TextMeasurer> MakeTextMeasurer() {
  return std::make_unique<QtTextMeasurer>();
}

}  // namespace tabulon
