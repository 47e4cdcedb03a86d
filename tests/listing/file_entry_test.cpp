#include "listing/file_entry.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "listing/listing_options.h"
#include "platform/locale.h"
#include "support/fake_locale.h"
#include "support/fake_time_zone.h"

namespace tabulon {
namespace {

using testing::FakeLocale;
using testing::FakeTimeZone;

DosDateTime Dos(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<DosDateTime>(((year - 1980) << 25) | (month << 21) | (day << 16) |
                                  (hour << 11) | (minute << 5) | (second / 2));
}

SearchRec Rec(const std::string& name, std::uint64_t size = 0, std::uint32_t attr = kAttrArchive,
              DosDateTime time = Dos(2003, 12, 31, 15, 5, 0), const std::string& alternate = "") {
  SearchRec rec;
  rec.name = name;
  rec.attr = attr;
  rec.time = time;
  rec.size = static_cast<std::uint32_t>(size);
  rec.findData.fileName = name;
  rec.findData.alternateName = alternate;
  rec.findData.attributes = attr;
  rec.findData.sizeHigh = static_cast<std::uint32_t>(size >> 32);
  rec.findData.sizeLow = static_cast<std::uint32_t>(size);
  return rec;
}

struct Fixture {
  FakeLocale locale;
  FakeTimeZone timeZone;
  EntryFormat format;
  std::deque<FolderEntries> folders;  // what the entries made point into

