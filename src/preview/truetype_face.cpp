/*
 * Reads a TrueType face's own tables for its metrics, style and PostScript name, and writes a
 * smaller font file that keeps only the outlines asked for. Both constructors end in Read, which
 * keeps the embeddable tables, checks the required ones and fills the fields. It sets usable_ only
 * when every check passes. Subset starts from the tables_ and locations_ that Read left, rebuilds
 * glyf and loca, and writes a new table directory with fresh checksums. The byte helpers read
 * big-endian values and give 0 past the end of the data.
 */
#include "preview/truetype_face.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <vector>

namespace tabulon {
namespace {

std::uint32_t U32(std::string_view data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t U16(std::string_view data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return std::uint16_t(p[0] << 8 | p[1]);
}
std::int16_t S16(std::string_view data, std::size_t at) {
  return std::int16_t(U16(data, at));
}

void Put32(std::string& data, std::size_t at, std::uint32_t value) {
  data[at] = char(value >> 24);
  data[at + 1] = char(value >> 16);
  data[at + 2] = char(value >> 8);
  data[at + 3] = char(value);
}
void Append32(std::string& data, std::uint32_t value) {
  data.append(4, '\0');
  Put32(data, data.size() - 4, value);
}
void Append16(std::string& data, std::uint16_t value) {
  data += char(value >> 8);
  data += char(value);
}

// Sums the data as big-endian 32-bit words, wrapping modulo 2^32. A last partial word is padded
// with zero bytes, so 5 bytes count as two words, the second being the fifth byte shifted left by
// 24.
std::uint32_t Checksum(std::string_view data) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < data.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      word = word << 8 | (at + i < data.size() ? static_cast<unsigned char>(data[at + i]) : 0u);
    }
    sum += word;
  }
  return sum;
}

// The tables a PDF's TrueType font program carries: those a reader needs to
// draw the glyphs, and the names and style that identify the face.
constexpr std::array<const char*, 11> kEmbeddedTables = {
    "OS/2", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "prep"};

// The name with id `id` from the naming table: Windows' UTF-16 first, then
// the Macintosh's single bytes; ASCII only, anything else left out.
std::string NameOf(std::string_view table, int id) {
  // The naming table's records are 12 bytes each, starting at byte 6, so record 2 starts at byte
  // 30. Each record gives platform, name id, length and an offset from the string storage.
  const int count = U16(table, 2);
  const std::size_t strings = U16(table, 4);
  std::string mac;
  for (int i = 0; i < count; ++i) {
    const std::size_t record = 6 + std::size_t(i) * 12;
    if (record + 12 > table.size()) break;
    if (U16(table, record + 6) != id) continue;
    const int platform = U16(table, record);
    const std::size_t length = U16(table, record + 8);
    const std::size_t offset = strings + U16(table, record + 10);
    if (offset + length > table.size()) continue;
    std::string text;
    // Platforms 3 and 0 store UTF-16, and the first such name with a visible character is returned
    // at once. The first Macintosh name is kept only for when no such name has one.
    if (platform == 3 || platform == 0) {
      for (std::size_t at = offset; at + 1 < offset + length; at += 2) {
        const std::uint16_t unit = U16(table, at);
        if (unit > 0x20 && unit < 0x7F) text += char(unit);
        if (unit == 0x20) text += '_';
      }
      if (!text.empty()) return text;
    } else if (platform == 1 && mac.empty()) {
      for (std::size_t at = offset; at < offset + length; ++at) {
        const char c = table[at];
        if (c > 0x20 && c < 0x7F) mac += c;
        if (c == 0x20) mac += '_';
      }
    }
  }
  return mac;
}

}  // namespace

TrueTypeFace::TrueTypeFace(const QRawFont& font) {
  if (!font.isValid()) return;
  std::map<std::string, std::string> tables;
  for (const char* tag : kEmbeddedTables) {
    const QByteArray table = font.fontTable(tag);
    if (!table.isEmpty()) tables[tag] = table.toStdString();
  }
  // post is not among the embedded tables. It is read for the underline thickness, and Read drops
  // it afterwards.
  const QByteArray post = font.fontTable("post");
  if (!post.isEmpty()) tables["post"] = post.toStdString();
  std::string family;
  // Blanks are dropped here rather than turned into "_", so "My Face" gives "MyFace".
  for (const QChar c : font.familyName()) {
    if (c.unicode() > 0x20 && c.unicode() < 0x7F) family += char(c.unicode());
  }
  Read(std::move(tables), family);
}

