/*
 * Builds a search plan from the criteria: a list of folders to walk, each with its masks,
 * subfolder flag and level limits, plus private copies of the attribute, time, size and content
 * criteria. Every folder name, whether from an included file pattern, a location or a folder
 * entry, is normalised and merged through FolderFor. A path named twice therefore shares one
 * TTargetFolder: its masks accumulate, and its subfolder flag and levels come from the last
 * naming. Matches then decides, entry by entry, whether a found file passes.
 */
#include "search/target_search.h"

#include <filesystem>
#include <system_error>

#include "search/name_match.h"

namespace tabulon {

// A relative path is joined to the current directory, or to the root when that cannot be read. The
// result is then rebuilt segment by segment. For example, "a/../b" with the current directory
// "/home/u" gives the segments home, u, a; ".." pops a, and b is added, so the result is
// "/home/u/b/". A ".." at the root is dropped.
std::string NormalizeTargetPath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != kPathDelim) {
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    std::string cwd = ec ? std::string(1, kPathDelim) : current.string();
    full = cwd + kPathDelim + full;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t cut = rest.find(kPathDelim);
    std::string_view part = rest.substr(0, cut);
    // When no separator is left, this is the last segment and the loop ends after it.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result(1, kPathDelim);
  for (std::string_view part : parts) {
    result += part;
    result += kPathDelim;
  }
  return result;
}

int TTargetFolderList::IndexOfPath(const std::string& path) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Path == path) return static_cast<int>(i);
  return -1;
}

// References returned earlier stay valid after later insertions, because each folder lives behind
// its own unique_ptr.
TTargetFolder& TTargetFolderList::FolderFor(const std::string& path) {
  std::string full = NormalizeTargetPath(path);
  int index = IndexOfPath(full);
  if (index >= 0) return *items_[static_cast<std::size_t>(index)];
  auto folder = std::make_unique<TTargetFolder>();
  folder->Path = std::move(full);
  items_.insert(items_.begin(), std::move(folder));
  return *items_.front();
}

bool TTargetFolderList::IsExcluded(const std::string& folder, const std::string& name) const {
  for (const std::string& mask : ExcludedMasks)
    if (MatchExclusionMask(folder, name, mask)) return true;
  return false;
}

TTargetSearch::TTargetSearch(const TSearchCriteria& criteria, const Locale& locale,
                             const TimeZone& timeZone)
    : timeZone_(timeZone) {
  Attribute.Assign(criteria.Attribute());
  TimeStamp.Assign(criteria.TimeStamp());
  Size.Assign(criteria.Size());
  Content.Assign(criteria.Content());
  const TFileCriteria& files = criteria.Files();
  Folders.ExcludedMasks = files.Excluded();

  for (std::string item : files.Included()) {
    bool subfolders = ParseSubfolderPrefix(item, files.Subfolders());
    std::size_t cut = item.rfind(kPathDelim);
    std::size_t split = cut == std::string::npos ? 0 : cut + 1;
    TTargetFolder& folder = Folders.FolderFor(item.substr(0, split));
    folder.Masks.push_back(item.substr(split));
    folder.Subfolders = subfolders;
    folder.MinLevel = files.MinLevel();
    folder.MaxLevel = files.MaxLevel();
  }

  std::vector<std::string> masks = SplitList(files.FileName(), locale);
  // Every location and folder gets all the file-name masks, appended after any masks it already
  // has.
  auto addFolder = [&](const std::string& path, bool subfolders) {
    TTargetFolder& folder = Folders.FolderFor(path);
    folder.Masks.insert(folder.Masks.end(), masks.begin(), masks.end());
    folder.Subfolders = subfolders;
    folder.MinLevel = files.MinLevel();
    folder.MaxLevel = files.MaxLevel();
  };
  for (std::string piece : SplitList(files.Location(), locale, true)) {
    const bool subfolders = ParseSubfolderPrefix(piece, files.Subfolders());
    addFolder(piece, subfolders);
  }
  for (const std::string& path : files.Folders()) addFolder(path, files.Subfolders());

  // Directories never match a content search.
  if (!Content.Phrase().empty()) {
    // This runs after all the Assign calls, so it overrides a directory attribute that the
    // criteria asked for.
    TFileAttributeSet set = Attribute.Attributes();
    set.Exclude(ffDirectory);
    Attribute.SetAttributes(set);
  }
}

// The full path is formed by plain concatenation, so folder must already end with a separator, as
// TTargetFolder::Path does.
bool TTargetSearch::Matches(const std::string& folder, const SearchRec& rec) const {
  if (!Attribute.Matches(rec.attr)) return false;
  if (!Size.Matches(rec.Size64())) return false;
  if (!TimeStamp.Matches(rec.findData.creationTime, rec.findData.lastWriteTime,
                         rec.findData.lastAccessTime, timeZone_))
    return false;
  if (Folders.IsExcluded(folder, rec.name)) return false;
  // The full path is built only for a content search.
  if (Content.PhraseLength() < 1) return true;
  return Content.Matches(folder + rec.name);
}

}  // namespace tabulon
