// The desktop program: the main window and the event loop.
#pragma once

#include <optional>
#include <string>

namespace tabulon {

// True when there is a display to open a window on: an X or Wayland display,
// or a Qt platform named by QT_QPA_PLATFORM that needs none.
bool HaveDisplay();

// Opens the main window on the starting folder (the command line's folder or
// file, if any) and runs until it closes. Without a display it says so and
// returns 2.
int RunWindow(char* programName, const std::optional<std::string>& startArgument);

}  // namespace tabulon
