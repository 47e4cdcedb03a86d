/*
 * Holds the single table of options and the command-line parsers that write into a ListingOptions
 * through each entry's member pointer. Each parser gets one FlagUse, checks its value and either
 * changes the options and returns no message, or returns the message and changes nothing. Member
 * resolves an entry's OptionField variant to a member of ListingOptions or of its exportPanel, and
 * TextOf, FlagOf, IndexOf, NumberOf and SetNumber all read and write through it. The Find
 * functions are linear scans of the table that return the first entry that matches.
 */
#include "listing/option_table.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <vector>

#include "listing/date_patterns.h"
#include "platform/file_time.h"
#include "platform/locale.h"

namespace tabulon {

namespace {

// The text is wrapped as it stands, so a value that holds a quote shows it unchanged inside the
// quotes.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// The message for a value a flag does not take: `--date "x": must be ...`.
std::string Bad(const FlagUse& use, std::string_view expected) {
  // use.name is the name as typed, so the message repeats the user's spelling; for example `--sort
  // "name": must be short, long, ...`.
  return std::string(use.name) + " " + Quoted(use.value) + ": " + std::string(expected);
}

// The whole text must be consumed, so "12a", " 12" and "" all fail. from_chars accepts a leading
// '-' but not '+', and a number too large for int gives result_out_of_range, which also fails.
bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The match is exact and case-sensitive, and the first matching word wins; -1 means no word
// matched.
int FindChoice(std::span<const char* const> choices, std::string_view word) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (word == choices[i]) return static_cast<int>(i);
  }
  return -1;
}

// Any text is taken, including an empty one, so --exclude "" clears the exclusions.
std::optional<std::string> SetText(const FlagUse& use, ListingOptions& options) {
  TextOf(use.entry, options) = use.value;
  return std::nullopt;
}

// Only an empty name is refused here; the name is not checked against the font catalog at this
// point.
std::optional<std::string> SetFontName(const FlagUse& use, ListingOptions& options) {
  if (use.value.empty()) return Bad(use, "needs a font name");
  TextOf(use.entry, options) = use.value;
  return std::nullopt;
}

// The first name checks the box, the second unchecks it.
std::optional<std::string> SwitchOn(const FlagUse& use, ListingOptions& options) {
  // For example, --subdirs (name 0) sets chkInclSub true and --no-subdirs (name 1) sets it false.
  FlagOf(use.entry, options) = use.nameIndex == 0;
  return std::nullopt;
}

// The first name unchecks the box: --csv-totals clears "No headers or totals".
std::optional<std::string> SwitchOff(const FlagUse& use, ListingOptions& options) {
  // --csv-totals is name 0 and sets chkNoTotals false; --csv-no-totals is name 1 and sets it true.
  FlagOf(use.entry, options) = use.nameIndex != 0;
  return std::nullopt;
}

// Each name selects the item of its place: --ascending, --descending.
std::optional<std::string> SelectItem(const FlagUse& use, ListingOptions& options) {
  // The name's place is stored as the item index: --portrait gives 0 and --landscape gives 1.
  // Orientation's enabling rule is not checked here.
  IndexOf(use.entry, options) = use.nameIndex;
  return std::nullopt;
}

// The value is one of the words, which stand for the items in order.
std::optional<std::string> ChooseWord(const FlagUse& use, ListingOptions& options) {
  const std::span<const char* const> choices = use.entry.flag.choices;
  // The word's place is stored as the item index, so each choices array must list its words in the
  // same order as the group's items; --sort size gives 4 with kSortFieldWords.
  const int index = FindChoice(choices, use.value);
  if (index < 0) return Bad(use, "must be " + ChoicesText(choices));
  IndexOf(use.entry, options) = index;
  return std::nullopt;
}

