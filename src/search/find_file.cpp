/*
 * Walks the target folders of a search, reading each folder once per mask, testing each entry
 * against the prepared TTargetSearch and reporting matches, folder changes and read errors through
 * the On* handlers. Start either scans inline or starts a worker thread; the worker posts its end
 * to the dispatcher, where WorkerDone joins it and FinishSearch calls the finish handler.
 * SearchFolder scans a single folder inline and keeps its prepared search for the next call.
 * Cancel sets cancelled_, which every loop and notification checks, waits for any running handler
 * to return, calls the abort handler, then waits for the worker. eventLock_ keeps handlers from
 * running while Cancel goes ahead.
 */
#include "search/find_file.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "search/name_match.h"

namespace tabulon {

namespace {

// The widest directory filter; FolderSearchRequest and SearchFilter only take bits away from it.
constexpr std::uint32_t kSearchFilter =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;  // 55

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

// Best effort: Linux lets an unprivileged thread lower its priority only, so
// a raise that is refused leaves the thread as it was.
void ApplyThreadPriority(TThreadPriority priority) {
  if (priority == tpNormal) return;
  // SCHED_IDLE accepts only a static priority of 0.
  if (priority == tpIdle) {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    return;
  }
  // The delta is added to the nice value, where a higher number means a lower priority: tpLowest
  // from nice 0 gives 10, and tpTimeCritical from 5 gives -15. The clamp keeps the result within
  // -20..19.
  int delta = 0;
  switch (priority) {
    case tpLowest:
      delta = 10;
      break;
    case tpLower:
      delta = 5;
      break;
    case tpHigher:
      delta = -5;
      break;
    case tpHighest:
      delta = -10;
      break;
    case tpTimeCritical:
      delta = -20;
      break;
    default:
      break;
  }
  // On Linux the nice value of a thread id is the thread's own.
  const id_t tid = static_cast<id_t>(gettid());
  // A nice value can itself be -1, so errno is cleared first and a failure is recognised only when
  // errno has been set.
  errno = 0;
  int current = getpriority(PRIO_PROCESS, tid);
  if (current == -1 && errno != 0) return;
  setpriority(PRIO_PROCESS, tid, std::clamp(current + delta, -20, 19));
}

}  // namespace

// Shared with each posted end through a weak_ptr. The destructor nulls owner, so an end that runs
// after destruction either fails to lock or finds no owner.
struct TFindFile::Liveness {
  TFindFile* owner;
};

struct TFindFile::Worker {
  std::thread thread;
  // Ties a posted end to the worker that posted it; WorkerDone ignores a serial that does not
  // match.
  std::uint64_t serial = 0;
  std::atomic<bool> finished{false};
};

TFindFile::TFindFile(FileSystem& fileSystem, const TimeZone& timeZone, const Locale& locale,
                     CallDispatcher* dispatcher)
    : fileSystem_(fileSystem),
      timeZone_(timeZone),
      locale_(locale),
      dispatcher_(dispatcher ? *dispatcher : ownQueue_),
      liveness_(std::make_shared<Liveness>(Liveness{this})) {}

// Set before Cancel so that its abort and finish notifications skip the handlers.
TFindFile::~TFindFile() {
  destroying_ = true;
  if (searching_) Cancel();
  // A worker's end posted to an outside dispatcher must find nobody.
  liveness_->owner = nullptr;
}

// In threaded mode, Start returns once the worker has started; the search ends later in
// WorkerDone. In either mode a failure finishes the search before it is rethrown.
void TFindFile::Start() {
  if (searching_) return;
  PrepareSearch();
  if (!threaded_) {
    try {
      NotifySearchBegin();
      ScanTargets();
    } catch (...) {
      FinishSearch();
      throw;
    }
    FinishSearch();
    return;
  }
  try {
    NotifySearchBegin();
    StartWorker();
  } catch (...) {
    FinishSearch();
    throw;
  }
}

// The copy has no location, folders or included list, so the prepared search has no targets of its
// own; SearchFolder adds one folder to it on each call.
void TFindFile::PrepareFolderSearches() {
  TSearchCriteria criteria;
  criteria.Assign(criteria_);
  criteria.Files().SetLocation("");
  criteria.Files().SetFolders({});
  criteria.Files().SetIncluded({});
  preparedSearch_ = std::make_unique<TTargetSearch>(criteria, locale_, timeZone_);
  preparedMasks_ = SplitList(criteria_.Files().FileName(), locale_);
}

FolderReadRequest TFindFile::FolderSearchRequest() const {
  FolderReadRequest request;
  if (!preparedSearch_) return request;
  for (const std::string& mask : preparedMasks_) {
    if (!mask.empty()) request.masks.push_back(mask);
  }
  // The same filter SearchFilter builds, here taken from the prepared search because no search is
  // running.
  request.attrFilter = kSearchFilter & ~(preparedSearch_->Attribute.NeverMatchedBits() &
                                         (kAttrHidden | kAttrSystem | kAttrDirectory));
  return request;
}

// Returns at once while any search runs. Because End is destroyed after NotifySearchFinish, the
// finish handler still sees searching_ set.
void TFindFile::SearchFolder(const std::string& folder) {
  if (searching_) return;
  if (!preparedSearch_) PrepareFolderSearches();
  const TFileCriteria& files = criteria_.Files();
  TTargetFolderList& folders = preparedSearch_->Folders;
  // Cleared so that only this call's folder is scanned.
  folders.Clear();
  TTargetFolder& target = folders.FolderFor(folder);
  target.Masks = preparedMasks_;
  target.Subfolders = files.Subfolders();
  target.MinLevel = files.MinLevel();
  target.MaxLevel = files.MaxLevel();

  searching_ = true;
  cancelled_ = false;
  targetSearch_ = std::move(preparedSearch_);
  // The prepared search is kept for the next folder, however this one ends.
  struct End {
    TFindFile& self;
    ~End() {
      self.preparedSearch_ = std::move(self.targetSearch_);
      self.currentTarget_ = nullptr;
      self.depth_ = 0;
      self.searching_ = false;
    }
  } end{*this};
  try {
    NotifySearchBegin();
    ScanTargets();
  } catch (...) {
    NotifySearchFinish();
    throw;
  }
  NotifySearchFinish();
}

// searching_ is set before the search is built, so a re-entrant Start returns; a failed build sets
// it back.
void TFindFile::PrepareSearch() {
  searching_ = true;
  cancelled_ = false;
  try {
    targetSearch_ = std::make_unique<TTargetSearch>(criteria_, locale_, timeZone_);
  } catch (...) {
    searching_ = false;
    throw;
  }
}

void TFindFile::FinishSearch() {
  // The search ends even when the handler fails.
  struct End {
    TFindFile& self;
    ~End() {
      self.targetSearch_.reset();
      self.currentTarget_ = nullptr;
      self.depth_ = 0;
      self.searching_ = false;
    }
  } end{*this};
  NotifySearchFinish();
}

void TFindFile::StartWorker() {
  auto worker = std::make_unique<Worker>();
  // worker_ is set before the thread exists, so WorkerDone and Cancel can find it as soon as the
  // thread runs.
  worker->serial = ++workerSerial_;
  Worker* raw = worker.get();
  worker_ = std::move(worker);
  try {
    raw->thread = std::thread([this, raw, priority = threadPriority_] {
      ApplyThreadPriority(priority);
      WorkerBody(raw);
    });
  } catch (...) {
    worker_.reset();
    throw;
  }
}

// finished is set only after the end has been posted, so when Cancel's wait sees it, the posted
// call is already queued and will find worker_ gone.
void TFindFile::WorkerBody(Worker* worker) {
  try {
    ScanTargets();
  } catch (...) {
    // An error on the worker ends the walk; the search finishes as usual.
  }
  std::weak_ptr<Liveness> weak = liveness_;
  const std::uint64_t serial = worker->serial;
  dispatcher_.Post([weak, serial] {
    if (auto alive = weak.lock())
      if (alive->owner) alive->owner->WorkerDone(serial);
  });
  worker->finished = true;
}

void TFindFile::WorkerDone(std::uint64_t serial) {
  // Ignored while Cancel waits for handlers, and when it comes from a stale or already handled
  // worker. worker_ is moved out first, so a later call with the same serial returns.
  if (abortPending_ || !worker_ || worker_->serial != serial) return;
  std::unique_ptr<Worker> worker = std::move(worker_);
  // It has posted this call as its last act, so it ends at once.
  if (worker->thread.joinable()) worker->thread.join();
  FinishSearch();
}

void TFindFile::ProcessPending() {
  while (dispatcher_.ProcessOne()) {
  }
}

void TFindFile::WaitForEventHandlers() {
  // The lock is recursive: a handler on this thread that cancels gets it at once.
  while (!eventLock_.try_lock()) {
    if (!dispatcher_.ProcessOne()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  eventLock_.unlock();
}

void TFindFile::Cancel() {
  // A second Cancel, or one with no search running, does nothing. cancelled_ is set first so that
  // handlers not yet entered return without running.
  if (!searching_ || cancelled_) return;
  cancelled_ = true;
  abortPending_ = true;
  try {
    WaitForEventHandlers();
  } catch (...) {
    abortPending_ = false;
    throw;
  }
  abortPending_ = false;
  NotifySearchAbort();
  if (!worker_) return;
  const std::uint64_t serial = worker_->serial;
  // The worker's posted end may run WorkerDone while we pump; else run it here.
  while (worker_ && worker_->serial == serial && !worker_->finished) {
    if (!dispatcher_.ProcessOne()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Runs the join and FinishSearch here when the pumping above did not.
  if (worker_ && worker_->serial == serial) WorkerDone(serial);
}

void TFindFile::NotifySearchBegin() {
  if (OnSearchBegin && !destroying_) OnSearchBegin(*this);
}

void TFindFile::NotifySearchFinish() {
  if (OnSearchFinish && !destroying_) OnSearchFinish(*this);
}

void TFindFile::NotifySearchAbort() {
  if (OnSearchAbort && !destroying_) OnSearchAbort(*this);
}

TFolderIgnore TFindFile::NotifyFolderChange(const std::string& folder) {
  // A cancelled walk gets fiSearchAll, but ScanFolder checks cancelled_ itself before reading.
  TFolderIgnore answer = fiSearchAll;
  if (cancelled_ || !OnFolderChange) return answer;
  std::lock_guard<std::recursive_mutex> lock(eventLock_);
  // Cancel may have been called while this thread waited for the lock.
  if (cancelled_) return answer;
  OnFolderChange(*this, folder, answer);
  return answer;
}

void TFindFile::NotifyFileMatch(const std::string& folder, const SearchRec& fileInfo) {
  if (cancelled_ || !OnFileMatch) return;
  std::lock_guard<std::recursive_mutex> lock(eventLock_);
  if (cancelled_) return;
  OnFileMatch(*this, folder, fileInfo);
}

void TFindFile::NotifyFolderError(const std::string& folder, int error) {
  if (cancelled_ || !OnFolderError) return;
  std::lock_guard<std::recursive_mutex> lock(eventLock_);
  if (cancelled_) return;
  OnFolderError(*this, folder, error);
}

bool TFindFile::AcceptFile(const std::string& folder, const SearchRec& fileInfo) {
  if (cancelled_ || !targetSearch_) return false;
  return targetSearch_->Matches(folder, fileInfo);
}

void TFindFile::ScanTargets() {
  TTargetFolderList& folders = targetSearch_->Folders;
  // Targets are scanned from last to first, each starting at depth 0.
  for (std::size_t i = folders.Count(); i-- > 0 && !cancelled_;) {
    depth_ = 0;
    currentTarget_ = &folders[i];
    ScanFolder(folders[i].Path);
  }
}

// The directory search's filter: every entry but those of a hidden, system
// or directory bit the attribute test rejects in any case, so that the
// directory search need not read them.
std::uint32_t TFindFile::SearchFilter() const {
  constexpr std::uint32_t kNameOrKindBits = kAttrHidden | kAttrSystem | kAttrDirectory;
  return kSearchFilter & ~(targetSearch_->Attribute.NeverMatchedBits() & kNameOrKindBits);
}

void TFindFile::ScanFolder(const std::string& folder, bool mayHaveSubfolders) {
  if (cancelled_) return;
  // The target's own folder is depth 1; Leave lowers the depth again even when a handler throws.
  ++depth_;
  struct Leave {
    std::uint16_t& depth;
    ~Leave() { --depth; }
  } leave{depth_};

  const TFolderIgnore answer = NotifyFolderChange(folder);
  const TTargetFolder& target = *currentTarget_;

  // With MinLevel 2, the target folder's files are skipped and those of its subfolders are read.
  if ((answer == fiSearchAll || answer == fiSkipSubfolders) && depth_ >= target.MinLevel) {
    const std::uint32_t filter = SearchFilter();
    for (std::size_t k = target.Masks.size(); k-- > 0 && !cancelled_;) {
      const std::string& mask = target.Masks[k];
      if (mask.empty()) continue;  // names no file
      std::unique_ptr<DirectorySearch> search = fileSystem_.FindFirst(folder + mask, filter);
      SearchRec rec;
      bool more = search != nullptr;
      while (more && !cancelled_) {
        more = search->Next(rec);
        if (!more || IsDotEntry(rec.name)) continue;
        if (AcceptFile(folder, rec)) NotifyFileMatch(folder, rec);
      }
      // Told only of a search that ran to its end.
      if (search && !more && search->Error() != 0) NotifyFolderError(folder, search->Error());
    }
  }

  if (target.Subfolders && mayHaveSubfolders && (answer == fiSearchAll || answer == fiSkipFiles) &&
      (target.MaxLevel == 0 || target.MaxLevel > depth_) && !cancelled_) {
    // The trailing delimiter is dropped for the listing call, except for a one-character root.
    std::string dir = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    for (const SubdirectoryEntry& sub : fileSystem_.ListSubdirectories(dir)) {
      if (cancelled_) break;
      if (IsDotEntry(sub.name)) continue;
      ScanFolder(folder + sub.name + kPathDelim, sub.mayHaveSubfolders);
    }
  }
}

}  // namespace tabulon
