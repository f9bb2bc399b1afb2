// The DOS names each folder has handed out in this run, so that a path the program stored keeps
// naming the same entry when look-alike names come and go beside it.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_names.h"

namespace vantro::platform {

// The host names of one reading of a folder, each ended by a NUL, in the order the folder gave
// them: what a listing's entries point into, and what remembers a folder named once.
struct NameBlock {
    std::shared_ptr<const char[]> bytes;
    std::size_t size = 0;
};

// The names one folder has handed out. A folder read once keeps the very block its listing was
// read into: its names are the first naming of those host names, so nothing is copied for it.
struct RememberedNames {
    NameBlock first;    // while `pairs` is empty
    std::string pairs;  // "host\0dos\0" for each entry ever named, in byte order of the host names

    std::size_t bytes() const { return pairs.empty() ? first.size : pairs.size(); }
};

// The names every folder that needs it has handed out in this run, by device and inode.
struct NameMemory {
    std::map<std::pair<dev_t, ino_t>, RememberedNames> folders;
    std::size_t bytes = 0;
};

// The host names of a block, in byte order.
std::vector<std::string_view> dos_sorted_names(const NameBlock& block);

// The DOS names of the folder `device`:`inode` for its `host_names` (in byte order, all in
// `block`) into `names`: as handed out before in this run where the folder is remembered, and
// remembered from now on where they could move. True when some of them could not be remembered
// (past the memory's bound), so that any newcomer may move one of them.
bool dos_names_remembered(dev_t device, ino_t inode, std::span<const std::string_view> host_names,
                          std::span<DosName> names, const NameBlock& block);
// For a folder named as if for the first time away from the walk's thread: whether it was named
// before in this run (then its names are to be made by dos_names_remembered), and else its
// remembering, as dos_names_remembered does it, from whether its names hold an alias. True when
// it could not be remembered.
bool dos_names_known(dev_t device, ino_t inode);
bool dos_names_have_alias(std::span<const DosName> names);
bool dos_names_remember_first(dev_t device, ino_t inode, bool has_alias, const NameBlock& block);
// Forgets every folder's names, so that each is named afresh.
void dos_forget_remembered_names();

}  // namespace vantro::platform
