/*
 * Creates the host services once and copies what they lend into the window's view; the font,
 * measurer and screen pointers refer into the owned host.
 */
#include "app/window/window_services.h"

#include "app/host_services.h"

namespace tabulon {

DesktopServices::DesktopServices() : host_(std::make_unique<HostServices>()) {
  view_.services = host_->Lend();
  view_.fonts = &host_->Fonts();
  view_.measurer = &host_->Measurer();
  view_.printer = host_->DefaultPrinter();
  view_.screen = &host_->Screen();
  view_.details = host_->Details();
}

DesktopServices::~DesktopServices() = default;

}  // namespace tabulon
