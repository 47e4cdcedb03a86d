/*
 * These are file-system helpers for tests. MakeFolderChain builds a chain of nested folders that
 * all share one name, fills each level with the given empty files, and returns the deepest path.
 * UnprivilegedFileAccess, when the process runs as root, switches the file-system user and group
 * to kNobody for the object's lifetime, so permission checks apply to the test.
 */
#include "support/deep_tree.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tabulon::testing {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  throw std::runtime_error(what + " " + name + ": " + std::strerror(errno));
}

}  // namespace

std::string MakeFolderChain(const std::string& root, int levels, const std::string& name,
                            const std::vector<std::string>& files) {
  // Each level is created and opened relative to the descriptor of the folder above it, so no call
  // ever needs the full deep path, and only one folder descriptor stays open at a time.
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", root);
  std::string path = root;
  for (int level = 0; level < levels; ++level) {
    if (mkdirat(fd, name.c_str(), 0755) != 0) {
      close(fd);
      Fail("cannot create", name);
    }
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    if (next < 0) Fail("cannot open", name);
    fd = next;
    path += "/" + name;
    for (const std::string& file : files) {
      const int out = openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out < 0) {
        close(fd);
        Fail("cannot create", file);
      }
      close(out);
    }
  }
  close(fd);
  return path;
}

UnprivilegedFileAccess::UnprivilegedFileAccess() {
  if (geteuid() != 0) return;
  // The group first: once the user is not root, the group cannot change.
  setfsgid(kNobody);
  setfsuid(kNobody);
  changed_ = true;
}

UnprivilegedFileAccess::~UnprivilegedFileAccess() {
  if (!changed_) return;
  // The user goes back to root first, which allows the group to be changed afterwards.
  setfsuid(0);
  setfsgid(0);
}

}  // namespace tabulon::testing
