/*
 * Reads the size, resolution and EXIF values of a picture from its header bytes alone, through a
 * ByteSource, without decoding pixels. ReadImageParams looks at the first 44 bytes to pick one
 * format reader. The JPEG and PNG readers walk their segments or chunks and hand any embedded EXIF
 * block, as a SubSource, to the same TiffReader that reads TIFF files. TakeExif and DpiOfTiff turn
 * TIFF values into ImageParams fields. A reader that fails yields an all-zero ImageParams, and
 * ReadImageFile uses the file's extension only to allow the signature-less TGA try.
 */
#include "details/image_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/regular_file.h"

namespace tabulon {

namespace {

// Upper bounds on entries, text bytes, segments and chunks, so that a damaged header can neither
// loop without end nor make a reader allocate without limit.
constexpr int kMaxIfdEntries = 4096;
constexpr std::size_t kMaxAscii = 256;
constexpr int kMaxJpegSegments = 100000;
constexpr int kMaxPngChunks = 100000;

// Rounds a positive value to the nearest int and saturates at INT_MAX; zero, negatives and NaN
// (which fails value > 0) all give 0. Example: 71.6 gives 72.
int ClampInt(double value) {
  if (!(value > 0)) return 0;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(value));
}

// Takes the magnitude of a signed value and saturates it at INT_MAX, so a negative BMP height or a
// reversed WMF box still yields a positive size.
int ClampInt(std::int64_t value) {
  if (value < 0) value = -value;
  return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

// Pixels per metre to dots per inch.
int DpiOfPerMetre(double perMetre) {
  // 0.0254 metres per inch: 2835 per metre gives 72.009, rounded to 72.
  return ClampInt(perMetre * 0.0254);
}

// Reads IFD0 of a TIFF structure and, when IFD0 points to one, the EXIF IFD, with every offset
// taken from the start of `source`; the byte order fixed by the header governs every later U16 and
// U32.
class TiffReader {
 public:
  explicit TiffReader(const ByteSource& source) : source_(source) {}

  // The 8-byte header holds the byte-order mark and, at offset 4, the offset of IFD0. A failed
  // IFD0 fails the whole read; a failed EXIF IFD only leaves hasExifIfd false and keeps the IFD0
  // values.
  bool Read(TiffValues& out) {
    unsigned char head[8];
    if (!source_.ReadExact(0, head, sizeof head)) return false;
    if (std::memcmp(head, "II*\0", 4) == 0) {
      bigEndian_ = false;
    } else if (std::memcmp(head, "MM\0*", 4) == 0) {
      bigEndian_ = true;
    } else {
      return false;
    }
    std::uint32_t exifIfd = 0;
    if (!ReadIfd(U32(head + 4), false, out, exifIfd)) return false;
    if (exifIfd != 0) {
      std::uint32_t unused = 0;
      out.hasExifIfd = ReadIfd(exifIfd, true, out, unused);
    }
    return true;
  }

 private:
  std::uint16_t U16(const unsigned char* p) const { return bigEndian_ ? Be16(p) : Le16(p); }
  std::uint32_t U32(const unsigned char* p) const { return bigEndian_ ? Be32(p) : Le32(p); }

  // Bytes per element of each field type the reader knows; 0 for any other type, which makes Value
  // refuse the entry.
  static std::uint32_t TypeSize(std::uint16_t type) {
    switch (type) {
      case 1:
      case 2:
      case 6:
      case 7:
        return 1;
      case 3:
      case 8:
        return 2;
      case 4:
      case 9:
      case 11:
        return 4;
      case 5:
      case 10:
      case 12:
        return 8;
      default:
        return 0;
    }
  }

  // The bytes of an entry's value, at most `limit` of them.
  bool Value(const unsigned char* entry, std::size_t limit, std::string& out) const {
    // Each entry is 12 bytes: tag, type, count, then the value itself when it fits in 4 bytes or
    // else its offset. The 64-bit product keeps size times count from overflowing; 3 ASCII bytes
    // are copied from the entry, while 20 are read at the offset, cut to `limit`.
    const std::uint16_t type = U16(entry + 2);
    const std::uint64_t total = static_cast<std::uint64_t>(TypeSize(type)) * U32(entry + 4);
    if (total == 0) return false;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(total, limit));
    out.assign(n, '\0');
    if (total <= 4) {
      std::memcpy(out.data(), entry + 8, n);
      return true;
    }
    return source_.ReadExact(U32(entry + 8), out.data(), n);
  }

  // Only type 3 (16 bits, from the first two value bytes) and type 4 (32 bits) count as integers;
  // any other type leaves `out` unset and returns false, so callers keep their defaults.
  bool Integer(const unsigned char* entry, std::uint32_t& out) const {
    const std::uint16_t type = U16(entry + 2);
    if (type == 3) {
      out = U16(entry + 8);
      return true;
    }
    if (type == 4) {
      out = U32(entry + 8);
      return true;
    }
    return false;
  }

  // Types 5 and 10 hold a numerator and a denominator, signed for type 10; any other type, a short
  // read or a zero denominator gives 0.
  double Rational(const unsigned char* entry) const {
    const std::uint16_t type = U16(entry + 2);
    if (type != 5 && type != 10) return 0;
    std::string v;
    if (!Value(entry, 8, v) || v.size() < 8) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    double num = U32(p), den = U32(p + 4);
    if (type == 10) {
      num = static_cast<std::int32_t>(U32(p));
      den = static_cast<std::int32_t>(U32(p + 4));
    }
    return den == 0 ? 0 : num / den;
  }

  // Text up to its first NUL, taken only from type 2 entries and capped at kMaxAscii bytes.
  std::string Ascii(const unsigned char* entry) const {
    if (U16(entry + 2) != 2) return {};
    std::string v;
    if (!Value(entry, kMaxAscii, v)) return {};
    return v.substr(0, v.find('\0'));
  }

  // All capped entries are read in one call, and a short read of that block fails the IFD. IFD0
  // and the EXIF IFD take different tags, and only IFD0 reports the EXIF offset, so the second
  // pass passes a dummy for it.
  bool ReadIfd(std::uint32_t offset, bool exif, TiffValues& out, std::uint32_t& exifIfd) const {
    unsigned char countBytes[2];
    if (!source_.ReadExact(offset, countBytes, 2)) return false;
    const int count = std::min<int>(U16(countBytes), kMaxIfdEntries);
    std::string raw(static_cast<std::size_t>(count) * 12, '\0');
    // 2ull keeps offset + 2 from wrapping at 32 bits.
    if (!source_.ReadExact(offset + 2ull, raw.data(), raw.size())) return false;
    for (int i = 0; i < count; ++i) {
      const auto* e = reinterpret_cast<const unsigned char*>(raw.data()) + 12 * i;
      const std::uint16_t tag = U16(e);
      std::uint32_t n = 0;
      if (!exif) {
        switch (tag) {
          case 256:
            if (Integer(e, n)) out.width = ClampInt(static_cast<std::int64_t>(n));
            break;
          case 257:
            if (Integer(e, n)) out.height = ClampInt(static_cast<std::int64_t>(n));
            break;
          case 282:
            out.xResolution = Rational(e);
            break;
          case 296:
            if (Integer(e, n)) out.resolutionUnit = static_cast<int>(n);
            break;
          case 306:
            out.dateTime = Ascii(e);
            break;
          case 34665:
            if (Integer(e, n)) exifIfd = n;
            break;
          default:
            break;
        }
      } else {
        switch (tag) {
          case 33434:
            out.exposureTime = Rational(e);
            break;
          case 33437:
            out.fNumber = Rational(e);
            break;
          case 36867:
            out.dateTimeOriginal = Ascii(e);
            break;
          default:
            break;
        }
      }
    }
    return true;
  }

  const ByteSource& source_;
  bool bigEndian_ = false;
};

// Unit 3 is per centimetre, so 118.11 per cm times 2.54 gives 300 dpi; any other unit is taken as
// inches.
int DpiOfTiff(const TiffValues& t) {
  return ClampInt(t.resolutionUnit == 3 ? t.xResolution * 2.54 : t.xResolution);
}

// The original date is preferred over the IFD0 date; non-finite or non-positive F-numbers and
// exposure times become 0.
void TakeExif(const TiffValues& t, ImageParams& p) {
  p.hasExif = true;
  p.exifDateTime = !t.dateTimeOriginal.empty() ? t.dateTimeOriginal : t.dateTime;
  p.fNumber = std::isfinite(t.fNumber) && t.fNumber > 0 ? t.fNumber : 0;
  p.exposureTime = std::isfinite(t.exposureTime) && t.exposureTime > 0 ? t.exposureTime : 0;
}

// Walks the marker segments from offset 2, past the start-of-image marker, until the scan data,
// the end of the file or the segment cap. The first frame header gives the size and the first EXIF
// block the EXIF values. jfifDpi starts at -1 only to mark "no JFIF", so a JFIF density, even 0,
// wins over the EXIF resolution.
bool ReadJpeg(const ByteSource& s, ImageParams& p) {
  const std::uint64_t size = s.Size();
  std::uint64_t pos = 2;
  int jfifDpi = -1;
  int exifDpi = 0;
  bool haveSize = false;
  for (int segments = 0; segments < kMaxJpegSegments && pos + 4 <= size; ++segments) {
    unsigned char m[4];
    if (!s.ReadExact(pos, m, 2) || m[0] != 0xFF) break;
    if (m[1] == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    const unsigned char marker = m[1];
    // These markers carry no length field, so only their two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // the image data begins
    if (!s.ReadExact(pos + 2, m + 2, 2)) break;
    // The length counts its own two bytes, so a value below 2 cannot be walked and stops the loop.
    const std::uint32_t length = Be16(m + 2);
    if (length < 2) break;
    const std::uint64_t data = pos + 4;
    const std::uint32_t dataLength = length - 2;
    // After the 5-byte identifier come two version bytes, the units byte at 7 and the X density at
    // 8; units 2 is per centimetre, any other value is taken as per inch.
    if (marker == 0xE0 && dataLength >= 12) {
      unsigned char j[12];
      if (s.ReadExact(data, j, sizeof j) && std::memcmp(j, "JFIF\0", 5) == 0) {
        const unsigned units = j[7];
        const double x = Be16(j + 8);
        jfifDpi = units == 2 ? ClampInt(x * 2.54) : ClampInt(x);
      }
    } else if (marker == 0xE1 && dataLength >= 14 && !p.hasExif) {
      unsigned char e[6];
      if (s.ReadExact(data, e, 6) && std::memcmp(e, "Exif\0\0", 6) == 0) {
        // The TIFF structure starts after the 6-byte identifier, so its offsets count from that
        // point in the SubSource.
        SubSource block(s, data + 6, dataLength - 6);
        TiffValues t;
        if (ReadTiffValues(block, t)) {
          TakeExif(t, p);
          exifDpi = DpiOfTiff(t);
        }
      }
    } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC && dataLength >= 5 && !haveSize) {
      // Only frame-header markers reach here, C4, C8 and CC being excluded from the range; byte 0
      // is the sample precision, then height and width as big-endian 16-bit values.
      unsigned char f[5];
      if (s.ReadExact(data, f, sizeof f)) {
        p.height = Be16(f + 1);
        p.width = Be16(f + 3);
        haveSize = true;
      }
    }
    // Moves past the segment's data to the next marker.
    pos = data + dataLength;
  }
  p.dpi = jfifDpi >= 0 ? jfifDpi : exifDpi;
  return haveSize;
}

// Walks chunks from offset 8, past the signature; each has a 4-byte length, a 4-byte type, the
// data and a 4-byte CRC. A file whose first chunk is not IHDR is refused; the walk ends at IEND, a
// short read or kMaxPngChunks.
bool ReadPng(const ByteSource& s, ImageParams& p) {
  std::uint64_t pos = 8;
  bool haveHeader = false;
  for (int chunks = 0; chunks < kMaxPngChunks; ++chunks) {
    unsigned char c[8];
    if (!s.ReadExact(pos, c, sizeof c)) break;
    const std::uint64_t length = Be32(c);
    const std::uint64_t data = pos + 8;
    if (std::memcmp(c + 4, "IHDR", 4) == 0 && length >= 8) {
      unsigned char h[8];
      if (!s.ReadExact(data, h, sizeof h)) return false;
      p.width = ClampInt(static_cast<std::int64_t>(Be32(h)));
      p.height = ClampInt(static_cast<std::int64_t>(Be32(h + 4)));
      haveHeader = true;
    } else if (!haveHeader) {
      return false;  // IHDR comes first
    } else if (std::memcmp(c + 4, "pHYs", 4) == 0 && length >= 9) {
      unsigned char h[9];
      if (s.ReadExact(data, h, sizeof h)) {
        const double x = Be32(h);
        // Unit 1 means per metre: 3780 per metre gives 96 dpi; otherwise the value is taken as
        // dots per inch.
        p.dpi = h[8] == 1 ? DpiOfPerMetre(x) : ClampInt(x);
      }
    } else if (std::memcmp(c + 4, "eXIf", 4) == 0 && !p.hasExif) {
      // The eXIf data is a bare TIFF structure with no identifier in front of it.
      SubSource block(s, data, length);
      TiffValues t;
      if (ReadTiffValues(block, t)) TakeExif(t, p);
    } else if (std::memcmp(c + 4, "IEND", 4) == 0 || std::memcmp(c + 4, "IDAT", 4) == 0) {
      // Image data; what comes after it rarely matters, but eXIf may follow.
      if (c[4] == 'I' && c[5] == 'E') break;
    }
    pos = data + length + 4;  // data and CRC
  }
  return haveHeader;
}

// The 4 bytes at offset 14 give the size of the info header: 12 means the old header with 16-bit
// sizes, 40 or more the newer one with signed 32-bit sizes and the horizontal resolution per metre
// at offset 38.
bool ReadBmp(const ByteSource& s, ImageParams& p) {
  unsigned char h[42];
  if (!s.ReadExact(0, h, 18)) return false;
  const std::uint32_t headerSize = Le32(h + 14);
  if (headerSize == 12) {
    if (!s.ReadExact(18, h + 18, 4)) return false;
    p.width = Le16(h + 18);
    p.height = Le16(h + 20);
    return true;
  }
  if (headerSize < 40 || !s.ReadExact(18, h + 18, 24)) return false;
  p.width = ClampInt(static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(h + 18))));
  // A negative height marks rows stored top-down.
  p.height = ClampInt(static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(h + 22))));
  // A negative resolution gives 0 dpi through ClampInt.
  p.dpi = DpiOfPerMetre(static_cast<std::int32_t>(Le32(h + 38)));
  return true;
}

