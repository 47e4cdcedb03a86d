// Reading the folders of a listing ahead of it: a few reader threads open,
// read and look at the folders of the directory list while the listing
// thread writes the ones before, and hand each folder's entries over in
// batches. The listing thread takes them strictly in list order, so what it
// writes is what a single thread would have written.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace tabulon {

class JobHost;

// How far the readers may run ahead of the listing.
struct ReadAheadLimits {
  // Folders read, or held read, after the one being listed.
  std::size_t folders = 64;
  // Entries read and not yet taken by the listing, all folders together.
  // The reader of the folder being listed may always add one batch when
  // the listing has taken all of that folder's before.
  std::size_t entries = 32768;
  // Entries handed over at a time.
  std::size_t batch = 1024;
};

// The number of reader threads when neither the option nor TABULON_READERS
// says: folder reads mostly wait for the disk, so more of them than cores.
constexpr int kDefaultReaders = 8;
// The most a job starts.
constexpr int kMostReaders = 32;

// The readers of a job: `option` when it is above 0, else TABULON_READERS
// when that is a number from 1 to kMostReaders, else kDefaultReaders.
int ChooseReaderCount(int option);

class FolderReadAhead {
 public:
  // Starts up to `readers` threads reading `folders` (as ReadFolder takes
  // them) in order. The file system must allow concurrent reads and outlive
  // this object.
  FolderReadAhead(FileSystem& fileSystem, std::vector<std::string> folders,
                  FolderReadRequest request, int readers, ReadAheadLimits limits = {});
  // Stops the readers and waits for them.
  ~FolderReadAhead();
  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  // The threads that could be started; without any nothing is read.
  std::size_t Readers() const { return threads_.size(); }
  std::size_t Count() const { return folders_.size(); }
  const std::string& Folder(std::size_t index) const { return folders_[index]; }

  enum class Next {
    kBatch,    // the folder's next batch
    kEnd,      // the folder has no more entries; Error tells how its read ended
    kPending,  // nothing came within the wait
    kStopped,  // Stop was called
  };
  // The next batch of folder `index`, which must be the folder being listed:
  // the first one, or the one after the last Done.
  Next NextBatch(std::size_t index, std::unique_ptr<EntryBatch>& batch,
                 std::chrono::milliseconds wait);
  // What the read of folder `index` returned, once NextBatch gave kEnd.
  int Error(std::size_t index) const;
  // The listing is done with folder `index`; the next one is listed next.
  void Done(std::size_t index);
  // The readers stop at once, between two entries: a cancelled job.
  void Stop();

  // The most folders the readers were ever ahead of the listing, and the
  // most entries held at once (for tests and measurements).
  std::size_t MostFoldersAhead() const;
  std::size_t MostEntriesHeld() const;

 private:
  struct Slot {
    std::size_t index = static_cast<std::size_t>(-1);  // the folder it holds
    std::vector<std::unique_ptr<EntryBatch>> batches;
    std::size_t taken = 0;  // batches handed to the listing
    std::size_t held = 0;   // entries not yet taken
    bool done = false;
    int error = 0;
  };

  void ReaderBody();
  // Wakes the listing when it waits for folder `index`; with the lock held.
  void WakeListing(std::size_t index);
  // Hands a reader's batch to folder `index`; false when the reader is to stop.
  bool Deliver(std::size_t index, EntryBatch& batch);
  Slot& SlotOf(std::size_t index) { return slots_[index % slots_.size()]; }
  const Slot& SlotOf(std::size_t index) const { return slots_[index % slots_.size()]; }

  FileSystem& fileSystem_;
  const std::vector<std::string> folders_;
  // The request with its stop flag, which Stop sets.
  FolderReadRequest request_;
  std::atomic<bool> stopping_{false};
  const ReadAheadLimits limits_;

  // Each side is woken only when it waits, and only for what it waits for:
  // a folder to claim, room for a batch, the folder being listed.
  mutable std::mutex lock_;
  std::condition_variable claimWait_;
  std::condition_variable roomWait_;
  std::condition_variable listingWait_;
  std::size_t claimWaiters_ = 0;
  std::size_t roomWaiters_ = 0;
  bool listingWaits_ = false;
  std::vector<Slot> slots_;  // a ring: folder i in slot i % size
  std::size_t current_ = 0;  // the folder being listed
  std::size_t nextClaim_ = 0;
  std::size_t held_ = 0;
  bool stop_ = false;
  std::size_t mostFoldersAhead_ = 0;
  std::size_t mostEntriesHeld_ = 0;
  std::vector<std::thread> threads_;
};

// The file system the listing's search reads through while a read-ahead
// runs: the folder being listed comes from the readers, everything else
// from the file system itself. The search asks for each of its masks in
// turn; with several masks the folder's batches are kept until it is done.
class ReadAheadFileSystem : public FileSystem {
 public:
  explicit ReadAheadFileSystem(FileSystem& inner) : inner_(inner) {}

  // From now on a search of `folder` (the path without its trailing "/",
  // as FindFirst's spec names it) takes folder `index` of `readAhead`;
  // `host` lets events run and tells of a cancel while it waits. A null
  // `readAhead` serves nothing from it.
  void Serve(FolderReadAhead* readAhead, std::size_t index, std::string folder, JobHost* host,
             bool keepBatches);
  // Done with the folder served; the read-ahead moves on.
  void EndFolder();

  std::unique_ptr<DirectorySearch> FindFirst(const std::string& spec,
                                             std::uint32_t attrFilter) override;
  std::vector<SubdirectoryEntry> ListSubdirectories(const std::string& folder) override {
    return inner_.ListSubdirectories(folder);
  }
  std::unique_ptr<FolderHandle> OpenFolder(const std::string& path) override {
    return inner_.OpenFolder(path);
  }
  std::unique_ptr<FolderHandle> OpenSubfolder(FolderHandle& parent, const std::string& name,
                                              const std::string& path) override {
    return inner_.OpenSubfolder(parent, name, path);
  }
  std::vector<SubdirectoryEntry> SubdirectoriesOf(FolderHandle& folder) override {
    return inner_.SubdirectoriesOf(folder);
  }
  int ReadFolder(const std::string& folder, const FolderReadRequest& request, std::size_t batchSize,
                 const std::function<bool(EntryBatch&)>& take) override {
    return inner_.ReadFolder(folder, request, batchSize, take);
  }
  bool ConcurrentReads() const override { return inner_.ConcurrentReads(); }
  bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
  bool Exists(const std::string& path) override { return inner_.Exists(path); }

  // How long the listing waits for a batch before it lets events run.
  static constexpr std::chrono::milliseconds kWaitSlice{15};

 private:
  class ServedSearch;
  // The served folder's batch `n`, waiting for it; null when the folder has
  // no more (or the job was cancelled).
  const EntryBatch* Batch(std::size_t n);

  FileSystem& inner_;
  FolderReadAhead* readAhead_ = nullptr;
  std::size_t index_ = 0;
  std::string folder_;
  JobHost* host_ = nullptr;
  bool keepBatches_ = false;
  // The batches taken from the read-ahead: all of them while kept, else the
  // last one; `firstKept_` is the number of the first one held.
  std::vector<std::unique_ptr<EntryBatch>> batches_;
  std::size_t firstKept_ = 0;
  bool ended_ = false;
  bool cancelled_ = false;
  int error_ = 0;
};

}  // namespace tabulon
