/*
 * Tests the table of listing options: each entry ties an option to its window and control, its
 * stored name and save order, its default and range, and its command-line flag. Helpers turn an
 * entry's value into text and list the options that differ between two ListingOptions, so expected
 * outcomes read as short "Name=value" strings. The settings tests save options with one value
 * changed, reopen a store, load, and expect no differences, both in memory and in a real settings
 * file. The flag tests parse each flag into first-run options under a fake locale and compare the
 * resulting changes or error text.
 */
#include "listing/option_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "listing/listing_options.h"
#include "listing/listing_settings.h"
#include "platform/settings_store.h"
#include "support/fake_font_catalog.h"
#include "support/fake_locale.h"
#include "support/memory_settings_store.h"

namespace tabulon {
namespace {

using testing::FakeFontCatalog;
using testing::FakeLocale;
using testing::MemorySettingsStore;

// Fonts the fake catalog knows; they are also the only values tried for a font-family option, so
// each tried font can load back unchanged.
const std::vector<std::string> kFonts = {"DejaVu Sans", "DejaVu Serif", "Liberation Mono",
                                         "Liberation Sans", "Liberation Serif"};

// Prefers the stored name, then the control name, then the first flag name. For example,
// txtPageHeader has no stored name and shows under its control name, and --readers has neither a
// stored name nor a control, so it shows as "--readers".
std::string Name(const OptionEntry& entry) {
  if (entry.registryName != nullptr) return entry.registryName;
  return entry.control != nullptr ? entry.control : entry.flag.names[0];
}

// The entry's value as text: "1" for a checked box, the index of an item.
std::string ValueText(const OptionEntry& entry, const ListingOptions& options) {
  if (KindOf(entry) == OptionKind::kText) return TextOf(entry, options);
  // Flags and indexes both go through NumberOf, so a box and a list compare the same way.
  return std::to_string(NumberOf(entry, options));
}

// "Name=value" for every option where the two differ, in table order.
std::string Differences(const ListingOptions& from, const ListingOptions& to) {
  // An empty result means the two agree on every option, which is why the tests expect "" for
  // "nothing changed". The value shown is the one in `to`, so first-run options against options
  // after --descending give "SortOrder=1".
  std::string text;
  for (const OptionEntry& entry : OptionTable()) {
    if (ValueText(entry, from) == ValueText(entry, to)) continue;
    if (!text.empty()) text += " ";
    text += Name(entry) + "=" + ValueText(entry, to);
  }
  return text;
}

bool IsExportPanelField(const OptionEntry& entry) {
  // An entry's field is a variant of member pointers; only a bool or int member of
  // ExportPanelOptions puts it on the export panel.
  return std::holds_alternative<bool ExportPanelOptions::*>(entry.field) ||
         std::holds_alternative<int ExportPanelOptions::*>(entry.field);
}

TEST(OptionTable, EachOptionIsDescribedOnceAndStoredUnderItsOwnName) {
  std::set<std::string> registryNames;
  std::set<std::pair<OptionForm, std::string>> controls;
  std::vector<int> saveOrders;
  const auto table = OptionTable();
  for (const OptionEntry& entry : table) {
    SCOPED_TRACE(Name(entry));
    // Only an option without a window lacks a control, and it is never stored.
    if (entry.form == OptionForm::kNoWindow) {
      EXPECT_EQ(entry.control, nullptr);
      EXPECT_EQ(entry.registryName, nullptr);
      EXPECT_NE(entry.flag.parse, nullptr);
    } else {
      ASSERT_NE(entry.control, nullptr);
      // Control names need be unique only within one window, so chkShade may name one box on the
      // main window and another on the export panel.
      EXPECT_TRUE(controls.emplace(entry.form, entry.control).second) << "control named twice";
    }
    // No two entries on one member: a copied row would leave an option
    // without its own value.
    for (const OptionEntry& other : table) {
      // Each entry is compared with every other entry; the address test skips the entry itself.
      if (&other != &entry) {
        EXPECT_FALSE(other.field == entry.field) << "also " << Name(other);
      }
    }
    EXPECT_EQ(IsExportPanelField(entry), entry.form == OptionForm::kExportPanel);
    if (entry.registryName == nullptr) {
      // An option that is not stored carries -1 as its save order.
      EXPECT_EQ(entry.saveOrder, -1);
      continue;
    }
    EXPECT_TRUE(registryNames.insert(entry.registryName).second) << "stored twice";
    saveOrders.push_back(entry.saveOrder);
  }
  // Thirty values of the main window and six of the export panel, each
  // written once.
  EXPECT_EQ(registryNames.size(), 36u);
  // After sorting, the save orders must be exactly 0, 1, … 35 for the 36 stored options: a gap or
  // a repeated order fails here.
  std::sort(saveOrders.begin(), saveOrders.end());
  for (std::size_t i = 0; i < saveOrders.size(); ++i) EXPECT_EQ(saveOrders[i], int(i));
  // The page header text lives only while the program runs.
  const OptionEntry* header = FindOption(OptionForm::kPageHeaderDialog, "txtPageHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->registryName, nullptr);
  // The header text is limited to 100 characters.
  EXPECT_EQ(header->maxLength, 100);
}

TEST(OptionTable, DefaultsAndRangesAreThoseOfAFirstRun) {
  // A default-constructed ListingOptions stands for a first run, and each entry's defaultValue
  // must match it and hold the variant type of its kind.
  const ListingOptions firstRun;
  for (const OptionEntry& entry : OptionTable()) {
    SCOPED_TRACE(Name(entry));
    switch (KindOf(entry)) {
      case OptionKind::kText:
        ASSERT_TRUE(std::holds_alternative<const char*>(entry.defaultValue));
        EXPECT_EQ(TextOf(entry, firstRun), std::get<const char*>(entry.defaultValue));
        EXPECT_TRUE(entry.items.empty());
        break;
      case OptionKind::kFlag:
        ASSERT_TRUE(std::holds_alternative<bool>(entry.defaultValue));
        EXPECT_EQ(FlagOf(entry, firstRun), std::get<bool>(entry.defaultValue));
        EXPECT_TRUE(entry.items.empty());
        EXPECT_EQ(entry.textValues, TextValues::kAny);
        break;
      case OptionKind::kIndex: {
        ASSERT_TRUE(std::holds_alternative<int>(entry.defaultValue));
        const int index = std::get<int>(entry.defaultValue);
        EXPECT_EQ(IndexOf(entry, firstRun), index);
        EXPECT_GE(index, 0);
        // An index default must point at an existing item: 0 up to one less than the item count.
        EXPECT_LT(index, int(entry.items.size()));
        EXPECT_EQ(entry.textValues, TextValues::kAny);
        break;
      }
    }
    // A disabled control shows a value of its range.
    if (entry.rule.enabled != nullptr) {
      // So only boxes and lists carry an enabled rule.
      EXPECT_NE(KindOf(entry), OptionKind::kText);
    }
  }
  // The ranges the listings rely on.
  const struct {
    const char* name;
    std::size_t items;
    AboveRange above;
  } ranges[] = {
      {"FontSize", 5, AboveRange::kDefault},   {"DateType", 3, AboveRange::kLastItem},
      {"SortField", 7, AboveRange::kLastItem}, {"SortOrder", 2, AboveRange::kLastItem},
      {"Columns", 3, AboveRange::kLastItem},   {"Orientation", 2, AboveRange::kLastItem},
      {"Levels", 11, AboveRange::kLastItem},   {"CSVFullPathOption", 2, AboveRange::kLastItem},
  };
  for (const auto& range : ranges) {
    const OptionEntry* entry = FindStoredOption(range.name);
    ASSERT_NE(entry, nullptr) << range.name;
    EXPECT_EQ(entry->items.size(), range.items) << range.name;
    EXPECT_EQ(entry->aboveRange, range.above) << range.name;
  }
  EXPECT_EQ(FindStoredOption("FontName")->textValues, TextValues::kFontFamily);
  EXPECT_EQ(FindStoredOption("FromDate")->textValues, TextValues::kDate);
  EXPECT_EQ(FindStoredOption("ToDate")->textValues, TextValues::kDate);
}

TEST(OptionTable, ControlsFindTheirEntriesInTheirOwnWindow) {
  struct Case {
    OptionForm form;
    const char* control;
    const char* registryName;  // nullptr: no entry
  };
  // chkShade maps to a different stored name in each window; chkShortName exists only on the main
  // window, and the cmdPrint button has no entry at all.
  const Case cases[] = {
      {OptionForm::kMainWindow, "chkShortName", "ShortName"},
      {OptionForm::kMainWindow, "cboFont", "FontName"},
      {OptionForm::kMainWindow, "chkShade", "PrintShade"},
      {OptionForm::kExportPanel, "chkShade", "TableShade"},
      {OptionForm::kExportPanel, "grpFullPath", "CSVFullPathOption"},
      {OptionForm::kExportPanel, "chkShortName", nullptr},
      {OptionForm::kMainWindow, "cmdPrint", nullptr},
  };
  for (const Case& c : cases) {
    const OptionEntry* entry = FindOption(c.form, c.control);
    if (c.registryName == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.control;
    } else {
      ASSERT_NE(entry, nullptr) << c.control;
      EXPECT_STREQ(entry->registryName, c.registryName);
    }
  }
  // A window sets and reads a control's value through its entry.
  ListingOptions options;
  const OptionEntry& tableShade = *FindOption(OptionForm::kExportPanel, "chkShade");
  // FlagOf returns a reference to the member, so assigning through it changes options. The main
  // window's chkShade keeps its own value, which defaults to false.
  FlagOf(tableShade, options) = false;
  EXPECT_FALSE(options.exportPanel.chkShade);
  EXPECT_FALSE(options.chkShade);
  SetNumber(*FindOption(OptionForm::kMainWindow, "grpSortField"), options, kSortSize);
  EXPECT_EQ(options.grpSortField, kSortSize);
  // The entry's field holds a bool member pointer, so asking for its text throws instead of
  // converting.
  EXPECT_THROW(TextOf(tableShade, options), std::bad_variant_access);
}

// Values to try for each stored option: every item of a list, both states of
// a box, and texts that a settings file could mangle.
std::vector<std::string> ValuesToTry(const OptionEntry& entry) {
  switch (KindOf(entry)) {
    case OptionKind::kFlag:
      return {"0", "1"};
    case OptionKind::kIndex: {
      std::vector<std::string> values;
      // An index option tries every position, from "0" to one less than the item count.
      for (std::size_t i = 0; i < entry.items.size(); ++i) values.push_back(std::to_string(i));
      return values;
    }
    case OptionKind::kText:
      break;
  }
  if (entry.textValues == TextValues::kFontFamily) return kFonts;
  // All other texts get strings with blanks, separators, quotes, escapes, text that looks like a
  // number, and non-ASCII bytes, each of which must come back byte for byte.
  return {"",
          "  /  /    ",
          " *.txt ",
          "*.mp3;*.jpg",
          "a, b, c",
          "\"quoted\"",
          "semi;colon=equals#hash",
          "back\\slash",
          "@Variant(x)",
          "10",
          "Ünïcödé ✓",
          std::string("latin1 \xe9t\xe9")};
}

// Non-text values come from ValuesToTry, so they are always decimal integers that stoi can read.
void SetValueText(const OptionEntry& entry, ListingOptions& options, const std::string& value) {
  if (KindOf(entry) == OptionKind::kText) {
    TextOf(entry, options) = value;
  } else {
    SetNumber(entry, options, std::stoi(value));
  }
}

ListingOptions LoadAll(const SettingsStore& store) {
  // The catalog holds the test fonts and maps Arial to Liberation Sans.
  const FakeFontCatalog fonts(kFonts, {{"Arial", "Liberation Sans"}});
  // Start away from the defaults, so that a value not loaded shows.
  ListingOptions options;
  options.txtFilespec = options.txtExclude = options.cboFont = "?";
  options.chkLongName = options.chkShortName = true;
  options.exportPanel.chkBorders = false;
  // The main options and the export panel load separately, while one save writes both.
  LoadListingOptions(store, fonts, options);
  LoadExportOptions(store, options.exportPanel);
  return options;
}

// Every value of every stored option, alone, through a store and back; the
// others keep theirs.
void ExpectEveryValueSurvives(const std::function<std::unique_ptr<SettingsStore>()>& openStore) {
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.registryName == nullptr) continue;
    for (const std::string& value : ValuesToTry(entry)) {
      SCOPED_TRACE(Name(entry) + "=" + value);
      ListingOptions saved;
      // A font the fake catalog holds, so the loaded font can match the saved one.
      saved.cboFont = "Liberation Sans";
      saved.chkDirOnly = true;  // Tree is enabled only with it
      SetValueText(entry, saved, value);
      {
        const std::unique_ptr<SettingsStore> store = openStore();
        std::string error;
        ASSERT_TRUE(SaveListingOptions(saved, *store, &error)) << error;
      }
      const std::unique_ptr<SettingsStore> store = openStore();
      const ListingOptions loaded = LoadAll(*store);
      // Every option must match, not just the one that was changed, so this also catches a load
      // that drops or moves another value.
      EXPECT_EQ(Differences(saved, loaded), "");
    }
  }
}

TEST(OptionSettings, EveryValueSurvivesSaveAndLoadInMemory) {
  MemorySettingsStore memory;
  // The same store each time, borrowed.
  struct Borrowed : SettingsStore {
    explicit Borrowed(SettingsStore& store) : store(store) {}
    std::optional<std::string> ReadText(std::string_view name) const override {
      return store.ReadText(name);
    }
    std::optional<std::int64_t> ReadInteger(std::string_view name) const override {
      return store.ReadInteger(name);
    }
    void WriteText(std::string_view name, std::string_view value) override {
      store.WriteText(name, value);
    }
    void WriteInteger(std::string_view name, std::int64_t value) override {
      store.WriteInteger(name, value);
    }
    bool Flush(std::string* error) override { return store.Flush(error); }
    SettingsStore& store;
  };
  ExpectEveryValueSurvives([&memory] { return std::make_unique<Borrowed>(memory); });
  // Every save writes the same 36 names, and later saves overwrite earlier ones, so the count
  // stays at 36.
  EXPECT_EQ(memory.Values().size(), 36u);
}

TEST(OptionSettings, EveryValueSurvivesTheSettingsFile) {
  // The process id in the folder name keeps concurrent test runs from sharing one settings file.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tabulon-options-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "Tabulon.conf").string();
  ExpectEveryValueSurvives([&file] { return MakeSettingsStoreAt(file); });
  // Removes the folder and the settings file once every value has been tried.
  std::filesystem::remove_all(folder);
}

// A store that keeps the order of writing.
class RecordingStore : public MemorySettingsStore {
 public:
  // Each name is recorded before the write is passed on, so order lists every write, including
  // repeated ones, in the order it happened.
  void WriteText(std::string_view name, std::string_view value) override {
    order.emplace_back(name);
    MemorySettingsStore::WriteText(name, value);
  }
  void WriteInteger(std::string_view name, std::int64_t value) override {
    order.emplace_back(name);
    MemorySettingsStore::WriteInteger(name, value);
  }
  std::vector<std::string> order;
};

TEST(OptionSettings, SavedInTheOrderOfWriting) {
  RecordingStore store;
  // First-run options are saved, so the order depends only on the save code, not on the values.
  ASSERT_TRUE(SaveListingOptions(ListingOptions{}, store));
  const std::vector<std::string> expected = {
      "IncludeFiles",     "ExcludeFiles", "FontName",   "FontSize",    "ShortName",
      "LongName",         "FileType",     "FileSize",   "FileDate",    "FileAttr",
      "VerInfo",          "MP3Info",      "ImageInfo",  "MSOffice",    "DateType",
      "SortField",        "SortOrder",    "Columns",    "Orientation", "IncludeSub",
      "ExcludeEmpty",     "DirOnly",      "Tree",       "PageHeader",  "Hidden",
      "DateRange",        "Levels",       "FromDate",   "ToDate",      "PrintShade",
      "OpenExport",       "TableBorders", "TableShade", "CSVNoTotals", "CSVFullPath",
      "CSVFullPathOption"};
  EXPECT_EQ(store.order, expected);
}

// The flag's names, as the usage shows them.
std::vector<std::string> FlagNames() {
  std::vector<std::string> names;
  for (const OptionEntry& entry : OptionTable()) {
    // names is a fixed-size array padded with nullptr, so empty slots are skipped.
    for (const char* name : entry.flag.names) {
      if (name != nullptr) names.emplace_back(name);
    }
  }
  return names;
}

TEST(OptionFlags, EachFlagNameIsUniqueAndParsed) {
  std::set<std::string> names;
  std::set<std::pair<UsageSection, int>> places;
  for (const OptionEntry& entry : OptionTable()) {
    const OptionFlag& flag = entry.flag;
    SCOPED_TRACE(Name(entry));
    // An entry has a first flag name exactly when it has a parser.
    EXPECT_EQ(flag.names[0] != nullptr, flag.parse != nullptr);
    if (flag.names[0] == nullptr) {
      EXPECT_EQ(flag.names[1], nullptr);
      continue;
    }
    for (const char* name : flag.names) {
      if (name == nullptr) continue;
      EXPECT_TRUE(std::string_view(name).starts_with("--")) << name;
      EXPECT_TRUE(names.insert(name).second) << name << " named twice";
      int nameIndex = -1;
      // FindFlag returns the entry that owns the name and reports which of its names matched; the
      // next check reads that slot back.
      EXPECT_EQ(FindFlag(name, &nameIndex), &entry);
      EXPECT_EQ(flag.names[static_cast<std::size_t>(nameIndex)], std::string_view(name));
    }
    // The pair of usage section and usage order must be unique, so no two flags share one place in
    // the usage text.
    EXPECT_TRUE(places.emplace(flag.section, flag.usageOrder).second) << "two flags at one place";
  }
  EXPECT_EQ(FindFlag("--bogus"), nullptr);
  // Names are matched with their leading dashes, so a bare word finds nothing.
  EXPECT_EQ(FindFlag("show"), nullptr);

  // The help of --show names every column and detail it takes.
  const OptionEntry* show = FindFlag("--show");
  ASSERT_NE(show, nullptr);
  int shown = 0;
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.showName == nullptr) continue;
    ++shown;
    EXPECT_EQ(KindOf(entry), OptionKind::kFlag);
    const std::string help = show->flag.help;
    // The preceding space, together with a following comma or space, makes the check match a whole
    // word in the help, not part of a longer one.
    const std::string word = std::string(" ") + entry.showName;
    EXPECT_TRUE(help.find(word + ",") != std::string::npos ||
                help.find(word + " ") != std::string::npos)
        << entry.showName;
  }
  // Ten options can be chosen through --show.
  EXPECT_EQ(shown, 10);
}

