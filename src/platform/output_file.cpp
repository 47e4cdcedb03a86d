#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <random>
#include <utility>

namespace tabulon {
namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;
// Attempts at a free temporary name before giving up.
constexpr int kMaxTempNames = 100;
// Room left in a name for the temporary file's dot and suffix.
constexpr std::size_t kMaxTempBase = 200;

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// N of a name ending "/N" after `prefix`, or -1.
int DescriptorAfter(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = path.substr(prefix.size());
  int fd = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
  return fd;
}

// The descriptor of this process that a name stands for (/dev/stdout,
// /dev/fd/1, /proc/self/fd/1, ...), or -1. Opening such a name again would
// start at the beginning of a redirected file and truncate it; writing to the
// descriptor itself appends where the shell's redirection says.
int OwnDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string& prefix :
       {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
        std::string("/proc/thread-self/fd/"), "/proc/" + std::to_string(getpid()) + "/fd/"}) {
    const int fd = DescriptorAfter(path, prefix);
    if (fd >= 0) return fd;
  }
  return -1;
}

struct Target {
  std::string path;  // the file itself, not a link to it
  int ownDescriptor = -1;
  int error = 0;  // why the name cannot be followed
};

// The kernel's rule for links in a sticky folder that anyone may write
// (/tmp): a link there is followed only when it is the user's own or the
// folder owner's. Links are followed here by reading them, which the kernel
// does not see, so the rule is kept here: otherwise a link planted in /tmp
// would have root replace the file it names.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
  if (linkStat.st_uid == geteuid()) return true;
  struct stat folder {};
  if (stat(Folder(link).c_str(), &folder) != 0) return true;
  const bool sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !sticky || folder.st_uid == linkStat.st_uid;
}

// Follows symbolic links to the file they name, which may not exist yet.
// The folders on the way may be links: the temporary file goes into the same
// folder either way.
Target Resolve(const std::string& fileName) {
  Target target{fileName};
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    target.ownDescriptor = OwnDescriptor(target.path);
    if (target.ownDescriptor >= 0) return target;
    struct stat st {};
    if (lstat(target.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    if (!MayFollow(target.path, st)) {
      target.error = EACCES;
      return target;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
    if (length <= 0) return target;
    link.resize(static_cast<std::size_t>(length));
    target.path = link[0] == '/' ? link : Folder(target.path) + "/" + link;
  }
  // A loop of links: opening the name reports it.
  return Target{fileName};
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What reached the folder's entry is made durable too; a folder that cannot
// be synced leaves the rename as safe as the file system makes it.
void SyncFolder(const std::string& folder) {
  const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

OutputError::OutputError(std::string fileName, std::string reason, const std::string& message)
    : std::runtime_error(message), fileName_(std::move(fileName)), reason_(std::move(reason)) {}

OutputFile::OutputFile(std::string fileName) : fileName_(std::move(fileName)) {
  const Target target = Resolve(fileName_);
  if (target.error != 0) Fail(target.error, "Cannot create");
  if (target.ownDescriptor >= 0) {
    fd_ = fcntl(target.ownDescriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) Fail(errno, "Cannot create");
    return;
  }
  targetPath_ = target.path;
  // Opened for writing first, without truncating: a file the user may not
  // write is refused as an ordinary create would refuse it, and what is not a
  // regular file (a FIFO waits here for its reader) is written as it is.
  const int fd = OpenRetrying(targetPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) Fail(errno, "Cannot create");
    OpenReplacement(false, 0, 0, 0);
    return;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(error, "Cannot create");
  }
  if (!S_ISREG(st.st_mode)) {
    fd_ = fd;
    return;
  }
  ::close(fd);
  OpenReplacement(true, st.st_uid, st.st_gid, st.st_mode & 07777);
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::OpenReplacement(bool existing, uid_t uid, gid_t gid, mode_t mode) {
  const std::string folder = Folder(targetPath_);
  const std::string base = "." + BaseName(targetPath_).substr(0, kMaxTempBase) + ".";
  // A replacement starts private and takes the old file's mode before any
  // byte is in it; a new file is created as any other.
  const mode_t createMode = existing ? 0600 : 0666;
  for (int attempt = 0; attempt < kMaxTempNames; ++attempt) {
    std::string path = folder + "/" + base + RandomSuffix() + ".tmp";
    const int fd =
        OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, createMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(errno, "Cannot create");
    }
    fd_ = fd;
    tempPath_ = std::move(path);
    if (existing) {
      // The owner only where the user may give the file away (root); the
      // group where the user belongs to it. Failing that, the file is the
      // user's own, as a new file would be.
      if (fchown(fd_, uid, gid) != 0 && fchown(fd_, static_cast<uid_t>(-1), gid) != 0) {
        // Neither could be kept.
      }
      fchmod(fd_, mode);
    }
    return;
  }
  Fail(EEXIST, "Cannot create");
}

void OutputFile::Fail(int error, const char* what) const {
  std::string reason = std::strerror(error);
  throw OutputError(fileName_, reason, std::string(what) + " \"" + fileName_ + "\": " + reason);
}

int OutputFile::TryWrite(const char* data, std::size_t size) {
  int error = 0;
  if (fd_ < 0) {
    error = EBADF;
  } else {
    while (size > 0) {
      const ssize_t written = ::write(fd_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      if (written == 0) {
        error = ENOSPC;
        break;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  if (error != 0 && writeError_ == 0) writeError_ = error;
  return error;
}

void OutputFile::Write(std::string_view data) {
  if (const int error = TryWrite(data.data(), data.size())) Fail(error);
}

void OutputFile::Commit() {
  if (fd_ < 0) return;
  if (writeError_ != 0) {
    Discard();
    return;
  }
  if (!Replaces()) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) Fail(errno, "Cannot close");
    return;
  }
  // A full disk or a lost server may only tell at the sync or the close.
  if (fsync(fd_) != 0) {
    const int error = errno;
    Discard();
    Fail(error);
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    Discard();
    Fail(error);
  }
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
    const int error = errno;
    Discard();
    Fail(error, "Cannot replace");
  }
  tempPath_.clear();
  SyncFolder(Folder(targetPath_));
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace tabulon
