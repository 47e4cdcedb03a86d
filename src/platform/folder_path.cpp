/*
 * Trims or appends the "/" separator for folder texts that are shown or joined, and takes a path's
 * last component.
 */
#include "platform/folder_path.h"

#include "platform/file_system.h"

namespace tabulon {

std::string FolderDisplayPath(std::string_view folder) {
  // Only one separator goes, so "/home/" gives "/home", while "/" and "//" stay whole.
  if (folder.size() > 1 && folder.back() == kPathDelim && !IsRootPath(folder)) {
    folder.remove_suffix(1);
  }
  return std::string(folder);
}

std::string EnsureTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (!result.empty() && result.back() != kPathDelim) result += kPathDelim;
  return result;
}

std::string_view LastComponent(std::string_view path) {
  const std::size_t slash = path.rfind(kPathDelim);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace tabulon