struct FlagOutcome {
  std::string changes;  // "Name=value ..." against the first-run options
  std::string error;
};

FlagOutcome ApplyFlag(const std::string& name, const std::string& value) {
  FakeLocale locale;
  // With this short date format, a date given as 2003-12-01 is stored as 12/01/2003.
  locale.shortDateFormat = "MM/dd/yyyy";
  int nameIndex = 0;
  const OptionEntry* entry = FindFlag(name, &nameIndex);
  if (entry == nullptr) return {"", "no flag " + name};
  ListingOptions options;
  const FlagUse use{
      .entry = *entry, .name = name, .nameIndex = nameIndex, .value = value, .locale = locale};
  // parse returns an error, if any, and the changes made so far are reported alongside it against
  // first-run options.
  if (auto error = entry->flag.parse(use, options)) return {Differences({}, options), *error};
  return {Differences({}, options), ""};
}

TEST(OptionFlags, EachFlagSetsTheOptionsItDescribes) {
  struct Case {
    const char* name;
    const char* value;
    const char* changes;
  };
  // --show sets exactly the columns it names, so "size,short" turns ShortName on, turns off the
  // long name, date and attributes that are on by default, and leaves size as it is. An empty item
  // is accepted, "08" reads as 8 for --font-size, and a value equal to the default, such as
  // --levels 0 or --print-columns 1, gives no change.
  const Case cases[] = {
      {"--include", "*.c;*.h", "IncludeFiles=*.c;*.h"},
      {"--include", "", "IncludeFiles="},
      {"--exclude", "*.o", "ExcludeFiles=*.o"},
      {"--show", "size,short", "ShortName=1 LongName=0 FileDate=0 FileAttr=0"},
      {"--show", "type,,office,version,mp3,image,attr,date,long",
       "FileType=1 FileSize=0 VerInfo=1 MP3Info=1 ImageInfo=1 MSOffice=1"},
      {"--show", "", "LongName=0 FileSize=0 FileDate=0 FileAttr=0"},
      {"--date", "accessed", "DateType=2"},
      {"--sort", "short", "SortField=0"},
      {"--sort", "type", "SortField=3"},
      {"--sort", "attributes", "SortField=6"},
      {"--ascending", "", ""},
      {"--descending", "", "SortOrder=1"},
      {"--levels", "0", ""},
      {"--levels", "10", "Levels=10"},
      {"--from", "2003-12-01", "DateRange=1 FromDate=12/01/2003"},
      {"--to", "12/31/2003", "DateRange=1 ToDate=12/31/2003"},
      {"--page-header", "Quarterly", "PageHeader=1 txtPageHeader=Quarterly"},
      {"--subdirs", "", ""},
      {"--no-subdirs", "", "IncludeSub=0"},
      {"--dirs-only", "", "DirOnly=1"},
      {"--no-dirs-only", "", ""},
      {"--tree", "", "Tree=1"},
      {"--no-tree", "", ""},
      {"--exclude-empty", "", "ExcludeEmpty=1"},
      {"--no-exclude-empty", "", ""},
      {"--hidden", "", ""},
      {"--no-hidden", "", "Hidden=0"},
      {"--csv-path", "none", ""},
      {"--csv-path", "separate", "CSVFullPath=1"},
      {"--csv-path", "combined", "CSVFullPath=1 CSVFullPathOption=1"},
      {"--csv-totals", "", ""},
      {"--csv-no-totals", "", "CSVNoTotals=1"},
      {"--html-borders", "", ""},
      {"--no-html-borders", "", "TableBorders=0"},
      {"--html-shade", "", ""},
      {"--no-html-shade", "", "TableShade=0"},
      {"--font", "DejaVu Serif", "FontName=DejaVu Serif"},
      {"--font-size", "8", "FontSize=0"},
      {"--font-size", "12", "FontSize=4"},
      {"--font-size", "08", "FontSize=0"},
      {"--print-columns", "1", ""},
      {"--print-columns", "2", "Columns=1"},
      {"--print-columns", "4", "Columns=2"},
      {"--portrait", "", ""},
      {"--landscape", "", "Orientation=1"},
      {"--shade", "", "PrintShade=1"},
      {"--no-shade", "", ""},
      {"--readers", "1", "--readers=1"},
      {"--readers", "32", "--readers=32"},
  };
  std::set<std::string> tried;
  for (const Case& c : cases) {
    const FlagOutcome outcome = ApplyFlag(c.name, c.value);
    EXPECT_EQ(outcome.error, "") << c.name << " " << c.value;
    EXPECT_EQ(outcome.changes, c.changes) << c.name << " " << c.value;
    tried.insert(c.name);
  }
  // Every flag name in the table must appear in the cases above.
  for (const std::string& name : FlagNames()) EXPECT_TRUE(tried.count(name)) << name << " untried";
}