TrueTypeFace::TrueTypeFace(std::map<std::string, std::string> tables,
                           const std::string& familyName) {
  Read(std::move(tables), familyName);
}

void TrueTypeFace::Read(std::map<std::string, std::string> tables, const std::string& familyName) {
  for (auto& [tag, data] : tables) {
    if (tag == "post" ||
        std::find(kEmbeddedTables.begin(), kEmbeddedTables.end(), tag) != kEmbeddedTables.end()) {
      tables_[tag] = std::move(data);
    }
  }
  for (const char* needed : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"}) {
    if (tables_.count(needed) == 0) return;
  }
  const std::string_view head = tables_["head"];
  const std::string_view hhea = tables_["hhea"];
  // head must reach byte 54 and carry the fixed check value at byte 12, and hhea must reach its
  // metric count at byte 34. Otherwise the face stays unusable.
  if (head.size() < 54 || hhea.size() < 36 || U32(head, 12) != 0x5F0F3CF5) return;
  unitsPerEm_ = U16(head, 18);
  xMin_ = S16(head, 36);
  yMin_ = S16(head, 38);
  xMax_ = S16(head, 40);
  yMax_ = S16(head, 42);
  const int macStyle = U16(head, 44);
  const int longOffsets = S16(head, 50);
  glyphCount_ = U16(tables_["maxp"], 4);
  metricsCount_ = U16(hhea, 34);
  if (unitsPerEm_ < 16 || glyphCount_ == 0 || metricsCount_ == 0 ||
      std::size_t(metricsCount_) * 4 > tables_["hmtx"].size()) {
    return;
  }

  ascender_ = S16(hhea, 4);
  descender_ = S16(hhea, 6);
  const auto os2 = tables_.find("OS/2");
  if (os2 != tables_.end() && os2->second.size() >= 78) {
    const std::string_view table = os2->second;
    // A face whose licence allows no embedding, or bitmaps only, is not
    // copied into a document.
    const int embedding = U16(table, 8);
    if ((embedding & 0x000F) == 0x0002 || (embedding & 0x0200) != 0) return;
    const int selection = U16(table, 62);
    bold_ = (selection & 0x20) != 0;
    italic_ = (selection & 0x201) != 0;
    // When hhea gives no ascender or descender, the pair at bytes 68 and 70 is tried next, then
    // the pair at 74 and 76. That last descent is stored as a positive number, so it is negated.
    if (ascender_ == 0 && descender_ == 0) {
      ascender_ = S16(table, 68);
      descender_ = S16(table, 70);
      if (ascender_ == 0 && descender_ == 0) {
        ascender_ = U16(table, 74);
        descender_ = -int(U16(table, 76));
      }
    }
  } else {
    // Without a long enough OS/2 table, the head table's style bits decide instead.
    bold_ = (macStyle & 1) != 0;
    italic_ = (macStyle & 2) != 0;
  }
  const auto post = tables_.find("post");
  if (post != tables_.end()) underlineThickness_ = S16(post->second, 10);
  tables_.erase("post");
  if (const auto name = tables_.find("name"); name != tables_.end()) {
    postScriptName_ = NameOf(name->second, 6);
  }
  // The name stays non-empty: name id 6 first, then the ASCII family name, then "Font".
  if (postScriptName_.empty()) postScriptName_ = familyName;
  if (postScriptName_.empty()) postScriptName_ = "Font";

  const std::string_view loca = tables_["loca"];
  const std::size_t glyf = tables_["glyf"].size();
  locations_.resize(std::size_t(glyphCount_) + 1);
  const std::size_t entry = longOffsets != 0 ? 4 : 2;
  if (loca.size() < locations_.size() * entry) return;
  for (std::size_t i = 0; i < locations_.size(); ++i) {
    // Short offsets are stored halved, so an entry of 0x0100 means byte 512. No offset may pass
    // the end of glyf, so Outline's substr stays inside it.
    locations_[i] = longOffsets != 0 ? U32(loca, i * 4) : std::uint32_t(U16(loca, i * 2)) * 2;
    if (locations_[i] > glyf) return;
  }
  usable_ = true;
}

int TrueTypeFace::Advance(std::uint16_t glyph) const {
  const std::string_view hmtx = tables_.at("hmtx");
  // Glyphs past the last full entry share its advance: with metricsCount_ 3, glyph 7 reads entry 2
  // at byte 8.
  const int index = std::min<int>(glyph, metricsCount_ - 1);
  return U16(hmtx, std::size_t(index) * 4);
}

