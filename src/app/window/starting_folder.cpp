/*
 * Turns the command-line argument into an absolute, normalised path and walks up from it to an
 * existing folder, or takes the home folder when there is no argument. The helpers work on text
 * split at kPathDelim, and whether a folder exists is asked only through the FileSystem passed in.
 */
#include "app/window/starting_folder.h"

#include <filesystem>

#include "platform/file_system.h"

namespace tabulon {
namespace {

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == kPathDelim) path.pop_back();
  return path;
}

std::string Absolute(const std::string& path, const std::string& currentFolder) {
  std::filesystem::path full(path);
  // lexically_normal resolves "." and ".." without touching the disk: "../b" from "/home/a" gives
  // "/home/b".
  if (full.is_relative()) full = std::filesystem::path(currentFolder) / full;
  return WithoutTrailingSeparator(full.lexically_normal().string());
}

std::string LastComponent(const std::string& path) {
  const auto slash = path.rfind(kPathDelim);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  const auto slash = path.rfind(kPathDelim);
  if (slash == std::string::npos) return {};
  // The separator is kept, so "/x" gives "/"; callers strip it, and a lone "/" survives that.
  return path.substr(0, slash + 1);
}

}  // namespace

std::string ChooseStartingFolder(const std::optional<std::string>& argument, bool includeHidden,
                                 FileSystem& fileSystem, const std::string& homeFolder,
                                 const std::string& currentFolder) {
  if (!argument || argument->empty()) return WithoutTrailingSeparator(homeFolder);
  const std::string full = Absolute(*argument, currentFolder);
  const std::string name = LastComponent(full);
  // A hidden folder such as "/home/u/.cache", while hidden files are excluded, falls through to
  // its parent "/home/u".
  const bool hidden = !name.empty() && name.front() == '.';
  if (fileSystem.IsDirectory(full) && (includeHidden || !hidden)) return full;

  std::string folder = WithoutTrailingSeparator(FolderPart(full));
  // The loop stops at "/" even if the root reports no directory, so a result always comes back.
  if (folder.empty()) folder = "/";
  while (!fileSystem.IsDirectory(folder) && folder != "/") {
    folder = WithoutTrailingSeparator(FolderPart(folder));
    if (folder.empty()) folder = "/";
  }
  return folder;
}

}  // namespace tabulon