// The value is a number that is one of the words: --font-size 8 to 12.
std::optional<std::string> ChooseNumber(const FlagUse& use, ListingOptions& options) {
  const std::span<const char* const> choices = use.entry.flag.choices;
  int number = 0;
  // The number is formatted back through to_string before the lookup, so "09" becomes "9" and
  // matches that item, while "9.0" or "+9" fail ParseInt and 13 finds no item.
  const int index = ParseInt(use.value, number) ? FindChoice(choices, std::to_string(number)) : -1;
  if (index < 0) return Bad(use, "must be " + ChoicesText(choices));
  IndexOf(use.entry, options) = index;
  return std::nullopt;
}

// The number is the index itself: 0 for "All", then 1 to the last level.
std::optional<std::string> ChooseLevels(const FlagUse& use, ListingOptions& options) {
  const std::span<const char* const> items = use.entry.items;
  int levels = 0;
  // The stored index is the level count itself, so the accepted range is 0 to items.size() - 1.
  // The message quotes the text of the last item as the upper bound.
  if (!ParseInt(use.value, levels) || levels < 0 || levels >= static_cast<int>(items.size())) {
    return Bad(use, std::string("must be a number from 0 (all levels) to ") + items.back());
  }
  IndexOf(use.entry, options) = levels;
  return std::nullopt;
}

// A comma-separated list of the columns and details to show; those left out
// are hidden.
std::optional<std::string> ShowList(const FlagUse& use, ListingOptions& options) {
  // Every word is checked before any option changes, so an unknown word leaves all columns as they
  // were. Empty words are skipped, which makes "short,,long," valid. An empty value hides every
  // column and detail, and a repeated word has no further effect.
  std::vector<const OptionEntry*> shown;
  std::string_view rest = use.value;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (word.empty()) continue;
    const OptionEntry* found = nullptr;
    // words collects every showName in table order, but only to list the accepted words in the
    // error message.
    std::string words;
    for (const OptionEntry& entry : OptionTable()) {
      if (entry.showName == nullptr) continue;
      if (word == entry.showName) found = &entry;
      words += (words.empty() ? "" : ", ") + std::string(entry.showName);
    }
    if (found == nullptr) {
      return std::string(use.name) + ": unknown column or detail " + Quoted(word) + " (" + words +
             ")";
    }
    shown.push_back(found);
  }
  // Only the entries that have a showName are touched: a shown entry is set true and every other
  // one false.
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.showName == nullptr) continue;
    FlagOf(entry, options) = std::find(shown.begin(), shown.end(), &entry) != shown.end();
  }
  return std::nullopt;
}

// A date given as YYYY-MM-DD becomes the locale's short date, which the date
// box reads; any other text must read as a date in the locale's order.
std::optional<std::string> DateBoxText(const Locale& locale, std::string_view text) {
  // The ISO form needs exactly ten characters with dashes at places 4 and 7 and numeric fields.
  // Any other text takes the locale path further down.
  int year = 0, month = 0, day = 0;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && ParseInt(text.substr(0, 4), year) &&
      ParseInt(text.substr(5, 2), month) && ParseInt(text.substr(8, 2), day)) {
    CalendarTime calendar;
    calendar.year = year;
    calendar.month = month;
    calendar.day = day;
    FileTime unused = 0;
    // The converted time is discarded; only the success of the conversion matters, so a date it
    // refuses gives no box text.
    if (!CalendarToFileTime(calendar, unused)) return std::nullopt;
    // The date is formatted as the locale's short date and read back. The round trip must give the
    // same year, month and day, so a date that the box would read differently is refused.
    std::string boxText = locale.FormatShortDate(year, month, day);
    int y = 0, m = 0, d = 0;
    if (!ParseDateBox(locale, boxText, y, m, d) || y != year || m != month || d != day) {
      return std::nullopt;
    }
    return boxText;
  }
  // Text that is not in ISO form is kept exactly as typed; ParseDateBox only checks that it reads
  // as a date, and the parsed numbers are not used.
  const std::string boxText(text);
  if (!ParseDateBox(locale, boxText, year, month, day)) return std::nullopt;
  return boxText;
}