std::string_view TrueTypeFace::Outline(std::uint16_t glyph) const {
  if (glyph >= glyphCount_) return {};
  const std::uint32_t start = locations_[glyph];
  const std::uint32_t end = locations_[std::size_t(glyph) + 1];
  if (end <= start) return {};
  return std::string_view(tables_.at("glyf")).substr(start, end - start);
}

std::string TrueTypeFace::Subset(const std::set<std::uint16_t>& glyphs) const {
  // The glyphs shown, and every glyph a composite among them is built of.
  std::set<std::uint16_t> kept = glyphs;
  kept.insert(0);
  std::vector<std::uint16_t> pending(kept.begin(), kept.end());
  while (!pending.empty()) {
    const std::string_view outline = Outline(pending.back());
    pending.pop_back();
    // Only composites, whose contour count at byte 0 is negative, are followed; their components
    // begin after the 10-byte glyph header.
    if (outline.size() < 10 || S16(outline, 0) >= 0) continue;
    std::size_t at = 10;
    // flags starts at 0x20 so the loop is entered. Each component holds flags, a glyph index,
    // arguments (four bytes with bit 0x1, else two), then two, four or eight bytes of scale per
    // bits 0x8, 0x40 or 0x80. Bit 0x20 says another component follows.
    for (std::uint16_t flags = 0x20; (flags & 0x20) != 0 && at + 4 <= outline.size();) {
      flags = U16(outline, at);
      const std::uint16_t part = U16(outline, at + 2);
      at += 4 + ((flags & 0x1) != 0 ? 4 : 2);
      if ((flags & 0x8) != 0)
        at += 2;
      else if ((flags & 0x40) != 0)
        at += 4;
      else if ((flags & 0x80) != 0)
        at += 8;
      // A part is queued only when newly kept, so nested composites are followed and a cycle
      // cannot loop.
      if (part < glyphCount_ && kept.insert(part).second) pending.push_back(part);
    }
  }

  std::string glyf;
  std::string loca;
  for (int glyph = 0; glyph < glyphCount_; ++glyph) {
    // Every glyph gets an entry, glyphCount_ + 1 in all, so glyph numbers stay. A dropped glyph's
    // entry equals the next one, which leaves it empty.
    Append32(loca, std::uint32_t(glyf.size()));
    if (kept.count(std::uint16_t(glyph)) == 0) continue;
    glyf += Outline(std::uint16_t(glyph));
    // Pads each outline to four bytes: a 5-byte outline takes 8.
    glyf.append((4 - glyf.size() % 4) % 4, '\0');
  }
  Append32(loca, std::uint32_t(glyf.size()));

  std::map<std::string, std::string> tables = tables_;
  tables["glyf"] = std::move(glyf);
  tables["loca"] = std::move(loca);
  std::string& head = tables["head"];
  Put32(head, 8, 0);  // checkSumAdjustment, set below
  // The new loca always holds 32-bit offsets, so the big-endian value 1 goes into bytes 50 and 51.
  head[50] = 0;       // indexToLocFormat: long offsets
  head[51] = 1;

  // The table directory, then the tables, each on a four-byte boundary.
  const auto count = std::uint16_t(tables.size());
  std::uint16_t power = 1;
  std::uint16_t log2 = 0;
  // power is the largest power of two not above the table count. With 11 tables it is 8 and log2
  // is 3, giving a search range of 128 and a range shift of 176 - 128 = 48.
  while (power * 2 <= count) {
    power = std::uint16_t(power * 2);
    ++log2;
  }
  std::string file;
  Append32(file, 0x00010000);
  Append16(file, count);
  Append16(file, std::uint16_t(power * 16));
  Append16(file, log2);
  Append16(file, std::uint16_t(count * 16 - power * 16));
  // The first table starts after the 12-byte header and the 16-byte records, at byte 188 for 11
  // tables.
  std::uint32_t offset = 12 + 16 * std::uint32_t(count);
  std::uint32_t headAt = 0;
  for (const auto& [tag, data] : tables) {  // a std::map: tags in ascending order
    file += tag;
    Append32(file, Checksum(data));
    Append32(file, offset);
    Append32(file, std::uint32_t(data.size()));
    if (tag == "head") headAt = offset;
    offset += std::uint32_t((data.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, data] : tables) {
    file += data;
    file.append((4 - data.size() % 4) % 4, '\0');
  }
  // The whole file is summed while head's adjustment field is still 0. The adjustment written is
  // the format's fixed constant minus that sum.
  Put32(file, headAt + 8, 0xB1B0AFBA - Checksum(file));
  return file;
}

}  // namespace tabulon
