/*
 * Text tests of a file search: splitting ';' lists, reading a '<' or '>' prefix, and matching
 * names and folders against wildcard and exclusion masks, with letters folded in ASCII only
 * through LowerCaseTable. MatchExclusionMask builds on PathDrive, MatchDrive and
 * MatchNameAndExtension, which rest on MatchWildcard; LocalDateTime and InDateRange test one UTC
 * file time against a pair of bounds.
 */
#include "search/name_match.h"

#include <cmath>

#include "platform/code_points.h"
#include "platform/locale.h"
#include "search/search_criteria.h"

namespace tabulon {

namespace {

unsigned char Lower(char c) {
  return LowerCaseTable[static_cast<unsigned char>(c)];
}

bool IsPathBreak(char c) {
  return c == '/' || c == ':';
}

// Case is ignored for ASCII letters only, and a suffix longer than the text never matches.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (Lower(tail[i]) != Lower(suffix[i])) return false;
  return true;
}

}  // namespace

// Pieces are cut at each ';', trimmed of bytes up to 32 at both ends, and dropped when empty or
// when they repeat an earlier piece. Example, case-insensitive: " a; A ;b;;" gives "a" and "b";
// with exactRepeats, "A" is kept too.
std::vector<std::string> SplitList(std::string_view text, const Locale& locale, bool exactRepeats) {
  std::vector<std::string> list;
  std::size_t start = 0;
  // The '<=' takes the piece after the last ';', or the whole text when it has no ';'; empty text
  // yields an empty list.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    while (!piece.empty() && static_cast<unsigned char>(piece.front()) <= 32)
      piece.remove_prefix(1);
    while (!piece.empty() && static_cast<unsigned char>(piece.back()) <= 32) piece.remove_suffix(1);
    if (!piece.empty()) {
      bool repeated = false;
      for (const std::string& earlier : list)
        if (exactRepeats ? earlier == piece : locale.CompareCaseInsensitive(earlier, piece) == 0) {
          repeated = true;
          break;
        }
      if (!repeated) list.emplace_back(piece);
    }
    start = end + 1;
  }
  return list;
}

// A leading '>' gives true and '<' gives false, and the sign is taken off; otherwise entry stays
// as it is and defaultFlag is returned.
bool ParseSubfolderPrefix(std::string& entry, bool defaultFlag) {
  if (!entry.empty() && (entry[0] == '<' || entry[0] == '>')) {
    bool flag = entry[0] == '>';
    entry.erase(0, 1);
    return flag;
  }
  return defaultFlag;
}

// '?' takes one whole UTF-8 character of the name, as utf8::CharLength measures it. A '*' met
// while both sides still have characters accepts at once, without comparing the rest of the mask.
bool MatchWildcard(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  while (n < name.size() && m < mask.size()) {
    char mc = mask[m];
    if (mc == '*') return true;
    if (mc == '?') {
      n += utf8::CharLength(name, n);
      ++m;
      continue;
    }
    if (static_cast<unsigned char>(mc) < 0x80) {
      if (Lower(mc) != Lower(name[n])) return false;
      ++n;
      ++m;
      continue;
    }
    // Character against character, so that a stray byte never matches part
    // of a sequence.
    const std::size_t length = utf8::CharLength(mask, m);
    if (utf8::CharLength(name, n) != length) return false;
    for (std::size_t k = 0; k < length; ++k)
      if (Lower(mask[m + k]) != Lower(name[n + k])) return false;
    n += length;
    m += length;
  }
  // If the mask is used up, the name must be too. If the name ran out first, only '*' and '?' may
  // remain, so "ab" passes both "ab?" and "ab*".
  if (m == mask.size()) return n == name.size();
  while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
  return m == mask.size();
}

// A mask with no dot is matched against the name without its last extension, so "report.txt"
// passes "rep*". Otherwise the extensions are matched first, and a name with no dot has the
// extension ".", so "*." passes "README" but not "a.txt".
bool MatchNameAndExtension(std::string_view fileName, std::string_view mask) {
  std::size_t maskDot = mask.rfind('.');
  if (maskDot == std::string_view::npos) {
    std::size_t dot = fileName.rfind('.');
    return MatchWildcard(fileName.substr(0, dot), mask);
  }
  std::size_t dot = fileName.rfind('.');
  std::string_view base = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view(".") : fileName.substr(dot);
  return MatchWildcard(ext, mask.substr(maskDot)) && MatchWildcard(base, mask.substr(0, maskDot));
}

