// Trees deeper than any path the system takes in one call, and file access
// as an unprivileged user, for the tests of reading what is hard to read.
#pragma once

#include <string>
#include <vector>

namespace tabulon::testing {

// A chain of `levels` folders, each named `name`, below the existing folder
// `root`, made relative to the folder before so that it may go deeper than
// PATH_MAX. Each folder of the chain gets an empty file of every name in
// `files`. Returns the full path of the deepest folder. Throws
// std::runtime_error with the system's reason on failure.
std::string MakeFolderChain(const std::string& root, int levels, const std::string& name,
                            const std::vector<std::string>& files = {});

// While it lives, this thread's file access is checked as an unprivileged
// user's (uid and gid 65534): permissions then bind also when the tests run
// as root, whose file capabilities the system drops for a file-system user
// other than 0. Outside root it changes nothing: the user's own permissions
// bind already.
class UnprivilegedFileAccess {
 public:
  static constexpr unsigned kNobody = 65534;
  UnprivilegedFileAccess();
  ~UnprivilegedFileAccess();
  UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
  UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

 private:
  bool changed_ = false;
};

}  // namespace tabulon::testing