// The 0x0A marker, a known version, encoding 0 or 1 and a bit depth of 1, 2, 4 or 8 must all hold.
// The box bounds are inclusive, so 0 to 639 gives width 640; the horizontal DPI sits at offset 12.
bool ReadPcx(const ByteSource& s, ImageParams& p) {
  unsigned char h[16];
  if (!s.ReadExact(0, h, sizeof h)) return false;
  const unsigned version = h[1], encoding = h[2], bits = h[3];
  if (h[0] != 0x0A || !(version == 0 || (version >= 2 && version <= 5)) || encoding > 1 ||
      !(bits == 1 || bits == 2 || bits == 4 || bits == 8))
    return false;
  const int xMin = Le16(h + 4), yMin = Le16(h + 6), xMax = Le16(h + 8), yMax = Le16(h + 10);
  if (xMax < xMin || yMax < yMin) return false;
  p.width = xMax - xMin + 1;
  p.height = yMax - yMin + 1;
  p.dpi = Le16(h + 12);
  return true;
}

// With no signature, the colour-map type, image type and pixel depth must all hold accepted
// values, and a zero width or height is refused.
bool ReadTga(const ByteSource& s, ImageParams& p) {
  unsigned char h[18];
  if (!s.ReadExact(0, h, sizeof h)) return false;
  const unsigned mapType = h[1], type = h[2], depth = h[16];
  const bool knownType =
      type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  if (mapType > 1 || !knownType || !knownDepth) return false;
  p.width = Le16(h + 12);
  p.height = Le16(h + 14);
  return p.width > 0 && p.height > 0;
}

