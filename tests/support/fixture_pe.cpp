/*
 * Builds byte images for tests: a version resource in its nested node layout, and a minimal PE
 * file whose one section holds a three-level resource tree with a leaf per given language.
 * Little-endian helpers append or overwrite fields; nodes are written with a zeroed header that is
 * patched once their contents are known. BuildPeFile fills a fixed header area at set offsets and
 * appends the padded section after it.
 */
#include "support/fixture_pe.h"

namespace tabulon::testing {

namespace {

// Bytes past the eighth are zero (a shift by 64 or more is undefined).
void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 8 ? (value >> (8 * i)) & 0xFF : 0);
}

void SetLe(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Pad4(std::string& out) {
  while (out.size() % 4 != 0) out += '\0';
}

// ASCII and two-byte UTF-8 are enough for the fixtures.
std::string Utf16(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = static_cast<unsigned char>(text[i]);
    // A byte from 0xC0 up takes the next byte as its continuation: "é" (C3 A9) gives ((0xC3 &
    // 0x1F) << 6) | (0xA9 & 0x3F) = 0xE9.
    if (c >= 0xC0 && i + 1 < text.size()) {
      c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
    }
    PutLe(out, c, 2);
  }
  return out;
}

std::string Node(const std::string& key, const std::string& value, std::uint16_t valueLength,
                 std::uint16_t type, const std::vector<std::string>& children) {
  // The six header bytes are reserved as zeros and filled at the end, when the node's total
  // length, children included, is known.
  std::string out(6, '\0');
  out += Utf16(key);
  out += std::string(2, '\0');
  Pad4(out);
  out += value;
  for (const std::string& child : children) {
    Pad4(out);
    out += child;
  }
  SetLe(out, 0, out.size(), 2);
  SetLe(out, 2, valueLength, 2);
  SetLe(out, 4, type, 2);
  return out;
}

}  // namespace

std::string VersionResourceBlob(const std::vector<VersionTable>& tables) {
  std::string fixed;
  PutLe(fixed, 0xFEEF04BD, 4);
  PutLe(fixed, 0x00010000, 4);
  // The fixed value is 13 four-byte fields, 52 bytes, the length the root node declares below.
  for (int i = 0; i < 11; ++i) PutLe(fixed, i == 0 ? 0x00010002 : 0, 4);
  std::vector<std::string> tableNodes;
  for (const VersionTable& t : tables) {
    std::vector<std::string> strings;
    for (const auto& [name, text] : t.strings) {
      // The value length counts 16-bit units with the terminator, so "1.0" gives 4.
      const std::string value = Utf16(text) + std::string(2, '\0');
      strings.push_back(Node(name, value, static_cast<std::uint16_t>(value.size() / 2), 1, {}));
    }
    tableNodes.push_back(Node(t.key, {}, 0, 1, strings));
  }
  std::string translation;
  PutLe(translation, 0x04B00409, 4);
  const std::string var = Node("Translation", translation, 4, 0, {});
  return Node("VS_VERSION_INFO", fixed, 52, 0,
              {Node("StringFileInfo", {}, 0, 1, tableNodes), Node("VarFileInfo", {}, 0, 1, {var})});
}

