// The process's limit of open files, against the few the program needs whatever the tree: its
// terminal or report, the drives' roots and the kernel's watches, and a folder or two of a walk
// (which closes and opens again the rest of its path as it must).
#pragma once

#include <string>

namespace vantro::host {

// Fewer than this and a walk cannot go on: refused before anything is done.
inline constexpr long open_files_needed = 16;

// "ulimit -n is 12": the limit as the shell names it (as Linux mode raises it, when `linux_mode`).
std::string open_files_limit_text(bool linux_mode);
// True when the limit allows open_files_needed; otherwise `problem` gets the one line to say.
bool enough_open_files(bool linux_mode, std::string& problem);

}  // namespace vantro::host
