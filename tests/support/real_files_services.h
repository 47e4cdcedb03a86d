// The services of a job over real files: the real file system, with a fixed
// time zone, locale, clock, shell and volumes, and `services` pointing at
// them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/services.h"
#include "support/fake_clock.h"
#include "support/fake_locale.h"
#include "support/fake_shell.h"
#include "support/fake_time_zone.h"
#include "support/fake_volumes.h"

namespace tabulon::testing {

struct RealFilesServices {
  // `nowUnixSeconds` is what the clock reads.
  explicit RealFilesServices(std::int64_t nowUnixSeconds)
      : fileSystem(MakeRealFileSystem(timeZone)), clock(FileTimeFromUnix(nowUnixSeconds)) {
    services.fileSystem = fileSystem.get();
    services.timeZone = &timeZone;
    services.locale = &locale;
    services.clock = &clock;
    services.shell = &shell;
    services.volumes = &volumes;
  }
  RealFilesServices(const RealFilesServices&) = delete;
  RealFilesServices& operator=(const RealFilesServices&) = delete;

  FakeTimeZone timeZone;
  std::unique_ptr<FileSystem> fileSystem;
  FakeLocale locale;
  FakeClock clock;
  FakeShell shell;
  FakeVolumes volumes;
  Services services;
};

}  // namespace tabulon::testing
