// What an output of a listing implements so that the listing session can
// drive it: the printed directory section, or an export format. The session
// runs the search, counts, decides what is listed and tests for cancel; the
// sink only writes.
#pragma once

#include <cstddef>
#include <string>

namespace tabulon {

struct FileEntry;
struct ListingTotals;

class ListingSink {
 public:
  virtual ~ListingSink() = default;

  // The heading of a directory, or in a directories-only listing the start
  // of its line (PrintDirectoryHeading, ExportDirectoryHeading). The folder
  // text has no trailing "/"; the root "/" keeps it. `deferred` when the
  // directory's first accepted file writes it from inside the search, rather
  // than the session before the search.
  virtual void DirectoryHeading(const std::string& folderText, bool deferred) = 0;

  // One entry of a files listing, in listing order (`index` counts from 0).
  // `folder` is the directory's path, ending in "/".
  virtual void Entry(const FileEntry& entry, std::size_t index, const std::string& folder) = 0;

  // The end of a directory that was not cancelled. `listed` when it counts
  // as a listed directory (DirectoryCount already includes it); an unlisted
  // one writes no counts. The directory's counts are added to the job
  // totals after this call.
  virtual void DirectoryEnd(const ListingTotals& totals, bool listed) = 0;
};

}  // namespace tabulon
