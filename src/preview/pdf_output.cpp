/*
 * Passes Qt's PDF bytes to the output file, rewriting only the creation stamp and whatever its
 * change in length moves. Until the stamp is handled, everything is held as the head, so indices
 * in held_ are document offsets; the head then goes on whole. After that, bytes go straight
 * through unless the stamp's length changed; in that case Hold keeps back everything from the last
 * possible table start. Commit then has FixTail move the table's entries and startxref by shift_
 * before the rest is passed and the file is committed.
 */
#include "preview/pdf_output.h"

#include <QHashSeed>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace tabulon {
namespace {

constexpr std::string_view kStampKey = "/CreationDate ";
constexpr std::string_view kTableStart = "\nxref\n";
constexpr std::string_view kTrailerEnd = "startxref\n";
// Qt writes the document information first, a few hundred bytes in; past
// this much the stamp is not looked for.
constexpr std::size_t kHeadLimit = 64 * 1024;
// One entry of the cross-reference table: "0000012345 00000 n \n".
constexpr std::size_t kEntrySize = 20;
// The entry's in-use flag ('n' or 'f') sits at 17: ten offset digits, a blank, five generation
// digits and a blank.
constexpr std::size_t kOffsetDigits = 10;

// At most 18 digits are read, so the value cannot overflow a 64-bit integer; false when no digit
// is at pos, which is left just past the digits read.
bool ReadNumber(const std::string& text, std::size_t& pos, std::int64_t& number) {
  const std::size_t start = pos;
  number = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 18) {
    number = number * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

}  // namespace

PdfOutputDevice::PdfOutputDevice(const std::string& fileName,
                                 std::optional<std::int64_t> creationTime)
    : file_(fileName) {
  if (creationTime) stamp_ = PdfDate(*creationTime);
  // Without a usable stamp (no time given, or one PdfDate cannot write), the device starts in the
  // body with shift_ 0, so every write passes straight through.
  stage_ = stamp_.empty() ? Stage::kBody : Stage::kHead;
  // Every hash made from now on has the seed 0; those made before keep
  // their own seed, so nothing that exists is disturbed.
  if (creationTime && QHashSeed::globalSeed() != 0) {
    QHashSeed::setDeterministicGlobalSeed();
    seedFixed_ = true;
  }
  open(QIODevice::WriteOnly);
}

PdfOutputDevice::~PdfOutputDevice() {
  Discard();
  if (isOpen()) close();
  // Only a seed this device fixed is made random again.
  if (seedFixed_) QHashSeed::resetRandomGlobalSeed();
}

std::string PdfOutputDevice::PdfDate(std::int64_t unixSeconds) {
  const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  if (gmtime_r(&seconds, &utc) == nullptr) return {};
  const int year = utc.tm_year + 1900;
  // The format's four year digits hold nothing outside 0 to 9999; an empty stamp leaves Qt's own
  // in place.
  if (year < 0 || year > 9999) return {};
  char text[32];
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02dZ", year, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

bool PdfOutputDevice::Pass(const char* data, std::size_t size) {
  const int error = file_.TryWrite(data, size);
  if (error == 0) return true;
  // Only the first error is kept; writeData refuses every later write with -1.
  if (writeError_ == 0) writeError_ = error;
  setErrorString(QString::fromLocal8Bit(std::strerror(error)));
  return false;
}

void PdfOutputDevice::FindStamp() {
  const std::size_t key = held_.find(kStampKey);
  if (key == std::string::npos) return;
  const std::size_t open = key + kStampKey.size();
  if (held_.size() <= open) return;
  if (held_[open] != '(') {
    stage_ = Stage::kBody;  // not the form Qt writes: left as it is
    return;
  }
  // A key or closing parenthesis still to come leaves the stage at head, and the next write
  // searches again. Example: a 25-byte parenthesised Qt stamp replaced by the 19-byte new one
  // gives shift_ -6.
  const std::size_t close = held_.find(')', open);
  if (close == std::string::npos) return;
  const std::string replacement = "(" + stamp_ + ")";
  stampAt_ = static_cast<std::int64_t>(open);
  shift_ =
      static_cast<std::int64_t>(replacement.size()) - static_cast<std::int64_t>(close + 1 - open);
  held_.replace(open, close + 1 - open, replacement);
  stage_ = Stage::kBody;
}

// Everything up to the last line that may start the cross-reference table
// goes on; from there on the bytes wait for the end of the document. A
// content stream that happens to hold such a line only delays its bytes.
bool PdfOutputDevice::Hold(const char* data, std::size_t size) {
  // Only the last five old bytes can join new ones in a match, so the search starts there rather
  // than at the beginning.
  const std::size_t searchFrom =
      held_.size() >= kTableStart.size() ? held_.size() - kTableStart.size() + 1 : 0;
  held_.append(data, size);
  std::size_t last = std::string::npos;
  for (std::size_t at = held_.find(kTableStart, searchFrom); at != std::string::npos;
       at = held_.find(kTableStart, at + 1)) {
    last = at;
  }
  std::size_t keep = 0;  // how many bytes at the end wait
  if (last != std::string::npos) {
    // Keeping from the byte after the newline makes held_ begin with "xref\n", the form FixTail
    // checks for.
    keep = held_.size() - (last + 1);
    tableHeld_ = true;
  } else if (tableHeld_) {
    // Once the table is held, nothing more is passed until Commit.
    keep = held_.size();
  } else {
    // No table yet: the last five bytes wait in case they begin a line split across two writes.
    keep = std::min(held_.size(), kTableStart.size() - 1);
  }
  const std::size_t go = held_.size() - keep;
  if (go == 0) return true;
  const bool ok = Pass(held_.data(), go);
  held_.erase(0, go);
  return ok;
}

qint64 PdfOutputDevice::writeData(const char* data, qint64 size) {
  // After Discard, bytes are accepted and dropped, so Qt finishes without errors.
  if (discarded_) return size;
  if (writeError_ != 0) return -1;
  const std::size_t length = static_cast<std::size_t>(size);
  // passed_ counts Qt's bytes, not the shifted ones written, so it stays in Qt's offsets, as
  // FixTail needs.
  passed_ += size;
  if (stage_ == Stage::kHead) {
    held_.append(data, length);
    FindStamp();
    // A document whose stamp is not found in the first 64 KiB goes on unchanged.
    if (stage_ == Stage::kHead && held_.size() > kHeadLimit) stage_ = Stage::kBody;
    if (stage_ == Stage::kHead) return size;
    std::string head;
    head.swap(held_);
    return Pass(head.data(), head.size()) ? size : -1;
  }
  if (shift_ == 0) return Pass(data, length) ? size : -1;
  return Hold(data, length) ? size : -1;
}

bool PdfOutputDevice::FixTail() {
  // Where Qt's document had the table: the trailer's startxref names it.
  const std::int64_t tableAt = passed_ - static_cast<std::int64_t>(held_.size());
  if (!tableHeld_ || held_.compare(0, 5, "xref\n") != 0) return false;
  std::size_t pos = 5;
  std::int64_t first = 0;
  std::int64_t count = 0;
  if (!ReadNumber(held_, pos, first) || pos >= held_.size() || held_[pos++] != ' ' ||
      !ReadNumber(held_, pos, count) || pos >= held_.size() || held_[pos++] != '\n') {
    return false;
  }
  // Only one subsection is read. Each in-use entry after the stamp moves by shift_: offset 12345
  // with shift_ -6 becomes "0000012339"; entries at or before the stamp keep their offsets.
  for (std::int64_t i = 0; i < count; ++i, pos += kEntrySize) {
    if (pos + kEntrySize > held_.size() || held_[pos + kOffsetDigits] != ' ' ||
        held_[pos + kEntrySize - 1] != '\n') {
      return false;
    }
    if (held_[pos + 17] != 'n') continue;
    std::size_t digits = pos;
    std::int64_t offset = 0;
    if (!ReadNumber(held_, digits, offset) || digits != pos + kOffsetDigits) return false;
    if (offset <= stampAt_) continue;
    char text[kOffsetDigits + 1];
    std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(offset + shift_));
    held_.replace(pos, kOffsetDigits, text, kOffsetDigits);
  }
  const std::size_t trailer = held_.find(kTrailerEnd, pos);
  if (trailer == std::string::npos) return false;
  std::size_t digits = trailer + kTrailerEnd.size();
  std::int64_t named = 0;
  // startxref must name the table where Qt put it; anything else counts as an unexpected form.
  if (!ReadNumber(held_, digits, named) || named != tableAt) return false;
  const std::size_t start = trailer + kTrailerEnd.size();
  held_.replace(start, digits - start, std::to_string(tableAt + shift_));
  return true;
}

void PdfOutputDevice::Commit() {
  if (writeError_ == 0) {
    // A document still in the head stage, or whose stamp kept its length, is passed exactly as
    // held.
    if (stage_ == Stage::kBody && shift_ != 0 && !FixTail()) {
      Discard();
      throw std::runtime_error("Cannot write \"" + file_.FileName() +
                               "\": the PDF had an unexpected form; nothing was written");
    }
    Pass(held_.data(), held_.size());
    held_.clear();
  }
  // After a write error, the document is discarded and the first error is handed to the output
  // file.
  if (writeError_ != 0) {
    const int error = writeError_;
    Discard();
    file_.Fail(error);
  }
  if (isOpen()) close();
  file_.Commit();
}

void PdfOutputDevice::Discard() {
  // discarded_ makes every later write vanish.
  discarded_ = true;
  held_.clear();
  file_.Discard();
}

}  // namespace tabulon
