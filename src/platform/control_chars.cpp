#include "platform/control_chars.h"

namespace tabulon {

std::size_t ControlCharLength(std::string_view text, std::size_t i) {
  // 0xC2 is never a continuation byte, and C2 followed by 80 to 9F is always
  // a well-formed sequence, so the bytes decide without decoding.
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x20 || b == 0x7F) return 1;
  if (b == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

bool HasControlChars(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ControlCharLength(text, i) != 0) return true;
  }
  return false;
}

void AppendShownText(std::string& out, std::string_view text) {
  std::size_t run = 0;  // the start of the bytes not yet copied
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t length = ControlCharLength(text, i); length != 0) {
      out.append(text, run, i - run);
      out += '?';
      i += length;
      run = i;
    } else {
      ++i;
    }
  }
  out.append(text, run, std::string_view::npos);
}

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendShownText(out, text);
  return out;
}

std::string_view ShownTextView(std::string_view text, std::string& scratch) {
  if (!HasControlChars(text)) return text;
  scratch.clear();
  AppendShownText(scratch, text);
  return scratch;
}

}  // namespace tabulon
