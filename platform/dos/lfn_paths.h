// Host paths for the long-name services: made full by their text as a shell reads them, followed
// to their real folder as `cd` follows links, and resolved through the path cache of host names
// (never through a link) for a search.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_path_cache.h"

namespace vantro::platform {

// "~" and "~user" at the start of `path` expanded as a shell expands them into `expanded`; any
// other path as it is. False when the home folder is unknown.
bool host_home_expanded(std::string_view path, std::string& expanded);

// `path` made full, as lfn_full_path makes it. False when "~user" names no user, or a relative
// path meets no current directory.
bool lfn_full_text(std::string_view path, std::string& full);

// The folder the full path `full` names, every symbolic link on the way followed, open as a place
// (O_PATH: to search in, to open below, not to read), and its real path into `real` when given,
// ending in '/'. Invalid when `full` names no folder that can be reached, errno then saying why.
HostFd lfn_follow_folder(std::string_view full, std::string* real);

// Every component of the host path `path` but the last resolved through the path cache of host
// names into `folder`, never through a link; `last` gets the final component (a view into
// `path`; empty when the path ends in '/'). False with `error` set to lfn_error::path_not_found
// or lfn_error::access_denied when a folder on the way is missing or cannot be opened (errno then
// the host's reason). `walk`: as
// for dos_resolve_parent.
bool lfn_resolve_parent(std::string_view path, DosFolder& folder, std::string_view& last, int& error,
                        WalkAhead* walk = nullptr);

}  // namespace vantro::platform
