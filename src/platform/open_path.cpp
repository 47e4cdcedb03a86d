#include "platform/open_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tabulon {
namespace {

int OpenAtOnce(int dirFd, std::string_view path, int flags) {
  const std::string text(path);
  int fd = -1;
  do {
    fd = ::openat(dirFd, text.c_str(), flags, 0);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a descriptor without disturbing the errno of the failure before it.
void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

bool IsLongPath(std::string_view path) {
  return path.size() >= PATH_MAX;
}

int OpenPathAt(int dirFd, std::string_view path, int flags) {
  if (!IsLongPath(path)) return OpenAtOnce(dirFd, path, flags);

  // Runs of whole components, each short enough for one call. The folders on
  // the way are opened with O_PATH: like the system's own lookup, passing
  // through a folder needs only the right to search it.
  constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  int base = dirFd;
  bool ownBase = false;
  if (path.front() == '/') {
    base = OpenAtOnce(AT_FDCWD, "/", kPassFlags);
    if (base < 0) return -1;
    ownBase = true;
  }
  for (;;) {
    const std::size_t start = path.find_first_not_of('/');
    path = start == std::string_view::npos ? std::string_view(".") : path.substr(start);
    if (!IsLongPath(path)) {
      const int fd = OpenAtOnce(base, path, flags);
      if (ownBase) CloseKeepingErrno(base);
      return fd;
    }
    // The last separator that leaves the run below the limit; a single
    // component that long cannot be a name.
    const std::size_t cut = path.rfind('/', PATH_MAX - 1);
    if (cut == std::string_view::npos || cut == 0) {
      if (ownBase) ::close(base);
      errno = ENAMETOOLONG;
      return -1;
    }
    const int next = OpenAtOnce(base, path.substr(0, cut), kPassFlags);
    if (ownBase) CloseKeepingErrno(base);
    if (next < 0) return -1;
    base = next;
    ownBase = true;
    path.remove_prefix(cut);
  }
}

int OpenPath(std::string_view path, int flags) {
  return OpenPathAt(AT_FDCWD, path, flags);
}

int OpenParentOf(std::string_view path, std::string& name) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) {
    errno = EINVAL;
    return -1;
  }
  const std::size_t slash = path.rfind('/', end);
  name.assign(path.substr(slash == std::string_view::npos ? 0 : slash + 1,
                          slash == std::string_view::npos ? end + 1 : end - slash));
  std::string_view parent;
  if (slash == std::string_view::npos) {
    parent = ".";
  } else if (slash == 0) {
    parent = "/";
  } else {
    parent = path.substr(0, slash);
  }
  return OpenPath(parent, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::string SystemErrorText(int error) {
  return std::strerror(error);
}

}  // namespace tabulon