// The caller has matched the first four bytes; a directory with an image count of 0 is refused.
bool ReadIco(const ByteSource& s, ImageParams& p) {
  unsigned char h[8];
  if (!s.ReadExact(0, h, sizeof h) || Le16(h + 4) == 0) return false;
  // The first image of the directory; 0 stands for 256.
  p.width = h[6] == 0 ? 256 : h[6];
  p.height = h[7] == 0 ? 256 : h[7];
  return true;
}

// The signed 16-bit box lies at offsets 6 to 13 and the units per inch at 14: left 0, right 1440
// at 1440 per inch gives width 1440 and dpi 1440.
bool ReadWmf(const ByteSource& s, ImageParams& p) {
  unsigned char h[16];
  if (!s.ReadExact(0, h, sizeof h)) return false;
  const auto left = static_cast<std::int16_t>(Le16(h + 6));
  const auto top = static_cast<std::int16_t>(Le16(h + 8));
  const auto right = static_cast<std::int16_t>(Le16(h + 10));
  const auto bottom = static_cast<std::int16_t>(Le16(h + 12));
  // The picture in its own units, with the units per inch as its resolution.
  p.width = ClampInt(static_cast<std::int64_t>(right) - left);
  p.height = ClampInt(static_cast<std::int64_t>(bottom) - top);
  p.dpi = Le16(h + 14);
  return true;
}

