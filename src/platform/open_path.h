// Opening by a path of any length. The system refuses a path of PATH_MAX
// bytes or more in one call, but a folder tree may be deeper than that: such
// a path is opened one run of components at a time, each run relative to the
// folder the one before it opened.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// Opens `path` (absolute, or relative to `dirFd`) with open(2) flags; a path
// that fits the limit costs exactly one openat. -1 with errno set on failure.
int OpenPathAt(int dirFd, std::string_view path, int flags);
int OpenPath(std::string_view path, int flags);

// The folder that holds the last component of `path`, opened with O_PATH,
// and that component in `name`, for the *at calls on an entry whose path is
// too long to name. -1 with errno set on failure; a path without a component
// (the root) fails with EINVAL.
int OpenParentOf(std::string_view path, std::string& name);

// True when the path is too long to be handed to the system in one call.
bool IsLongPath(std::string_view path);

// The system's text for an error number, as strerror gives it.
std::string SystemErrorText(int error);

}  // namespace tabulon
