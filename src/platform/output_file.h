// Where every listing file, PDF or other output goes: one rule for all of
// them, so that writing an output never damages what was there.
//
// - A regular file (or a new one) is replaced atomically: the bytes go into a
//   temporary file in the same folder, which Commit() flushes to the disk and
//   renames over the target. The replacement keeps the old file's owner, group
//   and mode where the user may set them; a new file gets the mode an ordinary
//   create gives (0666 less the umask). Until Commit() the old file stays
//   exactly as it was, and a failure leaves it so and removes the temporary.
// - A symbolic link is followed: the file it names is replaced, not the link.
// - Anything that is not a regular file (a FIFO, a terminal, a device) is
//   written directly and never replaced or truncated. The names of the
//   program's own descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N) write to that descriptor, as a program writing to its
//   standard output does.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabulon {

// An output file could not be created, written or put in place.
class OutputError : public std::runtime_error {
 public:
  OutputError(std::string fileName, std::string reason, const std::string& message);
  const std::string& FileName() const { return fileName_; }
  // The system's reason, e.g. "No space left on device".
  const std::string& Reason() const { return reason_; }

 private:
  std::string fileName_;
  std::string reason_;
};

class OutputFile {
 public:
  // Opens the output; the old file, if any, is not touched yet. Throws
  // OutputError naming `fileName` and the reason.
  explicit OutputFile(std::string fileName);
  // Discards what was not committed; never throws.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes every byte; returns the system's error of a failed write, or 0.
  // After a failure the output is spoilt: Commit() will not put it in place.
  int TryWrite(const char* data, std::size_t size);
  // The same, throwing OutputError ("Cannot write to ...") on a failure.
  void Write(std::string_view data);

  // Puts the written file in place: syncs it, closes it and renames it over
  // the target (a direct output is only closed). Throws OutputError, after
  // which the old file is as it was. After an earlier failed write it only
  // discards: that failure was reported already. A second call does nothing.
  void Commit();
  // Drops the output where it can: the temporary file is removed and the old
  // file stays as it was; a direct output keeps what reached it. Never throws.
  void Discard();

  // The name the caller gave, used in every message.
  const std::string& FileName() const { return fileName_; }
  // True while the bytes go into a temporary file that replaces the target.
  bool Replaces() const { return !tempPath_.empty(); }
  // True until Commit() or Discard().
  bool IsOpen() const { return fd_ >= 0; }

  // "Cannot write to "NAME": reason", the form of every write failure.
  [[noreturn]] void Fail(int error, const char* what = "Cannot write to") const;

 private:
  // The temporary file beside `target`; `existing` when it replaces a file
  // with that owner, group and mode.
  void OpenReplacement(bool existing, uid_t uid, gid_t gid, mode_t mode);

  std::string fileName_;
  std::string targetPath_;  // the file that is replaced: links resolved
  std::string tempPath_;    // empty for a direct output
  int fd_ = -1;
  int writeError_ = 0;  // the first failed write, which spoils a replacement
};

}  // namespace tabulon
