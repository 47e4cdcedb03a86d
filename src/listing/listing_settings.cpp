#include "listing/listing_settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "listing/option_table.h"

namespace tabulon {

namespace {

// Reads stored values by the rules of their controls.
class OptionReader {
 public:
  explicit OptionReader(const SettingsStore& store) : store_(store) {}

  std::string Text(const OptionEntry& entry) const {
    return store_.ReadText(entry.registryName).value_or(std::get<const char*>(entry.defaultValue));
  }

  // Any integer but 0 checks a box.
  bool Flag(const OptionEntry& entry) const {
    const std::optional<std::int64_t> value = store_.ReadInteger(entry.registryName);
    return value ? *value != 0 : std::get<bool>(entry.defaultValue);
  }

  // An index above the last item selects the last item, or for FontSize the
  // default; a negative one counts as missing.
  int Index(const OptionEntry& entry) const {
    const int fallback = std::get<int>(entry.defaultValue);
    const std::optional<std::int64_t> value = store_.ReadInteger(entry.registryName);
    if (!value || *value < 0) return fallback;
    const auto count = static_cast<std::int64_t>(entry.items.size());
    if (*value < count) return static_cast<int>(*value);
    return entry.aboveRange == AboveRange::kLastItem ? static_cast<int>(count - 1) : fallback;
  }

  // Reads the entry into the struct that holds it: the listing options or
  // the export panel's.
  template <class Owner>
  void Load(const OptionEntry& entry, Owner& owner) const {
    std::visit(
        [&](auto member) {
          using Member = OptionMember<decltype(member)>;
          if constexpr (std::is_same_v<typename Member::Class, Owner>) {
            using Value = typename Member::Type;
            if constexpr (std::is_same_v<Value, std::string>) {
              owner.*member = Text(entry);
            } else if constexpr (std::is_same_v<Value, bool>) {
              owner.*member = Flag(entry);
            } else {
              owner.*member = Index(entry);
            }
          }
        },
        entry.field);
  }

 private:
  const SettingsStore& store_;
};

bool IsStoredIn(const OptionEntry& entry, OptionForm form) {
  return entry.registryName != nullptr && entry.form == form;
}

}  // namespace

std::string SelectFontName(const std::vector<std::string>& fontList, const FontCatalog& fonts,
                           const std::string& storedName) {
  if (fontList.empty()) return storedName;
  const auto holds = [&fontList](const std::string& name) {
    return std::find(fontList.begin(), fontList.end(), name) != fontList.end();
  };
  if (holds(storedName)) return storedName;
  const std::string matched = fonts.MatchFamily(storedName);
  if (!matched.empty() && holds(matched)) return matched;
  return fontList.size() > 2 ? fontList[2] : fontList.front();
}

void LoadListingOptions(const SettingsStore& store, const FontCatalog& fonts,
                        ListingOptions& options) {
  const OptionReader read(store);
  for (const OptionEntry& entry : OptionTable()) {
    if (!IsStoredIn(entry, OptionForm::kMainWindow)) continue;
    read.Load(entry, options);
    // Each value has the effect of a user's change at once: a loaded DirOnly
    // enables Tree before Tree is read, and two or four columns leave
    // Portrait only.
    if (!IsEnabled(entry, options)) SetNumber(entry, options, entry.rule.disabledValue);
    if (entry.textValues == TextValues::kFontFamily) {
      std::string& font = TextOf(entry, options);
      font = SelectFontName(fonts.Families(), fonts, font);
    }
  }
}

void LoadExportOptions(const SettingsStore& store, ExportPanelOptions& panel) {
  const OptionReader read(store);
  for (const OptionEntry& entry : OptionTable()) {
    if (IsStoredIn(entry, OptionForm::kExportPanel)) read.Load(entry, panel);
  }
}

bool SaveListingOptions(const ListingOptions& options, SettingsStore& store, std::string* error) {
  std::vector<const OptionEntry*> stored;
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.registryName != nullptr) stored.push_back(&entry);
  }
  std::sort(stored.begin(), stored.end(),
            [](const OptionEntry* a, const OptionEntry* b) { return a->saveOrder < b->saveOrder; });
  for (const OptionEntry* entry : stored) {
    if (KindOf(*entry) == OptionKind::kText) {
      store.WriteText(entry->registryName, TextOf(*entry, options));
    } else {
      store.WriteInteger(entry->registryName, NumberOf(*entry, options));
    }
  }
  return store.Flush(error);
}

}  // namespace tabulon
