/*
 * Reads one named stream out of a sector-based compound file held in a ByteSource. Open checks the
 * 512-byte header and works out the sector size and how many sectors the source holds. It gathers
 * the FAT sector numbers from the header and the DIFAT chain, follows the directory chain, and
 * requires entry 0 to be the root. ReadRootStream then searches the root's child tree for a stream
 * by name. A stream below the cutoff is read through the mini FAT and the root's sectors, and any
 * other through the FAT. Every chain walk is bounded by the file's sector count and checked for
 * cycles, so broken or looping files fail instead of running on.
 */
#include "details/compound_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/code_points.h"

namespace tabulon {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
// Streams smaller than this many bytes live in the mini stream and are read in kMiniSectorSize
// pieces.
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kDirEntrySize = 128;
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint8_t kTypeStream = 2;
constexpr std::uint8_t kTypeRoot = 5;
// The longest chain followed: half a gigabyte of directory or mini stream in
// 512-byte sectors, far beyond any document's, and a bound on the memory and
// the reads a file made to be endless can cost.
constexpr std::uint64_t kMaxChainSectors = 1u << 20;

}  // namespace

// Decodes at most `units` UTF-16LE code units and stops at the first zero unit. A high surrogate
// followed by a low one is combined: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A surrogate without its partner is passed on as it stands.
std::string Utf16LeToUtf8(const unsigned char* p, std::size_t units) {
  std::string out;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t c = Le16(p + 2 * i);
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      const std::uint32_t low = Le16(p + 2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    utf8::AppendCodePoint(out, c);
  }
  return out;
}

namespace {

// Only ASCII a-z are folded, so any other bytes, including UTF-8 sequences, must match exactly.
bool SameNameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// For example, 1000 bytes in 512-byte sectors gives 1 + 1 = 2; b must not be zero.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
  return a / b + (a % b != 0);
}

}  // namespace

bool CompoundFile::Open(const ByteSource& source) {
  // Cleared first so that a failed Open leaves ReadRootStream returning false.
  source_ = nullptr;
  unsigned char header[512];
  if (!source.ReadExact(0, header, sizeof header)) return false;
  if (std::memcmp(header, kSignature, 8) != 0) return false;
  if (Le16(header + 0x1C) != 0xFFFE) return false;
  majorVersion_ = Le16(header + 0x1A);
  const std::uint16_t sectorShift = Le16(header + 0x1E);
  // Only 512-byte sectors (shift 9) with major 3 and 4096-byte sectors (shift 12) with major 4 are
  // accepted.
  if (!((majorVersion_ == 3 && sectorShift == 9) || (majorVersion_ == 4 && sectorShift == 12)))
    return false;
  if (Le16(header + 0x20) != 6) return false;
  sectorSize_ = 1u << sectorShift;
  const std::uint64_t size = source.Size();
  // The header takes the first sector-sized block, and a partial last sector counts. For example,
  // a 2000-byte file with 512-byte sectors gives ceil(1488 / 512) = 3 sectors.
  sectorCount_ = size > sectorSize_ ? CeilDiv(size - sectorSize_, sectorSize_) : 0;
  // Sector numbers are 32-bit and the top few are markers.
  sectorCount_ = std::min<std::uint64_t>(sectorCount_, 0xFFFFFFFAu);
  source_ = &source;

  // The FAT sectors, as many as can map the sectors the file holds.
  const std::uint32_t perSector = sectorSize_ / 4;
  // The header's FAT count is capped at what the file needs: 3 sectors at 128 entries per FAT
  // sector need just 1.
  const std::uint64_t fatWanted =
      std::min<std::uint64_t>(Le32(header + 0x2C), CeilDiv(sectorCount_, perSector));
  fatSectors_.clear();
  // The header holds up to 109 FAT sector numbers; any more come from the DIFAT chain below.
  for (int i = 0; i < 109 && fatSectors_.size() < fatWanted; ++i)
    fatSectors_.push_back(Le32(header + 0x4C + 4 * i));
  std::uint32_t difat = Le32(header + 0x44);
  std::uint64_t difatLeft = Le32(header + 0x48);
  std::vector<unsigned char> block(sectorSize_);
  std::uint64_t steps = 0;
  while (fatSectors_.size() < fatWanted && difatLeft > 0 && difat < sectorCount_) {
    // Each DIFAT sector is visited at most once per sector of the file.
    if (++steps > sectorCount_) break;
    if (!ReadSector(difat, 0, block.data(), sectorSize_)) break;
    // Every slot of a DIFAT sector but the last holds a FAT sector number; the last slot links to
    // the next DIFAT sector.
    for (std::uint32_t i = 0; i + 1 < perSector && fatSectors_.size() < fatWanted; ++i)
      fatSectors_.push_back(Le32(block.data() + 4 * i));
    difat = Le32(block.data() + 4 * (perSector - 1));
    --difatLeft;
  }
  miniFatStart_ = Le32(header + 0x3C);

  // With needed 0 the chain must reach its end marker; a directory without sectors fails too.
  if (!Chain(Le32(header + 0x30), 0, dirChain_) || dirChain_.empty()) {
    source_ = nullptr;
    return false;
  }
  // For example, 512-byte sectors hold 4 entries of 128 bytes each. The count stays below
  // kNoStream, so that value as a link always falls outside the entries.
  const std::uint64_t entries =
      static_cast<std::uint64_t>(dirChain_.size()) * (sectorSize_ / kDirEntrySize);
  dirEntryCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(entries, kNoStream - 1));
  DirEntry root;
  if (!ReadDirEntry(0, root) || root.type != kTypeRoot) {
    source_ = nullptr;
    return false;
  }
  return true;
}

