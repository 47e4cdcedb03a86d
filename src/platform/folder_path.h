// The small path texts every listing needs: a folder as a heading shows it,
// a folder ready to have a name appended, and the last component of a path.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// The folder as a heading shows it: without one trailing "/", while the root
// "/" (or "//") keeps it. An empty text stays empty.
std::string FolderDisplayPath(std::string_view folder);

// The path with one "/" appended when it is not empty and does not end in
// one. An empty text stays empty.
std::string EnsureTrailingBackslash(std::string_view path);

// The part after the last "/"; the whole text when it has none, and empty
// when it ends in "/".
std::string_view LastComponent(std::string_view path);

}  // namespace tabulon
