/*
 * Writes a number without printf: the whole part's digits are gathered in reverse and emitted,
 * then the fraction is printed as a truncated fixed-width field that loses one digit for each
 * whole digit.
 */
#include "preview/pdf_numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tabulon {

void AppendPdfNumber(std::string& out, double value) {
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<std::uint32_t>::max()) {
    out += "0 ";
    return;
  }
  if (value < 0) {
    out += '-';
    value = -value;
  }
  double whole = 0;
  const double fraction = std::modf(value, &whole);
  auto integer = static_cast<std::uint32_t>(whole);
  // Nine digits of the fraction, less one for each digit of the whole part.
  int fractionDigits = static_cast<int>(fraction * 1000000000);
  // Rounding in the product can reach exactly 1e9 although the fraction is below 1; the carry
  // moves it into the whole part.
  if (fractionDigits == 1000000000) {
    ++integer;
    fractionDigits = 0;
  }
  char digits[16];
  int count = 0;
  while (integer != 0) {
    digits[count++] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  }
  // For 375.140625, three whole digits cut 140625000 to 140625 and place to 100000, giving
  // ".140625"; for 0.12 place stays 100000000 and nine digits follow.
  int place = 100000000;
  if (count == 0) {
    out += '0';
  } else {
    while (count > 0) {
      out += digits[--count];
      place /= 10;
      fractionDigits /= 10;
    }
  }
  if (fractionDigits != 0) {
    out += '.';
    while (place != 0) {
      out += static_cast<char>('0' + (fractionDigits / place) % 10);
      place /= 10;
    }
  }
  out += ' ';
}

void AppendPdfInteger(std::string& out, long long value) {
  out += std::to_string(value);
  out += ' ';
}

}  // namespace tabulon
