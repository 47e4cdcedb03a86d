/*
 * Makes a temporary folder under TMPDIR, or /tmp when that is unset or empty, and builds files,
 * folders, links and fifos inside it by relative paths, making parent folders as needed. Every
 * failure throws std::runtime_error naming the step, the path and errno's text. The destructor
 * removes the tree with descriptor-relative calls and hands whatever is left to rm.
 */
#include "support/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tabulon::testing {
namespace {

// errno is read here, so this must be called straight after the failing call, before anything that
// may change it.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Removes an entry of a folder and everything below it, relative to the
// folder, so that the depth costs nothing. Permissions are given back on the
// way down so that a mode-000 folder can be listed and emptied.
void RemoveAt(int parentFd, const std::string& name) {
  struct stat st {};
  // Not following links removes a link itself and leaves its target alone; a name that cannot be
  // examined is skipped.
  if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlinkat(parentFd, name.c_str(), 0);
    return;
  }
  fchmodat(parentFd, name.c_str(), 0700, 0);
  const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so it gets a duplicate and fd stays open for
    // the children.
    if (DIR* dir = fdopendir(dup(fd))) {
      while (dirent* entry = readdir(dir)) {
        const std::string child = entry->d_name;
        // All names are gathered before any is removed, so the listing is not read while it
        // changes.
        if (child != "." && child != "..") names.push_back(child);
      }
      closedir(dir);
    }
    // Each level keeps one descriptor open while it recurses, so the open-descriptor limit bounds
    // the depth reached.
    for (const std::string& child : names) RemoveAt(fd, child);
    close(fd);
  }
  unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

void RemoveAll(const std::string& path) {
  RemoveAt(AT_FDCWD, path);
}

}  // namespace

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      (base && *base ? std::string(base) : std::string("/tmp")) + "/tabulon-test-XXXXXX";
  // mkdtemp rewrites the X's in place, so it needs a writable copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) Fail("cannot create", pattern);
  root_ = buffer.data();
}

TempTree::~TempTree() {
  RemoveAll(root_);
  // What a limit on open descriptors left behind (a tree thousands of
  // folders deep) is left to rm, which walks any depth.
  struct stat st {};
  if (lstat(root_.c_str(), &st) == 0) {
    const char* argv[] = {"rm", "-rf", "--", root_.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "rm", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }
}

std::string TempTree::Path(std::string_view relative) const {
  if (relative.empty()) return root_;
  return root_ + "/" + std::string(relative);
}

void TempTree::MakeParents(std::string_view relative) {
  std::size_t slash = 0;
  // Makes every prefix that ends before a slash: "a/b/c.txt" makes a and a/b; folders that exist
  // already are accepted.
  while ((slash = relative.find('/', slash)) != std::string_view::npos) {
    const std::string folder = Path(relative.substr(0, slash));
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) Fail("cannot create", folder);
    ++slash;
  }
}

std::string TempTree::AddFile(std::string_view relative, std::string_view content) {
  MakeParents(relative);
  const std::string path = Path(relative);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create", path);
  std::size_t done = 0;
  while (done < content.size()) {
    // write may take only part of the buffer, so the loop writes the rest, retrying after EINTR.
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      Fail("cannot write", path);
    }
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return path;
}

std::string TempTree::AddFileOfSize(std::string_view relative, std::uint64_t size) {
  const std::string path = AddFile(relative);
  // Growing by truncate gives a file that reads as zeros without writing its bytes.
  if (truncate(path.c_str(), static_cast<off_t>(size)) != 0) Fail("cannot size", path);
  return path;
}

std::string TempTree::AddFolder(std::string_view relative) {
  MakeParents(relative);
  const std::string path = Path(relative);
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Fail("cannot create", path);
  return path;
}

std::string TempTree::AddLink(std::string_view relative, std::string_view target) {
  MakeParents(relative);
  const std::string path = Path(relative);
  // The target is not checked, so a dangling link can be made.
  if (symlink(std::string(target).c_str(), path.c_str()) != 0) Fail("cannot link", path);
  return path;
}

std::string TempTree::AddFifo(std::string_view relative) {
  MakeParents(relative);
  const std::string path = Path(relative);
  if (mkfifo(path.c_str(), 0644) != 0) Fail("cannot create fifo", path);
  return path;
}

void TempTree::SetTimes(std::string_view relative, std::int64_t accessSeconds,
                        std::int64_t writeSeconds, std::int64_t nanoseconds, bool ofLink) {
  const std::string path = Path(relative);
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(accessSeconds);
  times[0].tv_nsec = static_cast<long>(nanoseconds);
  times[1].tv_sec = static_cast<time_t>(writeSeconds);
  times[1].tv_nsec = static_cast<long>(nanoseconds);
  // Both times get the same nanoseconds; with ofLink the link's own times change, not its
  // target's.
  if (utimensat(AT_FDCWD, path.c_str(), times, ofLink ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
    Fail("cannot set times of", path);
  }
}

void TempTree::SetModificationTime(std::string_view relative, std::int64_t seconds,
                                   std::int64_t nanoseconds) {
  // Sets the access time as well.
  SetTimes(relative, seconds, seconds, nanoseconds);
}

void TempTree::SetMode(std::string_view relative, unsigned mode) {
  const std::string path = Path(relative);
  if (chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) Fail("cannot change mode of", path);
}

}  // namespace tabulon::testing