// Offsets 8 to 23 hold left, top, right and bottom; 72 and 80 hold the reference device width in
// pixels and in millimetres, so 1920 pixels across 508 mm gives 96 dpi.
bool ReadEmf(const ByteSource& s, ImageParams& p) {
  unsigned char h[88];
  if (!s.ReadExact(0, h, sizeof h)) return false;
  const auto at = [&](int offset) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(h + offset)));
  };
  // The bounds, inclusive, in device pixels of the reference device.
  if (at(16) >= at(8)) p.width = ClampInt(at(16) - at(8) + 1);
  if (at(20) >= at(12)) p.height = ClampInt(at(20) - at(12) + 1);
  const std::int64_t devicePixels = at(72), deviceMillimetres = at(80);
  if (devicePixels > 0 && deviceMillimetres > 0)
    p.dpi =
        ClampInt(static_cast<double>(devicePixels) * 25.4 / static_cast<double>(deviceMillimetres));
  return true;
}

}  // namespace

// Also used on the EXIF blocks cut out of JPEG and PNG files.
bool ReadTiffValues(const ByteSource& source, TiffValues& out) {
  return TiffReader(source).Read(out);
}

// 44 bytes cover every signature tested, including the EMF one at offset 40; a shorter file leaves
// the rest zeroed, and `starts` only compares bytes actually read. The single-byte PCX test is
// tried last, after every longer signature.
ImageParams ReadImageParams(const ByteSource& s, bool maybeTga) {
  unsigned char m[44] = {};
  const std::int64_t got = s.ReadAt(0, m, sizeof m);
  const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
  auto starts = [&](const void* magic, std::size_t len) {
    return n >= len && std::memcmp(m, magic, len) == 0;
  };
  ImageParams p;
  bool ok = false;
  if (starts("\xFF\xD8\xFF", 3)) {
    ok = ReadJpeg(s, p);
  } else if (starts("\x89PNG\r\n\x1A\n", 8)) {
    ok = ReadPng(s, p);
  } else if (starts("GIF87a", 6) || starts("GIF89a", 6)) {
    // GIF width and height are little-endian 16-bit values right after the 6-byte signature.
    if (n >= 10) {
      p.width = Le16(m + 6);
      p.height = Le16(m + 8);
      ok = true;
    }
  } else if (starts("BM", 2)) {
    ok = ReadBmp(s, p);
  } else if (starts("II*\0", 4) || starts("MM\0*", 4)) {
    TiffValues t;
    ok = ReadTiffValues(s, t);
    if (ok) {
      p.width = t.width;
      p.height = t.height;
      p.dpi = DpiOfTiff(t);
      if (t.hasExifIfd) TakeExif(t, p);
    }
  } else if (starts("\0\0\1\0", 4)) {
    ok = ReadIco(s, p);
  } else if (starts("\xD7\xCD\xC6\x9A", 4)) {
    ok = ReadWmf(s, p);
  } else if (n >= 44 && Le32(m) == 1 && std::memcmp(m + 40, " EMF", 4) == 0) {
    ok = ReadEmf(s, p);
  } else if (starts("\x0A", 1)) {
    ok = ReadPcx(s, p);
  }
  // A failed reader may have filled some fields, so they are reset before the TGA try.
  if (!ok && maybeTga) {
    p = ImageParams{};
    ok = ReadTga(s, p);
  }
  // Whatever could not be read as a picture gives zeros and no EXIF.
  return ok ? p : ImageParams{};
}

ImageParams ReadImageFile(const std::string& fileName, const ReadCancel& cancel) {
  RegularFile file;
  if (!file.Open(fileName)) return {};
  // The extension is upper-cased in ASCII only, so .tga and .Tga both allow the TGA try; a name
  // without a dot gives an empty extension.
  const std::size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  const ImageParams params = ReadOpenFile(file, &cancel, [&](const ByteSource& source) {
    return ReadImageParams(source, ext == ".TGA");
  });
  // When cancel was requested, whatever was read is replaced by zeros.
  return cancel.WasRequested() ? ImageParams{} : params;
}

}  // namespace tabulon