// --from and --to fill the two date boxes and check the date range.
std::optional<std::string> DateRangeBound(const FlagUse& use, ListingOptions& options) {
  // Name 0 (--from) fills txtFromDate and name 1 (--to) fills txtToDate. Either one checks the
  // date range and leaves the other box as it was.
  std::optional<std::string> boxText = DateBoxText(use.locale, use.value);
  if (!boxText) return Bad(use, "is not a date (YYYY-MM-DD or the locale's short date)");
  (use.nameIndex == 0 ? options.txtFromDate : options.txtToDate) = *boxText;
  options.chkDateRange = true;
  return std::nullopt;
}

// A number from 1 to the last item: the threads that read folders ahead.
std::optional<std::string> ChooseReaders(const FlagUse& use, ListingOptions& options) {
  const std::span<const char* const> items = use.entry.items;
  int readers = 0;
  // The stored index is the reader count itself, so 0 is refused here although it is the field's
  // default. The accepted range is 1 to items.size() - 1.
  if (!ParseInt(use.value, readers) || readers < 1 || readers >= static_cast<int>(items.size())) {
    return Bad(use, std::string("must be a number from 1 to ") + items.back());
  }
  IndexOf(use.entry, options) = readers;
  return std::nullopt;
}

// The page header's text, with "Page header" checked to print it.
std::optional<std::string> PageHeaderText(const FlagUse& use, ListingOptions& options) {
  // The text is stored whatever its length; the entry's maxLength of 100 is not applied here.
  TextOf(use.entry, options) = use.value;
  options.chkPageHeader = true;
  return std::nullopt;
}

// none, separate or combined: "Include full path with file names" and, when
// checked, the item of "Full path options".
std::optional<std::string> CsvPath(const FlagUse& use, ListingOptions& options) {
  // The words map to item indexes shifted by one: none (0) unchecks the full path, separate (1)
  // selects item 0 and combined (2) selects item 1. With none, grpFullPath keeps its old item.
  const std::span<const char* const> choices = use.entry.flag.choices;
  const int index = FindChoice(choices, use.value);
  if (index < 0) return Bad(use, "must be " + ChoicesText(choices));
  options.exportPanel.chkFullPath = index != 0;
  if (index != 0) IndexOf(use.entry, options) = index - 1;
  return std::nullopt;
}

// The parsers store each word's place directly as an item index, so each list must follow the
// order of the items of its group: the date type, the sort field and, shifted by one, the full
// path option.
constexpr const char* kDateTypeWords[] = {"modified", "created", "accessed"};
constexpr const char* kSortFieldWords[] = {"short", "long", "extension", "type",
                                           "size",  "date", "attributes"};
constexpr const char* kCsvPathWords[] = {"none", "separate", "combined"};

using O = ListingOptions;
using P = ExportPanelOptions;
using enum OptionForm;
using enum UsageSection;

