// Where the project lives on the web, for the about box and the help.
#pragma once

namespace tabulon {

inline constexpr const char* kProjectWebPage = "https://tabulon.example.org/";
inline constexpr const char* kHelpUpdatePage = "https://tabulon.example.org/help/";
inline constexpr const char* kProjectMail = "tabulon@example.org";

}  // namespace tabulon
