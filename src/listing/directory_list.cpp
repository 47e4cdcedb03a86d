#include "listing/directory_list.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include "listing/folder_selection.h"
#include "listing/read_ahead.h"
#include "platform/folder_path.h"

namespace tabulon {

namespace {

// The folder as the file system is asked for it: no trailing "/" but for "/".
std::string FolderArgument(const std::string& path) {
  const auto last = path.find_last_not_of(kPathDelim);
  if (last == std::string::npos) return path.empty() ? path : std::string(1, kPathDelim);
  return path.substr(0, last + 1);
}

}  // namespace

DirectoryWalk::DirectoryWalk(FileSystem& fileSystem, JobHost& host, DirectoryList& list,
                             bool includeHidden, int levelLimit, int readers)
    : fileSystem_(fileSystem),
      host_(host),
      list_(list),
      includeHidden_(includeHidden),
      levelLimit_(std::max(levelLimit, 0)),
      readers_(std::max(readers, 1)) {}

void DirectoryWalk::Run(const std::string& rootPath) {
  cancelled_ = false;
  if (readers_ > 1 && fileSystem_.ConcurrentReads() && RunWithReaders(rootPath)) return;
  RunOnOneThread(rootPath);
}

bool DirectoryWalk::Takes(const SubdirectoryEntry& entry, int childDepth) const {
  if ((entry.attributes & kAttrDirectory) == 0) return false;
  if (entry.name.empty() || entry.name.front() == '.') return false;
  if (!includeHidden_ && (entry.attributes & (kAttrHidden | kAttrSystem)) != 0) return false;
  return levelLimit_ == 0 || childDepth <= levelLimit_;
}

void DirectoryWalk::RunOnOneThread(const std::string& rootPath) {
  // One level of the walk: a folder, its subdirectories, the next to take.
  struct Level {
    std::string path;  // as listed: the root with its "/", others without
    std::unique_ptr<FolderHandle> folder;
    std::vector<SubdirectoryEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Level> levels;
  auto enter = [&](std::string path, std::unique_ptr<FolderHandle> folder) {
    Level& level = levels.emplace_back();
    level.path = std::move(path);
    level.folder = std::move(folder);
    if (level.folder) level.entries = fileSystem_.SubdirectoriesOf(*level.folder);
    // Only the nearest folders stay open.
    if (levels.size() > kOpenFolders) levels[levels.size() - 1 - kOpenFolders].folder.reset();
  };
  enter(rootPath, fileSystem_.OpenFolder(FolderArgument(rootPath)));

  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      levels.pop_back();
      continue;
    }
    const SubdirectoryEntry& entry = level.entries[level.next++];
    host_.ProcessEvents();
    if (host_.CancelRequested()) {
      // A cancel ends every level at once, without another entry.
      cancelled_ = true;
      return;
    }
    if (!Takes(entry, static_cast<int>(levels.size()))) continue;
    std::string path = EnsureTrailingBackslash(level.path) + entry.name;
    list_.push_back(path);
    ++count_;
    host_.SetStatus(0, " Retrieving directory names: " + std::to_string(count_));
    if (!entry.mayHaveSubfolders) continue;
    // A folder let go while its subtree was walked is opened again, once.
    if (!level.folder) level.folder = fileSystem_.OpenFolder(FolderArgument(level.path));
    std::unique_ptr<FolderHandle> child =
        level.folder ? fileSystem_.OpenSubfolder(*level.folder, entry.name, path) : nullptr;
    enter(std::move(path), std::move(child));
  }
}

namespace {

// What the walk's readers share with it.
class WalkReaders {
 public:
  // A folder whose subdirectories a reader lists. It is opened by name in
  // its parent while the parent is held open, else the parent is opened
  // again by its path first; a link put in a subfolder's place is never
  // followed either way.
  struct Folder {
    std::string path;  // as listed
    int depth = 0;     // levels below the root
    std::shared_ptr<FolderHandle> parent;
    std::string parentPath;  // empty for the root, which is opened by its path
    std::string name;
  };
  // What a reader found: the folder, held open while subfolders of it wait
  // to be opened, and its subdirectories.
  struct Found {
    std::string path;
    int depth = 0;
    std::shared_ptr<FolderHandle> folder;
    std::vector<SubdirectoryEntry> entries;
  };

