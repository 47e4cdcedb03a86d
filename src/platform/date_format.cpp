/*
 * Turns a date-time pattern into a list of pieces once, then writes calendar values through that
 * list. The constructor scans the pattern left to right: it merges literal text into kText pieces
 * and turns letter runs into number fields, am/pm pieces or separator markers. HasAmPm decides
 * before the scan whether hours print on the 12-hour clock. The constructor that takes separators
 * replaces the markers with fixed text and builds the fixed-size shortPieces_ copy, which the
 * two-argument AppendTo writes through a stack buffer. PutNumberField and PutNumber produce every
 * digit, and Format and FormatDateTime return an empty string when decoding fails.
 */
#include "platform/date_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tabulon {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  // Requires at <= text.size(); the subtraction then gives the bytes left, so a word running past
  // the end fails without reading beyond it.
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[at + i]) != Upper(word[i])) return false;
  }
  return true;
}

// True when an "am/pm" or "a/p" field appears outside quotes.
bool HasAmPm(std::string_view pattern) {
  // Holds the open quote character, or 0 outside quotes; only the same character closes it, so a
  // double quote inside single quotes is plain text.
  char quote = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p")) {
      return true;
    }
  }
  return false;
}

}  // namespace

CompiledDateFormat::CompiledDateFormat(std::string_view pattern) : twelveHour_(HasAmPm(pattern)) {
  // Joins literal text onto a preceding kText piece, so runs of copied characters become one
  // piece.
  auto text = [this](std::string_view piece) {
    if (!pieces_.empty() && pieces_.back().field == Field::kText) {
      pieces_.back().text.append(piece);
    } else {
      pieces_.push_back(Piece{Field::kText, 0, std::string(piece), {}});
    }
  };
  auto field = [this](Field kind, int width) { pieces_.push_back(Piece{kind, width, {}, {}}); };

  char lastToken = 0;  // the last field letter, upper-cased
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char token = Upper(c);
    // Counts the following characters that match this one case-insensitively: at the first y of
    // "yyyy" run is 4.
    std::size_t run = 1;
    while (i + run < pattern.size() && Upper(pattern[i + run]) == token) ++run;

    if (c == '"' || c == '\'') {
      const std::size_t end = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as text; otherwise i moves past the
      // closing quote.
      const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
      text(pattern.substr(i + 1, stop - i - 1));
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    if (token == 'A') {
      // For "AM/PM" the morning text is bytes i..i+1 ("AM") and the afternoon text bytes i+3..i+4
      // ("PM"); lastToken 'A' keeps a following "m" from reading as minutes.
      if (StartsWithNoCase(pattern, i, "am/pm")) {
        // Printed in the case the pattern gives: "am/pm" prints "pm".
        pieces_.push_back(Piece{Field::kAmPm, 0, std::string(pattern.substr(i, 2)),
                                std::string(pattern.substr(i + 3, 2))});
        i += 5;
        lastToken = 'A';
        continue;
      }
      if (StartsWithNoCase(pattern, i, "a/p")) {
        pieces_.push_back(
            Piece{Field::kAmPm, 0, std::string(1, pattern[i]), std::string(1, pattern[i + 2])});
        i += 3;
        lastToken = 'A';
        continue;
      }
      text(std::string_view(&pattern[i], 1));
      ++i;
      continue;
    }

    // Most fields take at most two letters: "ddd" gives a two-digit day followed by a one-digit
    // day.
    std::size_t used = run >= 2 ? 2 : 1;
    const int width = static_cast<int>(used);
    switch (token) {
      case 'Y':
        // Years take the whole run: "yy" prints year % 100 in two digits, while "yyy" or longer
        // prints the full year with at least four.
        if (run <= 2) {
          field(Field::kYear2, 2);
        } else {
          field(Field::kYear4, 4);
        }
        used = run;
        break;
      case 'D':
        field(Field::kDay, width);
        break;
      case 'M':
        // Right after an hour field "m" means minutes.
        if (lastToken == 'H') {
          field(Field::kMinute, width);
          // With lastToken 'N', a second "mm" right after the minutes is a month again; the
          // continue skips the update at the end of the loop.
          lastToken = 'N';
          i += used;
          continue;
        }
        field(Field::kMonth, width);
        break;
      case 'H':
        field(Field::kHour, width);
        break;
      case 'N':
        field(Field::kMinute, width);
        break;
      case 'S':
        field(Field::kSecond, width);
        break;
      case 'Z':
        // Milliseconds take three letters or one, so "zz" gives two separate one-digit-wide
        // fields.
        used = run >= 3 ? 3 : 1;
        field(Field::kMilli, static_cast<int>(used));
        break;
      case '/':
        field(Field::kDateSeparator, 0);
        used = 1;
        break;
      case ':':
        field(Field::kTimeSeparator, 0);
        used = 1;
        break;
      default:
        text(std::string_view(&pattern[i], 1));
        i += 1;
        // A literal letter still counts as a field letter, so in "hTmm" the T makes "mm" a month;
        // spaces and punctuation leave an "h" in force for a later "mm".
        if (token >= 'A' && token <= 'Z') lastToken = token;
        continue;
    }
    if (token >= 'A' && token <= 'Z') lastToken = token;
    i += used;
  }
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes a value in 0..99 as two characters read from offset 2*value of kDigitPairs; 7 reads
// offsets 14 and 15.
inline char* PutPair(char* p, int value) {
  p[0] = kDigitPairs[2 * value];
  p[1] = kDigitPairs[2 * value + 1];
  return p + 2;
}

// Writes a number of at least `digits` digits at `p`; returns the end. At
// most 12 bytes.
inline char* PutNumber(char* p, int value, int digits) {
  if (value >= 0 && value < 100 && digits <= 2) {
    // With digits 2 the value 7 prints "07"; with 1 it prints "7", and 12 prints "12" either way.
    if (value >= 10 || digits == 2) return PutPair(p, value);
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  // A four-digit year such as 2024 goes out as the pairs 20 and 24.
  if (value >= 1000 && value < 10000 && digits <= 4)
    return PutPair(PutPair(p, value / 100), value % 100);
  char buffer[16];
  int length = 0;
  if (value < 0) {
    // The %0*d width counts the sign, so -5 with two digits prints "-5".
    length = std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    for (int i = 0; i < length; ++i) *p++ = buffer[i];
    return p;
  }
  do {
    buffer[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // The digits were gathered lowest first; zeros pad up to `digits`, so 987 as a year prints
  // "0987" and 5 milliseconds at width 3 print "005".
  for (int pad = length; pad < digits; ++pad) *p++ = '0';
  while (length > 0) *p++ = buffer[--length];
  return p;
}

}  // namespace

char* CompiledDateFormat::PutNumberField(char* p, Field field, int width,
                                         const CalendarTime& t) const {
  switch (field) {
    case Field::kYear2:
      return PutNumber(p, t.year % 100, 2);
    case Field::kYear4:
      return PutNumber(p, t.year, 4);
    case Field::kDay:
      return PutNumber(p, t.day, width);
    case Field::kMonth:
      return PutNumber(p, t.month, width);
    case Field::kHour:
      // On the 12-hour clock hours 0 and 12 print 12, and 13 prints 1.
      return PutNumber(p, twelveHour_ ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour, width);
    case Field::kMinute:
      return PutNumber(p, t.minute, width);
    case Field::kSecond:
      return PutNumber(p, t.second, width);
    case Field::kMilli:
      return PutNumber(p, t.millisecond, width);
    default:
      return p;
  }
}

CompiledDateFormat::CompiledDateFormat(std::string_view pattern,
                                       const DateTimeSeparators& separators)
    : CompiledDateFormat(pattern) {
  // Separators become text and merge with neighbouring text, so "dd/mm" ends as day, one text
  // piece, month.
  std::vector<Piece> pieces;
  for (Piece& piece : pieces_) {
    if (piece.field == Field::kDateSeparator || piece.field == Field::kTimeSeparator) {
      piece = Piece{Field::kText,
                    0,
                    piece.field == Field::kDateSeparator ? separators.date : separators.time,
                    {}};
    }
    if (piece.field == Field::kText && !pieces.empty() && pieces.back().field == Field::kText) {
      pieces.back().text += piece.text;
    } else {
      pieces.push_back(std::move(piece));
    }
  }
  pieces_ = std::move(pieces);
  // Only this constructor builds the short copy; a format made without separators keeps
  // shortPieces_ empty.
  MakeShortPieces();
}

void CompiledDateFormat::MakeShortPieces() {
  shortPieces_.clear();
  for (const Piece& piece : pieces_) {
    if (piece.field == Field::kDateSeparator || piece.field == Field::kTimeSeparator ||
        piece.text.size() > kShortText || piece.pm.size() > kShortText || piece.width > 255) {
      shortPieces_.clear();
      return;
    }
    ShortPiece& shortPiece = shortPieces_.emplace_back();
    shortPiece.field = piece.field;
    shortPiece.width = static_cast<std::uint8_t>(piece.width);
    shortPiece.length = static_cast<std::uint8_t>(piece.text.size());
    shortPiece.pmLength = static_cast<std::uint8_t>(piece.pm.size());
    // copy writes at most kShortText bytes and no terminator; length and pmLength say how many of
    // them count.
    piece.text.copy(shortPiece.text, kShortText);
    piece.pm.copy(shortPiece.pm, kShortText);
  }
  // The buffer of AppendTo holds 16 bytes for each.
  if (shortPieces_.size() > 16) shortPieces_.clear();
}

void CompiledDateFormat::AppendTo(std::string& out, const CalendarTime& t) const {
  // With no short copy, this falls back to the general AppendTo with a default-constructed
  // DateTimeSeparators.
  if (shortPieces_.empty()) {
    static const DateTimeSeparators kNone{};
    AppendTo(out, t, kNone);
    return;
  }
  // Every piece writes at most 12 bytes (a number) or kShortText (a text).
  char buffer[16 * 16];
  char* p = buffer;
  for (const ShortPiece& piece : shortPieces_) {
    switch (piece.field) {
      case Field::kText:
        // Copies all kShortText bytes but advances only by the length; the next piece overwrites
        // the spare bytes, or they stay out of the append.
        std::memcpy(p, piece.text, kShortText);
        p += piece.length;
        break;
      case Field::kAmPm:
        if (t.hour < 12) {
          std::memcpy(p, piece.text, kShortText);
          p += piece.length;
        } else {
          std::memcpy(p, piece.pm, kShortText);
          p += piece.pmLength;
        }
        break;
      case Field::kDateSeparator:
      case Field::kTimeSeparator:
        break;  // put in when the format was made
      default:
        p = PutNumberField(p, piece.field, piece.width, t);
        break;
    }
  }
  out.append(buffer, static_cast<std::size_t>(p - buffer));
}

void CompiledDateFormat::AppendTo(std::string& out, const CalendarTime& t,
                                  const DateTimeSeparators& separators) const {
  // The numbers go into a buffer and reach `out` in one piece; texts go
  // straight to `out`, after what the buffer holds.
  char buffer[64];
  char* p = buffer;
  const auto flush = [&] {
    out.append(buffer, static_cast<std::size_t>(p - buffer));
    p = buffer;
  };
  const auto text = [&](const std::string& piece) {
    // Copies into the buffer only while 16 bytes stay free after it, so the next number still
    // fits; otherwise the buffer is flushed first, keeping the output in order.
    if (piece.size() <= static_cast<std::size_t>(buffer + sizeof buffer - 16 - p)) {
      // Mostly a blank or a separator: too short for a call to copy them.
      for (char c : piece) *p++ = c;
    } else {
      flush();
      out += piece;
    }
  };
  for (const Piece& piece : pieces_) {
    // Room for any one number.
    if (buffer + sizeof buffer - p < 16) flush();
    switch (piece.field) {
      case Field::kText:
        text(piece.text);
        break;
      case Field::kAmPm:
        text(t.hour < 12 ? piece.text : piece.pm);
        break;
      case Field::kDateSeparator:
        text(separators.date);
        break;
      case Field::kTimeSeparator:
        text(separators.time);
        break;
      default:
        p = PutNumberField(p, piece.field, piece.width, t);
        break;
    }
  }
  flush();
}

std::string CompiledDateFormat::Format(DateTimeValue value,
                                       const DateTimeSeparators& separators) const {
  CalendarTime t;
  // A value that DecodeDateTime rejects gives an empty string.
  if (!DecodeDateTime(value, t)) return {};
  std::string out;
  AppendTo(out, t, separators);
  return out;
}

std::string FormatDateTime(std::string_view pattern, DateTimeValue value,
                           const DateTimeSeparators& separators) {
  CalendarTime t;
  if (!DecodeDateTime(value, t)) return {};
  std::string out;
  // The pattern is parsed again on every call; a CompiledDateFormat keeps the parsed pieces for
  // repeated use.
  CompiledDateFormat(pattern).AppendTo(out, t, separators);
  return out;
}

}  // namespace tabulon
