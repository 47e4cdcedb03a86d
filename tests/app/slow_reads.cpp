// Loaded into the program under test with LD_PRELOAD: every read of a file
// whose name ends in ".mp3" takes two milliseconds more, as on a slow
// network share, so that a test can interrupt a reader in the middle of a
// long scan.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool IsSlowFile(int fd) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 4) return false;
  return memcmp(target + n - 4, ".mp3", 4) == 0;
}

using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

ssize_t SlowPread(PreadFn real, int fd, void* buffer, size_t count, off_t offset) {
  if (IsSlowFile(fd)) usleep(2000);
  return real(fd, buffer, count, offset);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread"));
  return SlowPread(real, fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread64"));
  return SlowPread(real, fd, buffer, count, offset);
}
