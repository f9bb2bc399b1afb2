// The DOS names each folder has handed out in this run, so that a path the program stored keeps
// naming the same entry when look-alike names come and go beside it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantro::platform {

// The DOS names of the folder `device`:`inode` for its `host_names` (in byte order): as handed
// out before in this run where the folder is remembered, and remembered from now on where they
// could move.
std::vector<std::string> dos_names_remembered(dev_t device, ino_t inode,
                                              const std::vector<std::string_view>& host_names);
// Forgets every folder's names, so that each is named afresh.
void dos_forget_remembered_names();

}  // namespace vantro::platform
