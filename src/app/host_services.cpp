/*
 * Owns the platform objects the program runs on and lends them out as one Services bundle of plain
 * pointers. The constructor makes each object and copies its pointer into services_, so the bundle
 * is valid only while this object lives. The default printer, the screen device and the text
 * measurer are made on first request and then kept.
 */
#include "app/host_services.h"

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

HostServices::HostServices()
    : timeZone_(MakeSystemTimeZone()),
      fileSystem_(MakeRealFileSystem(*timeZone_)),
      locale_(MakeSystemLocale()),
      clock_(MakeSystemClock()),
      settings_(MakeSettingsStore()),
      shell_(MakeDesktopShell()),
      volumes_(MakeSystemVolumes()),
      fonts_(MakeFontCatalog()) {
  services_.fileSystem = fileSystem_.get();
  services_.timeZone = timeZone_.get();
  services_.locale = locale_.get();
  services_.clock = clock_.get();
  services_.settings = settings_.get();
  services_.shell = shell_.get();
  services_.volumes = volumes_.get();
}

HostServices::~HostServices() = default;

DetailSources HostServices::Details() const {
  return RealDetailSources();
}

PrinterReferenceDevice* HostServices::DefaultPrinter() {
  // This flag, not a null printer_, records that the lookup was done, so on a machine with no
  // default printer the lookup still runs only once.
  if (!printerLookedUp_) {
    printer_ = MakeDefaultPrinterDevice();
    printerLookedUp_ = true;
  }
  return printer_.get();
}

ReferenceDevice& HostServices::Screen() {
  if (!screen_) screen_ = MakeScreenReferenceDevice();
  return *screen_;
}

TextMeasurer& HostServices::Measurer() {
  if (!measurer_) measurer_ = MakeTextMeasurer();
  return *measurer_;
}

}  // namespace tabulon
