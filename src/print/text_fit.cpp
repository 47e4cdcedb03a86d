/*
 * Fits a text to a width by cutting characters from its end, either measuring each shorter start
 * (FitToWidth, SplitToWidth) or asking a measurer for the cut (FitText, SplitToFit), and splits a
 * text that does not fit over two lines, the second taking what remains.
 */
#include "print/text_fit.h"

#include <algorithm>

#include "search/string_collection.h"

namespace tabulon {

std::string_view FitToWidth(std::string_view text, int width, const WidthOf& widthOf) {
  if (widthOf(text) <= width) return text;
  // Starts one character short of the whole text, which is already known not to fit; for "abcd"
  // where only "ab" fits, "abc" is measured and rejected, then "ab" is returned.
  for (std::size_t chars = CharCount(text); chars > 0; --chars) {
    std::string_view part = LeftChars(text, chars - 1);
    if (part.empty() || widthOf(part) <= width) return part;
  }
  return text.substr(0, 0);
}

std::string_view RestOfText(std::string_view text, std::size_t prefixBytes, std::size_t maxChars) {
  if (prefixBytes >= text.size()) return text.substr(text.size());
  return LeftChars(text.substr(prefixBytes), maxChars);
}

TwoLines SplitToWidth(std::string_view text, int width, const WidthOf& widthOf, bool fitSecond) {
  TwoLines lines;
  lines.first = FitToWidth(text, width, widthOf);
  // Sizes are compared in bytes: an equal size means nothing was cut, so no second line is needed.
  if (lines.first.size() == text.size()) return lines;
  lines.wrapped = true;
  lines.second = RestOfText(text, lines.first.size());
  if (fitSecond) lines.second = FitToWidth(lines.second, width, widthOf);
  return lines;
}

std::string_view FitText(std::string_view text, int width, const FitLengthOf& fitLength) {
  // The measurer's answer is capped at the text's size, so substr never receives a length past the
  // end.
  return text.substr(0, std::min(fitLength(text, width), text.size()));
}

TwoLines SplitToFit(std::string_view text, int width, const FitLengthOf& fitLength,
                    bool fitSecond) {
  TwoLines lines;
  lines.first = FitText(text, width, fitLength);
  if (lines.first.size() == text.size()) return lines;
  lines.wrapped = true;
  lines.second = RestOfText(text, lines.first.size());
  if (fitSecond) lines.second = FitText(lines.second, width, fitLength);
  return lines;
}

}  // namespace tabulon