// The main window's stored options first, in the order they are loaded.
constexpr OptionEntry kOptionTable[] = {
    {.registryName = "IncludeFiles",
     .control = "txtFilespec",
     .field = &O::txtFilespec,
     .defaultValue = "*.*",
     .saveOrder = 0,
     .flag = {.names = {"--include"},
              .value = "MASKS",
              .help = "files to list, e.g. \"*.txt;*.doc\" (default *.*)",
              .usageOrder = 1,
              .parse = SetText}},
    {.registryName = "ExcludeFiles",
     .control = "txtExclude",
     .field = &O::txtExclude,
     .defaultValue = "",
     .saveOrder = 1,
     .flag = {.names = {"--exclude"},
              .value = "MASKS",
              .help = "files to leave out, e.g. \"*.bak;*.tmp\"",
              .usageOrder = 2,
              .parse = SetText}},
    {.registryName = "FontSize",
     .control = "cboFontSize",
     .field = &O::cboFontSize,
     .defaultValue = kDefaultFontSizeIndex,
     .items = kFontSizeItems,
     .aboveRange = AboveRange::kDefault,
     .saveOrder = 3,
     .flag = {.names = {"--font-size"},
              .value = "N",
              .choices = kFontSizeItems,
              .help = "8, 9, 10, 11 or 12 points",
              .section = kPdf,
              .usageOrder = 2,
              .parse = ChooseNumber}},
    {.registryName = "ShortName",
     .control = "chkShortName",
     .field = &O::chkShortName,
     .defaultValue = false,
     .showName = "short",
     .saveOrder = 4,
     .flag = {.names = {"--show"},
              .value = "LIST",
              .help = "the columns and details to show, comma-separated from short, long, type, "
                      "size, date, attr, version, mp3, image, office (replaces all ten)",
              .usageOrder = 3,
              .parse = ShowList}},
    {.registryName = "LongName",
     .control = "chkLongName",
     .field = &O::chkLongName,
     .defaultValue = true,
     .showName = "long",
     .saveOrder = 5},
    {.registryName = "FileType",
     .control = "chkFileType",
     .field = &O::chkFileType,
     .defaultValue = false,
     .showName = "type",
     .saveOrder = 6},
    {.registryName = "FileSize",
     .control = "chkFileSize",
     .field = &O::chkFileSize,
     .defaultValue = true,
     .showName = "size",
     .saveOrder = 7},
    {.registryName = "FileDate",
     .control = "chkFileDate",
     .field = &O::chkFileDate,
     .defaultValue = true,
     .showName = "date",
     .saveOrder = 8},
    {.registryName = "FileAttr",
     .control = "chkFileAttr",
     .field = &O::chkFileAttr,
     .defaultValue = true,
     .showName = "attr",
     .saveOrder = 9},
    {.registryName = "VerInfo",
     .control = "chkVersion",
     .field = &O::chkVersion,
     .defaultValue = false,
     .showName = "version",
     .saveOrder = 10},
    {.registryName = "MP3Info",
     .control = "chkMP3",
     .field = &O::chkMP3,
     .defaultValue = false,
     .showName = "mp3",
     .saveOrder = 11},
    {.registryName = "ImageInfo",
     .control = "chkImage",
     .field = &O::chkImage,
     .defaultValue = false,
     .showName = "image",
     .saveOrder = 12},
    {.registryName = "MSOffice",
     .control = "chkMSOffice",
     .field = &O::chkMSOffice,
     .defaultValue = false,
     .showName = "office",
     .saveOrder = 13},
    {.registryName = "DateType",
     .control = "grpDate",
     .field = &O::grpDate,
     .defaultValue = 0,
     .items = kDateTypeItems,
     .saveOrder = 14,
     .flag = {.names = {"--date"},
              .choices = kDateTypeWords,
              .help = "the time stamp shown and tested",
              .usageOrder = 4,
              .parse = ChooseWord}},
    {.registryName = "SortField",
     .control = "grpSortField",
     .field = &O::grpSortField,
     .defaultValue = static_cast<int>(kSortLongName),
     .items = kSortFieldItems,
     .saveOrder = 15,
     .flag =
         {.names = {"--sort"}, .choices = kSortFieldWords, .usageOrder = 5, .parse = ChooseWord}},
    {.registryName = "SortOrder",
     .control = "grpSortOrder",
     .field = &O::grpSortOrder,
     .defaultValue = 0,
     .items = kSortOrderItems,
     .saveOrder = 16,
     .flag = {.names = {"--ascending", "--descending"},
              .help = "the sort order",
              .usageOrder = 6,
              .parse = SelectItem}},
    {.registryName = "Columns",
     .control = "grpColumns",
     .field = &O::grpColumns,
     .defaultValue = 0,
     .items = kColumnsItems,
     .saveOrder = 17,
     .flag = {.names = {"--print-columns"},
              .choices = kColumnsItems,
              .help = "columns per page (2 and 4 in portrait)",
              .section = kPdf,
              .usageOrder = 3,
              .parse = ChooseWord}},
    {.registryName = "Orientation",
     .control = "grpOrientation",
     .field = &O::grpOrientation,
     .defaultValue = 0,
     .items = kOrientationItems,
     .saveOrder = 18,
     // Two or four columns print in portrait only.
     .rule = {.enabled = [](const ListingOptions& o) { return o.grpColumns == 0; },
              .disabledValue = 0,
              .refusal = "prints one column only"},
     .flag = {.names = {"--portrait", "--landscape"},
              .help = "page orientation",
              .section = kPdf,
              .usageOrder = 4,
              .parse = SelectItem}},
    {.registryName = "IncludeSub",
     .control = "chkInclSub",
     .field = &O::chkInclSub,
     .defaultValue = true,
     .saveOrder = 19,
     .flag = {.names = {"--subdirs", "--no-subdirs"},
              .help = "include subdirectories",
              .usageOrder = 10,
              .parse = SwitchOn}},
    {.registryName = "ExcludeEmpty",
     .control = "chkExcludeEmpty",
     .field = &O::chkExcludeEmpty,
     .defaultValue = false,
     .saveOrder = 20,
     .flag = {.names = {"--exclude-empty", "--no-exclude-empty"},
              .help = "leave out directories without matching files",
              .usageOrder = 13,
              .parse = SwitchOn}},
    {.registryName = "Levels",
     .control = "cboLevels",
     .field = &O::cboLevels,
     .defaultValue = 0,
     .items = kLevelsItems,
     .saveOrder = 26,
     .flag = {.names = {"--levels"},
              .value = "N",
              .help = "subdirectory levels to list, 0 for all",
              .usageOrder = 7,
              .parse = ChooseLevels}},
    {.registryName = "DirOnly",
     .control = "chkDirOnly",
     .field = &O::chkDirOnly,
     .defaultValue = false,
     .saveOrder = 21,
     .flag = {.names = {"--dirs-only", "--no-dirs-only"},
              .help = "list directories only, with counts",
              .usageOrder = 11,
              .parse = SwitchOn}},
    {.registryName = "Tree",
     .control = "chkTree",
     .field = &O::chkTree,
     .defaultValue = false,
     .saveOrder = 22,
     // The tree style is a style of the directories-only listing.
     .rule = {.enabled = [](const ListingOptions& o) { return o.chkDirOnly; }},
     .flag = {.names = {"--tree", "--no-tree"},
              .help = "indented tree style (directories only)",
              .usageOrder = 12,
              .parse = SwitchOn}},
    // Checked by --page-header.
    {.registryName = "PageHeader",
     .control = "chkPageHeader",
     .field = &O::chkPageHeader,
     .defaultValue = false,
     .saveOrder = 23},
    {.registryName = "PrintShade",
     .control = "chkShade",
     .field = &O::chkShade,
     .defaultValue = false,
     .saveOrder = 29,
     .flag = {.names = {"--shade", "--no-shade"},
              .help = "grey bands behind alternate lines",
              .section = kPdf,
              .usageOrder = 5,
              .parse = SwitchOn}},
    {.registryName = "Hidden",
     .control = "chkHidden",
     .field = &O::chkHidden,
     .defaultValue = true,
     .saveOrder = 24,
     .flag = {.names = {"--hidden", "--no-hidden"},
              .help = "include hidden and system files",
              .usageOrder = 14,
              .parse = SwitchOn}},
    // Checked by --from and --to.
    {.registryName = "DateRange",
     .control = "chkDateRange",
     .field = &O::chkDateRange,
     .defaultValue = false,
     .saveOrder = 25},
    {.registryName = "FromDate",
     .control = "txtFromDate",
     .field = &O::txtFromDate,
     .defaultValue = "  /  /    ",
     .textValues = TextValues::kDate,
     .saveOrder = 27,
     .flag = {.names = {"--from", "--to"},
              .value = "DATE",
              .help = "list only files dated in this range (both days included); DATE in the "
                      "order of your locale's short date, or YYYY-MM-DD",
              .usageOrder = 8,
              .parse = DateRangeBound}},
    // Set by --to, which shares --from's entry.
    {.registryName = "ToDate",
     .control = "txtToDate",
     .field = &O::txtToDate,
     .defaultValue = "  /  /    ",
     .textValues = TextValues::kDate,
     .saveOrder = 28},
    {.registryName = "FontName",
     .control = "cboFont",
     .field = &O::cboFont,
     .defaultValue = "Arial",
     .textValues = TextValues::kFontFamily,
     .saveOrder = 2,
     .flag = {.names = {"--font"},
              .value = "NAME",
              .help = "the body font",
              .section = kPdf,
              .usageOrder = 1,
              .parse = SetFontName}},

    // The export options panel.
    // The command line opens the file only when --open asks.
    {.registryName = "OpenExport",
     .control = "chkOpenFile",
     .form = kExportPanel,
     .field = &P::chkOpenFile,
     .defaultValue = true,
     .saveOrder = 30},
    {.registryName = "TableBorders",
     .control = "chkBorders",
     .form = kExportPanel,
     .field = &P::chkBorders,
     .defaultValue = true,
     .saveOrder = 31,
     .flag = {.names = {"--html-borders", "--no-html-borders"},
              .help = "HTML table borders",
              .section = kExport,
              .usageOrder = 3,
              .parse = SwitchOn}},
    {.registryName = "TableShade",
     .control = "chkShade",
     .form = kExportPanel,
     .field = &P::chkShade,
     .defaultValue = true,
     .saveOrder = 32,
     .flag = {.names = {"--html-shade", "--no-html-shade"},
              .help = "HTML grey rows, alternately",
              .section = kExport,
              .usageOrder = 4,
              .parse = SwitchOn}},
    {.registryName = "CSVNoTotals",
     .control = "chkNoTotals",
     .form = kExportPanel,
     .field = &P::chkNoTotals,
     .defaultValue = false,
     .saveOrder = 33,
     .flag = {.names = {"--csv-totals", "--csv-no-totals"},
              .help = "comma-delimited headings and totals",
              .section = kExport,
              .usageOrder = 2,
              .parse = SwitchOff}},
    // Set by --csv-path.
    {.registryName = "CSVFullPath",
     .control = "chkFullPath",
     .form = kExportPanel,
     .field = &P::chkFullPath,
     .defaultValue = false,
     .saveOrder = 34},
    {.registryName = "CSVFullPathOption",
     .control = "grpFullPath",
     .form = kExportPanel,
     .field = &P::grpFullPath,
     .defaultValue = 0,
     .items = kFullPathItems,
     .saveOrder = 35,
     .flag = {.names = {"--csv-path"},
              .choices = kCsvPathWords,
              .help = "the folder of each file in a comma-delimited file: not at all, in a "
                      "field of its own, or in front of the file name",
              .section = kExport,
              .usageOrder = 1,
              .parse = CsvPath}},

    // How many folders are read at once; the window takes TABULON_READERS or
    // the default.
    {.form = kNoWindow,
     .field = &O::readers,
     .defaultValue = 0,
     .items = kReadersItems,
     .flag = {.names = {"--readers"},
              .value = "N",
              .help = "read N folders at once, ahead of the listing (1 to 32; default "
                      "TABULON_READERS, else 8); 1 reads one folder at a time",
              .usageOrder = 15,
              .parse = ChooseReaders}},

    // The page header dialog's text lasts only while the program runs.
    {.control = "txtPageHeader",
     .form = kPageHeaderDialog,
     .field = &O::txtPageHeader,
     .defaultValue = "",
     .maxLength = 100,
     .flag = {.names = {"--page-header"},
              .value = "TEXT",
              .help = "a line of your own under the heading",
              .usageOrder = 9,
              .parse = PageHeaderText}},
};

