// The ordered list of directories a listing with subdirectories processes.
#pragma once

#include <string>
#include <vector>

#include "listing/job_host.h"
#include "listing/listing_options.h"
#include "platform/file_system.h"
#include "platform/locale.h"

namespace tabulon {

// The root path (with its trailing "/") first, then every subdirectory's full
// path without a trailing "/".
using DirectoryList = std::vector<std::string>;

// Adds the subdirectories below one folder to a DirectoryList, depth first.
// Names that begin with "." are skipped with their subtrees, and so are
// hidden and system directories unless hidden files are included; links to
// directories are never entered. Before each entry it lets queued events run
// and stops that level when cancel has been requested, so a cancel ends the
// walk within one entry at every level. No depth is too deep: the walk keeps
// its own stack, and each folder is opened relative to its parent, of which
// only the nearest few stay open.
//
// With more than one reader, on a file system that reads on several threads
// at once, reader threads list the folders' subdirectories while this thread
// takes what they found, in whatever order they finish: the list holds the
// same folders (a listing sorts it), and the host is called from this thread
// alone, as above.
class DirectoryWalk {
 public:
  // `levelLimit` 0 means no limit; k keeps k levels below the root.
  DirectoryWalk(FileSystem& fileSystem, JobHost& host, DirectoryList& list, bool includeHidden,
                int levelLimit, int readers = 1);

  // Walks everything below `rootPath`.
  void Run(const std::string& rootPath);

  // Directories added so far (the running count of the status text).
  int Count() const { return count_; }
  bool Cancelled() const { return cancelled_; }

  // Folders held open at most: enough for the depth of almost every tree,
  // few enough beside the host's limit on open descriptors. A deeper folder's
  // parent is opened again by its path when it is needed again.
  static constexpr std::size_t kOpenFolders = 48;

 private:
  void RunOnOneThread(const std::string& rootPath);
  // False when no reader thread could be started.
  bool RunWithReaders(const std::string& rootPath);
  // Whether a subdirectory found in a folder `childDepth` levels below the
  // root joins the list.
  bool Takes(const SubdirectoryEntry& entry, int childDepth) const;

  FileSystem& fileSystem_;
  JobHost& host_;
  DirectoryList& list_;
  bool includeHidden_;
  int levelLimit_;
  int readers_;
  int count_ = 0;
  bool cancelled_ = false;
};

// Sorts the list ascending by the locale's case-sensitive collation (byte
// order between paths that collate equal). The root stays first.
void SortDirectoryList(DirectoryList& list, const Locale& locale);

// Builds the list for a job with subdirectories: empties it, adds the root
// path, walks with the options' chkHidden and cboLevels (and its readers, see
// ChooseReaderCount), and sorts it. False
// when the walk was cancelled; the list then holds what was found so far.
bool BuildDirectoryList(const std::string& rootPath, const ListingOptions& options,
                        FileSystem& fileSystem, const Locale& locale, JobHost& host,
                        DirectoryList& list);

}  // namespace tabulon
