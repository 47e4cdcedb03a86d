// Fonts, text measurement and painting need a QGuiApplication; the offscreen
// platform serves, so no display is needed.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace tabulon::testing {

// Makes the test program's application object on first use. It lives as long
// as the program.
inline void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "tabulon_tests";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

}  // namespace tabulon::testing