// The ListingOptions alternative of type T is tried first. The export panel has no string members,
// so a string request that misses can only throw; the if constexpr keeps std::get from naming a
// variant alternative that does not exist. For bool and int, std::get throws bad_variant_access
// when the entry's field is of another kind.
template <class T>
T& Member(const OptionEntry& entry, ListingOptions& options) {
  if (const auto* member = std::get_if<T ListingOptions::*>(&entry.field)) {
    return options.**member;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    throw std::bad_variant_access();
  } else {
    return options.exportPanel.*std::get<T ExportPanelOptions::*>(entry.field);
  }
}

}  // namespace

// The span refers to the static array, so it and its entries stay valid for the whole run.
std::span<const OptionEntry> OptionTable() {
  return kOptionTable;
}

// The kind follows the value type alone, so a bool of either struct is a flag and an int of either
// struct is an index.
OptionKind KindOf(const OptionEntry& entry) {
  return std::visit(
      [](auto member) {
        using Value = typename OptionMember<decltype(member)>::Type;
        if constexpr (std::is_same_v<Value, std::string>) return OptionKind::kText;
        if constexpr (std::is_same_v<Value, bool>) return OptionKind::kFlag;
        return OptionKind::kIndex;
      },
      entry.field);
}

// Both the window and the control must match. Entries with no control, such as readers, are never
// found here, and the export panel's chkShade is told apart from the main window's by form.
const OptionEntry* FindOption(OptionForm form, std::string_view control) {
  for (const OptionEntry& entry : kOptionTable) {
    if (entry.form == form && entry.control != nullptr && control == entry.control) return &entry;
  }
  return nullptr;
}

