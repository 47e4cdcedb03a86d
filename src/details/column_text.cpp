/*
 * Turns an entry's column values and its details into the text of each output: the printed page,
 * fixed-width plain text lines, comma-delimited rows and HTML table cells. Each Append form writes
 * onto the end of a caller's string, and the string-returning forms wrap it, so a writer can build
 * a whole row in one buffer. Plain text first tries a stack-buffer fast path for printable ASCII
 * lines and falls back to character-counting padding otherwise. Control characters are replaced
 * through ShownText/ShownTextView or by HTML references, and every comma-delimited quoted field
 * goes through one quoting routine.
 */
#include "details/column_text.h"

#include <algorithm>
#include <cstring>

#include "details/size_text.h"
#include "platform/control_chars.h"
#include "platform/file_system.h"
#include "platform/folder_path.h"

namespace tabulon {

namespace {

// Trims what the listing counts as blanks: control characters and spaces.
std::string_view Trim(std::string_view text) {
  // b and e close in from both ends; any byte at or below the blank (0x00 to 0x20) is trimmed, so
  // "  RH " becomes "RH", while DEL and higher bytes are kept.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

// True when every byte is a printable ASCII character (blank to "~"): the
// text is shown as it is and each byte is one character, the usual name.
bool IsPlainAscii(std::string_view text) {
  // Tests eight bytes at a time: multiplying kOnes by a value repeats it in every byte, and kHigh
  // holds each byte's top bit.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    // A byte with its high bit set, one below the blank, or DEL.
    const std::uint64_t del = word ^ (kOnes * 0x7F);
    // word itself catches bytes of 0x80 and above; subtracting 0x20 from each byte borrows into
    // the high bit of any byte below 0x20 (0x1F - 0x20 gives 0xFF), and & ~word drops bytes
    // already high; del turns each 0x7F byte into zero, and zero minus one sets the high bit the
    // same way.
    if ((word | ((word - kOnes * 0x20) & ~word) | ((del - kOnes) & ~del)) & kHigh) return false;
  }
  // The up to seven bytes left over after the whole words are checked one by one.
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  return true;
}

// AppendPadRight / AppendFit of a text as shown ("?" for each control
// character), without counting characters when each byte is one.
void AppendShownPadded(std::string& out, std::string_view text, std::size_t width, bool cut) {
  // Here bytes equal characters, so cutting and padding use the byte count: a 20-byte name at
  // width 15 with cut keeps 15 bytes, and a 9-byte name gets 6 blanks.
  if (IsPlainAscii(text)) {
    if (cut && text.size() > width) text = text.substr(0, width);
    out.append(text);
    if (text.size() < width) out.append(width - text.size(), ' ');
    return;
  }
  // scratch gives ShownTextView room for a replaced text and shown may view it, so scratch must
  // live until the append below is done.
  std::string scratch;
  const std::string_view shown = ShownTextView(text, scratch);
  // As in the fast path above, only a cut text is fitted to width; otherwise the text is padded
  // and a longer one stays whole.
  if (cut) {
    utf8::AppendFit(out, shown, width);
  } else {
    utf8::AppendPadRight(out, shown, width);
  }
}

// Each blank becomes "&nbsp;" so HTML keeps runs of blanks; callers escape first, since escaping
// afterwards would turn the "&" of each "&nbsp;" into "&amp;".
std::string BlanksToNbsp(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ') {
      out += "&nbsp;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Takes each other shown column's room off 120: with long name, size, date and attributes shown,
// 120 - 15 - 19 - 3 = 83.
int LongNameWidth(const ShownColumns& shown) {
  int width = 120;
  if (shown.shortName) width -= 15;
  if (shown.fileSize) width -= 15;
  if (shown.fileType) width -= 26;
  if (shown.fileDate) width -= 19;
  if (shown.fileAttr) width -= 3;
  return width;
}

// The same idea in percent: with long name, size, date and attributes shown, 100 - 10 - 15 - 5 =
// 70.
int LongNamePercent(const ShownColumns& shown) {
  int percent = 100;
  if (shown.shortName) percent -= 10;
  if (shown.fileSize) percent -= 10;
  if (shown.fileType) percent -= 20;
  if (shown.fileDate) percent -= 15;
  if (shown.fileAttr) percent -= 5;
  return percent;
}

// No padding here: the printed page measures and fits each text itself.
std::string PrintColumnText(Column column, const EntryValues& values, const Locale& locale) {
  switch (column) {
    case Column::kShortName:
      return ShownText(values.shortName);
    case Column::kLongName:
      return ShownText(values.longName);
    case Column::kFileType:
      return ShownText(values.typeName);
    case Column::kSize:
      return SizeText(values.size, locale);
    case Column::kDateTime:
      return ShownText(values.dateText);
    case Column::kAttributes:
      return ShownText(values.attrText);
  }
  // Reached only for a value outside the enumerators, which gives an empty text.
  return {};
}

std::string PrintDetailText(const ShownDetail& detail) {
  return ShownText(detail.text);
}

std::string PlainTextColumns(const EntryValues& values, const ShownColumns& shown,
                             const Locale& locale) {
  std::string line;
  AppendPlainTextColumns(line, values, shown, locale);
  return line;
}

// Builds the SizeFormat from the locale for this one line; a writer of many lines can build it
// once and call the overload that takes it.
void AppendPlainTextColumns(std::string& out, const EntryValues& values, const ShownColumns& shown,
                            const Locale& locale) {
  AppendPlainTextColumns(out, values, shown, SizeFormat(locale));
}

namespace {

// The usual line, plain ASCII texts of ordinary length, written into one
// buffer on the stack and added to `out` at once; false (nothing added) for
// any other.
bool AppendPlainAsciiColumns(std::string& out, const EntryValues& values, const ShownColumns& shown,
                             const SizeFormat& sizeFormat) {
  // The line is built in a 512-byte stack buffer, so the longest length it could reach is added up
  // first, and anything that might not fit falls back.
  constexpr std::size_t kLine = 512;
  const int longWidth = LongNameWidth(shown);
  const std::size_t longNameWidth = longWidth > 0 ? static_cast<std::size_t>(longWidth) : 0;
  // Room for the two pairs of blanks before date and attributes, plus 15 and kMostSizeTextBytes
  // for the size field, counted whether or not those columns are shown.
  std::size_t most = 2 * 2 + 15 + kMostSizeTextBytes;
  // Short name and date are padded but never cut, so each takes the larger of its length and its
  // width; attributes take their own length.
  if (shown.shortName) most += std::max<std::size_t>(values.shortName.size(), 15);
  if (shown.longName) most += longNameWidth;
  if (shown.fileType) most += 25;
  if (shown.fileDate) most += std::max<std::size_t>(values.dateText.size(), 19);
  if (shown.fileAttr) most += values.attrText.size();
  // A line that could pass the buffer, or a size separator longer than kLongestWrittenSeparator,
  // goes to the general path with nothing written.
  if (most > kLine || sizeFormat.separator.size() > kLongestWrittenSeparator) return false;
  // A non-ASCII or control byte in any of these texts also sends the line to the general path,
  // which replaces controls and counts characters.
  if ((shown.shortName && !IsPlainAscii(values.shortName)) ||
      (shown.longName && !IsPlainAscii(values.longName)) ||
      (shown.fileType && !IsPlainAscii(values.typeName)) ||
      (shown.fileDate && !IsPlainAscii(values.dateText))) {
    return false;
  }
  char line[kLine];
  char* p = line;
  // put copies the text, cut to width only when cut is set, then pads with blanks up to width; a
  // width of 0 writes the text whole.
  const auto put = [&p](std::string_view text, std::size_t width, bool cut) {
    const std::size_t length = cut && text.size() > width ? width : text.size();
    if (length > 0) std::memcpy(p, text.data(), length);  // an empty view may hold no pointer
    p += length;
    for (std::size_t i = length; i < width; ++i) *p++ = ' ';
  };
  if (shown.shortName) put(values.shortName, 15, false);
  if (shown.longName) put(values.longName, longNameWidth, true);
  if (shown.fileType) put(values.typeName, 25, true);
  // WriteSizeTextRight returns the position just after what it wrote, so p moves on past the size
  // field.
  if (shown.fileSize) p = WriteSizeTextRight(p, values.size, 15, sizeFormat);
  if (shown.fileDate) {
    *p++ = ' ';
    *p++ = ' ';
    put(values.dateText, 19, false);
  }
  if (shown.fileAttr) {
    *p++ = ' ';
    *p++ = ' ';
    put(values.attrText, 0, false);
  }
  // Only the bytes written are added to out, in one append.
  out.append(line, static_cast<std::size_t>(p - line));
  return true;
}

}  // namespace

void AppendPlainTextColumns(std::string& out, const EntryValues& values, const ShownColumns& shown,
                            const SizeFormat& sizeFormat) {
  // A declined fast path has added nothing, so this path writes from the same end of out.
  if (AppendPlainAsciiColumns(out, values, shown, sizeFormat)) return;
  // Padded and cut as shown: one "?" for each control character.
  if (shown.shortName) AppendShownPadded(out, values.shortName, 15, false);
  if (shown.longName) {
    const int width = LongNameWidth(shown);
    AppendShownPadded(out, values.longName, width > 0 ? static_cast<std::size_t>(width) : 0, true);
  }
  if (shown.fileType) AppendShownPadded(out, values.typeName, 25, true);
  if (shown.fileSize) AppendSizeTextRight(out, values.size, 15, sizeFormat);
  if (shown.fileDate) {
    out += "  ";
    // The date is padded to 19 but never cut, counting bytes when each byte is one character.
    if (IsPlainAscii(values.dateText)) {
      out.append(values.dateText);
      if (values.dateText.size() < 19) out.append(19 - values.dateText.size(), ' ');
    } else {
      utf8::AppendPadRight(out, values.dateText, 19);
    }
  }
  // The attributes follow as they are, without padding.
  if (shown.fileAttr) {
    out += "  ";
    out.append(values.attrText);
  }
}

void AppendPlainTextDetail(std::vector<std::string>& lines, const ShownDetail& detail) {
  if (detail.kind == DetailKind::kImage) {
    lines.push_back(ShownText(detail.text));
    lines.emplace_back();
  } else {
    std::string line = "  ";
    AppendShownText(line, detail.text);
    lines.push_back(std::move(line));
  }
}

std::vector<std::string> PlainTextEntryLines(const EntryValues& values, const ShownColumns& shown,
                                             const std::vector<ShownDetail>& details,
                                             const Locale& locale) {
  // The first line holds the columns; each detail then opens or fills the lines after it.
  std::vector<std::string> lines{PlainTextColumns(values, shown, locale)};
  for (const ShownDetail& detail : details) AppendPlainTextDetail(lines, detail);
  return lines;
}

namespace {

// The pieces one after another as one quoted field, shown as a listing
// shows them.
void AppendCsvQuoted(std::string& out, std::string_view first, std::string_view second = {}) {
  out += '"';
  // One scratch serves both pieces: each piece's view is copied out completely before the next
  // ShownTextView call may reuse scratch.
  std::string scratch;
  for (std::string_view piece : {first, second}) {
    for (char c : ShownTextView(piece, scratch)) {
      // A double quote is doubled, so a"b becomes "a""b".
      if (c == '"') out += '"';
      out += c;
    }
  }
  out += '"';
}

void AppendCsvBare(std::string& out, std::string_view text) {
  std::string scratch;
  const std::string_view shown = ShownTextView(text, scratch);
  // Line breaks are shown as "?" by now; a comma or a quote still needs
  // quoting.
  if (shown.find_first_of(",\"") != std::string_view::npos) {
    AppendCsvQuoted(out, shown);
  } else {
    // Without a comma or quote the field stands bare, so Readme.txt is written as it is.
    out.append(shown);
  }
}

// A cell read from a file: quoted, and kept from being run as a formula by a
// spreadsheet. A cell that begins with "=", "+", "-" or "@" gets an
// apostrophe in front, which spreadsheets take as "this is text". Tab and
// carriage return, the other leading characters spreadsheets act on, are
// already shown as "?".
void AppendCsvMetadata(std::string& out, std::string_view text) {
  std::string scratch;
  const std::string_view shown = ShownTextView(text, scratch);
  // Only the first character matters: "-5" is written as "'-5" in quotes, while "5-" is quoted
  // unchanged.
  if (!shown.empty() && std::string_view("=+-@").find(shown.front()) != std::string_view::npos) {
    AppendCsvQuoted(out, "'", shown);
  } else {
    AppendCsvQuoted(out, shown);
  }
}

}  // namespace

std::string CsvQuoted(std::string_view text) {
  std::string out;
  AppendCsvQuoted(out, text);
  return out;
}

std::string CsvBare(std::string_view text) {
  std::string out;
  AppendCsvBare(out, text);
  return out;
}

std::string CsvMetadata(std::string_view text) {
  std::string out;
  AppendCsvMetadata(out, text);
  return out;
}

std::string CsvColumns(const EntryValues& values, const ShownColumns& shown,
                       std::string_view folder, CsvPathOption pathOption) {
  std::string row;
  AppendCsvColumns(row, values, shown, folder, pathOption);
  return row;
}

void AppendCsvColumns(std::string& out, const EntryValues& values, const ShownColumns& shown,
                      std::string_view folder, CsvPathOption pathOption) {
  // With kSeparate the folder, in its display form, is the first field of the row.
  if (pathOption == CsvPathOption::kSeparate) {
    AppendCsvQuoted(out, FolderDisplayPath(folder));
    out += ',';
  }
  // With kCombined, prefix is put in front of the short and long names inside one quoted field;
  // otherwise it is empty and each name stands alone.
  const std::string prefix =
      pathOption == CsvPathOption::kCombined ? EnsureTrailingBackslash(folder) : std::string();
  if (shown.shortName) {
    AppendCsvQuoted(out, prefix, values.shortName);
    out += ',';
  }
  if (shown.longName) {
    AppendCsvQuoted(out, prefix, values.longName);
    out += ',';
  }
  if (shown.fileType) {
    AppendCsvQuoted(out, values.typeName);
    out += ',';
  }
  if (shown.fileSize) {
    // The bare digits: the size field without its blanks.
    char digits[20];
    // Twenty places hold the largest 64-bit value, 18446744073709551615, and the digits are
    // written backward from the end.
    char* end = digits + sizeof digits;
    char* begin = end;
    std::uint64_t size = values.size;
    // A do-while writes "0" for a size of 0; 1234 gives 4, 3, 2, 1 from right to left. Digits need
    // no quoting.
    do {
      *--begin = static_cast<char>('0' + size % 10);
      size /= 10;
    } while (size != 0);
    out.append(begin, static_cast<std::size_t>(end - begin));
    out += ',';
  }
  if (shown.fileDate) {
    // The date text is split into two quoted fields: 10 characters from position 1 and 8 from
    // position 13, as utf8::Copy counts them.
    AppendCsvQuoted(out, utf8::Copy(values.dateText, 1, 10));
    out += ',';
    AppendCsvQuoted(out, utf8::Copy(values.dateText, 13, 8));
    out += ',';
  }
  if (shown.fileAttr) {
    // The attribute letters lose their padding blanks before quoting.
    AppendCsvQuoted(out, Trim(values.attrText));
    out += ',';
  }
}

std::string CsvVersionFields(const VersionStrings& strings) {
  // All three fields go through CsvMetadata, since each is text read from the file.
  return CsvMetadata(strings.companyName) + "," + CsvMetadata(strings.fileDescription) + "," +
         CsvMetadata(strings.fileVersion);
}

std::string CsvMp3Fields(const Mp3Texts& texts) {
  return CsvMetadata(texts.artist) + "," + CsvMetadata(texts.title) + "," +
         CsvMetadata(texts.playingTime);
}

std::string CsvImageFields(const ImageDetailResult& image) {
  std::string fields = CsvMetadata(image.sizeField) + "," + CsvMetadata(image.resolutionField);
  // Date and exposure fields come only with EXIF, so those rows carry two more fields.
  if (image.hasExif) {
    fields += "," + CsvMetadata(image.dateField) + "," + CsvMetadata(image.exposureField);
  }
  return fields;
}

std::string CsvOfficeFields(const OfficeTexts& texts) {
  return CsvMetadata(texts.title) + "," + CsvMetadata(texts.subject) + "," +
         CsvMetadata(texts.author);
}

std::string CsvEntryRow(const EntryValues& values, const ShownColumns& shown,
                        std::string_view folder, CsvPathOption pathOption,
                        const std::vector<ShownDetail>& details) {
  std::string row;
  AppendCsvEntryRow(row, values, shown, folder, pathOption, details);
  return row;
}

void AppendCsvEntryRow(std::string& out, const EntryValues& values, const ShownColumns& shown,
                       std::string_view folder, CsvPathOption pathOption,
                       const std::vector<ShownDetail>& details) {
  // Each column field ends in a comma, so the first detail follows at once; each detail's
  // csvFields is appended as it stands.
  AppendCsvColumns(out, values, shown, folder, pathOption);
  for (std::size_t i = 0; i < details.size(); ++i) {
    if (i > 0) out += ',';
    out += details[i].csvFields;
  }
}

std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlText(out, text);
  return out;
}

void AppendHtmlText(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A control character is written as the reference of its picture
    // (U+2400 to U+241F, U+2421 for DEL): visible, telling which one it was,
    // and allowed wherever HTML or XML is read, where most of the controls
    // themselves are not, not even as references. C1 controls have no
    // picture and become the replacement character.
    if (const std::size_t length = ControlCharLength(text, i); length != 0) {
      const auto b = static_cast<unsigned char>(c);
      // A length of 2 is a two-byte C1 control: one U+FFFD stands for both bytes and ++i skips the
      // second. A C0 byte becomes "&#x24" and its two hex digits, so tab (0x09) gives "&#x2409;".
      if (length == 2) {
        out += "&#xFFFD;";
        ++i;
      } else if (b == 0x7F) {
        out += "&#x2421;";
      } else {
        out += "&#x24";
        out += kHex[b >> 4];
        out += kHex[b & 15];
        out += ';';
      }
      continue;
    }
    // Only these four characters are escaped; all other bytes, UTF-8 included, pass through
    // unchanged.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
        break;
    }
  }
}

