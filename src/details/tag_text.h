// Texts that files carry in their own tags and summaries, made fit to show.
#pragma once

#include <string>

namespace tabulon {

// Text read from a file for display: kept as it is when it is well-formed
// UTF-8 throughout, otherwise every byte is read as Latin-1 (what ID3v1 tags
// and old summaries mostly hold), so the result is always well-formed.
std::string DisplayText(const std::string& bytes);

}  // namespace tabulon