// Entries without a registryName, such as readers and the page header text, are never found under
// any name.
const OptionEntry* FindStoredOption(std::string_view registryName) {
  for (const OptionEntry& entry : kOptionTable) {
    if (entry.registryName != nullptr && registryName == entry.registryName) return &entry;
  }
  return nullptr;
}

// Both names of each entry are checked, so --to finds the FromDate entry with nameIndex 1. Entries
// with no flag have both names null and are skipped.
const OptionEntry* FindFlag(std::string_view name, int* nameIndex) {
  for (const OptionEntry& entry : kOptionTable) {
    for (int i = 0; i < 2; ++i) {
      const char* flagName = entry.flag.names[static_cast<std::size_t>(i)];
      if (flagName != nullptr && name == flagName) {
        if (nameIndex != nullptr) *nameIndex = i;
        return &entry;
      }
    }
  }
  return nullptr;
}

std::string& TextOf(const OptionEntry& entry, ListingOptions& options) {
  return Member<std::string>(entry, options);
}

// The const is cast away only to share Member; this overload returns a const reference and does
// not write.
const std::string& TextOf(const OptionEntry& entry, const ListingOptions& options) {
  return Member<std::string>(entry, const_cast<ListingOptions&>(options));
}

bool& FlagOf(const OptionEntry& entry, ListingOptions& options) {
  return Member<bool>(entry, options);
}

