// Directory search: first/next/close over a folder and a mask with an
// attribute filter, yielding the search record the listing works on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_time.h"
#include "platform/mask_match.h"

namespace tabulon {

constexpr char kPathDelim = '/';

// True for the file-system root "/" (any run of separators alone), the one
// path that keeps its trailing separator.
bool IsRootPath(std::string_view path);

// Attribute bits of the search record.
enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x01,   // the owner has no write permission
  kAttrHidden = 0x02,     // the name begins with "."
  kAttrSystem = 0x04,     // only where the file system keeps it
  kAttrVolumeId = 0x08,   // never set on Linux
  kAttrDirectory = 0x10,  // the entry is a directory
  kAttrArchive = 0x20,    // only where the file system keeps it
};

// The platform's raw find data of one entry.
struct FindData {
  std::uint32_t attributes = 0;
  FileTime creationTime = 0;  // UTC; 0 when the file system keeps no birth time
  FileTime lastAccessTime = 0;
  FileTime lastWriteTime = 0;
  std::uint32_t sizeHigh = 0;
  std::uint32_t sizeLow = 0;
  std::string fileName;       // the long name
  std::string alternateName;  // the 8.3 name (at most 13 bytes), empty when none
};

// The search record of one found entry.
struct SearchRec {
  DosDateTime time = 0;    // last-write time as a local DOS date-time; 0 if it has none
  std::uint32_t size = 0;  // low 32 bits of the size
  std::uint32_t attr = 0;
  std::string name;  // without folder
  FindData findData;

  std::uint64_t Size64() const {
    return (std::uint64_t{findData.sizeHigh} << 32) | findData.sizeLow;
  }
};

// One open directory search; closing is destruction.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  // The next entry, the first one included; false when there are no more.
  virtual bool Next(SearchRec& rec) = 0;
  // Once Next has returned false: the system's error number when the folder
  // could not be read, or some of its entries could not be looked at (so
  // that they are missing); 0 when nothing was missed.
  virtual int Error() const { return 0; }
};

// A subdirectory as the directory walk needs it.
struct SubdirectoryEntry {
  std::string name;
  std::uint32_t attributes = kAttrDirectory;  // kAttrHidden / kAttrSystem as found
  // False only when the file system tells, without reading the folder, that
  // it holds no subdirectory; a walk need not list it then.
  bool mayHaveSubfolders = true;
};

// What a read of one folder looks at: the entries whose names match any of
// the masks and whose hidden, system, directory or volume bits are in the
// filter, as FindFirst would give them for each mask.
struct FolderReadRequest {
  std::vector<std::string> masks;
  std::uint32_t attrFilter = 0;
  // When set and true, the read ends before the next entry: a cancelled
  // job does not wait for the rest of a folder on a slow disk.
  const std::atomic<bool>* stop = nullptr;
};

// One found entry, packed: its name lives in the batch's pool.
struct ReadEntry {
  FileTime creationTime = 0;
  FileTime lastAccessTime = 0;
  FileTime lastWriteTime = 0;
  std::uint64_t size = 0;
  DosDateTime time = 0;  // as SearchRec::time
  std::uint32_t attributes = 0;
  std::uint32_t nameStart = 0;
  std::uint32_t nameLength = 0;
};

// A run of a folder's entries in the order the folder gives them, made on
// one thread and handed whole to another.
class EntryBatch {
 public:
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const ReadEntry& operator[](std::size_t i) const { return entries_[i]; }
  std::string_view Name(const ReadEntry& entry) const {
    return std::string_view(names_).substr(entry.nameStart, entry.nameLength);
  }
  // Adds an entry; its name is copied into the pool.
  void Add(ReadEntry entry, std::string_view name);
  // The search record of entry `i`; `rec` keeps its strings' storage.
  void Fill(std::size_t i, SearchRec& rec) const;
  void Clear();

 private:
  std::vector<ReadEntry> entries_;
  std::string names_;
};

// A folder held open by a walk. Its subfolders are opened by name relative to
// it, so that a walk reaches any depth whatever the length of the paths, and
// never resolves the whole path again for each folder.
class FolderHandle {
 public:
  explicit FolderHandle(std::string path) : path_(std::move(path)) {}
  virtual ~FolderHandle() = default;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  // The full path the folder was opened as.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Starts a search on folder + "/" + mask (`spec` is the two joined, e.g.
  // "/home/ann/Data/*.*"). Entries whose hidden, system, directory or volume
  // bits are not in `attrFilter` are not returned; other entries always are.
  // "." and ".." are returned as directories when the mask matches them.
  // The mask is matched case-insensitively against the name and the
  // alternate name (MatchFindMask). A folder that cannot be read gives a
  // search without entries and its Error(); never null. Entries the filter
  // leaves out by their name or kind alone cost no read of their data. The
  // folder's path may be of any length.
  virtual std::unique_ptr<DirectorySearch> FindFirst(const std::string& spec,
                                                     std::uint32_t attrFilter) = 0;

  // The subdirectories of a folder, without "." and "..", in the order the
  // folder gives them; links to directories are left out. The same as
  // FindFirst(folder + "/*", kAttrDirectory | kAttrHidden | kAttrSystem)
  // restricted to directories, but without reading each entry's data where
  // the file system tells the kind by itself. A folder that cannot be read
  // gives none. Where the file system counts a link for every subfolder, each
  // entry's mayHaveSubfolders says whether it has any.
  virtual std::vector<SubdirectoryEntry> ListSubdirectories(const std::string& folder) = 0;

  // Opens a folder for a walk (a path of any length); null when it cannot be
  // opened. A walk holds only a few folders open at a time: the host limits
  // the descriptors a program may have. The defaults keep the path alone and
  // list through ListSubdirectories(path).
  virtual std::unique_ptr<FolderHandle> OpenFolder(const std::string& path);
  // Opens the subfolder `name` of an open folder; `path` is its full path.
  // Null when it cannot be opened, or is no longer a folder.
  virtual std::unique_ptr<FolderHandle> OpenSubfolder(FolderHandle& parent, const std::string& name,
                                                      const std::string& path);
  // The subdirectories of an open folder, as ListSubdirectories gives them.
  virtual std::vector<SubdirectoryEntry> SubdirectoriesOf(FolderHandle& folder);

  // Reads one folder for every mask of `request` at once: each entry that
  // some mask's search would give (without "." and ".."), once, in the
  // folder's order, handed on in batches of at most `batchSize` entries.
  // `take` may return false to stop the read. Returns what such a search's
  // Error() would be (0 for a read that `take` stopped). Masks are matched
  // against names alone: entries carry no alternate name, as on Linux. The
  // default runs FindFirst on "*" and keeps the entries some mask matches.
  virtual int ReadFolder(const std::string& folder, const FolderReadRequest& request,
                         std::size_t batchSize, const std::function<bool(EntryBatch&)>& take);
  // True when ReadFolder, OpenFolder, OpenSubfolder and SubdirectoriesOf
  // may run on several threads at once (on different folder handles), beside
  // the other calls of one thread.
  virtual bool ConcurrentReads() const { return false; }

  // True when the path names an existing directory (a link to one counts).
  // Paths of any length, here and below.
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when the path names an existing entry of any kind.
  virtual bool Exists(const std::string& path) = 0;
};

// The host's file system: one directory read and one stat per entry.
std::unique_ptr<FileSystem> MakeRealFileSystem(const TimeZone& timeZone);

}  // namespace tabulon