// Sector n begins at byte (n + 1) * sectorSize, after the header block, so sector 0 of a 512-byte
// file lies at byte 512. A read must stay inside one sector.
bool CompoundFile::ReadSector(std::uint32_t sector, std::uint64_t within, void* out,
                              std::size_t count) const {
  if (sector >= sectorCount_ || within + count > sectorSize_) return false;
  const std::uint64_t offset = (static_cast<std::uint64_t>(sector) + 1) * sectorSize_ + within;
  return source_->ReadExact(offset, out, count);
}

// With 128 entries per FAT sector, the entry for sector 300 is in fatSectors_[2] at byte (300 %
// 128) * 4 = 176.
bool CompoundFile::FatEntry(std::uint32_t sector, std::uint32_t& next) const {
  const std::uint32_t perSector = sectorSize_ / 4;
  const std::uint64_t index = sector / perSector;
  if (index >= fatSectors_.size()) return false;
  unsigned char bytes[4];
  if (!ReadSector(fatSectors_[index], (sector % perSector) * 4u, bytes, 4)) return false;
  next = Le32(bytes);
  return true;
}

// With needed 0 the chain is followed until the end marker. Otherwise it stops after `needed`
// sectors without needing the marker, and a marker met earlier fails. A request larger than the
// file or the cap fails at once.
bool CompoundFile::Chain(std::uint32_t start, std::uint64_t needed,
                         std::vector<std::uint32_t>& out) const {
  out.clear();
  if (needed > std::min(sectorCount_, kMaxChainSectors)) return false;
  // The sectors met so far, kept as the chain is followed: a set sized to
  // the file would take half a gigabyte for a (sparse) file of terabytes.
  std::unordered_set<std::uint32_t> seen;
  std::uint32_t sector = start;
  while (needed == 0 || out.size() < needed) {
    if (sector == kEndOfChain) return needed == 0;
    // Free, marker or out-of-range sectors, and a sector met twice (a cycle),
    // all break the chain.
    if (sector >= sectorCount_ || !seen.insert(sector).second) return false;
    if (out.size() == kMaxChainSectors) return false;
    out.push_back(sector);
    // Reads the FAT link of this sector and writes it back into `sector`.
    if (!FatEntry(sector, sector)) return false;
  }
  return true;
}

bool CompoundFile::ReadDirEntry(std::uint32_t id, DirEntry& entry) const {
  if (id >= dirEntryCount_) return false;
  const std::uint32_t perSector = sectorSize_ / kDirEntrySize;
  unsigned char raw[kDirEntrySize];
  // Needs dirChain_ from a successful Open; id / perSector picks the directory sector.
  if (!ReadSector(dirChain_[id / perSector], (id % perSector) * kDirEntrySize, raw, sizeof raw))
    return false;
  const std::uint16_t nameBytes = Le16(raw + 0x40);
  // The stored name length is in bytes and is capped at 32 units.
  const std::size_t units = std::min<std::size_t>(nameBytes / 2, 32);
  entry.name = Utf16LeToUtf8(raw, units);
  entry.type = raw[0x42];
  entry.left = Le32(raw + 0x44);
  entry.right = Le32(raw + 0x48);
  entry.child = Le32(raw + 0x4C);
  entry.start = Le32(raw + 0x74);
  // Version 3 files may leave garbage in the high half of the size.
  entry.size = majorVersion_ == 3 ? Le32(raw + 0x78) : Le64(raw + 0x78);
  return true;
}