// Returns the flag by value, read through the same path as the writable overload.
bool FlagOf(const OptionEntry& entry, const ListingOptions& options) {
  return Member<bool>(entry, const_cast<ListingOptions&>(options));
}

int& IndexOf(const OptionEntry& entry, ListingOptions& options) {
  return Member<int>(entry, options);
}

int IndexOf(const OptionEntry& entry, const ListingOptions& options) {
  return Member<int>(entry, const_cast<ListingOptions&>(options));
}

// A flag gives 1 or 0 and an index is returned as stored. A text entry reaches IndexOf and throws
// bad_variant_access.
int NumberOf(const OptionEntry& entry, const ListingOptions& options) {
  return KindOf(entry) == OptionKind::kFlag ? (FlagOf(entry, options) ? 1 : 0)
                                            : IndexOf(entry, options);
}

// Any nonzero value checks a flag; an index is stored without a range check, so SetNumber(entry,
// options, 99) keeps 99.
void SetNumber(const OptionEntry& entry, ListingOptions& options, int value) {
  if (KindOf(entry) == OptionKind::kFlag) {
    FlagOf(entry, options) = value != 0;
  } else {
    IndexOf(entry, options) = value;
  }
}

// An entry without a rule is always enabled; Tree, for example, is enabled only while chkDirOnly
// is set.
bool IsEnabled(const OptionEntry& entry, const ListingOptions& options) {
  return entry.rule.enabled == nullptr || entry.rule.enabled(options);
}

std::string ChoicesText(std::span<const char* const> choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Commas separate the words and " or " comes before the last one: {"a","b","c"} gives "a, b or
    // c", two words give "a or b", one gives just that word, and none gives "".
    if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
    text += choices[i];
  }
  return text;
}

}  // namespace tabulon
