#include "platform/mask_match.h"

#include <string>
#include <vector>

#include "platform/code_points.h"

namespace tabulon {
namespace {

using Chars = std::vector<char32_t>;

// The characters of a name or mask, ASCII letters folded to lower case.
Chars Characters(std::string_view text) {
  Chars out;
  out.reserve(text.size());
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); i += length) {
    char32_t c = utf8::Decode(text, i, length);
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    out.push_back(c);
  }
  return out;
}

// "*" any run, "?" exactly one character.
bool MatchCore(const Chars& name, std::size_t nameEnd, const Chars& mask, std::size_t maskEnd) {
  std::size_t n = 0, m = 0;
  std::size_t starMask = std::string::npos, starName = 0;
  while (n < nameEnd) {
    if (m < maskEnd && (mask[m] == U'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < maskEnd && mask[m] == U'*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < maskEnd && mask[m] == U'*') ++m;
  return m == maskEnd;
}

// Adds the trailing "?" rule: a run of "?" at the end may match fewer.
bool MatchWithTrailing(const Chars& name, const Chars& mask, std::size_t maskEnd) {
  std::size_t core = maskEnd;
  while (core > 0 && mask[core - 1] == U'?') --core;
  const std::size_t optional = maskEnd - core;
  for (std::size_t extra = 0; extra <= optional; ++extra) {
    if (MatchCore(name, name.size(), mask, maskEnd - extra)) return true;
  }
  return false;
}

}  // namespace

bool MatchFindMask(std::string_view name, std::string_view mask) {
  if (mask.empty() || name.empty()) return false;
  // The masks of nearly every search take every name.
  if (mask == "*" || mask == "*.*") return true;
  // A mask ending in "." takes only names without a dot.
  if (mask.back() == '.') {
    if (name.find('.') != std::string_view::npos) return false;
    while (!mask.empty() && mask.back() == '.') mask.remove_suffix(1);
    if (mask.empty()) return false;
  }
  const Chars n = Characters(name);
  const Chars m = Characters(mask);
  if (MatchWithTrailing(n, m, m.size())) return true;
  // A trailing ".*" also takes a name without an extension: "*.*" is every name.
  if (m.size() >= 2 && m[m.size() - 2] == U'.' && m.back() == U'*') {
    return MatchWithTrailing(n, m, m.size() - 2);
  }
  return false;
}

}  // namespace tabulon
