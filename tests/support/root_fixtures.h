// Fixtures that only root can make: a small file system that fills up, and
// device nodes in a test's own folder (never the machine's). Each says why
// it could not be made, so that a test can skip with that reason.
#pragma once

#include <string>

namespace tabulon::testing {

bool IsRoot();

// A tmpfs of `bytes` mounted on a new temporary folder; unmounted and removed
// when the object goes, also when the test fails.
class SmallDisk {
 public:
  explicit SmallDisk(unsigned long bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  // Why the disk is not there; empty when it is.
  const std::string& Problem() const { return problem_; }
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
  std::string problem_;
  bool mounted_ = false;
};

// A character device node at `path` (1,3 is the null device, 1,7 the full
// one). Returns the problem, empty on success.
std::string MakeCharDevice(const std::string& path, unsigned major, unsigned minor);

}  // namespace tabulon::testing
