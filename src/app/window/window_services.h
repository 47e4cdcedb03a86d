// The host services the main window borrows, and the real ones the desktop
// program builds for it.
#pragma once

#include <memory>

#include "details/detail_sources.h"
#include "platform/services.h"

namespace tabulon {

class FontCatalog;
class HostServices;
class TextMeasurer;
class ReferenceDevice;
class PrinterReferenceDevice;

struct WindowServices {
  Services services;  // file system, time zone, locale, clock, settings, shell, volumes
  const FontCatalog* fonts = nullptr;
  const TextMeasurer* measurer = nullptr;
  // The printer the jobs record against and print on; null when none is
  // installed.
  PrinterReferenceDevice* printer = nullptr;
  // What pages are recorded against when there is no printer.
  ReferenceDevice* screen = nullptr;
  DetailSources details;
};

// The real services (the program's one set of host services), owned for the
// life of the window. Needs a QApplication.
class DesktopServices {
 public:
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  const WindowServices& View() const { return view_; }

 private:
  std::unique_ptr<HostServices> host_;
  WindowServices view_;
};

}  // namespace tabulon