// "C:/x" gives "C:" and "//srv/share/x" gives "//srv/share"; a path in neither form gives an empty
// drive.
std::string_view PathDrive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
    // "//server/share": up to the separator after the share name.
    std::size_t server = path.find('/', 2);
    if (server == std::string_view::npos) return path;
    std::size_t share = path.find('/', server + 1);
    return share == std::string_view::npos ? path : path.substr(0, share);
  }
  return {};
}

// A mask starting with "//" is matched as a wildcard. A mask starting with '*' or '?' passes any
// drive, even none. Otherwise the first letters must agree, ignoring case.
bool MatchDrive(std::string_view folderDrive, std::string_view maskDrive) {
  if (maskDrive.size() >= 2 && maskDrive[0] == '/' && maskDrive[1] == '/')
    return MatchWildcard(folderDrive, maskDrive);
  if (!maskDrive.empty() && (maskDrive[0] == '*' || maskDrive[0] == '?')) return true;
  return !folderDrive.empty() && !maskDrive.empty() && Lower(folderDrive[0]) == Lower(maskDrive[0]);
}

// The mask splits after its last '/' or ':'. A drive in the path part must match the folder's
// drive; the rest of the path part must end the folder (ignoring case) and fit after its drive. An
// empty name part excludes every file there: "/build/" matches the folder "/src/build/".
bool MatchExclusionMask(std::string_view folder, std::string_view fileName, std::string_view mask) {
  std::size_t cut = 0;
  for (std::size_t i = mask.size(); i > 0; --i)
    if (IsPathBreak(mask[i - 1])) {
      cut = i;
      break;
    }
  std::string_view pathPart = mask.substr(0, cut);
  std::string_view namePart = mask.substr(cut);
  if (!pathPart.empty()) {
    std::string_view folderDrive = PathDrive(folder);
    std::string_view maskDrive = PathDrive(pathPart);
    if (!maskDrive.empty()) {
      if (!MatchDrive(folderDrive, maskDrive)) return false;
      pathPart.remove_prefix(maskDrive.size());
    }
    if (!pathPart.empty()) {
      if (folder.size() - folderDrive.size() < pathPart.size()) return false;
      if (!EndsWithIgnoringCase(folder, pathPart)) return false;
    }
  }
  if (namePart.empty()) return true;
  return MatchNameAndExtension(fileName, namePart);
}

// A failure in any step (zone shift, calendar split or encoding) gives 0.
DateTimeValue LocalDateTime(FileTime utc, const TimeZone& timeZone) {
  FileTime local = 0;
  CalendarTime fields;
  DateTimeValue value = 0;
  if (!timeZone.UtcToLocal(utc, local) || !FileTimeToCalendar(local, fields) ||
      !EncodeDateTime(fields, value))
    return 0;
  return value;
}

namespace {
// One bound: `cmp` holds for (a, b) when a is within b.
template <typename Cmp>
bool WithinBound(DateTimeValue value, DateTimeValue bound, Cmp cmp) {
  // A whole-number bound compares only the value's date, so 45000.75 is within "before 45000". A
  // bound below 1 compares only the time of day, so 0.75 is within "after 0.5". Any other bound
  // compares the full value.
  double boundWhole = std::trunc(bound);
  double valueWhole = std::trunc(value);
  if (bound == boundWhole) return cmp(valueWhole, bound);
  if (boundWhole == 0) return cmp(value - valueWhole, bound);
  return cmp(value, bound);
}
}  // namespace

// Each nonzero bound must hold; with both bounds 0, every value passes.
bool InDateRange(DateTimeValue value, DateTimeValue before, DateTimeValue after) {
  bool ok = true;
  if (before != 0) ok = WithinBound(value, before, [](double a, double b) { return a <= b; });
  if (after != 0) ok = WithinBound(value, after, [](double a, double b) { return a >= b; }) && ok;
  return ok;
}

}  // namespace tabulon
