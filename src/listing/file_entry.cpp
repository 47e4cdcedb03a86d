#include "listing/file_entry.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "listing/listing_options.h"
#include "platform/code_points.h"
#include "platform/locale.h"

namespace tabulon {

DosDateTime EntryTime(const SearchRec& fileInfo, int grpDate, const TimeZone& timeZone) {
  if (grpDate != 1 && grpDate != 2) return fileInfo.time;
  const FileTime utc =
      grpDate == 1 ? fileInfo.findData.creationTime : fileInfo.findData.lastAccessTime;
  FileTime local = 0;
  DosDateTime dos = 0;
  if (!timeZone.UtcToLocal(utc, local) || !FileTimeToDosDateTime(local, dos)) return 0;
  return dos;
}

namespace {

constexpr std::uint32_t kShownAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

void AppendExtensionKey(std::string& key, std::string_view longName) {
  const std::size_t lastDot = longName.rfind('.');
  const std::string_view ext =
      lastDot == std::string_view::npos ? std::string_view() : longName.substr(lastDot);
  const std::size_t firstDot = longName.find('.');
  const std::string_view head =
      firstDot == std::string_view::npos ? longName : longName.substr(0, firstDot);
  utf8::AppendPadRight(key, ext, 4);
  key.append(head);
}

void AppendSizeField(std::string& field, std::uint64_t size) {
  char digits[20];
  char* end = digits + sizeof digits;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size != 0);
  const auto length = static_cast<std::size_t>(end - begin);
  if (length < 10) field.append(10 - length, ' ');
  field.append(begin, length);
}

void AppendDigits(std::string& out, unsigned value, int digits) {
  char buffer[12];
  int length = 0;
  do {
    buffer[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int pad = length; pad < digits; ++pad) out += '0';
  while (length > 0) out += buffer[--length];
}

// The key of a time known to be valid.
void AppendDateKey(std::string& key, DosDateTime time) {
  // Minute precision: two files of the same minute sort as equal.
  AppendDigits(key, (time >> 25) + 1980u, 4);
  AppendDigits(key, (time >> 21) & 15u, 2);
  AppendDigits(key, (time >> 16) & 31u, 2);
  AppendDigits(key, (time >> 11) & 31u, 2);
  AppendDigits(key, (time >> 5) & 63u, 2);
}

}  // namespace

std::string ExtensionKey(std::string_view longName) {
  std::string key;
  AppendExtensionKey(key, longName);
  return key;
}

std::string SizeField(std::uint64_t size) {
  std::string field;
  AppendSizeField(field, size);
  return field;
}

std::string_view AttrText(std::uint32_t attributes) {
  // Every combination of the four letters, indexed by the bits R 1, H 2,
  // S 4 and A 32 folded into four.
  static constexpr std::string_view kTexts[16] = {
      "    ", "R   ", "H   ", "RH  ", "S   ", "RS  ", "HS  ", "RHS ",
      "A   ", "RA  ", "HA  ", "RHA ", "SA  ", "RSA ", "HSA ", "RHSA",
  };
  const std::uint32_t index = (attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem)) |
                              ((attributes & kAttrArchive) >> 2);
  return kTexts[index];
}

bool DateKey(DosDateTime time, std::string& key) {
  CalendarTime calendar;
  if (!DosDateTimeToCalendar(time, calendar)) {
    key = "N/A";
    return false;
  }
  key.clear();
  AppendDateKey(key, time);
  return true;
}

void AppendDateText(std::string& out, DosDateTime time, const EntryFormat& format) {
  CalendarTime calendar;
  if (!DosDateTimeToCalendar(time, calendar)) {
    out += "N/A";
  } else if (format.compiledDateTimeFormat != nullptr) {
    format.compiledDateTimeFormat->AppendTo(out, calendar);
  } else {
    DateTimeValue value = 0;
    DosDateTimeToDateTime(time, value);
    out += FormatDateTime(format.dateTimeFormat, value, format.separators);
  }
}

std::string FileEntry::ExtensionKey() const {
  return tabulon::ExtensionKey(LongName);
}

std::string FileEntry::SizeField() const {
  return tabulon::SizeField(Size);
}

int CompareEntries(const FileEntry& a, const FileEntry& b, int direction, const Locale& locale) {
  const int order = locale.CompareCaseInsensitive(a.SortKey, b.SortKey);
  const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return sign * direction;
}

void FolderEntries::Clear(const EntryFormat& format) {
  format_ = format;
  records_.clear();
  texts_.clear();
  order_.clear();
  if (typeNames_.size() != 1) {
    typeNames_.assign(1, std::string());
    typeIndex_.clear();
  }
}

std::uint32_t FolderEntries::AddText(std::string_view text) {
  // Offsets and lengths are 32 bits: four gigabytes of names in one folder.
  if (texts_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("Too many names in one folder");
  }
  const auto offset = static_cast<std::uint32_t>(texts_.size());
  texts_.append(text);
  return offset;
}

