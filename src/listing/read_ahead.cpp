/*
 * Reader threads claim folders in list order, read each one through the file system, and park its
 * entries batch by batch in a ring of slots. The listing thread pulls the batches of the folder
 * being listed with NextBatch and moves on with Done. One mutex guards the slots and counters.
 * Three condition variables wake, each only when it has a waiter, the readers waiting to claim,
 * the readers waiting for room under the entry limit, and the listing waiting for its folder.
 * ReadAheadFileSystem stands in front of the real file system: Serve names the folder to take from
 * the read-ahead, FindFirst on that folder searches its batches, and EndFolder calls Done.
 */
#include "listing/read_ahead.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "listing/job_host.h"

namespace tabulon {

namespace {

// Attributes a served search returns only when the caller's filter asks for them: with a filter
// lacking kAttrHidden, hidden entries are skipped.
constexpr std::uint32_t kFilteredBits = kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolumeId;

}  // namespace

int ChooseReaderCount(int option) {
  // An option of 50 gives kMostReaders, 32.
  if (option > 0) return std::min(option, kMostReaders);
  if (const char* text = std::getenv("TABULON_READERS")) {
    const std::string_view value(text);
    int readers = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), readers);
    // The whole text must be a number in range: "8x", "0" and "40" all fall through to
    // kDefaultReaders.
    if (error == std::errc() && end == value.data() + value.size() && readers >= 1 &&
        readers <= kMostReaders) {
      return readers;
    }
  }
  return kDefaultReaders;
}

FolderReadAhead::FolderReadAhead(FileSystem& fileSystem, std::vector<std::string> folders,
                                 FolderReadRequest request, int readers, ReadAheadLimits limits)
    : fileSystem_(fileSystem),
      folders_(std::move(folders)),
      request_(std::move(request)),
      limits_{std::max<std::size_t>(limits.folders, 1), std::max<std::size_t>(limits.entries, 1),
              std::max<std::size_t>(limits.batch, 1)} {
  // Points the request at this object's flag, so a read in progress can see what Stop sets.
  request_.stop = &stopping_;
  // One more slot than the window: readers may hold folders current_ to current_ +
  // limits_.folders, limits_.folders + 1 of them, so no two share a slot.
  slots_.resize(limits_.folders + 1);
  // Never more threads than folders; a count below 1 still asks for one, and an empty list starts
  // none.
  const std::size_t wanted =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(readers, 1)), folders_.size());
  threads_.reserve(wanted);
  for (std::size_t i = 0; i < wanted; ++i) {
    try {
      threads_.emplace_back([this] { ReaderBody(); });
    } catch (const std::system_error&) {
      break;  // the threads started so far read everything
    }
  }
}

FolderReadAhead::~FolderReadAhead() {
  // Stop must come first: a reader waiting to claim or for room would otherwise never return and
  // join would hang.
  Stop();
  for (std::thread& thread : threads_) thread.join();
}

void FolderReadAhead::Stop() {
  stopping_.store(true, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  claimWait_.notify_all();
  roomWait_.notify_all();
  listingWait_.notify_all();
}

void FolderReadAhead::WakeListing(std::size_t index) {
  if (listingWaits_ && index == current_) listingWait_.notify_one();
}

void FolderReadAhead::ReaderBody() {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock<std::mutex> hold(lock_);
      ++claimWaiters_;
      claimWait_.wait(hold, [&] {
        // A reader may claim up to limits_.folders past the folder being listed: with 64 and
        // current_ 10, folder 74 is the last it may take.
        return stop_ || nextClaim_ >= folders_.size() || nextClaim_ <= current_ + limits_.folders;
      });
      --claimWaiters_;
      if (stop_ || nextClaim_ >= folders_.size()) return;
      index = nextClaim_++;
      Slot& slot = SlotOf(index);
      // The slot may still hold what a folder limits_.folders + 1 before left; stamping the index
      // lets later checks of slot.index tell whether it still belongs to this folder.
      slot = Slot{};
      slot.index = index;
      // The min keeps the distance at 0 instead of wrapping when the listing has already gone past
      // this folder.
      mostFoldersAhead_ = std::max(mostFoldersAhead_, index - std::min(index, current_));
    }
    int error = 0;
    // Stays true unless Deliver refused a batch; a read cut short that way records error 0.
    bool finished = true;
    try {
      error =
          fileSystem_.ReadFolder(folders_[index], request_, limits_.batch, [&](EntryBatch& batch) {
            finished = Deliver(index, batch);
            return finished;
          });
    } catch (const std::bad_alloc&) {
      error = ENOMEM;  // the folder lists as far as it was read
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      Slot& slot = SlotOf(index);
      // When the listing has already finished this folder, its slot was reset or reused by a later
      // one, and the result is dropped.
      if (slot.index == index) {
        slot.done = true;
        slot.error = finished ? error : 0;
      }
      WakeListing(index);
    }
  }
}

