// One description of every option: the settings value that keeps it, the
// control that shows it, its default and range, and the command-line flag
// that sets it. Loading and saving the settings, the command line's flags and
// usage, and the windows' bindings all work from this table.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "listing/listing_options.h"

namespace tabulon {

class Locale;
struct OptionEntry;

enum class OptionKind {
  kText,   // a string value
  kFlag,   // an integer, 1 checked and 0 unchecked
  kIndex,  // an integer, the zero-based item of a list or radio group
};

// The window whose control holds the option; kNoWindow for one that only
// the command line and the environment set, which has no control.
enum class OptionForm { kMainWindow, kExportPanel, kPageHeaderDialog, kNoWindow };

// Where the value lives: a member of ListingOptions, or of its exportPanel.
// A string is a text, a bool a flag and an int an index.
using OptionField =
    std::variant<std::string ListingOptions::*, bool ListingOptions::*, int ListingOptions::*,
                 bool ExportPanelOptions::*, int ExportPanelOptions::*>;

// The struct and the value type of an OptionField alternative.
template <class Member>
struct OptionMember;
template <class Owner, class Value>
struct OptionMember<Value Owner::*> {
  using Class = Owner;
  using Type = Value;
};

// The first-run value, of the option's kind.
using OptionDefault = std::variant<const char*, bool, int>;

// What a stored index above the last item selects.
enum class AboveRange { kLastItem, kDefault };

// What a text holds.
enum class TextValues {
  kAny,
  kDate,        // a date box's text as typed, in the locale's order
  kFontFamily,  // one of the font catalog's families
};

// A control that another option disables, showing a fixed value meanwhile.
struct EnablingRule {
  bool (*enabled)(const ListingOptions&) = nullptr;  // nullptr: always enabled
  int disabledValue = 0;                             // a flag's 0 or 1, or an index, while disabled
  // The command line refuses a flag that asked for another value while the
  // control is disabled, with the flag's name and this text; nullptr lets the
  // rule apply quietly.
  const char* refusal = nullptr;
};

// One use of a command-line flag.
struct FlagUse {
  const OptionEntry& entry;
  std::string_view name;   // as given
  int nameIndex = 0;       // which of the flag's names
  std::string_view value;  // empty for a switch
  const Locale& locale;
};

// Sets the options from one use of a flag; the message when its value is bad.
using FlagParser = std::optional<std::string> (*)(const FlagUse& use, ListingOptions& options);

// The part of the usage text that lists a flag.
enum class UsageSection { kOptions, kExport, kPdf };

struct OptionFlag {
  // One name, or two that share a help line: a switch and its opposite, the
  // two items of a group, or two values of a pair.
  std::array<const char*, 2> names{};
  const char* value = nullptr;  // the value's placeholder ("MASKS", "N")
  // The words the value may be; the usage shows them when there is no
  // placeholder. Neither one: a switch, which takes no value.
  std::span<const char* const> choices{};
  const char* help = nullptr;  // nullptr: the usage shows the flag alone
  UsageSection section = UsageSection::kOptions;
  int usageOrder = 0;          // the flag's place in its section of the usage text
  FlagParser parse = nullptr;  // nullptr: the option has no flag

  bool TakesValue() const { return value != nullptr || !choices.empty(); }
};

struct OptionEntry {
  const char* registryName = nullptr;  // the settings value; nullptr: never stored
  const char* control = nullptr;       // the control's name in its window; nullptr: none
  OptionForm form = OptionForm::kMainWindow;
  OptionField field{};
  OptionDefault defaultValue{};
  std::span<const char* const> items{};  // an index: the item texts
  AboveRange aboveRange = AboveRange::kLastItem;
  TextValues textValues = TextValues::kAny;
  int maxLength = 0;               // a text's longest length in characters; 0: no limit
  const char* showName = nullptr;  // a column or detail: its word in the --show list
  int saveOrder = -1;              // a stored option: its place in the order of writing
  EnablingRule rule{};
  OptionFlag flag{};
};

// Every option. The stored ones of the main window come in the order they are
// loaded.
std::span<const OptionEntry> OptionTable();

OptionKind KindOf(const OptionEntry& entry);

// The entry of a control in its window (the main window and the export panel
// each have a chkShade); nullptr when there is none.
const OptionEntry* FindOption(OptionForm form, std::string_view control);
// The entry stored under a settings value name; nullptr when there is none.
const OptionEntry* FindStoredOption(std::string_view registryName);
// The entry with a flag of that name, and which of its names it is.
const OptionEntry* FindFlag(std::string_view name, int* nameIndex = nullptr);

// The value of an entry in the options. The kind must be the entry's; the
// wrong one throws std::bad_variant_access.
std::string& TextOf(const OptionEntry& entry, ListingOptions& options);
const std::string& TextOf(const OptionEntry& entry, const ListingOptions& options);
bool& FlagOf(const OptionEntry& entry, ListingOptions& options);
bool FlagOf(const OptionEntry& entry, const ListingOptions& options);
int& IndexOf(const OptionEntry& entry, ListingOptions& options);
int IndexOf(const OptionEntry& entry, const ListingOptions& options);
// A flag or an index as a number, as the settings keep it.
int NumberOf(const OptionEntry& entry, const ListingOptions& options);
void SetNumber(const OptionEntry& entry, ListingOptions& options, int value);

// Whether the entry's control is enabled with these options.
bool IsEnabled(const OptionEntry& entry, const ListingOptions& options);

// A flag's words joined for a message: "a, b or c".
std::string ChoicesText(std::span<const char* const> choices);

}  // namespace tabulon
