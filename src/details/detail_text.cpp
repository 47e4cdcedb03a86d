/*
 * Decides which of a file's four details apply and builds their texts with the locale's number and
 * date formats. EntryDetails checks each option and extension list in turn. It reads through the
 * matching source with one ReadCancel built from sources.cancelRequested, and pairs each display
 * text with its comma-delimited fields. Version and Office details are dropped when their text is
 * not worth showing. MP3 and image details are kept for every qualifying file.
 */
#include "details/detail_text.h"

#include <cmath>
#include <cstdio>

#include "details/column_text.h"
#include "platform/file_time.h"
#include "platform/locale.h"

namespace tabulon {
namespace {

// Only a-z change, so the length and all other bytes, including UTF-8, stay as they were.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Ordinal "greater than one blank": an empty text or a single blank fails.
bool AboveBlank(const std::string& text) {
  // This is a byte comparison, so " x" and "A" pass, while "", " " and a text starting with a
  // control character fail.
  return text.compare(" ") > 0;
}

// Replaces the first occurrence of `find` (ASCII letters in any case).
void ReplaceFirstIgnoringCase(std::string& text, std::string_view find, std::string_view by) {
  // UpperAscii keeps the length, so the position found in the upper-cased copy is also right in
  // the original.
  const std::string upperText = UpperAscii(text);
  const std::size_t at = upperText.find(UpperAscii(find));
  if (at != std::string::npos) text.replace(at, find.size(), by);
}

// A piece of the EXIF date: leading blanks, then decimal digits only.
bool ReadNumber(std::string_view piece, int& value) {
  // An empty or all-blank piece fails, as does any non-digit, including a trailing blank. Values
  // are cut off above 100000 before they can overflow; " 7" reads as 7.
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  if (i == piece.size()) return false;
  long long n = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return false;
    n = n * 10 + (piece[i] - '0');
    if (n > 100000) return false;
  }
  value = static_cast<int>(n);
  return true;
}

}  // namespace

std::string_view NameExtension(std::string_view longName) {
  // Takes only the last dot: "a.tar.gz" gives ".gz", and "README" gives an empty view.
  const std::size_t dot = longName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : longName.substr(dot);
}

bool QualifiesForDetail(std::string_view longName, std::string_view extensionList) {
  const std::string_view extension = NameExtension(longName);
  if (extension.size() < 2) return false;
  return extensionList.find(UpperAscii(extension)) != std::string_view::npos;
}

bool QualifiesForMp3(std::string_view longName) {
  // An exact match after upper-casing, so "x.mp3" qualifies but ".MP" does not.
  return UpperAscii(NameExtension(longName)) == Mp3Extension;
}

VersionDetailResult VersionDetail(const std::string& fullPath, const VersionSource& source,
                                  const ReadCancel& cancel) {
  VersionDetailResult result;
  result.strings = source.ReadVersion(fullPath, cancel);
  result.shown = AboveBlank(result.strings.fileDescription);
  // The text is built even when it is not shown; a file without a resource gives " -  - ".
  result.text = result.strings.companyName + " - " + result.strings.fileDescription + " - " +
                result.strings.fileVersion;
  return result;
}

std::string Mp3DetailText(const Mp3Texts& texts) {
  return texts.artist + " - " + texts.title + " - " + texts.playingTime;
}

std::string FloatText(double value, const Locale& locale) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Also catches -0.0, which prints "0".
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  std::string exponent;
  const std::size_t e = text.find('e');
  // Rewrites the exponent: "1e-07" becomes "1E-7" and "1.5e+20" becomes "1.5E20".
  if (e != std::string::npos) {
    std::string digits = text.substr(e + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    exponent = std::string("E") + (negative ? "-" : "") + digits;
    text.erase(e);
  }
  const std::size_t point = text.find('.');
  // Only the mantissa's point is replaced, since the exponent has already been cut off.
  if (point != std::string::npos) text.replace(point, 1, locale.DecimalPoint());
  return text + exponent;
}

bool ExifDateText(std::string_view exifDateTime, const Locale& locale, std::string& out) {
  CalendarTime moment;
  int* fields[] = {&moment.year, &moment.month,  &moment.day,
                   &moment.hour, &moment.minute, &moment.second};
  // The starts and lengths pick the six numbers of the stored pattern, skipping its separators.
  const std::size_t starts[] = {1, 6, 9, 12, 15, 18};
  const std::size_t lengths[] = {4, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    if (!ReadNumber(utf8::Copy(exifDateTime, starts[i], lengths[i]), *fields[i])) return false;
  }
  DateTimeValue value = 0;
  // A moment EncodeDateTime refuses, such as month 13, fails the whole date; the encoded value is
  // not used further.
  if (!EncodeDateTime(moment, value)) return false;
  std::string text = locale.FormatShortDate(moment.year, moment.month, moment.day);
  // An exact midnight shows the date alone.
  if (moment.hour != 0 || moment.minute != 0 || moment.second != 0) {
    text += " " + locale.FormatLongTime(moment.hour, moment.minute, moment.second);
  }
  // The blank goes with the marker: "2:05:00 PM" becomes "2:05:00pm".
  ReplaceFirstIgnoringCase(text, " AM", "am");
  ReplaceFirstIgnoringCase(text, " PM", "pm");
  out = std::move(text);
  return true;
}

