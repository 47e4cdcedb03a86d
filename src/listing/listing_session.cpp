/*
 * Lists the job installed by ConfigureSearch one directory at a time. TFindFile reports each
 * accepted file through the handlers set in the constructor, and these fill lstFiles_ and totals_
 * and write a deferred heading. ListDirectory then hands the sorted entries and the directory's
 * end to the sink. firstMatchPending_ and folderError_ are shared between those callbacks and
 * CollectDirectory, and are reset before each search. With read-ahead, folder i of the finished
 * directory list is served to the search of loop directory i.
 */
#include "listing/listing_session.h"

#include <algorithm>
#include <memory>

#include "listing/job_host.h"
#include "listing/listing_job.h"
#include "platform/folder_path.h"
#include "platform/locale.h"
#include "platform/open_path.h"
#include "platform/shell.h"
#include "search/string_collection.h"
#include "search/target_search.h"

namespace tabulon {

namespace {
constexpr std::size_t kTypeNameLimit = 80;  // the shell's answer field

// The folder a search of a directory list entry opens: its target path
// without the trailing "/", as the directory search is given it.
std::string SearchedFolder(const std::string& entry) {
  std::string folder = NormalizeTargetPath(EnsureTrailingBackslash(entry));
  // A one-character folder such as "/" keeps its only character; "/a/b/" becomes "/a/b".
  if (folder.size() > 1) folder.pop_back();
  return folder;
}
}  // namespace

bool HeadingIsImmediate(const ListingOptions& options) {
  return options.txtFilespec == "*.*" && !options.chkExcludeEmpty;
}

ListingSession::ListingSession(FileSystem& fileSystem, const TimeZone& timeZone,
                               const Locale& locale, const Shell& shell)
    : timeZone_(timeZone),
      locale_(locale),
      shell_(shell),
      fileSystem_(fileSystem),
      readAheadFiles_(fileSystem),
      findFiles_(readAheadFiles_, timeZone, locale) {
  // The handlers capture this, and entryFormat_ points at compiledDateTimeFormat_, so the session
  // must stay at one address; copying is deleted.
  findFiles_.OnFileMatch = [this](TFindFile& sender, const std::string& folder,
                                  const SearchRec& fileInfo) {
    FindFilesFileMatch(sender, folder, fileInfo);
  };
  findFiles_.OnFolderError = [this](TFindFile& sender, const std::string& folder, int error) {
    FindFilesFolderError(sender, folder, error);
  };
  // Gives entryFormat_ its pointer before any job is configured.
  PrepareEntryFormat();
}

TrimmedMasks ListingSession::ConfigureSearch(CollectorJob job) {
  job_ = std::move(job);
  // The job is installed first, so that the trimmed masks written back below and the entry format
  // built next both use the new snapshot.
  const TrimmedMasks masks = tabulon::ConfigureSearch(job_.options, findFiles_.Criteria(), locale_);
  job_.options.txtFilespec = masks.txtFilespec;
  job_.options.txtExclude = masks.txtExclude;
  PrepareEntryFormat();
  // Folder searches are prepared only after the criteria hold the new masks.
  findFiles_.PrepareFolderSearches();
  return masks;
}

void ListingSession::PrepareEntryFormat() {
  compiledDateTimeFormat_ = CompiledDateFormat(job_.dateTimeFormat, job_.separators);
  entryFormat_ = EntryFormat{};
  entryFormat_.grpDate = job_.options.grpDate;
  entryFormat_.grpSortField = job_.options.grpSortField;
  entryFormat_.chkLongName = job_.options.chkLongName;
  entryFormat_.chkFileType = job_.options.chkFileType;
  entryFormat_.dateTimeFormat = job_.dateTimeFormat;
  entryFormat_.separators = job_.separators;
  entryFormat_.compiledDateTimeFormat = &compiledDateTimeFormat_;
}

void ListingSession::ResetJobTotals() {
  totals_.DirectoryCount = 0;
  totals_.FileCount = 0;
  totals_.ByteCount = 0;
}

void ListingSession::ListDirectories(ListingJob& job) {
  const int readers = ChooseReaderCount(job_.options.readers);
  const FolderReadRequest request = findFiles_.FolderSearchRequest();
  // Several masks read each folder's entries once and search them once per
  // mask; a mask that names a folder of its own is searched as it stands.
  const bool maskNamesFolder = std::any_of(
      request.masks.begin(), request.masks.end(),
      [](const std::string& mask) { return mask.find(kPathDelim) != std::string::npos; });
  // With more than one mask, each folder's read batch is kept so that every mask can search it.
  const bool keepBatches = request.masks.size() > 1;

  std::unique_ptr<FolderReadAhead> readAhead;
  std::vector<std::string> folders;
  std::size_t index = 0;
  // The readers stop, and the search reads for itself again, however the
  // loop ends.
  struct Release {
    ReadAheadFileSystem& files;
    std::unique_ptr<FolderReadAhead>& readAhead;
    ~Release() {
      files.Serve(nullptr, 0, {}, nullptr, false);
      readAhead.reset();
    }
  } release{readAheadFiles_, readAhead};

  auto listReady = [&](const DirectoryList& list) {
    // No readers start for fewer than two readers or directories, no masks, a mask holding a path
    // delimiter, or a file system without concurrent reads.
    if (readers < 2 || list.size() < 2 || request.masks.empty() || maskNamesFolder ||
        !fileSystem_.ConcurrentReads()) {
      return;
    }
    folders.reserve(list.size());
    for (const std::string& entry : list) folders.push_back(SearchedFolder(entry));
    readAhead =
        std::make_unique<FolderReadAhead>(fileSystem_, folders, request, readers, readAheadLimits_);
    // A read-ahead that started no threads is dropped, so each directory is read by the search
    // itself.
    if (readAhead->Readers() == 0) readAhead.reset();
  };
  job.RunDirectoryLoop(
      [&](const std::string& directory) {
        // index follows the loop order, which is the same order in which folders was built from
        // the list.
        if (readAhead != nullptr && index < folders.size()) {
          readAheadFiles_.Serve(readAhead.get(), index, folders[index], job_.host, keepBatches);
        }
        ListDirectory(directory);
        readAheadFiles_.EndFolder();
        ++index;
      },
      listReady);
}

bool ListingSession::CancelPoint() {
  // A null host runs no events and never cancels.
  if (job_.host == nullptr) return false;
  job_.host->ProcessEvents();
  return job_.host->CancelRequested();
}

bool ListingSession::DirectoryIsListed() const {
  return totals_.DirFileCount != 0 || HeadingIsImmediate(job_.options);
}

void ListingSession::ListDirectory(const std::string& directory) {
  CollectDirectory(directory);
  ListingSink* sink = job_.sink;
  if (!job_.options.chkDirOnly) {
    // The shorter of the two counts bounds the loop, so it never reads past lstFiles_.
    const std::size_t count = std::min<std::uint64_t>(totals_.DirFileCount, lstFiles_.size());
    for (std::size_t i = 0; i < count; ++i) {
      // Returning here skips DirectoryEnd and EndDirectory for this directory.
      if (CancelPoint()) return;
      if (sink != nullptr) {
        lstFiles_.Read(i, shown_);
        sink->Entry(shown_, i, directory);
      }
    }
  }
  if (CancelPoint()) return;
  const bool listed = DirectoryIsListed();
  if (listed) totals_.DirectoryCount += 1;
  if (sink != nullptr) sink->DirectoryEnd(totals_, listed);
  totals_.EndDirectory();
}

void ListingSession::CollectDirectory(const std::string& directory) {
  totals_.StartDirectory();
  // An immediate heading passes false; a heading deferred to the first match passes true.
  if (HeadingIsImmediate(job_.options) && job_.sink != nullptr) {
    job_.sink->DirectoryHeading(FolderDisplayPath(directory), false);
  }
  lstFiles_.Clear(entryFormat_);
  firstMatchPending_ = true;
  // Cleared so that an error from the previous directory is not reported again.
  folderError_ = 0;
  // The directory as it stands: a name may hold ";" or begin with a blank,
  // which a Location list would take apart.
  findFiles_.SearchFolder(directory);
  // No error is reported after a cancelled search.
  if (folderError_ != 0 && job_.host != nullptr && !findFiles_.Cancelled()) {
    job_.host->UnreadableFolder(FolderDisplayPath(directory), SystemErrorText(folderError_));
  }
  if (!job_.options.chkDirOnly) {
    // grpSortOrder 1 sorts descending (-1); any other value sorts ascending.
    lstFiles_.Sort(job_.options.grpSortOrder == 1 ? -1 : 1, locale_);
  }
}

void ListingSession::FindFilesFileMatch(TFindFile& /*sender*/, const std::string& folder,
                                        const SearchRec& fileInfo) {
  const ListingOptions& options = job_.options;
  if (firstMatchPending_ && !HeadingIsImmediate(options)) {
    if (job_.sink != nullptr) job_.sink->DirectoryHeading(FolderDisplayPath(folder), true);
    firstMatchPending_ = false;
  }

  std::string typeName;
  // The shell is asked only when the type is shown or sorted by.
  if (options.chkFileType || options.grpSortField == kSortFileType) {
    typePath_.assign(folder);
    typePath_.append(fileInfo.name);
    typeName = ShellTypeName(typePath_);
    if (job_.fitTypeName) typeName = job_.fitTypeName(typeName);
  }
  lstFiles_.Add(fileInfo, typeName, timeZone_);
  totals_.AddFile(fileInfo.Size64());
}

void ListingSession::FindFilesFolderError(TFindFile& /*sender*/, const std::string& /*folder*/,
                                          int error) {
  // Later errors of the same directory are ignored.
  if (folderError_ == 0) folderError_ = error;
}

std::string ListingSession::ShellTypeName(const std::string& fullPath) const {
  const std::string name = shell_.TypeName(fullPath);
  // Cut at the first NUL and then to 80 characters: "Text Document\0xyz" gives "Text Document";
  // with no NUL, npos keeps the whole string.
  return std::string(LeftChars(name.substr(0, name.find('\0')), kTypeNameLimit));
}

}  // namespace tabulon
