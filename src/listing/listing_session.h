// The listing session: lists one directory after another for the running
// job. For each directory it resets the counters, has the heading written
// (before the search, or by the first accepted file), collects the matches
// into sorted FileEntry records, hands each entry to the job's sink with a
// cancel point before it, decides whether the directory is listed, and adds
// its counts to the job totals. One session lives with the main window (or
// the command line) and is reused by every job.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "listing/configure_search.h"
#include "listing/file_entry.h"
#include "listing/listing_options.h"
#include "listing/listing_sink.h"
#include "listing/listing_totals.h"
#include "listing/read_ahead.h"
#include "platform/date_format.h"
#include "search/find_file.h"

namespace tabulon {

class FileSystem;
class JobHost;
class ListingJob;
class Locale;
class Shell;
class TimeZone;

// The job-specific parts a running job installs.
struct CollectorJob {
  // The job's options snapshot, with the trimmed mask boxes.
  ListingOptions options;
  std::string dateTimeFormat = "mm/dd/yyyy  h:mm";
  DateTimeSeparators separators;
  // The output the session writes through. Borrowed; may be null, which
  // writes nothing.
  ListingSink* sink = nullptr;
  // Lets events run and holds the cancel flag. Borrowed; null never cancels.
  JobHost* host = nullptr;
  // Print and preview jobs fit the type name to their type column here
  // (dropping characters from the end while too wide); exports leave it
  // empty.
  std::function<std::string(const std::string& typeName)> fitTypeName;
};

// True when the heading is written before the search: the include box is
// exactly "*.*" and empty subdirectories are not excluded. Otherwise it
// waits for the first accepted file, so an empty directory leaves no trace.
bool HeadingIsImmediate(const ListingOptions& options);

class ListingSession {
 public:
  // The services are borrowed and must outlive the session.
  ListingSession(FileSystem& fileSystem, const TimeZone& timeZone, const Locale& locale,
                 const Shell& shell);
  ListingSession(const ListingSession&) = delete;
  ListingSession& operator=(const ListingSession&) = delete;

  // Copies the job's options into the search criteria and installs the job's
  // parts. Returns the trimmed mask boxes; the snapshot kept holds them too.
  TrimmedMasks ConfigureSearch(CollectorJob job);

  // Sets the job totals (DirectoryCount, FileCount, ByteCount) to 0.
  void ResetJobTotals();

  // Every directory of the job, in the job's order (ListingJob's directory
  // loop), each listed as ListDirectory does. With subdirectories and more
  // than one reader (the option's readers, see ChooseReaderCount), reader
  // threads read the folders ahead while the directories are listed; what
  // is written is the same.
  void ListDirectories(ListingJob& job);
  // How far the readers may run ahead of the listing.
  void SetReadAheadLimits(const ReadAheadLimits& limits) { readAheadLimits_ = limits; }

  // Lists one directory (a path ending in "/") through the sink:
  // CollectDirectory, then each entry of a files listing with a cancel point
  // before it, a cancel point after the entries, then the directory's end.
  // On cancel it returns at once: nothing more is written and nothing is
  // added to the totals.
  void ListDirectory(const std::string& directory);

  // Resets the directory counters, writes an immediate heading, searches,
  // and leaves the entries sorted (unless the listing is directories-only).
  void CollectDirectory(const std::string& directory);

  // The OnFileMatch handler of FindFiles; runs once per accepted file.
  void FindFilesFileMatch(TFindFile& sender, const std::string& folder, const SearchRec& fileInfo);
  // The OnFolderError handler: keeps the first error of the directory, which
  // is reported to the job's host once, after its search.
  void FindFilesFolderError(TFindFile& sender, const std::string& folder, int error);

  // The shell's type name of a file; empty when it gives none.
  std::string ShellTypeName(const std::string& fullPath) const;

  TFindFile& FindFiles() { return findFiles_; }
  const CollectorJob& Job() const { return job_; }
  // The current directory's entries (the window's lstFiles); the last
  // directory's stay after a job.
  const FolderEntries& Entries() const { return lstFiles_; }
  const ListingTotals& Totals() const { return totals_; }
  // Set before each directory's search, cleared when the first accepted file
  // has written a deferred heading.
  bool FirstMatchPending() const { return firstMatchPending_; }

 private:
  // Lets queued events run; true when cancel has been requested.
  bool CancelPoint();
  // True when the current directory is listed: it has an accepted file, or
  // its heading was written before the search. An unlisted directory writes
  // no counts and is not counted in DirectoryCount.
  bool DirectoryIsListed() const;
  void PrepareEntryFormat();

  const TimeZone& timeZone_;
  const Locale& locale_;
  const Shell& shell_;
  FileSystem& fileSystem_;
  // What the search reads through: the folders read ahead, or the file
  // system itself.
  ReadAheadFileSystem readAheadFiles_;
  ReadAheadLimits readAheadLimits_;
  TFindFile findFiles_;
  CollectorJob job_;

  FolderEntries lstFiles_;
  ListingTotals totals_;
  bool firstMatchPending_ = false;
  int folderError_ = 0;
  // The entry handed to the sink, read out again for each one.
  FileEntry shown_;
  // The full path of a file whose type name is asked for.
  std::string typePath_;

  // Built from the job once, not for every match.
  CompiledDateFormat compiledDateTimeFormat_;
  EntryFormat entryFormat_;
};

}  // namespace tabulon
