/*
 * Turns zero-based control indexes into their item texts, and a grpColumns index into a column
 * count. Each text lookup passes one bounds check; only the font size list falls back to a default
 * item.
 */
#include "listing/listing_options.h"

#include <array>

namespace tabulon {

namespace {

template <std::size_t N>
const char* ItemAt(const std::array<const char*, N>& items, int index) {
  // Negative and too-large indexes both give nullptr, so callers never index past the array.
  if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
  return items[static_cast<std::size_t>(index)];
}

}  // namespace

int ColumnCount(int grpColumnsIndex) {
  switch (grpColumnsIndex) {
    // Only 1 and 2 are mapped; any other index, including out-of-range ones, gives one column.
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 1;
  }
}

const char* FontSizeItem(int index) {
  const char* item = ItemAt(kFontSizeItems, index);
  return item != nullptr ? item : kFontSizeItems[kDefaultFontSizeIndex];
}

const char* LevelsItem(int index) {
  return ItemAt(kLevelsItems, index);
}

const char* DateTypeItem(int index) {
  return ItemAt(kDateTypeItems, index);
}

const char* SortFieldItem(int index) {
  return ItemAt(kSortFieldItems, index);
}

}  // namespace tabulon
