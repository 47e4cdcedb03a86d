#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/open_path.h"

namespace tabulon {
namespace {

constexpr std::uint32_t kFilteredBits = kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolumeId;
constexpr unsigned kStatxMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;

// statx, or fstatat where the kernel has no statx (no birth time and no
// mount-root attribute then).
int StatAt(int dirFd, const char* name, int flags, struct statx* out, unsigned mask = kStatxMask) {
  static std::atomic<bool> haveStatx{true};  // learnt once per process
  if (haveStatx.load(std::memory_order_relaxed)) {
    if (statx(dirFd, name, flags | AT_STATX_SYNC_AS_STAT, mask, out) == 0) return 0;
    if (errno != ENOSYS) return -1;
    haveStatx.store(false, std::memory_order_relaxed);
  }
  struct stat st {};
  if (fstatat(dirFd, name, &st, flags) != 0) return -1;
  *out = {};
  out->stx_mask = STATX_BASIC_STATS;
  out->stx_mode = static_cast<std::uint16_t>(st.st_mode);
  out->stx_nlink = static_cast<std::uint32_t>(st.st_nlink);
  out->stx_size = static_cast<std::uint64_t>(st.st_size);
  out->stx_atime.tv_sec = st.st_atim.tv_sec;
  out->stx_atime.tv_nsec = static_cast<std::uint32_t>(st.st_atim.tv_nsec);
  out->stx_mtime.tv_sec = st.st_mtim.tv_sec;
  out->stx_mtime.tv_nsec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
  return 0;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

constexpr int kFolderFlags = O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC;

// A folder by its path, however long.
int OpenFolderPath(const std::string& path) {
  return OpenPath(path, kFolderFlags);
}

// A folder's entries read with getdents64 into a buffer of its own: what a
// directory stream does, without the stream's extra status call per folder.
class FolderReader {
 public:
  // `owned`: the reader closes the descriptor when done.
  explicit FolderReader(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  ~FolderReader() { Close(); }
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  int Fd() const { return fd_; }
  // The error that ended the reading early; 0 when it reached the end.
  int Error() const { return error_; }

  // The next entry; null at the end or on an error.
  const struct dirent64* Next() {
    if (position_ >= filled_) {
      if (fd_ < 0 || ended_) return nullptr;
      if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
      ssize_t got = 0;
      do {
        got = getdents64(fd_, buffer_.get(), kBufferSize);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        if (got < 0) error_ = errno;
        ended_ = true;
        return nullptr;
      }
      position_ = 0;
      filled_ = static_cast<std::size_t>(got);
    }
    const auto* entry = reinterpret_cast<const struct dirent64*>(buffer_.get() + position_);
    position_ += entry->d_reclen;
    return entry;
  }

  void Close() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    ended_ = true;
  }

 private:
  static constexpr std::size_t kBufferSize = 32 * 1024;
  int fd_;
  bool owned_;
  int error_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

// An entry that vanished between the reading of its folder and the look at
// it was simply not there; anything else was missed.
bool IsMissedEntry(int error) {
  return error != ENOENT && error != ENOTDIR;
}

// File systems whose folders count a link for every subfolder (the ".." of
// each), so that a link count of exactly 2 means there is none. Others
// (btrfs, network and FUSE file systems, overlays) give counts that say
// nothing, and their folders are always read.
bool TypeCountsSubfolderLinks(long type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

// What the search record keeps of an entry's status. `name` is the entry's
// name in its folder.
ReadEntry EntryOf(const struct statx& st, const char* name, bool dotEntry,
                  const TimeZone& timeZone) {
  std::uint32_t attr = 0;
  const bool directory = S_ISDIR(st.stx_mode);
  if (directory) attr |= kAttrDirectory;
  if ((st.stx_mode & S_IWUSR) == 0) attr |= kAttrReadOnly;
  if (!dotEntry && name[0] == '.') attr |= kAttrHidden;

  ReadEntry entry;
  entry.attributes = attr;
  // Folders carry no size, as in the search record of other systems; fifos,
  // sockets and devices report 0 too.
  entry.size = directory ? 0 : st.stx_size;
  entry.creationTime =
      (st.stx_mask & STATX_BTIME) ? FileTimeFromUnix(st.stx_btime.tv_sec, st.stx_btime.tv_nsec) : 0;
  entry.lastAccessTime = FileTimeFromUnix(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
  entry.lastWriteTime = FileTimeFromUnix(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
  FileTime local = 0;
  DosDateTime dos = 0;
  if (timeZone.UtcToLocal(entry.lastWriteTime, local) && FileTimeToDosDateTime(local, dos)) {
    entry.time = dos;
  }
  return entry;
}

// The search record of a found entry; the record is reused from entry to
// entry, so its strings keep their storage.
void FillSearchRec(const ReadEntry& entry, std::string_view name, SearchRec& rec) {
  FindData& data = rec.findData;
  data.attributes = entry.attributes;
  data.creationTime = entry.creationTime;
  data.lastAccessTime = entry.lastAccessTime;
  data.lastWriteTime = entry.lastWriteTime;
  data.sizeHigh = static_cast<std::uint32_t>(entry.size >> 32);
  data.sizeLow = static_cast<std::uint32_t>(entry.size);
  data.fileName.assign(name);
  data.alternateName.clear();
  rec.attr = entry.attributes;
  rec.size = data.sizeLow;
  rec.name.assign(name);
  rec.time = entry.time;
}

bool MatchesAnyMask(const char* name, const std::vector<std::string>& masks) {
  for (const std::string& mask : masks) {
    if (MatchFindMask(name, mask)) return true;
  }
  return false;
}

// An entry's status, as a search looks at it: one statx per entry, and a
// link costs a second one for what it points to. A link that points nowhere
// keeps its own data. False for an entry to leave out (a link to a folder,
// or one that vanished); `error` keeps the first error of an entry that was
// missed.
bool StatEntry(int dirFd, const char* name, unsigned char type, struct statx& st, int& error) {
  if (type == DT_LNK) {
    if (StatAt(dirFd, name, 0, &st) == 0) {
      return !S_ISDIR(st.stx_mode);
    }
    if (StatAt(dirFd, name, AT_SYMLINK_NOFOLLOW, &st) == 0) return true;
    if (error == 0 && IsMissedEntry(errno)) error = errno;
    return false;
  }
  if (StatAt(dirFd, name, AT_SYMLINK_NOFOLLOW, &st) != 0) {
    if (error == 0 && IsMissedEntry(errno)) error = errno;
    return false;
  }
  if (!S_ISLNK(st.stx_mode)) return true;
  struct statx target {};
  if (StatAt(dirFd, name, 0, &target) != 0) return true;
  if (S_ISDIR(target.stx_mode)) return false;
  st = target;
  return true;
}

// The name and the kind the folder tells decide whether an entry the filter
// leaves out is read at all: a hidden name or a folder is not.
bool FilterPasses(const struct dirent64* entry, bool dotEntry, std::uint32_t attrFilter) {
  const char* name = entry->d_name;
  if (!dotEntry && name[0] == '.' && (attrFilter & kAttrHidden) == 0) return false;
  if (entry->d_type == DT_DIR && (attrFilter & kAttrDirectory) == 0) return false;
  return true;
}

class RealSearch : public DirectorySearch {
 public:
  RealSearch(int dirFd, std::string mask, std::uint32_t attrFilter, const TimeZone& timeZone)
      : dir_(dirFd), mask_(std::move(mask)), attrFilter_(attrFilter), timeZone_(timeZone) {}

  bool Next(SearchRec& rec) override {
    while (const struct dirent64* entry = dir_.Next()) {
      const char* name = entry->d_name;
      // The name alone decides the mask; the entry is read only if it matches.
      if (!MatchFindMask(name, mask_)) continue;
      const bool dotEntry = IsDotOrDotDot(name);
      if (!FilterPasses(entry, dotEntry, attrFilter_)) continue;
      struct statx st {};
      if (!StatEntry(dir_.Fd(), name, entry->d_type, st, error_)) continue;
      const ReadEntry found = EntryOf(st, name, dotEntry, timeZone_);
      if ((found.attributes & kFilteredBits & ~attrFilter_) != 0) continue;
      FillSearchRec(found, name, rec);
      return true;
    }
    if (error_ == 0) error_ = dir_.Error();
    dir_.Close();
    return false;
  }

  int Error() const override { return error_; }

 private:
  FolderReader dir_;
  int error_ = 0;
  std::string mask_;
  std::uint32_t attrFilter_;
  const TimeZone& timeZone_;
};

class EmptySearch : public DirectorySearch {
 public:
  explicit EmptySearch(int error = 0) : error_(error) {}
  bool Next(SearchRec&) override { return false; }
  int Error() const override { return error_; }

 private:
  int error_;
};

// A folder a walk holds open, read and searched through its descriptor.
class RealFolderHandle : public FolderHandle {
 public:
  RealFolderHandle(std::string path, int fd) : FolderHandle(std::move(path)), fd_(fd) {}
  ~RealFolderHandle() override { ::close(fd_); }
  int Fd() const { return fd_; }
  // True the first time: a folder read again starts from its beginning.
  bool FirstRead() { return !std::exchange(read_, true); }

 private:
  int fd_;
  bool read_ = false;
};

class RealFileSystem : public FileSystem {
 public:
  explicit RealFileSystem(const TimeZone& timeZone) : timeZone_(timeZone) {}

  std::unique_ptr<DirectorySearch> FindFirst(const std::string& spec,
                                             std::uint32_t attrFilter) override {
    const auto slash = spec.rfind(kPathDelim);
    std::string folder;
    std::string mask;
    if (slash == std::string::npos) {
      folder = ".";
      mask = spec;
    } else {
      folder = slash == 0 ? std::string(1, kPathDelim) : spec.substr(0, slash);
      mask = spec.substr(slash + 1);
    }
    if (mask.empty()) return std::make_unique<EmptySearch>();
    const int dirFd = OpenFolderPath(folder);
    if (dirFd < 0) return std::make_unique<EmptySearch>(errno);
    return std::make_unique<RealSearch>(dirFd, std::move(mask), attrFilter, timeZone_);
  }

  int ReadFolder(const std::string& folder, const FolderReadRequest& request, std::size_t batchSize,
                 const std::function<bool(EntryBatch&)>& take) override {
    const int dirFd = OpenFolderPath(folder);
    if (dirFd < 0) return errno;
    FolderReader dir(dirFd);
    const std::uint32_t filter = request.attrFilter;
    int error = 0;
    EntryBatch batch;
    while (const struct dirent64* entry = dir.Next()) {
      if (request.stop != nullptr && request.stop->load(std::memory_order_relaxed)) return 0;
      const char* name = entry->d_name;
      if (IsDotOrDotDot(name) || !MatchesAnyMask(name, request.masks)) continue;
      if (!FilterPasses(entry, false, filter)) continue;
      struct statx st {};
      if (!StatEntry(dirFd, name, entry->d_type, st, error)) continue;
      const ReadEntry found = EntryOf(st, name, false, timeZone_);
      if ((found.attributes & kFilteredBits & ~filter) != 0) continue;
      batch.Add(found, name);
      if (batch.Size() >= batchSize) {
        if (!take(batch)) return 0;
        batch.Clear();
      }
    }
    if (error == 0) error = dir.Error();
    if (!batch.Empty() && !take(batch)) return 0;
    return error;
  }

  bool ConcurrentReads() const override { return true; }

  std::vector<SubdirectoryEntry> ListSubdirectories(const std::string& folder) override {
    const int dirFd = OpenFolderPath(folder);
    if (dirFd < 0) return {};
    FolderReader dir(dirFd);
    return Subdirectories(dir);
  }

  std::unique_ptr<FolderHandle> OpenFolder(const std::string& path) override {
    const int fd = OpenFolderPath(path);
    if (fd < 0) return nullptr;
    return std::make_unique<RealFolderHandle>(path, fd);
  }

  std::unique_ptr<FolderHandle> OpenSubfolder(FolderHandle& parent, const std::string& name,
                                              const std::string& path) override {
    auto* real = dynamic_cast<RealFolderHandle*>(&parent);
    if (real == nullptr) return FileSystem::OpenSubfolder(parent, name, path);
    int fd = -1;
    // A subfolder swapped for a link since its folder was read is not
    // followed: no walk can loop.
    do {
      fd = ::openat(real->Fd(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    return std::make_unique<RealFolderHandle>(path, fd);
  }

  std::vector<SubdirectoryEntry> SubdirectoriesOf(FolderHandle& folder) override {
    auto* real = dynamic_cast<RealFolderHandle*>(&folder);
    if (real == nullptr) return FileSystem::SubdirectoriesOf(folder);
    // The handle stays open for its subfolders.
    if (!real->FirstRead() && ::lseek(real->Fd(), 0, SEEK_SET) != 0) return {};
    FolderReader dir(real->Fd(), false);
    return Subdirectories(dir);
  }

  bool IsDirectory(const std::string& path) override {
    struct stat st {};
    if (!IsLongPath(path)) return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    const int fd = OpenPath(path, O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    const bool directory = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    return directory;
  }

  bool Exists(const std::string& path) override {
    struct stat st {};
    if (!IsLongPath(path)) return lstat(path.c_str(), &st) == 0;
    std::string name;
    const int parent = OpenParentOf(path, name);
    if (parent < 0) return false;
    const bool exists = fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(parent);
    return exists;
  }

 private:
  std::vector<SubdirectoryEntry> Subdirectories(FolderReader& dir) {
    std::vector<SubdirectoryEntry> result;
    const int dirFd = dir.Fd();
    while (const struct dirent64* entry = dir.Next()) {
      const char* name = entry->d_name;
      if (IsDotOrDotDot(name)) continue;
      // Only a file system that does not tell the kind costs a stat for a
      // file; a link is never a subdirectory to walk.
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      struct statx st {};
      const bool known =
          StatAt(dirFd, name, AT_SYMLINK_NOFOLLOW, &st, STATX_TYPE | STATX_NLINK) == 0;
      if (entry->d_type == DT_UNKNOWN && !(known && S_ISDIR(st.stx_mode))) continue;
      SubdirectoryEntry sub{name, kAttrDirectory};
      if (name[0] == '.') sub.attributes |= kAttrHidden;
      sub.mayHaveSubfolders = !(known && S_ISDIR(st.stx_mode) && IsLeafFolder(dirFd, st));
      result.push_back(std::move(sub));
    }
    return result;
  }

  // True when a subfolder's own status shows it has no subfolders: a link
  // count of 2 on a file system that counts one for each, and the same file
  // system as its parent (a mount point's count is the mounted root's).
  bool IsLeafFolder(int parentFd, const struct statx& st) {
    if ((st.stx_mask & STATX_NLINK) == 0 || st.stx_nlink != 2) return false;
    if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0 ||
        (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
      return false;
    }
    return CountsSubfolderLinks(parentFd, makedev(st.stx_dev_major, st.stx_dev_minor));
  }

  // Whether the file system of a device counts subfolder links, asked once
  // per device; a walk may run on a worker thread.
  bool CountsSubfolderLinks(int dirFd, dev_t device) {
    std::lock_guard<std::mutex> lock(deviceLock_);
    for (const auto& [known, counts] : devices_) {
      if (known == device) return counts;
    }
    struct statfs info {};
    const bool counts =
        fstatfs(dirFd, &info) == 0 && TypeCountsSubfolderLinks(static_cast<long>(info.f_type));
    devices_.emplace_back(device, counts);
    return counts;
  }

  const TimeZone& timeZone_;
  std::mutex deviceLock_;
  std::vector<std::pair<dev_t, bool>> devices_;
};

}  // namespace

void EntryBatch::Add(ReadEntry entry, std::string_view name) {
  entry.nameStart = static_cast<std::uint32_t>(names_.size());
  entry.nameLength = static_cast<std::uint32_t>(name.size());
  names_.append(name);
  entries_.push_back(entry);
}

void EntryBatch::Fill(std::size_t i, SearchRec& rec) const {
  FillSearchRec(entries_[i], Name(entries_[i]), rec);
}

void EntryBatch::Clear() {
  entries_.clear();
  names_.clear();
}

int FileSystem::ReadFolder(const std::string& folder, const FolderReadRequest& request,
                           std::size_t batchSize, const std::function<bool(EntryBatch&)>& take) {
  const std::string spec =
      folder.empty() || folder.back() != kPathDelim ? folder + kPathDelim + "*" : folder + "*";
  std::unique_ptr<DirectorySearch> search = FindFirst(spec, request.attrFilter);
  EntryBatch batch;
  SearchRec rec;
  while (search->Next(rec)) {
    if (request.stop != nullptr && request.stop->load(std::memory_order_relaxed)) return 0;
    if (rec.name == "." || rec.name == ".." || !MatchesAnyMask(rec.name.c_str(), request.masks)) {
      continue;
    }
    ReadEntry entry;
    entry.creationTime = rec.findData.creationTime;
    entry.lastAccessTime = rec.findData.lastAccessTime;
    entry.lastWriteTime = rec.findData.lastWriteTime;
    entry.size = rec.Size64();
    entry.time = rec.time;
    entry.attributes = rec.attr;
    batch.Add(entry, rec.name);
    if (batch.Size() >= batchSize) {
      if (!take(batch)) return 0;
      batch.Clear();
    }
  }
  if (!batch.Empty() && !take(batch)) return 0;
  return search->Error();
}

std::unique_ptr<FolderHandle> FileSystem::OpenFolder(const std::string& path) {
  return std::make_unique<FolderHandle>(path);
}

std::unique_ptr<FolderHandle> FileSystem::OpenSubfolder(FolderHandle& /*parent*/,
                                                        const std::string& /*name*/,
                                                        const std::string& path) {
  return OpenFolder(path);
}

std::vector<SubdirectoryEntry> FileSystem::SubdirectoriesOf(FolderHandle& folder) {
  return ListSubdirectories(folder.Path());
}

bool IsRootPath(std::string_view path) {
  return !path.empty() && path.find_first_not_of(kPathDelim) == std::string_view::npos;
}

std::unique_ptr<FileSystem> MakeRealFileSystem(const TimeZone& timeZone) {
  return std::make_unique<RealFileSystem>(timeZone);
}

}  // namespace tabulon
