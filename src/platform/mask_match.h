// The wildcard rule of directory enumeration masks.
#pragma once

#include <string_view>

namespace tabulon {

// Case-insensitive over ASCII letters, "*" any run, "?" one character (a run
// of trailing "?" may match fewer), "*.*" every name, a mask ending in "."
// only names without a dot. A byte that is not part of a well-formed UTF-8
// character is one character and matches only itself.
bool MatchFindMask(std::string_view name, std::string_view mask);

}  // namespace tabulon