  // A folder of the records, with their type names, as added.
  FolderEntries& Folder(const std::vector<SearchRec>& recs,
                        const std::vector<std::string>& typeNames = {}) {
    FolderEntries& folder = folders.emplace_back();
    folder.Clear(format);
    for (std::size_t i = 0; i < recs.size(); ++i) {
      folder.Add(recs[i], i < typeNames.size() ? typeNames[i] : "", timeZone);
    }
    return folder;
  }
  FileEntry Make(const SearchRec& rec, const std::string& typeName = "") {
    return Folder({rec}, {typeName})[0];
  }
};

std::vector<std::string> LongNames(const FolderEntries& folder) {
  std::vector<std::string> names;
  for (const FileEntry& e : folder) names.emplace_back(e.LongName);
  return names;
}

TEST(FileEntry, ExtensionKey) {
  struct Case {
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {"report.final.doc", ".docreport"}, {"readme", "    readme"},
      {".profile", ".profile"},           {"a.c", ".c  a"},
      {"photo.jpeg", ".jpegphoto"},       {"caf\xc3\xa9.m", ".m  caf\xc3\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionKey(c.name), c.key) << c.name;
}

TEST(FileEntry, SlotsOfOneFile) {
  Fixture f;
  f.format.dateTimeFormat = "mm/dd/yyyy  h:mmam/pm";
  const FileEntry e =
      f.Make(Rec("report.txt", 1234, kAttrArchive, Dos(2003, 12, 31, 15, 5, 0), "REPORT~1.TXT"),
             "Text Document");
  EXPECT_EQ(e.ShortName, "REPORT~1.TXT");
  EXPECT_EQ(e.LongName, "report.txt");
  EXPECT_EQ(e.ExtensionKey(), ".txtreport");
  EXPECT_EQ(e.TypeName, "Text Document");
  EXPECT_EQ(e.SizeField(), "      1234");
  EXPECT_EQ(e.DateText, "12/31/2003  3:05pm");
  EXPECT_EQ(e.AttrText, "A   ");
  EXPECT_EQ(e.Size, 1234u);

  // No 8.3 name: the short name is the long name.
  EXPECT_EQ(f.Make(Rec("a long name.text")).ShortName, "a long name.text");
}

TEST(FileEntry, AttrTextAndSizeField) {
  EXPECT_EQ(AttrText(0), "    ");
  EXPECT_EQ(AttrText(kAttrArchive | kAttrReadOnly), "RA  ");
  EXPECT_EQ(AttrText(kAttrArchive | kAttrSystem | kAttrHidden | kAttrReadOnly), "RHSA");
  EXPECT_EQ(AttrText(kAttrHidden | kAttrDirectory), "H   ");
  EXPECT_EQ(SizeField(9), "         9");
  EXPECT_EQ(SizeField(4294967297ULL), "4294967297");
  EXPECT_EQ(SizeField(12345678901ULL), "12345678901");  // longer: not cut
}

TEST(FileEntry, SortKeyForEachField) {
  Fixture f;
  const SearchRec rec = Rec("report.txt", 1234, kAttrArchive | kAttrReadOnly,
                            Dos(2003, 12, 31, 15, 5, 42), "R~1.TXT");
  struct Case {
    int field;
    bool chkLongName;
    std::string key;
  };
  const Case cases[] = {
      {kSortShortName, true, "R~1.TXT"},
      {kSortLongName, true, "report.txt"},
      {kSortExtension, true, ".txtreport"},
      {kSortFileType, true, "Text" + std::string(36, ' ') + "report.txt"},
      {kSortFileType, false, "Text" + std::string(36, ' ') + "R~1.TXT"},
      {kSortSize, true, "      1234"},
      {kSortDateTime, true, "200312311505"},
      {kSortAttributes, true, "RA  report.txt"},
      {kSortAttributes, false, "RA  R~1.TXT"},
  };
  for (const Case& c : cases) {
    f.format.grpSortField = c.field;
    f.format.chkLongName = c.chkLongName;
    const FileEntry e = f.Make(rec, "Text");
    EXPECT_EQ(e.SortKey, c.key) << c.field;
  }
  // A type name of 40 characters or more is never cut.
  f.format.grpSortField = kSortFileType;
  f.format.chkLongName = true;
  EXPECT_EQ(f.Make(rec, std::string(45, 't')).SortKey, std::string(45, 't') + "report.txt");
}

TEST(FileEntry, TimeThatCannotBeConvertedIsNotAvailable) {
  Fixture f;
  f.format.grpSortField = kSortDateTime;
  // Modified: the record has no valid DOS time.
  FileEntry e = f.Make(Rec("a.txt", 1, kAttrArchive, 0));
  EXPECT_EQ(e.SortKey, "N/A");
  EXPECT_EQ(e.DateText, "N/A");
  // Created: no birth time kept (0) gives no DOS date-time.
  f.format.grpDate = 1;
  e = f.Make(Rec("a.txt"));
  EXPECT_EQ(e.SortKey, "N/A");
  EXPECT_EQ(e.DateText, "N/A");
  // Accessed, but the time zone cannot convert.
  SearchRec rec = Rec("a.txt");
  rec.findData.lastAccessTime = FileTimeFromUnix(1072883100);
  f.format.grpDate = 2;
  f.timeZone.SetFailing(true);
  EXPECT_EQ(f.Make(rec).DateText, "N/A");
}

TEST(FileEntry, EntryTimeConvertsCreatedAndAccessedToLocal) {
  FakeTimeZone zone(3600);  // one hour east
  SearchRec rec = Rec("a.txt", 0, kAttrArchive, Dos(2003, 12, 31, 15, 5, 0));
  rec.findData.creationTime = FileTimeFromUnix(1072882800);    // 2003-12-31 15:00:00 UTC
  rec.findData.lastAccessTime = FileTimeFromUnix(1072886400);  // 2003-12-31 16:00:00 UTC
  EXPECT_EQ(EntryTime(rec, 0, zone), Dos(2003, 12, 31, 15, 5, 0));
  EXPECT_EQ(EntryTime(rec, 1, zone), Dos(2003, 12, 31, 16, 0, 0));
  EXPECT_EQ(EntryTime(rec, 2, zone), Dos(2003, 12, 31, 17, 0, 0));
  rec.findData.creationTime = FileTimeFromUnix(0);  // 1970: outside the DOS years
  EXPECT_EQ(EntryTime(rec, 1, zone), 0u);
}

TEST(CompareEntries, OrderOfKeys) {
  Fixture f;
  struct Case {
    const char* what;
    int field;
    SearchRec a;
    SearchRec b;
    int expected;
  };
  const Case cases[] = {
      {"9 bytes before 10", kSortSize, Rec("x", 9), Rec("y", 10), -1},
      {"same minute is equal", kSortDateTime,
       Rec("x", 0, kAttrArchive, Dos(2003, 12, 31, 15, 5, 2)),
       Rec("y", 0, kAttrArchive, Dos(2003, 12, 31, 15, 5, 58)), 0},
      {"earlier minute first", kSortDateTime,
       Rec("x", 0, kAttrArchive, Dos(2003, 12, 31, 15, 4, 58)),
       Rec("y", 0, kAttrArchive, Dos(2003, 12, 31, 15, 5, 0)), -1},
      {"no time after any time", kSortDateTime, Rec("x", 0, kAttrArchive, 0), Rec("y"), 1},
      {"case is ignored", kSortLongName, Rec("Alpha"), Rec("alpha"), 0},
      {"names", kSortLongName, Rec("alpha"), Rec("Beta"), -1},
      {"extension first", kSortExtension, Rec("b.c"), Rec("a.doc"), -1},
      {"no extension first", kSortExtension, Rec("zeta"), Rec("a.c"), -1},
  };
  for (const Case& c : cases) {
    f.format.grpSortField = c.field;
    const FileEntry a = f.Make(c.a);
    const FileEntry b = f.Make(c.b);
    EXPECT_EQ(CompareEntries(a, b, 1, f.locale), c.expected) << c.what;
    EXPECT_EQ(CompareEntries(b, a, 1, f.locale), -c.expected) << c.what;
    EXPECT_EQ(CompareEntries(a, b, -1, f.locale), -c.expected) << c.what << " descending";
  }
}

TEST(SortEntries, FileTypeWithoutLongNameFallsBackToShortName) {
  Fixture f;
  f.format.grpSortField = kSortFileType;
  f.format.chkLongName = false;
  FolderEntries& entries = f.Folder(
      {Rec("zz.txt", 0, kAttrArchive, 1, "AA.TXT"), Rec("aa.txt", 0, kAttrArchive, 1, "ZZ.TXT"),
       Rec("mm.png", 0, kAttrArchive, 1, "MM.PNG")},
      {"Text", "Text", "Image"});
  entries.Sort(1, f.locale);
  EXPECT_EQ(LongNames(entries), (std::vector<std::string>{"mm.png", "zz.txt", "aa.txt"}));
  entries.Sort(-1, f.locale);
  EXPECT_EQ(LongNames(entries), (std::vector<std::string>{"aa.txt", "zz.txt", "mm.png"}));
}

TEST(SortEntries, SizesOfElevenDigitsSortAsText) {
  Fixture f;
  f.format.grpSortField = kSortSize;
  FolderEntries& entries =
      f.Folder({Rec("big", 10000000000ULL), Rec("small", 9), Rec("mid", 2000000000ULL)});
  entries.Sort(1, f.locale);
  // "         9" < "2000000000" < "10000000000" would need numbers; as text the
  // eleven digits go before "2".
  EXPECT_EQ(LongNames(entries), (std::vector<std::string>{"small", "big", "mid"}));
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// The host's collation must keep the padded keys in numeric and time order,
// whatever the machine's locale: blanks and digits are significant.
TEST(SortEntries, SystemLocaleKeepsPaddedKeysInOrder) {
  const std::unique_ptr<Locale> locale = MakeSystemLocale();
  Fixture f;
  f.format.grpSortField = kSortSize;
  std::vector<SearchRec> recs;
  for (std::uint64_t size : {100u, 9u, 10u, 0u, 99999u, 1000u}) {
    recs.push_back(Rec("f" + std::to_string(size), size));
  }
  FolderEntries& bySize = f.Folder(recs);
  bySize.Sort(1, *locale);
  std::vector<std::uint64_t> sizes;
  for (const FileEntry& e : bySize) sizes.push_back(e.Size);
  EXPECT_EQ(sizes, (std::vector<std::uint64_t>{0, 9, 10, 100, 1000, 99999}));

  f.format.grpSortField = kSortLongName;
  FolderEntries& byName = f.Folder({Rec("beta"), Rec("Alpha"), Rec("alpha2"), Rec("Gamma")});
  byName.Sort(1, *locale);
  EXPECT_EQ(LongNames(byName), (std::vector<std::string>{"Alpha", "alpha2", "beta", "Gamma"}));
}

// A small directory collates at each comparison, a large one sorts by keys:
// table keys for ASCII names where the locale has them, collation keys for
// the others, and a pair of the two kinds collated. Every way must give one
// order, ill-formed names, accents, case, blanks, controls and punctuation
// included, by every sort field, and keep equal keys in their order.
TEST(SortEntries, ComparisonsAndKeysGiveTheSameOrder) {
  const std::vector<std::string> names = {"zeta.txt",
                                          "Zeta.txt",
                                          "\xc3\xa9t\xc3\xa9.doc",
                                          "ete.doc",
                                          "Ete.doc",
                                          "a b.txt",
                                          "a-b.txt",
                                          "a_b.txt",
                                          "ab.txt",
                                          "a\x01"
                                          "b.txt",
                                          "a\xff.bin",
                                          "a\xc3.bin",
                                          "10.log",
                                          "9.log",
                                          "",
                                          ".profile",
                                          "file_000020_ua.csv",
                                          "file_000002_ca.dat",
                                          "\xe2\x82\xac.txt",
                                          "a\xe2\x82.txt",
                                          "ZETA.TXT"};
  for (const char* localeName : {"en_US", "de_DE", "sv_SE", "cs_CZ"}) {
    const std::unique_ptr<Locale> locale = MakeLocale(localeName);
    for (int field : {kSortLongName, kSortExtension, kSortFileType, kSortSize, kSortDateTime,
                      kSortAttributes}) {
      SCOPED_TRACE(std::string(localeName) + ", sort field " + std::to_string(field));
      Fixture f;
      f.format.grpSortField = field;
      std::vector<SearchRec> recs;
      std::vector<std::string> types;
      for (int copy = 0; copy < 3; ++copy) {
        for (std::size_t i = 0; i < names.size(); ++i) {
          // The 8.3 name marks the original position.
          recs.push_back(Rec(names[i], i * 37 % 5, i % 3 ? kAttrArchive : kAttrReadOnly,
                             Dos(2003, 12, 31, 15, int(i % 4), 0), std::to_string(recs.size())));
          types.push_back(i % 2 ? "Text"
                                : "\xc3\x89"
                                  "crit");
        }
      }
      for (int direction : {1, -1}) {
        FolderEntries& compared = f.Folder(recs, types);
        FolderEntries& keyed = f.Folder(recs, types);
        compared.Sort(direction, *locale, SIZE_MAX);
        keyed.Sort(direction, *locale, 0);
        std::vector<std::string> byComparison, byKey;
        for (const FileEntry& e : compared) byComparison.emplace_back(e.ShortName);
        for (const FileEntry& e : keyed) byKey.emplace_back(e.ShortName);
        ASSERT_EQ(byComparison, byKey) << "direction " << direction;
        for (std::size_t i = 1; i < compared.size(); ++i) {
          const FileEntry before = compared[i - 1];
          const FileEntry after = compared[i];
          const int order = CompareEntries(before, after, direction, *locale);
          ASSERT_LE(order, 0) << before.SortKey << " / " << after.SortKey;
          // Equal keys keep their order, in either direction.
          if (order == 0) {
            EXPECT_LT(std::stoul(std::string(before.ShortName)),
                      std::stoul(std::string(after.ShortName)));
          }
        }
      }
    }
  }
}

// A large folder compares, for most pairs, only the eight key bytes after the
// start all its keys share. Names sharing long starts, ending inside those
// eight bytes or just after, equal ones, names with accents or bytes that
// are not UTF-8 among them: the order must be that of comparing the names.
TEST(SortEntries, LargeFolderWithSharedStartsSortsAsComparisonsDo) {
  std::mt19937 random(5);
  std::vector<SearchRec> recs;
  const std::string starts[] = {"Quarterly report 2003 - draft ", "quarterly REPORT 2003 - Draft ",
                                "Quarterly report 2003 - \xc3\xa9"
                                "dition "};
  for (int i = 0; i < 1500; ++i) {
    std::string name = starts[random() % 3];
    if (i % 50 == 7) name = name.substr(0, 10 + random() % 20);  // ends early
    for (int n = int(random() % 12); n > 0; --n) name += char('0' + random() % 75);
    if (i % 97 == 3) name += "\xff";
    recs.push_back(Rec(name, 0, kAttrArchive, Dos(2003, 12, 31, 15, 5, 0), std::to_string(i)));
    if (i % 13 == 0) recs.push_back(Rec(name, 0, kAttrArchive, 1, std::to_string(i) + "b"));
  }
  for (const char* localeName : {"en_US", "cs_CZ"}) {
    const std::unique_ptr<Locale> locale = MakeLocale(localeName);
    for (int direction : {1, -1}) {
      SCOPED_TRACE(std::string(localeName) + " " + std::to_string(direction));
      Fixture f;
      FolderEntries& keyed = f.Folder(recs);
      FolderEntries& compared = f.Folder(recs);
      keyed.Sort(direction, *locale);
      compared.Sort(direction, *locale, SIZE_MAX);
      ASSERT_EQ(keyed.size(), recs.size());
      for (std::size_t i = 0; i < keyed.size(); ++i) {
        ASSERT_EQ(keyed[i].ShortName, compared[i].ShortName) << i << ": " << keyed[i].LongName;
      }
    }
  }
}

// A folder cleared for the next one keeps nothing of the files before.
TEST(FolderEntries, ClearedFolderKeepsNothingOfTheLastOne) {
  Fixture f;
  f.format.grpSortField = kSortExtension;
  FolderEntries& folder =
      f.Folder({Rec("a rather long first name.document", 123456789012ULL,
                    kAttrArchive | kAttrReadOnly, Dos(2003, 12, 31, 15, 5, 0), "ARATHE~1.DOC"),
                Rec("second.txt")},
               {"Some Document Type Name", "Text"});
  folder.Sort(1, f.locale);
  folder.Clear(f.format);
  EXPECT_TRUE(folder.empty());
  folder.Add(Rec("b", 1, 0, 0), "", f.timeZone);
  const FileEntry entry = folder[0];
  const FileEntry fresh = f.Make(Rec("b", 1, 0, 0));
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_EQ(entry.ShortName, "b");
  EXPECT_EQ(entry.LongName, fresh.LongName);
  EXPECT_EQ(entry.ExtensionKey(), fresh.ExtensionKey());
  EXPECT_EQ(entry.TypeName, "");
  EXPECT_EQ(entry.SizeField(), "         1");
  EXPECT_EQ(entry.DateText, "N/A");
  EXPECT_EQ(entry.AttrText, "    ");
  EXPECT_EQ(entry.SortKey, fresh.SortKey);
  EXPECT_EQ(entry.Size, 1u);
}

// What a folder of many files costs: a fixed record and the name per file,
// not a string for every slot; a type name is kept once per folder, however
// many files have it.
TEST(FolderEntries, MemoryFollowsTheNamesNotTheSlots) {
  Fixture f;
  f.format.chkFileType = true;
  FolderEntries& folder = f.Folder({});
  const std::string type(60, 't');
  constexpr std::size_t kCount = 20000;
  std::size_t nameBytes = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    const SearchRec rec = Rec("file_" + std::to_string(i) + ".txt", i);
    nameBytes += rec.name.size();
    folder.Add(rec, type, f.timeZone);
  }
  folder.Sort(1, f.locale);
  // The storage grows by doubling, hence the slack; a record of strings was
  // about 600 bytes per file.
  EXPECT_LT(folder.ByteSize(), 2 * nameBytes + kCount * 150);
  const FileEntry first = folder[0];
  const FileEntry last = folder[kCount - 1];
  EXPECT_EQ(first.TypeName.data(), last.TypeName.data());
  EXPECT_EQ(first.DateText, "12/31/2003  15:05");
}

}  // namespace
}  // namespace tabulon
