/*
 * Decodes UTF-8 one character at a time, where a character is a well-formed sequence or a single
 * stray byte, and counts, cuts and pads text by those characters. CharLength is the check the rest
 * relies on: it accepts a lead byte and its continuation bytes only within the allowed ranges and
 * returns 1 otherwise, so Decode, IsValid, Count and ByteOffset step over a broken sequence byte
 * by byte. Cutting goes through ByteOffset, which turns a character count into a byte offset that
 * never falls inside a sequence, and padding counts characters with Count.
 */
#include "platform/code_points.h"

#include <cstdint>
#include <cstring>

namespace tabulon::utf8 {

// `i` must be below text.size().
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  // lo and hi bound only the second byte: after E0 it must be A0 to BF, so the overlong E0 80 80
  // gives 1.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 would only start overlong forms; 80 to BF, and F5 to FF, lead nothing.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  // A sequence cut short by the end of the text gives 1.
  if (i + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 1;
  }
  return length;
}

char32_t Decode(std::string_view text, std::size_t i, std::size_t& length) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  length = b0 < 0x80 ? 1 : CharLength(text, i);
  // A stray byte such as FF becomes kStrayByte + 0xFF.
  if (length == 1) return b0 < 0x80 ? char32_t{b0} : kStrayByte + b0;
  // The lead byte keeps 7 - length bits, each continuation byte six.
  char32_t c = b0 & (0x7F >> length);
  // C3 A9: length 2, C3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
  for (std::size_t k = 1; k < length; ++k) {
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  return c;
}

bool IsValid(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time, the usual case for names.
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      // Any byte with its high bit set sends the scan back to one byte at a time; memcpy reads the
      // word without an alignment requirement.
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = CharLength(text, i);
    if (length == 1) return false;
    i += length;
  }
  return true;
}

void AppendCodePoint(std::string& out, char32_t c) {
  // A stray byte goes back as itself, so Decode and AppendCodePoint round-trip it.
  if (c >= kStrayByte) {
    out += static_cast<char>(c - kStrayByte);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// Stops at the end, so a count past the last character gives text.size().
std::size_t ByteOffset(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  while (count > 0 && i < text.size()) {
    i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : CharLength(text, i);
    --count;
  }
  return i;
}

}  // namespace

std::size_t Count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Runs of ASCII, most names, count a byte each.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      i += CharLength(text, i);
    }
    ++count;
  }
  return count;
}

std::string_view Left(std::string_view text, std::size_t count) {
  return text.substr(0, ByteOffset(text, count));
}

std::string_view Copy(std::string_view text, std::size_t start, std::size_t count) {
  // Copy("héllo", 2, 3) skips one character to "éllo" and keeps "éll"; a start past the end leaves
  // an empty view.
  return Left(text.substr(ByteOffset(text, start == 0 ? 0 : start - 1)), count);
}

void AppendPadRight(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  const std::size_t n = Count(text);
  // The width counts characters: "é" (2 bytes) with width 3 gets two spaces.
  if (n < width) out.append(width - n, ' ');
}

void AppendPadLeft(std::string& out, std::string_view text, std::size_t width) {
  const std::size_t n = Count(text);
  if (n < width) out.append(width - n, ' ');
  out.append(text);
}

void AppendFit(std::string& out, std::string_view text, std::size_t width) {
  // Cut to at most `width` characters, then padded, so the result is always exactly `width`
  // characters.
  AppendPadRight(out, Left(text, width), width);
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out;
  AppendPadRight(out, text, width);
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out;
  AppendPadLeft(out, text, width);
  return out;
}

std::string Fit(std::string_view text, std::size_t width) {
  std::string out;
  AppendFit(out, text, width);
  return out;
}

}  // namespace tabulon::utf8
