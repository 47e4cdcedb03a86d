/*
 * Makes root-only fixtures and reports each failure as text instead of throwing. SmallDisk records
 * the first step that failed in problem_ and stays unmounted, so a test checks Mounted or Problem
 * before using it.
 */
#include "support/root_fixtures.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tabulon::testing {

bool IsRoot() {
  return geteuid() == 0;
}

SmallDisk::SmallDisk(unsigned long bytes) {
  if (!IsRoot()) {
    problem_ = "mounting a small tmpfs needs root";
    return;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabulon-disk-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    problem_ = std::string("cannot make a folder: ") + std::strerror(errno);
    return;
  }
  // Set only after mkdtemp succeeded, so the destructor removes the folder also when the mount
  // fails.
  root_ = pattern;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tabulon-test", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    problem_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // A mount that cannot be unmounted is detached lazily instead.
  if (mounted_ && umount2(root_.c_str(), 0) != 0) umount2(root_.c_str(), MNT_DETACH);
  if (!root_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
}

std::string MakeCharDevice(const std::string& path, unsigned major, unsigned minor) {
  if (!IsRoot()) return "making a device node needs root";
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) {
    return std::string("cannot make a device node: ") + std::strerror(errno);
  }
  return {};
}

}  // namespace tabulon::testing
