#include "app/window/window_services.h"

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/font_catalog.h"
#include "platform/locale.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "platform/text_measurer.h"
#include "platform/volumes.h"
#include "preview/printer_device.h"
#include "preview/reference_device.h"

namespace tabulon {

struct DesktopServices::Owned {
  std::unique_ptr<TimeZone> timeZone = MakeSystemTimeZone();
  std::unique_ptr<FileSystem> fileSystem = MakeRealFileSystem(*timeZone);
  std::unique_ptr<Locale> locale = MakeSystemLocale();
  std::unique_ptr<Clock> clock = MakeSystemClock();
  std::unique_ptr<SettingsStore> settings = MakeSettingsStore();
  std::unique_ptr<Shell> shell = MakeDesktopShell();
  std::unique_ptr<Volumes> volumes = MakeSystemVolumes();
  std::unique_ptr<FontCatalog> fonts = MakeFontCatalog();
  std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  std::unique_ptr<PrinterReferenceDevice> printer = MakeDefaultPrinterDevice();
  std::unique_ptr<ReferenceDevice> screen = MakeScreenReferenceDevice();
};

DesktopServices::DesktopServices() : owned_(std::make_unique<Owned>()) {
  Services& s = view_.services;
  s.fileSystem = owned_->fileSystem.get();
  s.timeZone = owned_->timeZone.get();
  s.locale = owned_->locale.get();
  s.clock = owned_->clock.get();
  s.settings = owned_->settings.get();
  s.shell = owned_->shell.get();
  s.volumes = owned_->volumes.get();
  view_.fonts = owned_->fonts.get();
  view_.measurer = owned_->measurer.get();
  view_.printer = owned_->printer.get();
  view_.screen = owned_->screen.get();
  view_.details = RealDetailSources();
}

DesktopServices::~DesktopServices() = default;

}  // namespace tabulon
