/*
 * Collects one directory's files into lstFiles and counts them in Totals. ConfigureSearch stores
 * the job and trimmed masks and rebuilds the entry format, so it comes before any
 * CollectDirectory. CollectDirectory starts the directory's totals, may write its heading at once,
 * recycles the previous entries and runs findFiles_. findFiles_ calls FindFilesFileMatch once per
 * match; that call writes a deferred heading on the first match, fills a new entry and adds its
 * size. The entries are then sorted unless only directories are listed.
 */
#include "listing/collect_directory.h"

#include "platform/folder_path.h"
#include "platform/locale.h"
#include "platform/shell.h"
#include "search/string_collection.h"

namespace tabulon {

namespace {
// Type names from the shell are cut to this many characters.
constexpr std::size_t kTypeNameLimit = 80;  // the shell's answer field
}

// The heading is written before the search only for the mask "*.*" with empty directories kept.
// Otherwise it waits for the first match, so a directory with no match gets no heading.
bool HeadingIsImmediate(const ListingOptions& options) {
  return options.txtFilespec == "*.*" && !options.chkExcludeEmpty;
}

ListingSession::ListingSession(FileSystem& fileSystem, const TimeZone& timeZone,
                               const Locale& locale, const Shell& shell)
    : timeZone_(timeZone),
      locale_(locale),
      shell_(shell),
      findFiles_(fileSystem, timeZone, locale) {
  // The callback holds this session's address, so each match reaches FindFilesFileMatch on this
  // object.
  findFiles_.OnFileMatch = [this](TFindFile& sender, const std::string& folder,
                                  const SearchRec& fileInfo) {
    FindFilesFileMatch(sender, folder, fileInfo);
  };
  // Builds the format from the default job_, so entryFormat_ is valid before the first
  // ConfigureSearch.
  PrepareEntryFormat();
}

TrimmedMasks ListingSession::ConfigureSearch(CollectorJob job) {
  job_ = std::move(job);
  // The trimmed masks are written back so HeadingIsImmediate compares the trimmed filespec with
  // "*.*".
  const TrimmedMasks masks = tabulon::ConfigureSearch(job_.options, findFiles_.Criteria(), locale_);
  job_.options.txtFilespec = masks.txtFilespec;
  job_.options.txtExclude = masks.txtExclude;
  PrepareEntryFormat();
  return masks;
}

void ListingSession::PrepareEntryFormat() {
  // entryFormat_ keeps a pointer to compiledDateTimeFormat_, so both are rebuilt together. The
  // format is reset first so that no field of an earlier job is carried over.
  compiledDateTimeFormat_ = CompiledDateFormat(job_.dateTimeFormat);
  entryFormat_ = EntryFormat{};
  entryFormat_.grpDate = job_.options.grpDate;
  entryFormat_.grpSortField = job_.options.grpSortField;
  entryFormat_.chkLongName = job_.options.chkLongName;
  entryFormat_.chkFileType = job_.options.chkFileType;
  entryFormat_.dateTimeFormat = job_.dateTimeFormat;
  entryFormat_.separators = job_.separators;
  entryFormat_.compiledDateTimeFormat = &compiledDateTimeFormat_;
}

void ListingSession::CollectDirectory(const std::string& directory) {
  Totals.StartDirectory();
  if (HeadingIsImmediate(job_.options) && job_.sectionWriter != nullptr) {
    job_.sectionWriter->WriteDirectoryHeading(FolderDisplayPath(directory));
  }
  // The previous directory's entries go to spareEntries_ so that NewEntry can reuse their storage.
  for (FileEntry& entry : lstFiles) spareEntries_.push_back(std::move(entry));
  lstFiles.clear();
  FirstMatchPending = true;
  findFiles_.Criteria().Files().SetLocation(directory);
  findFiles_.Start();
  if (!job_.options.chkDirOnly) {
    // A grpSortOrder of 1 sorts in descending order (-1); every other value sorts ascending.
    SortEntries(lstFiles, job_.options.grpSortOrder == 1 ? -1 : 1, locale_);
  }
}

void ListingSession::FindFilesFileMatch(TFindFile& /*sender*/, const std::string& folder,
                                        const SearchRec& fileInfo) {
  const ListingOptions& options = job_.options;
  // FirstMatchPending makes the deferred heading appear once, just before the first match of the
  // directory.
  if (FirstMatchPending && !HeadingIsImmediate(options)) {
    if (job_.sectionWriter != nullptr) {
      job_.sectionWriter->WriteDirectoryHeading(FolderDisplayPath(folder));
    }
    FirstMatchPending = false;
  }

  std::string typeName;
  // The shell is asked for the type only when the type is shown or is the sort key; fitTypeName,
  // when set, reshapes it.
  if (options.chkFileType || options.grpSortField == kSortFileType) {
    typeName = ShellTypeName(folder + fileInfo.name);
    if (job_.fitTypeName) typeName = job_.fitTypeName(typeName);
  }
  FileEntry& entry = NewEntry();
  FillFileEntry(entry, fileInfo, typeName, entryFormat_, timeZone_);
  Totals.AddFile(entry.Size);
}

FileEntry& ListingSession::NewEntry() {
  // A reused entry still holds an earlier file's values until FillFileEntry writes it.
  if (spareEntries_.empty()) return lstFiles.emplace_back();
  lstFiles.push_back(std::move(spareEntries_.back()));
  spareEntries_.pop_back();
  return lstFiles.back();
}

std::string ListingSession::ShellTypeName(const std::string& fullPath) const {
  const std::string name = shell_.TypeName(fullPath);
  // The shell's answer is cut at its first NUL (the whole string if there is none), then to
  // kTypeNameLimit characters.
  return std::string(LeftChars(name.substr(0, name.find('\0')), kTypeNameLimit));
}

}  // namespace tabulon
