// The accepted files of the directory being listed, and the order the listing
// sorts them in. A folder's entries live in one arena (FolderEntries): a
// fixed record per file and one pool of texts, the names and the sort keys.
// The texts an output shows are made when an entry is read out (FileEntry),
// not kept per entry, so that a folder of a million files costs a fraction of
// what a record of strings would.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/date_format.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/locale.h"

namespace tabulon {

class TimeZone;

// One accepted file as an output reads it: its sort key and the texts of its
// slots. The views point into the folder's entries and stay valid until
// those change; DateText is this record's own.
struct FileEntry {
  std::string_view SortKey;
  // The slots, in their order.
  std::string_view ShortName;  // the 8.3 name; the long name when there is none
  std::string_view LongName;   // the found name, without folder
  std::string_view TypeName;   // the shell type name (cut to the column on paper)
  std::string DateText;        // DateTimeFormat rendering, or "N/A"
  std::string_view AttrText;   // "R", "H", "S", "A" as set, padded to 4

  std::uint64_t Size = 0;  // the 64-bit size
  DosDateTime Time = 0;    // the chosen time stamp as a local DOS date-time; 0 none

  // The two slots only sort keys are made of.
  std::string ExtensionKey() const;  // "%-4s%s" of extension and head of the name
  std::string SizeField() const;     // decimal digits padded on the left to 10
};

// What the entries are built from besides the search record.
struct EntryFormat {
  int grpDate = 0;       // 0 modified, 1 created, 2 accessed
  int grpSortField = 1;  // SortFieldIndex
  bool chkLongName = true;
  bool chkFileType = false;
  std::string dateTimeFormat = "mm/dd/yyyy  h:mm";
  DateTimeSeparators separators;
  // dateTimeFormat read once with the separators put in, for a caller that
  // reads many entries; null reads the pattern for every entry. Borrowed.
  const CompiledDateFormat* compiledDateTimeFormat = nullptr;
};

// The chosen time stamp as a local DOS date-time; 0 when it cannot be
// converted. "Modified" is the record's own (already local) time.
DosDateTime EntryTime(const SearchRec& fileInfo, int grpDate, const TimeZone& timeZone);

// ".docreport" for report.final.doc, four blanks then "readme" for readme,
// ".profile" for .profile.
std::string ExtensionKey(std::string_view longName);
// The size in decimal digits, padded on the left with blanks to 10.
std::string SizeField(std::uint64_t size);
// "R", "H", "S", "A" for the bits that are set, then blanks up to 4.
std::string_view AttrText(std::uint32_t attributes);
// "yyyymmddhhnn" of a DOS date-time; false (and "N/A") when it is not a
// valid date and time, 0 included.
bool DateKey(DosDateTime time, std::string& key);
// The text of a time stamp in an entry format, or "N/A", added to `out`.
void AppendDateText(std::string& out, DosDateTime time, const EntryFormat& format);

// From this many entries on, a sort builds one key per entry and compares
// bytes; below it, comparing the texts at each comparison costs less.
constexpr std::size_t kKeyedSortFrom = 256;

// The entries of one folder. Filled by the listing as the search finds the
// files, sorted, then read out in order. Cleared for the next folder, it
// keeps its storage. A folder's entries can be filled apart from the
// listing (on another thread) and handed over whole.
class FolderEntries {
 public:
  FolderEntries() = default;

  // Empties the entries for the next folder, keeping their storage; the
  // format (a copy of it) serves every entry added and read until the next
  // Clear. Its compiled date format is borrowed.
  void Clear(const EntryFormat& format);
  // One accepted file: every slot from the record, but the type name, which
  // the caller gives since it needs the shell (and on paper the type
  // column's width); `typeName` is used as it stands.
  void Add(const SearchRec& fileInfo, std::string_view typeName, const TimeZone& timeZone);

  // Sorts by CompareEntries; entries with equal keys keep their order.
  // Either way of sorting (`keyedFrom`) gives the same order.
  void Sort(int direction, const Locale& locale, std::size_t keyedFrom = kKeyedSortFrom);

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  // The entry at a place in listing order (sorted, else as added).
  FileEntry operator[](std::size_t index) const;
  // The same into an entry whose date text keeps its storage, for a caller
  // that reads many.
  void Read(std::size_t index, FileEntry& entry) const;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = FileEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = FileEntry;
    Iterator(const FolderEntries* entries, std::size_t index) : entries_(entries), index_(index) {}
    FileEntry operator*() const { return (*entries_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const FolderEntries* entries_;
    std::size_t index_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  // The memory the entries hold, in bytes.
  std::size_t ByteSize() const;

 private:
  // One file; its texts are ranges of the pool.
  struct Record {
    std::uint64_t size = 0;
    std::uint32_t name = 0;  // the long name
    std::uint32_t nameLength = 0;
    std::uint32_t shortName = 0;  // the 8.3 name, or the long name again
    std::uint32_t shortLength = 0;
    std::uint32_t key = 0;  // the sort key, when it is not a name
    std::uint32_t keyLength = 0;
    std::uint32_t typeName = 0;  // into typeNames_
    DosDateTime time = 0;
    std::uint8_t attributes = 0;  // read-only, hidden, system and archive bits
    CollationForm keyForm = CollationForm::kAscii;
  };

  std::uint32_t AddText(std::string_view text);
  std::string_view Text(std::uint32_t offset, std::uint32_t length) const {
    return std::string_view(texts_).substr(offset, length);
  }
  std::string_view KeyOf(const Record& record) const { return Text(record.key, record.keyLength); }
  std::uint32_t TypeIndex(std::string_view typeName);
  std::size_t RecordAt(std::size_t index) const { return order_.empty() ? index : order_[index]; }

  EntryFormat format_;
  std::vector<Record> records_;
  std::string texts_;
  // The listing order, once sorted; empty while the entries are as added.
  std::vector<std::uint32_t> order_;
  // The distinct type names of the folder; the first is the empty one.
  std::vector<std::string> typeNames_;
  std::unordered_map<std::string, std::uint32_t> typeIndex_;
  // Scratch of the sort of a large folder, kept for the next one: the keys
  // one after another, and where each begins.
  std::string sortKeys_;
  std::vector<std::uint32_t> sortKeyAt_;
};

// Compares two sort keys by the locale's case-insensitive collation:
// negative, zero or positive, times the direction (+1 ascending, -1
// descending).
int CompareEntries(const FileEntry& a, const FileEntry& b, int direction, const Locale& locale);

}  // namespace tabulon