  WalkReaders(FileSystem& fileSystem, int readers) : fileSystem_(fileSystem) {
    threads_.reserve(static_cast<std::size_t>(readers));
    for (int i = 0; i < readers; ++i) {
      try {
        threads_.emplace_back([this] { ReaderBody(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~WalkReaders() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
      waiting_.clear();
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  WalkReaders(const WalkReaders&) = delete;
  WalkReaders& operator=(const WalkReaders&) = delete;

  std::size_t Readers() const { return threads_.size(); }
  // Folders held open now, by the walk and its readers.
  int OpenFolders() const { return open_.load(std::memory_order_relaxed); }

  void Add(std::vector<Folder>& folders) {
    if (folders.empty()) return;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (Folder& folder : folders) waiting_.push_back(std::move(folder));
    }
    folders.clear();
    work_.notify_all();
  }

  enum class Next { kFound, kPending, kDone };
  // The next folder a reader has listed, waiting at most `wait`; kDone when
  // every folder added has been listed and taken.
  Next Take(Found& found, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    const auto ready = [&] { return !found_.empty() || (waiting_.empty() && busy_ == 0); };
    if (!ready() && !done_.wait_for(hold, wait, ready)) return Next::kPending;
    if (found_.empty()) return Next::kDone;
    found = std::move(found_.front());
    found_.pop_front();
    return Next::kFound;
  }

 private:
  void ReaderBody() {
    for (;;) {
      Folder folder;
      {
        std::unique_lock<std::mutex> hold(lock_);
        work_.wait(hold, [&] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        // The folder found last first: the walk goes deep before it goes
        // wide, and the parents held open stay few.
        folder = std::move(waiting_.back());
        waiting_.pop_back();
        ++busy_;
      }
      Found found;
      found.path = std::move(folder.path);
      found.depth = folder.depth;
      try {
        found.folder = Open(folder, found.path);
        folder.parent.reset();
        if (found.folder) found.entries = fileSystem_.SubdirectoriesOf(*found.folder);
      } catch (const std::bad_alloc&) {
        found.entries.clear();  // the folder's subtree is left out, as an unreadable one
      }
      {
        std::lock_guard<std::mutex> hold(lock_);
        --busy_;
        if (!stop_) found_.push_back(std::move(found));
      }
      done_.notify_one();
    }
  }

  std::shared_ptr<FolderHandle> Open(const Folder& folder, const std::string& path) {
    std::unique_ptr<FolderHandle> handle;
    if (folder.parentPath.empty()) {
      handle = fileSystem_.OpenFolder(FolderArgument(path));
    } else if (folder.parent) {
      handle = fileSystem_.OpenSubfolder(*folder.parent, folder.name, path);
    } else if (std::unique_ptr<FolderHandle> parent =
                   fileSystem_.OpenFolder(FolderArgument(folder.parentPath))) {
      handle = fileSystem_.OpenSubfolder(*parent, folder.name, path);
    }
    if (!handle) return nullptr;
    open_.fetch_add(1, std::memory_order_relaxed);
    return std::shared_ptr<FolderHandle>(handle.release(), [this](FolderHandle* held) {
      delete held;
      open_.fetch_sub(1, std::memory_order_relaxed);
    });
  }

  FileSystem& fileSystem_;
  std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<Folder> waiting_;
  std::deque<Found> found_;
  int busy_ = 0;
  bool stop_ = false;
  std::atomic<int> open_{0};
  std::vector<std::thread> threads_;
};

}  // namespace

bool DirectoryWalk::RunWithReaders(const std::string& rootPath) {
  WalkReaders readers(fileSystem_, readers_);
  if (readers.Readers() == 0) return false;
  std::vector<WalkReaders::Folder> next;
  WalkReaders::Folder root;
  root.path = rootPath;
  next.push_back(std::move(root));
  readers.Add(next);
  for (;;) {
    WalkReaders::Found found;
    const WalkReaders::Next got = readers.Take(found, ReadAheadFileSystem::kWaitSlice);
    if (got == WalkReaders::Next::kDone) return true;
    if (got == WalkReaders::Next::kPending) {
      // A slow folder keeps the window alive and lets a cancel end the walk.
      host_.ProcessEvents();
      if (host_.CancelRequested()) {
        cancelled_ = true;
        return true;
      }
      continue;
    }
    const int childDepth = found.depth + 1;
    // Subfolders are opened inside this folder while few folders are open.
    const bool holdOpen = found.folder && readers.OpenFolders() <= static_cast<int>(kOpenFolders);
    for (const SubdirectoryEntry& entry : found.entries) {
      host_.ProcessEvents();
      if (host_.CancelRequested()) {
        cancelled_ = true;
        return true;
      }
      if (!Takes(entry, childDepth)) continue;
      std::string path = EnsureTrailingBackslash(found.path) + entry.name;
      list_.push_back(path);
      ++count_;
      host_.SetStatus(0, " Retrieving directory names: " + std::to_string(count_));
      // A folder at the last level keeps nothing below it for the list.
      if (!entry.mayHaveSubfolders || (levelLimit_ > 0 && childDepth >= levelLimit_)) continue;
      next.push_back({.path = std::move(path),
                      .depth = childDepth,
                      .parent = holdOpen ? found.folder : nullptr,
                      .parentPath = found.path,
                      .name = entry.name});
    }
    found.folder.reset();
    readers.Add(next);
  }
}

void SortDirectoryList(DirectoryList& list, const Locale& locale) {
  if (list.size() < 2) return;
  // One key per path, built once; the root keeps its place at the front.
  std::vector<std::string> keys(list.size());
  for (std::size_t i = 1; i < list.size(); ++i) keys[i] = locale.SortKeyCaseSensitive(list[i]);
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin() + 1, order.end(), [&](std::size_t a, std::size_t b) {
    const int byKey = keys[a].compare(keys[b]);
    return byKey != 0 ? byKey < 0 : list[a] < list[b];
  });
  DirectoryList sorted;
  sorted.reserve(list.size());
  for (const std::size_t index : order) sorted.push_back(std::move(list[index]));
  list = std::move(sorted);
}

bool BuildDirectoryList(const std::string& rootPath, const ListingOptions& options,
                        FileSystem& fileSystem, const Locale& locale, JobHost& host,
                        DirectoryList& list) {
  list.clear();
  list.push_back(rootPath);
  DirectoryWalk walk(fileSystem, host, list, options.chkHidden, options.cboLevels,
                     ChooseReaderCount(options.readers));
  walk.Run(rootPath);
  SortDirectoryList(list, locale);
  return !walk.Cancelled();
}

}  // namespace tabulon