bool FolderReadAhead::Deliver(std::size_t index, EntryBatch& batch) {
  // The slot owns its batches on the heap; the reader's batch is moved from and cleared.
  auto owned = std::make_unique<EntryBatch>(std::move(batch));
  batch.Clear();
  const std::size_t size = owned->Size();
  std::unique_lock<std::mutex> hold(lock_);
  Slot& slot = SlotOf(index);
  // The folder being listed goes on as soon as the listing has taken what
  // it had; the others wait while the entries held are at the limit.
  const auto room = [&] {
    // held_ == 0 lets a single batch larger than the limit through: with entries 100, a batch of
    // 150 is taken when nothing is held.
    return stop_ || index < current_ || (index == current_ && slot.held == 0) || held_ == 0 ||
           held_ + size <= limits_.entries;
  };
  if (!room()) {
    ++roomWaiters_;
    roomWait_.wait(hold, room);
    --roomWaiters_;
  }
  // After the wait the listing may have stopped or passed this folder; the batch is then freed
  // with `owned`, and false ends the read.
  if (stop_ || index < current_ || slot.index != index) return false;
  slot.batches.push_back(std::move(owned));
  slot.held += size;
  held_ += size;
  mostEntriesHeld_ = std::max(mostEntriesHeld_, held_);
  WakeListing(index);
  return true;
}

FolderReadAhead::Next FolderReadAhead::NextBatch(std::size_t index,
                                                 std::unique_ptr<EntryBatch>& batch,
                                                 std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  // Calls for a folder other than the one being listed, or one past the list, get kEnd.
  if (index != current_ || index >= folders_.size()) return Next::kEnd;
  Slot& slot = SlotOf(index);
  const auto ready = [&] {
    return stop_ || (slot.index == index && (slot.taken < slot.batches.size() || slot.done));
  };
  if (!ready()) {
    // The flag lets WakeListing notify only while the listing is waiting.
    listingWaits_ = true;
    const bool came = listingWait_.wait_for(hold, wait, ready);
    listingWaits_ = false;
    // Timed out: kPending lets the caller run events and ask again.
    if (!came) return Next::kPending;
  }
  if (stop_) return Next::kStopped;
  if (slot.taken < slot.batches.size()) {
    // Taken batches stay in the vector as nulls, counted by `taken`; Done's reset frees the
    // vector.
    batch = std::move(slot.batches[slot.taken++]);
    slot.held -= batch->Size();
    held_ -= batch->Size();
    // Taking a batch frees room under the entry limit for readers waiting on it.
    if (roomWaiters_ > 0) roomWait_.notify_all();
    return Next::kBatch;
  }
  return Next::kEnd;
}

int FolderReadAhead::Error(std::size_t index) const {
  std::lock_guard<std::mutex> hold(lock_);
  const Slot& slot = SlotOf(index);
  // 0 until this slot records the end of this folder's read.
  return slot.index == index && slot.done ? slot.error : 0;
}

void FolderReadAhead::Done(std::size_t index) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Done for any folder but the current one changes nothing.
    if (index != current_) return;
    Slot& slot = SlotOf(index);
    if (slot.index == index) {
      // Entries not taken leave the total, so readers held back by them can go on.
      held_ -= slot.held;
      slot = Slot{};
    }
    // The listing advances even when no reader had claimed this folder yet.
    current_ = index + 1;
    // One more folder may be claimed; a reader of the next folder may go on.
    if (claimWaiters_ > 0) claimWait_.notify_one();
    if (roomWaiters_ > 0) roomWait_.notify_all();
  }
}

std::size_t FolderReadAhead::MostFoldersAhead() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mostFoldersAhead_;
}

std::size_t FolderReadAhead::MostEntriesHeld() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mostEntriesHeld_;
}

// A search of the served folder for one mask, over its batches.
class ReadAheadFileSystem::ServedSearch : public DirectorySearch {
 public:
  ServedSearch(ReadAheadFileSystem& owner, std::string mask, std::uint32_t attrFilter)
      : owner_(owner), mask_(std::move(mask)), attrFilter_(attrFilter) {}

