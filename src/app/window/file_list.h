// What File1 shows: the files of one folder that a listing would take with
// the current masks, found by the listing's own search.
#pragma once

#include <string>
#include <vector>

namespace tabulon {

class FileSystem;
class Locale;
class TimeZone;

struct FileListMasks {
  std::string txtFilespec = "*.*";
  std::string txtExclude;
  bool chkHidden = true;  // hidden and system files too
};

// The names, sorted as the user's locale sorts them, ignoring case. A folder
// that cannot be read gives none.
std::vector<std::string> ListFolderFiles(FileSystem& fileSystem, const TimeZone& timeZone,
                                         const Locale& locale, const std::string& folder,
                                         const FileListMasks& masks);

}  // namespace tabulon
