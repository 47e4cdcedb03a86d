/*
 * Checks a folder-tree selection and forms the root path, root spec, sort field caption and volume
 * label that a job starts from. The path and spec helpers are pure text work on `kPathDelim`; only
 * `QueryDiskLabel` asks the volumes.
 */
#include "listing/folder_selection.h"

#include <algorithm>

#include "listing/listing_options.h"
#include "platform/code_points.h"
#include "platform/file_system.h"

namespace tabulon {

namespace {

constexpr std::size_t kMaxLabelCharacters = 11;

}  // namespace

std::optional<std::string> ValidateFolderSelection(const FolderSelection& selection) {
  // Only a node that has a path and is not the top node passes; the error names the rejected node
  // by its caption.
  if (!selection.path.empty() && !selection.isTopNode) return std::nullopt;
  return "A directory must be selected - You cannot select " + selection.caption;
}

void SetSortFieldCaption(int grpSortFieldIndex, std::string& caption) {
  if (const char* item = SortFieldItem(grpSortFieldIndex)) caption = item;
}

std::string QueryDiskLabel(const Volumes& volumes, const std::string& rootPath) {
  const VolumeInfo volume = volumes.Query(rootPath);
  if (volume.type != DriveType::Removable && volume.type != DriveType::Network &&
      volume.type != DriveType::Optical) {
    return {};
  }
  std::string_view label = volume.label;
  // The label field can carry a NUL before its end; the text stops there.
  label = label.substr(0, std::min(label.find('\0'), label.size()));
  return std::string(utf8::Left(label, kMaxLabelCharacters));
}

std::string FormRootPath(std::string_view folder) {
  if (folder.empty()) return {};
  const auto last = folder.find_last_not_of(kPathDelim);
  // A folder of delimiters alone becomes the one root delimiter; otherwise trailing delimiters are
  // cut and one is put back, e.g. "/home/ann//" gives "/home/ann/".
  if (last == std::string_view::npos) return std::string(1, kPathDelim);
  return std::string(folder.substr(0, last + 1)) + kPathDelim;
}

std::string FormRootSpec(std::string_view rootPath, std::string_view filespec) {
  return std::string(rootPath) + std::string(filespec);
}

int CountSeparators(std::string_view path) {
  return static_cast<int>(std::count(path.begin(), path.end(), kPathDelim));
}

}  // namespace tabulon