  // Walks batches in number order through owner_.Batch, which waits for each; entries that fail
  // the mask or the attribute filter are skipped.
  bool Next(SearchRec& rec) override {
    for (;;) {
      if (batch_ != nullptr && position_ < batch_->Size()) {
        const std::size_t i = position_++;
        const ReadEntry& entry = (*batch_)[i];
        if (!MatchFindMask(batch_->Name(entry), mask_)) continue;
        // Skipped when it has a filtered bit that attrFilter_ lacks, such as a directory without
        // kAttrDirectory in the filter.
        if ((entry.attributes & kFilteredBits & ~attrFilter_) != 0) continue;
        batch_->Fill(i, rec);
        return true;
      }
      // Batch numbers start at 0 for each search; with batches not kept, a second search gets null
      // at once from Batch.
      batch_ = owner_.Batch(next_++);
      position_ = 0;
      if (batch_ == nullptr) {
        // The folder's read error, set by Batch when the folder ended.
        error_ = owner_.error_;
        return false;
      }
    }
  }

  int Error() const override { return error_; }

 private:
  ReadAheadFileSystem& owner_;
  std::string mask_;
  std::uint32_t attrFilter_;
  const EntryBatch* batch_ = nullptr;
  std::size_t position_ = 0;
  std::size_t next_ = 0;
  int error_ = 0;
};

void ReadAheadFileSystem::Serve(FolderReadAhead* readAhead, std::size_t index, std::string folder,
                                JobHost* host, bool keepBatches) {
  readAhead_ = readAhead;
  index_ = index;
  folder_ = std::move(folder);
  host_ = host;
  keepBatches_ = keepBatches;
  // Batch numbering starts again at 0 for the new folder.
  batches_.clear();
  firstKept_ = 0;
  ended_ = false;
  cancelled_ = false;
  error_ = 0;
}

void ReadAheadFileSystem::EndFolder() {
  // Lets the readers claim one more folder and drops this folder's entries not yet taken.
  if (readAhead_ != nullptr) readAhead_->Done(index_);
  readAhead_ = nullptr;
  batches_.clear();
  firstKept_ = 0;
}

std::unique_ptr<DirectorySearch> ReadAheadFileSystem::FindFirst(const std::string& spec,
                                                                std::uint32_t attrFilter) {
  if (readAhead_ != nullptr) {
    const auto slash = spec.rfind(kPathDelim);
    if (slash != std::string::npos) {
      // The folder is everything before the last delimiter, or the delimiter alone when it comes
      // first; the mask is what follows it.
      const std::string_view folder = slash == 0 ? std::string_view(spec).substr(0, 1)
                                                 : std::string_view(spec).substr(0, slash);
      // Only an exact match with the served folder comes from the readers; every other spec, or
      // one without a delimiter, goes to inner_.
      if (folder == folder_) {
        return std::make_unique<ServedSearch>(*this, spec.substr(slash + 1), attrFilter);
      }
    }
  }
  return inner_.FindFirst(spec, attrFilter);
}

const EntryBatch* ReadAheadFileSystem::Batch(std::size_t n) {
  if (n < firstKept_) return nullptr;  // let go already: only one pass without keeping
  // Pulls batches until batch n is held or the folder ends, stops or is cancelled.
  while (n - firstKept_ >= batches_.size()) {
    if (ended_ || cancelled_ || readAhead_ == nullptr) return nullptr;
    std::unique_ptr<EntryBatch> batch;
    const FolderReadAhead::Next next = readAhead_->NextBatch(index_, batch, kWaitSlice);
    switch (next) {
      case FolderReadAhead::Next::kBatch:
        // Without keeping, only the latest batch is held: holding batch 3 alone (firstKept_ 3),
        // taking the next makes firstKept_ 4.
        if (!keepBatches_ && !batches_.empty()) {
          firstKept_ += batches_.size();
          batches_.clear();
        }
        batches_.push_back(std::move(batch));
        break;
      case FolderReadAhead::Next::kEnd:
        ended_ = true;
        // The read's result, known only once kEnd has come.
        error_ = readAhead_->Error(index_);
        break;
      case FolderReadAhead::Next::kStopped:
        cancelled_ = true;
        break;
      case FolderReadAhead::Next::kPending:
        // A slow folder keeps the window alive and lets a cancel stop the
        // readers.
        if (host_ != nullptr) {
          host_->ProcessEvents();
          if (host_->CancelRequested()) {
            // Stop ends every reader and every wait, not just this folder's.
            readAhead_->Stop();
            cancelled_ = true;
          }
        }
        break;
    }
  }
  // The loop leaves only once n - firstKept_ lies inside batches_.
  return batches_[n - firstKept_].get();
}

}  // namespace tabulon