std::string BuildPeFile(bool pe32plus, const std::vector<PeVersionResource>& resources) {
  constexpr std::uint32_t kSectionRva = 0x1000;
  constexpr std::uint32_t kRawPointer = 0x200;

  // The resource tree: type 16, name 1, one leaf per language.
  std::string rsrc;
  // A directory is 16 bytes: 12 zero bytes, 2 more zero bytes and the entry count.
  auto directory = [&](std::uint16_t idEntries) {
    PutLe(rsrc, 0, 12);
    PutLe(rsrc, 0, 2);
    PutLe(rsrc, idEntries, 2);
  };
  const std::size_t n = resources.size();
  directory(1);
  PutLe(rsrc, 16, 4);
  // A directory with its single 8-byte entry takes 24 bytes, so the second directory starts at 24
  // and the third at 48; those offsets are written with the top bit set.
  PutLe(rsrc, 0x80000000u | 24, 4);
  directory(1);
  PutLe(rsrc, 1, 4);
  PutLe(rsrc, 0x80000000u | 48, 4);
  directory(static_cast<std::uint16_t>(n));
  // Leaves follow the third directory's 16 bytes and its n entries: with n = 2 they start at 80,
  // leaf i at 80 + 16i, and the blobs at 112.
  const std::size_t leaves = 48 + 16 + 8 * n;
  for (std::size_t i = 0; i < n; ++i) {
    PutLe(rsrc, resources[i].language, 4);
    PutLe(rsrc, leaves + 16 * i, 4);
  }
  std::size_t blobAt = leaves + 16 * n;
  std::string blobs;
  for (std::size_t i = 0; i < n; ++i) {
    PutLe(rsrc, kSectionRva + blobAt + blobs.size(), 4);
    PutLe(rsrc, resources[i].blob.size(), 4);
    PutLe(rsrc, 1200, 4);
    PutLe(rsrc, 0, 4);
    blobs += resources[i].blob;
    Pad4(blobs);
  }
  rsrc += blobs;
  // The unpadded length is the section's virtual size; the raw data is then padded to a multiple
  // of 0x200.
  const std::uint32_t virtualSize = static_cast<std::uint32_t>(rsrc.size());
  while (rsrc.size() % 0x200 != 0) rsrc += '\0';

  std::string out(kRawPointer, '\0');
  out[0] = 'M';
  out[1] = 'Z';
  SetLe(out, 0x3C, 0x40, 4);
  std::size_t at = 0x40;
  out.replace(at, 4, std::string("PE\0\0", 4));
  const std::uint16_t optionalSize = pe32plus ? 240 : 224;
  const bool withSection = !resources.empty();
  SetLe(out, at + 4, pe32plus ? 0x8664 : 0x14C, 2);
  SetLe(out, at + 6, withSection ? 1 : 0, 2);
  SetLe(out, at + 20, optionalSize, 2);
  SetLe(out, at + 22, pe32plus ? 0x2022 : 0x2102, 2);
  const std::size_t opt = at + 24;
  SetLe(out, opt, pe32plus ? 0x20B : 0x10B, 2);
  if (pe32plus) {
    SetLe(out, opt + 24, 0x180000000ull, 8);
  } else {
    SetLe(out, opt + 28, 0x10000000, 4);
  }
  SetLe(out, opt + 32, 0x1000, 4);
  SetLe(out, opt + 36, 0x200, 4);
  SetLe(out, opt + 40, 4, 2);  // operating system version
  SetLe(out, opt + 48, 4, 2);  // subsystem version
  // The section's end rounded up to 0x1000: a virtual size of 0x150 gives 0x1000 + 0x1000 =
  // 0x2000.
  SetLe(out, opt + 56, kSectionRva + ((virtualSize + 0xFFF) & ~0xFFFu), 4);
  SetLe(out, opt + 60, kRawPointer, 4);
  SetLe(out, opt + 68, 2, 2);  // GUI
  // The field holding 16 sits at a different offset in the two formats; its 8-byte slots follow
  // it, and the one at index 2 gets the section's address and size.
  const std::size_t count = opt + (pe32plus ? 108 : 92);
  SetLe(out, count, 16, 4);
  // With no resources the file has no section and ends after the 0x200 header bytes.
  if (withSection) {
    SetLe(out, count + 4 + 16, kSectionRva, 4);
    SetLe(out, count + 4 + 20, virtualSize, 4);
    const std::size_t section = opt + optionalSize;
    out.replace(section, 8, std::string(".rsrc\0\0\0", 8));
    SetLe(out, section + 8, virtualSize, 4);
    SetLe(out, section + 12, kSectionRva, 4);
    SetLe(out, section + 16, rsrc.size(), 4);
    SetLe(out, section + 20, kRawPointer, 4);
    SetLe(out, section + 36, 0x40000040, 4);
    out += rsrc;
  }
  return out;
}

}  // namespace tabulon::testing
