/*
 * Opens a path for reading only when it is a regular file, checked by name before opening and
 * again through the descriptor, then reads at given offsets with pread. Paths too long to name at
 * once are looked at and opened from a descriptor of their parent folder. The size is taken at
 * open and kept until Close. A move hands the descriptor over and leaves the source closed.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/open_path.h"

namespace tabulon {

RegularFile::~RegularFile() {
  Close();
}

// The source gets -1 and 0, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // Without this check, a self-move would close the descriptor it then keeps.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool RegularFile::Open(const std::string& path) {
  Close();
  // Look before opening, so that a fifo or a device is never opened at all;
  // O_NONBLOCK and the second check cover an entry swapped in between.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  struct stat st {};
  int fd = -1;
  if (!IsLongPath(path)) {
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    fd = open(path.c_str(), kFlags);
  } else {
    // Too long to name at once: looked at and opened from its folder.
    std::string name;
    const int parent = OpenParentOf(path, name);
    if (parent < 0) return false;
    if (fstatat(parent, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode)) {
      fd = openat(parent, name.c_str(), kFlags);
    }
    close(parent);
  }
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  // The size as of opening; later growth or shrinking is not seen here.
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void RegularFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  size_ = 0;
}

std::int64_t RegularFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (fd_ < 0) return -1;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      // An interrupted read is retried at the same offset.
      if (errno == EINTR) continue;
      // An error after some bytes reports those bytes: asking 100, reading 40, then failing
      // returns 40.
      return done > 0 ? static_cast<std::int64_t>(done) : -1;
    }
    // End of file: with 10 bytes left at the offset, 10 is returned.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool RegularFile::ReadExactAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  // A short count and -1 both fail, so this covers end of file and errors alike.
  return ReadAt(offset, buffer, count) == static_cast<std::int64_t>(count);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  if (!IsLongPath(path)) return lstat(path.c_str(), &st) == 0;
  std::string name;
  const int parent = OpenParentOf(path, name);
  if (parent < 0) return false;
  // As with lstat above, a dangling link counts as existing.
  const bool exists = fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  close(parent);
  return exists;
}

}  // namespace tabulon
