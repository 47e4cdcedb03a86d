#include "details/tag_text.h"

#include "platform/code_points.h"

namespace tabulon {

std::string DisplayText(const std::string& bytes) {
  if (utf8::IsValid(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() * 2);
  // Latin-1 bytes are the first 256 code points.
  for (const char ch : bytes) utf8::AppendCodePoint(out, static_cast<unsigned char>(ch));
  return out;
}

}  // namespace tabulon