// Each error names the flag, quotes the value as given and says which values would do. Matching is
// case-sensitive, so "Long" and "Modified" are refused, and "02" is refused for --print-columns
// even though "08" is accepted for --font-size.
TEST(OptionFlags, BadValuesAreRefusedWithWhatWouldDo) {
  struct Case {
    const char* name;
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {"--show", "long,colour",
       "--show: unknown column or detail \"colour\" (short, long, type, size, date, attr, "
       "version, mp3, image, office)"},
      {"--show", "Long",
       "--show: unknown column or detail \"Long\" (short, long, type, size, "
       "date, attr, version, mp3, image, office)"},
      {"--date", "Modified", "--date \"Modified\": must be modified, created or accessed"},
      {"--sort", "name",
       "--sort \"name\": must be short, long, extension, type, size, date or attributes"},
      {"--levels", "11", "--levels \"11\": must be a number from 0 (all levels) to 10"},
      {"--levels", "-1", "--levels \"-1\": must be a number from 0 (all levels) to 10"},
      {"--levels", "", "--levels \"\": must be a number from 0 (all levels) to 10"},
      {"--levels", "2x", "--levels \"2x\": must be a number from 0 (all levels) to 10"},
      {"--readers", "0", "--readers \"0\": must be a number from 1 to 32"},
      {"--readers", "33", "--readers \"33\": must be a number from 1 to 32"},
      {"--readers", "eight", "--readers \"eight\": must be a number from 1 to 32"},
      {"--from", "2003-02-30",
       "--from \"2003-02-30\": is not a date (YYYY-MM-DD or the locale's short date)"},
      {"--to", "soon", "--to \"soon\": is not a date (YYYY-MM-DD or the locale's short date)"},
      {"--csv-path", "both", "--csv-path \"both\": must be none, separate or combined"},
      {"--font", "", "--font \"\": needs a font name"},
      {"--font-size", "13", "--font-size \"13\": must be 8, 9, 10, 11 or 12"},
      {"--font-size", "+9", "--font-size \"+9\": must be 8, 9, 10, 11 or 12"},
      {"--font-size", "10.5", "--font-size \"10.5\": must be 8, 9, 10, 11 or 12"},
      {"--print-columns", "3", "--print-columns \"3\": must be 1, 2 or 4"},
      {"--print-columns", "02", "--print-columns \"02\": must be 1, 2 or 4"},
  };
  for (const Case& c : cases) {
    const FlagOutcome outcome = ApplyFlag(c.name, c.value);
    EXPECT_EQ(outcome.error, c.error) << c.name << " " << c.value;
    // A refused value changes nothing.
    EXPECT_EQ(outcome.changes, "") << c.name << " " << c.value;
  }
}

}  // namespace
}  // namespace tabulon