ImageDetailResult ImageDetailFromParams(const ImageParams& params, const Locale& locale) {
  ImageDetailResult result;
  result.params = params;
  const int dpi = params.dpi == 1 ? 300 : params.dpi;
  result.sizeField = std::to_string(params.width) + "x" + std::to_string(params.height);
  result.resolutionField = std::to_string(dpi) + " DPI";
  result.text = "Size: " + result.sizeField + "; DPI: " + std::to_string(dpi);
  if (!params.hasExif) return result;

  result.hasExif = true;
  const std::string fNumber = FloatText(params.fNumber, locale);
  result.exposureField = "F" + fNumber;
  std::string exposure;
  // A zero exposure time is left out rather than divided into. 0.008 s gives 1 / 0.008 = 125,
  // shown as "125".
  if (params.exposureTime != 0) {
    exposure = FloatText(1.0 / params.exposureTime, locale);
    result.exposureField += "  1/" + exposure;
  }
  // The date and exposure reach the text only when the date parses, though exposureField is filled
  // either way and dateField stays empty on failure.
  if (ExifDateText(params.exifDateTime, locale, result.dateField)) {
    result.text += "; Date: " + result.dateField;
    if (params.exposureTime != 0) result.text += "; Exposure: F" + fNumber + "  1/" + exposure;
  }
  return result;
}

ImageDetailResult ImageDetail(const std::string& fullPath, const ImageSource& source,
                              const Locale& locale, const ReadCancel& cancel) {
  return ImageDetailFromParams(source.ReadImage(fullPath, cancel), locale);
}

OfficeDetailResult OfficeDetailFromTexts(const OfficeTexts& texts) {
  OfficeDetailResult result;
  result.texts = texts;
  // Title "T" and author "A" give "T - A". A title alone gives "T - ", trimmed below to "T ".
  if (AboveBlank(texts.title)) result.text += texts.title + " - ";
  if (AboveBlank(texts.subject)) result.text += texts.subject + " - ";
  if (AboveBlank(texts.author)) result.text += texts.author;
  if (result.text.size() >= 2 && result.text.compare(result.text.size() - 2, 2, "- ") == 0) {
    result.text.erase(result.text.size() - 2);
  }
  // Needs more than one character as utf8::Count counts them, so a single letter is not shown.
  result.shown = utf8::Count(result.text) > 1;
  return result;
}

OfficeDetailResult OfficeDetail(const std::string& fullPath, const OfficeSource& source,
                                const ReadCancel& cancel) {
  return OfficeDetailFromTexts(source.ReadOffice(fullPath, cancel));
}

std::vector<ShownDetail> EntryDetails(std::string_view longName, const std::string& fullPath,
                                      const DetailOptions& options, const DetailSources& sources,
                                      const Locale& locale) {
  std::vector<ShownDetail> details;
  // Holds the address of sources.cancelRequested, so every read below asks the same function.
  const ReadCancel cancel(&sources.cancelRequested);
  const std::string_view versionList =
      options.forPrint ? VersionExtensionsPrint : VersionExtensionsExport;
  if (options.chkVersion && sources.version != nullptr &&
      QualifiesForDetail(longName, versionList)) {
    VersionDetailResult version = VersionDetail(fullPath, *sources.version, cancel);
    if (version.shown) {
      details.push_back(
          {DetailKind::kVersion, std::move(version.text), CsvVersionFields(version.strings)});
    }
  }
  if (options.chkMP3 && sources.mp3 != nullptr && QualifiesForMp3(longName)) {
    const Mp3Texts texts = sources.mp3->ReadMp3(fullPath, cancel);
    details.push_back({DetailKind::kMp3, Mp3DetailText(texts), CsvMp3Fields(texts)});
  }
  if (options.chkImage && sources.image != nullptr &&
      QualifiesForDetail(longName, ImageExtensions)) {
    ImageDetailResult image = ImageDetail(fullPath, *sources.image, locale, cancel);
    // Built before image.text is moved out, since the fields are taken from the whole result.
    std::string fields = CsvImageFields(image);
    details.push_back({DetailKind::kImage, std::move(image.text), std::move(fields)});
  }
  if (options.chkMSOffice && sources.office != nullptr &&
      QualifiesForDetail(longName, OfficeExtensions)) {
    OfficeDetailResult office = OfficeDetail(fullPath, *sources.office, cancel);
    if (office.shown) {
      details.push_back(
          {DetailKind::kOffice, std::move(office.text), CsvOfficeFields(office.texts)});
    }
  }
  return details;
}

}  // namespace tabulon
