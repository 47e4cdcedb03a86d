// The folder the window selects at start: from the command line's argument,
// else the home folder.
#pragma once

#include <optional>
#include <string>

namespace tabulon {

class FileSystem;

// A folder argument selects that folder (a hidden one only while hidden
// files are included); anything else selects its folder part, the text up
// to its last "/", so a file's path opens its folder. A folder part that
// does not exist gives way to the nearest folder above it that does. A
// relative argument is taken from `currentFolder`. The result is absolute,
// without a trailing "/" ("/" itself apart).
std::string ChooseStartingFolder(const std::optional<std::string>& argument, bool includeHidden,
                                 FileSystem& fileSystem, const std::string& homeFolder,
                                 const std::string& currentFolder);

}  // namespace tabulon