std::string HtmlLinkAddress(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  AppendHtmlLinkAddress(out, path);
  return out;
}

void AppendHtmlLinkAddress(std::string& out, std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unreserved characters, sub-delimiters, ":", "@" and "/" stand as they
  // are; of them only "&" needs escaping in the attribute.
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/";
  // Works byte by byte, so a multi-byte character is encoded per byte: a blank gives %20 and "é"
  // (C3 A9) gives %C3%A9.
  for (char c : path) {
    const auto b = static_cast<unsigned char>(c);
    const bool alnum = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (alnum || kKept.find(c) != std::string_view::npos) {
      // "&" stays literal in the address but must become "&amp;" inside the attribute.
      if (c == '&') {
        out += "&amp;";
      } else {
        out += c;
      }
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

std::string HtmlColumns(const EntryValues& values, const ShownColumns& shown,
                        std::string_view folder, const Locale& locale) {
  std::string cells;
  AppendHtmlColumns(cells, values, shown, folder, locale);
  return cells;
}

void AppendHtmlColumns(std::string& out, const EntryValues& values, const ShownColumns& shown,
                       std::string_view folder, const Locale& locale) {
  AppendHtmlColumns(out, values, shown, folder, SizeFormat(locale));
}

void AppendHtmlColumns(std::string& out, const EntryValues& values, const ShownColumns& shown,
                       std::string_view folder, const SizeFormat& sizeFormat) {
  if (shown.shortName) {
    // Padded as plain text first; the blanks need no escaping.
    out += "<TD>";
    AppendHtmlText(out, values.shortName);
    // Padding counts characters of the name itself, not of its escaped form, so "&" counts as one
    // of the 15 though it is written as "&amp;".
    const std::size_t count = utf8::Count(values.shortName);
    if (count < 15) out.append(15 - count, ' ');
    out += "</TD>";
  }
  if (shown.longName) {
    out += "<TD WIDTH=\"";
    out += std::to_string(LongNamePercent(shown));
    out += "%\"><A HREF=\"";
    AppendHtmlLinkAddress(out, folder);
    // A delimiter joins folder and name unless the folder already ends in one, so the address
    // never doubles it.
    if (folder.empty() || folder.back() != kPathDelim) out += kPathDelim;
    AppendHtmlLinkAddress(out, values.longName);
    out += "\">";
    AppendHtmlText(out, values.longName);
    out += "</A></TD>";
  }
  if (shown.fileType) {
    out += "<TD WIDTH=\"20%\">";
    // Escaped first, then each blank turned to "&nbsp;", so the browser keeps the blanks of the
    // type name.
    out += BlanksToNbsp(HtmlText(values.typeName));
    out += "</TD>";
  }
  if (shown.fileSize) {
    out += "<TD ALIGN=RIGHT WIDTH=\"8%\">";
    // The size is right-aligned in 15 places as in plain text, inside a right-aligned cell.
    AppendSizeTextRight(out, values.size, 15, sizeFormat);
    out += "</TD>";
  }
  if (shown.fileDate) {
    out += "<TD WIDTH=\"16%\">&nbsp;";
    // The date is trimmed, escaped and given non-breaking blanks before being padded to 19.
    utf8::AppendPadRight(out, BlanksToNbsp(HtmlText(Trim(values.dateText))), 19);
    out += "</TD>";
  }
  if (shown.fileAttr) {
    // Two blanks before the attributes, as in the plain text line.
    out += "<TD WIDTH=\"4%\">  ";
    AppendHtmlText(out, values.attrText);
    out += "</TD>";
  }
}

std::string HtmlDetailRow(const ShownDetail& detail) {
  // Four "&nbsp;" indent the escaped detail text within its own row.
  return "<TR><TD COLSPAN=6>&nbsp;&nbsp;&nbsp;&nbsp;" + HtmlText(detail.text) + "</TD></TR>";
}

}  // namespace tabulon
