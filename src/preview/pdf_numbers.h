// Numbers in a PDF's page content and font records, in the digits our PDFs
// have always carried: at most nine significant digits, the rest cut off
// (not rounded), no exponent, and a blank after each number. Readers place
// text from these exact digits, so keeping them keeps every text where it
// was.
#pragma once

#include <string>

namespace tabulon {

// Appends `value` and a blank: "300 ", "-375.140625 ", "0.120000000 ".
// Not finite, or beyond 4,294,967,295 either way, gives "0 ".
void AppendPdfNumber(std::string& out, double value);

// Appends `value` and a blank: "83 ", "-2 ".
void AppendPdfInteger(std::string& out, long long value);

}  // namespace tabulon