bool CompoundFile::ReadRootStream(const std::string& name, std::string& out,
                                  std::uint64_t maxSize) const {
  out.clear();
  if (!source_) return false;
  DirEntry root;
  if (!ReadDirEntry(0, root)) return false;

  // Walk the root's children (a tree through left and right) without
  // trusting its order; every entry at most once.
  std::vector<bool> seen(dirEntryCount_, false);
  std::vector<std::uint32_t> pending{root.child};
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    // Links of kNoStream and any other out-of-range or already visited ids are skipped.
    if (id >= dirEntryCount_ || seen[id]) continue;
    seen[id] = true;
    DirEntry entry;
    if (!ReadDirEntry(id, entry)) return false;
    // The first matching stream found ends the search, whether or not its read then succeeds.
    // Storage entries are matched by neither name nor children, since only left and right are
    // pushed.
    if (entry.type == kTypeStream && SameNameIgnoringAsciiCase(entry.name, name)) {
      // Checked before any chain is followed or memory is reserved.
      if (entry.size > maxSize) return false;
      return entry.size < kMiniStreamCutoff ? ReadMiniStream(entry, out)
                                            : ReadRegularStream(entry, out);
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  return false;
}

bool CompoundFile::ReadRegularStream(const DirEntry& entry, std::string& out) const {
  // For example, 5000 bytes in 4096-byte sectors need 2, and the second read takes the last 904
  // bytes.
  const std::uint64_t needed = CeilDiv(entry.size, sectorSize_);
  std::vector<std::uint32_t> chain;
  if (!Chain(entry.start, needed, chain)) return false;
  out.resize(entry.size);
  std::uint64_t done = 0;
  for (const std::uint32_t sector : chain) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(sectorSize_, entry.size - done));
    if (!ReadSector(sector, 0, out.data() + done, n)) {
      out.clear();
      return false;
    }
    done += n;
  }
  return true;
}

bool CompoundFile::ReadMiniStream(const DirEntry& entry, std::string& out) const {
  // An empty stream is read successfully as an empty string.
  if (entry.size == 0) return true;
  DirEntry root;
  if (!ReadDirEntry(0, root)) return false;
  // The mini stream lives in the root entry's regular sectors.
  if (root.size > sectorCount_ * sectorSize_) return false;
  std::vector<std::uint32_t> rootChain;
  if (!Chain(root.start, CeilDiv(root.size, sectorSize_), rootChain)) return false;
  std::vector<std::uint32_t> miniFatChain;
  if (!Chain(miniFatStart_, 0, miniFatChain)) return false;
  // Only whole 64-byte mini sectors count.
  const std::uint64_t miniCount = root.size / kMiniSectorSize;
  const std::uint32_t perSector = sectorSize_ / 4;

  const std::uint64_t needed = CeilDiv(entry.size, kMiniSectorSize);
  if (needed > miniCount) return false;
  std::vector<bool> seen(miniCount, false);
  out.resize(entry.size);
  std::uint64_t done = 0;
  std::uint32_t mini = entry.start;
  for (std::uint64_t k = 0; k < needed; ++k) {
    if (mini >= miniCount || seen[mini]) break;
    seen[mini] = true;
    const std::uint64_t at = static_cast<std::uint64_t>(mini) * kMiniSectorSize;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kMiniSectorSize, entry.size - done));
    // Mini sector m starts at byte m * 64 of the mini stream. With 512-byte sectors, m = 10 is at
    // byte 640, so rootChain[1] at offset 128. Since m < miniCount, the index is always inside
    // rootChain, and a mini sector never crosses a sector edge.
    if (!ReadSector(rootChain[at / sectorSize_], at % sectorSize_, out.data() + done, n)) break;
    done += n;
    // Returns before looking up a link, so the last mini sector's FAT entry is never read.
    if (done == entry.size) return true;
    // The next mini sector from the mini FAT.
    const std::uint64_t fatIndex = mini / perSector;
    if (fatIndex >= miniFatChain.size()) break;
    unsigned char bytes[4];
    if (!ReadSector(miniFatChain[fatIndex], (mini % perSector) * 4u, bytes, 4)) break;
    mini = Le32(bytes);
  }
  // Every failed step ends here, so a partial stream is never returned.
  out.clear();
  return false;
}

}  // namespace tabulon