std::uint32_t FolderEntries::TypeIndex(std::string_view typeName) {
  if (typeName.empty()) return 0;
  // A folder holds a handful of types: the last one is the likeliest.
  if (typeNames_.size() > 1 && typeNames_.back() == typeName) {
    return static_cast<std::uint32_t>(typeNames_.size() - 1);
  }
  const auto [found, added] =
      typeIndex_.try_emplace(std::string(typeName), static_cast<std::uint32_t>(typeNames_.size()));
  if (added) typeNames_.emplace_back(typeName);
  return found->second;
}

void FolderEntries::Add(const SearchRec& fileInfo, std::string_view typeName,
                        const TimeZone& timeZone) {
  const EntryFormat& format = format_;
  Record record;
  record.size = fileInfo.Size64();
  record.attributes = static_cast<std::uint8_t>(fileInfo.attr & kShownAttributes);
  record.time = EntryTime(fileInfo, format.grpDate, timeZone);
  record.typeName = TypeIndex(typeName);

  const std::string_view name = fileInfo.name;
  record.name = AddText(name);
  record.nameLength = static_cast<std::uint32_t>(name.size());
  // The 8.3 field ends at its first NUL; without one the long name stands.
  const std::string_view alternate = fileInfo.findData.alternateName;
  const std::string_view shortName = alternate.substr(0, alternate.find('\0'));
  if (shortName.empty()) {
    record.shortName = record.name;
    record.shortLength = record.nameLength;
  } else {
    record.shortName = AddText(shortName);
    record.shortLength = static_cast<std::uint32_t>(shortName.size());
  }

  // Keys by name are the names themselves; other keys are built once here.
  const std::string_view sortName = format.chkLongName  ? name
                                    : shortName.empty() ? name
                                                        : shortName;
  switch (format.grpSortField) {
    case kSortShortName:
      record.key = record.shortName;
      record.keyLength = record.shortLength;
      break;
    case kSortExtension:
    case kSortFileType:
    case kSortSize:
    case kSortDateTime:
    case kSortAttributes: {
      const std::size_t start = texts_.size();
      if (format.grpSortField == kSortExtension) {
        AppendExtensionKey(texts_, name);
      } else if (format.grpSortField == kSortFileType) {
        utf8::AppendPadRight(texts_, typeName, 40);
        texts_.append(sortName);
      } else if (format.grpSortField == kSortSize) {
        AppendSizeField(texts_, record.size);
      } else if (format.grpSortField == kSortDateTime) {
        CalendarTime calendar;
        if (DosDateTimeToCalendar(record.time, calendar)) {
          AppendDateKey(texts_, record.time);
        } else {
          texts_.append("N/A");
        }
      } else {
        texts_.append(AttrText(record.attributes));
        texts_.append(sortName);
      }
      if (texts_.size() > std::numeric_limits<std::uint32_t>::max()) {
        texts_.resize(start);
        throw std::length_error("Too many names in one folder");
      }
      record.key = static_cast<std::uint32_t>(start);
      record.keyLength = static_cast<std::uint32_t>(texts_.size() - start);
      break;
    }
    default:  // Long Name
      record.key = record.name;
      record.keyLength = record.nameLength;
      break;
  }
  record.keyForm = CollationFormOf(KeyOf(record));
  records_.push_back(record);
}

void FolderEntries::Read(std::size_t index, FileEntry& entry) const {
  // Entries are read in listing order, which after a sort is no order in
  // memory: ask for the record a few entries ahead, and for the name of one
  // whose record has arrived by now.
  if (!order_.empty()) {
    if (index + 16 < order_.size()) __builtin_prefetch(&records_[order_[index + 16]]);
    if (index + 8 < order_.size())
      __builtin_prefetch(texts_.data() + records_[order_[index + 8]].name);
  }
  const Record& record = records_[RecordAt(index)];
  entry.SortKey = KeyOf(record);
  entry.ShortName = Text(record.shortName, record.shortLength);
  entry.LongName = Text(record.name, record.nameLength);
  entry.TypeName = typeNames_[record.typeName];
  entry.DateText.clear();
  AppendDateText(entry.DateText, record.time, format_);
  entry.AttrText = AttrText(record.attributes);
  entry.Size = record.size;
  entry.Time = record.time;
}

FileEntry FolderEntries::operator[](std::size_t index) const {
  FileEntry entry;
  Read(index, entry);
  return entry;
}

