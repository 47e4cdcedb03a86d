// The real host services of a running program, made in one place for either
// face of it: the command line under a QGuiApplication and the window under
// a QApplication. Make the application object first: fonts, the shell, the
// screen and the printers need it.
#pragma once

#include <memory>

#include "details/detail_sources.h"
#include "platform/services.h"

namespace tabulon {

class Clock;
class FileSystem;
class FontCatalog;
class Locale;
class PrinterReferenceDevice;
class ReferenceDevice;
class SettingsStore;
class Shell;
class TextMeasurer;
class TimeZone;
class Volumes;

class HostServices {
 public:
  HostServices();
  ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // What a job borrows; valid while this object lives.
  const Services& Lend() const { return services_; }
  const FontCatalog& Fonts() const { return *fonts_; }
  // The readers of the detail lines.
  DetailSources Details() const;

  // The printed listing's devices are looked up at the first call, so that a
  // program that never prints never asks the print system.
  // The default printer; nullptr when no printer is installed.
  PrinterReferenceDevice* DefaultPrinter();
  // The screen, the reference device when there is no printer.
  ReferenceDevice& Screen();
  TextMeasurer& Measurer();

 private:
  std::unique_ptr<TimeZone> timeZone_;
  std::unique_ptr<FileSystem> fileSystem_;
  std::unique_ptr<Locale> locale_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<Volumes> volumes_;
  std::unique_ptr<FontCatalog> fonts_;
  Services services_;

  bool printerLookedUp_ = false;
  std::unique_ptr<PrinterReferenceDevice> printer_;
  std::unique_ptr<ReferenceDevice> screen_;
  std::unique_ptr<TextMeasurer> measurer_;
};

}  // namespace tabulon
