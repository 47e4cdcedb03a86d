// The floor of every listing: one thread reads each folder of a tree once
// with getdents64 and stats each entry with statx (the fields a listing
// shows), relative to the folder's descriptor, nothing more. Prints the
// counts so the work cannot be optimised away.
//   bench_bare_walk DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Counts {
  std::uint64_t folders = 0;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

constexpr unsigned kMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
constexpr std::size_t kBufferSize = 32 * 1024;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// `fd` is an open folder; it is closed here.
void Walk(int fd, Counts& counts) {
  ++counts.folders;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    const long got = getdents64(fd, buffer.get(), kBufferSize);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.get() + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (IsDotOrDotDot(name)) continue;
      struct statx st {};
      if (statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kMask, &st) != 0) continue;
      if (S_ISDIR(st.stx_mode)) {
        const int sub = openat(fd, name, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
        if (sub >= 0) Walk(sub, counts);
      } else {
        ++counts.files;
        counts.bytes += st.stx_size;
      }
    }
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "bare_walk: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  Counts counts;
  Walk(fd, counts);
  std::printf(
      "%llu folders, %llu files, %llu bytes\n", static_cast<unsigned long long>(counts.folders),
      static_cast<unsigned long long>(counts.files), static_cast<unsigned long long>(counts.bytes));
  return 0;
}