void FolderEntries::Sort(int direction, const Locale& locale, std::size_t keyedFrom) {
  const std::size_t count = records_.size();
  order_.resize(count);
  for (std::size_t i = 0; i < count; ++i) order_[i] = static_cast<std::uint32_t>(i);
  if (count < 2) return;
  // Two ASCII keys compare by the locale's table where it has one; other
  // pairs are collated.
  const std::uint8_t* ranks = locale.AsciiCollationRanks();
  const auto collate = [&](std::uint32_t a, std::uint32_t b) {
    const Record& ra = records_[a];
    const Record& rb = records_[b];
    if (ranks != nullptr && ra.keyForm == CollationForm::kAscii &&
        rb.keyForm == CollationForm::kAscii) {
      return CompareByAsciiRanks(ranks, KeyOf(ra), KeyOf(rb));
    }
    return locale.CollateCaseInsensitive(KeyOf(ra), ra.keyForm, KeyOf(rb), rb.keyForm);
  };

  if (count < keyedFrom) {
    // Binary insertion: the fewest comparisons for a small directory, and an
    // entry goes after the equal ones already placed.
    const auto goesBefore = [&](std::uint32_t a, std::uint32_t b) {
      const int compared = collate(a, b);
      return direction > 0 ? compared < 0 : compared > 0;
    };
    for (std::size_t i = 1; i < count; ++i) {
      const auto place = std::upper_bound(order_.begin(), order_.begin() + std::ptrdiff_t(i),
                                          order_[i], goesBefore);
      std::rotate(place, order_.begin() + std::ptrdiff_t(i),
                  order_.begin() + std::ptrdiff_t(i) + 1);
    }
    return;
  }

  // A large folder makes one key per entry and compares bytes: the table's
  // keys for ASCII texts, collation keys for the others. The two kinds do
  // not compare with one another; such a pair is collated.
  sortKeys_.clear();
  sortKeyAt_.resize(count + 1);
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    const Record& record = records_[i];
    sortKeyAt_[i] = static_cast<std::uint32_t>(sortKeys_.size());
    if (ranks != nullptr && record.keyForm == CollationForm::kAscii) {
      AppendAsciiRankKey(ranks, KeyOf(record), sortKeys_);
    } else {
      locale.AssignSortKeyCaseInsensitive(KeyOf(record), key);
      sortKeys_.append(key);
    }
    if (sortKeys_.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("Too many names in one folder");
    }
  }
  sortKeyAt_[count] = static_cast<std::uint32_t>(sortKeys_.size());

  // What decides most comparisons is kept with each entry's place: the eight
  // key bytes after the start all keys of its kind share (as a number, so
  // that comparing numbers is comparing bytes; a key that ends sooner has
  // zeros there, which no key byte is), so that a comparison seldom reads
  // the keys themselves, scattered over the folder's memory.
  const char* keys = sortKeys_.data();
  const auto keyAt = [&](std::size_t i) {
    return std::string_view(keys + sortKeyAt_[i], sortKeyAt_[i + 1] - sortKeyAt_[i]);
  };
  const auto isAscii = [&](std::size_t i) {
    return ranks != nullptr && records_[i].keyForm == CollationForm::kAscii;
  };
  std::size_t shared[2] = {SIZE_MAX, SIZE_MAX};
  std::string_view first[2];
  for (std::size_t i = 0; i < count; ++i) {
    const int kind = isAscii(i) ? 1 : 0;
    const std::string_view key = keyAt(i);
    if (shared[kind] == SIZE_MAX) {
      first[kind] = key;
      shared[kind] = key.size();
      continue;
    }
    std::size_t n = 0;
    const std::size_t most = std::min(shared[kind], key.size());
    while (n < most && key[n] == first[kind][n]) ++n;
    shared[kind] = n;
  }
  struct Place {
    std::uint64_t next;  // the eight bytes after the shared start
    std::uint32_t index;
    bool ascii;
  };
  std::vector<Place> places(count);
  for (std::size_t i = 0; i < count; ++i) {
    const bool ascii = isAscii(i);
    const std::string_view key = keyAt(i);
    const std::size_t from = shared[ascii ? 1 : 0];
    std::uint64_t next = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      next <<= 8;
      if (from + k < key.size()) next |= static_cast<unsigned char>(key[from + k]);
    }
    places[i] = Place{next, static_cast<std::uint32_t>(i), ascii};
  }
  std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    int compared = 0;
    if (a.ascii != b.ascii) {
      compared = collate(a.index, b.index);
    } else if (a.next != b.next) {
      compared = a.next < b.next ? -1 : 1;
    } else {
      const std::size_t from = shared[a.ascii ? 1 : 0] + 8;
      const std::string_view keyA = keyAt(a.index);
      const std::string_view keyB = keyAt(b.index);
      compared = keyA.substr(std::min(from, keyA.size()))
                     .compare(keyB.substr(std::min(from, keyB.size())));
    }
    // Ties go by position either way, so equal keys keep their order.
    if (compared == 0) return a.index < b.index;
    return (compared < 0) == (direction > 0);
  });
  for (std::size_t i = 0; i < count; ++i) order_[i] = places[i].index;
}

std::size_t FolderEntries::ByteSize() const {
  std::size_t size = sizeof(*this) + records_.capacity() * sizeof(Record) + texts_.capacity() +
                     order_.capacity() * sizeof(std::uint32_t) + sortKeys_.capacity() +
                     sortKeyAt_.capacity() * sizeof(std::uint32_t);
  for (const std::string& name : typeNames_) size += sizeof(name) + name.capacity();
  return size;
}

}  // namespace tabulon
