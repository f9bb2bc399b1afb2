// What forbids replacing an existing file, and what the new file must take over from it, so
// that a report written over another user's file stays theirs.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace vantro::host {

// How a host name shows in a message: main's visible_text, since what is printable is the
// screens' rule, which lives above the platform.
using ShowName = std::string (*)(std::string_view name);

// True when `folder` has the sticky bit, neither it nor `file` (an entry of it) is ours, and we
// lack the right to override that: the kernel would refuse to replace the file.
bool sticky_folder_forbids_replacing(const struct stat& folder, const struct stat& file);
// Gives the new file open as `fd` the owner, group and mode of `old`, the status of `old_path`
// (the file it is to replace, not a link), and every extended attribute of that file, its ACL
// among them. Empty when all of it was kept, else why not, as one phrase for a message (an
// attribute's name in it as `show` gives it).
std::string take_over_replaced_file(int fd, const std::string& old_path, const struct stat& old, ShowName show);

}  // namespace vantro::host
