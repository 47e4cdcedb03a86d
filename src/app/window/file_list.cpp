/*
 * Lists one folder's file names by running the listing's own search over that folder alone, with
 * the given masks and hidden-file choice and no date range. The results are sorted by the locale's
 * case-insensitive sort key.
 */
#include "app/window/file_list.h"

#include <algorithm>
#include <utility>

#include "listing/configure_search.h"
#include "listing/folder_selection.h"
#include "platform/folder_path.h"
#include "platform/locale.h"
#include "search/find_file.h"

namespace tabulon {

std::vector<std::string> ListFolderFiles(FileSystem& fileSystem, const TimeZone& timeZone,
                                         const Locale& locale, const std::string& folder,
                                         const FileListMasks& masks) {
  TFindFile search(fileSystem, timeZone, locale);
  ListingOptions options;
  options.txtFilespec = masks.txtFilespec;
  options.txtExclude = masks.txtExclude;
  options.chkHidden = masks.chkHidden;
  options.chkDateRange = false;
  ConfigureSearch(options, search.Criteria(), locale);
  // The search is limited to this single folder, written with a trailing backslash.
  search.Criteria().Files().SetFolders({EnsureTrailingBackslash(folder)});

  std::vector<std::pair<std::string, std::string>> keyed;
  search.OnFileMatch = [&](TFindFile&, const std::string&, const SearchRec& file) {
    // Each name is paired with its sort key. Sorting the pairs orders them by key, and names with
    // equal keys are ordered by the name itself.
    keyed.emplace_back(locale.SortKeyCaseInsensitive(file.name), file.name);
  };
  search.Start();
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> names;
  names.reserve(keyed.size());
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
  return names;
}

}  // namespace tabulon
