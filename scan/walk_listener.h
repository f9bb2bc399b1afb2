// What a walk tells as it goes, for a writer that streams the tree while it is read instead of
// reading every folder a second time after the scan.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "scan/dir_table.h"

namespace vantro::scan {

// One file (or other entry that is not a folder) as the walk met it; `name` is valid only during
// the call.
struct WalkedFile {
    const char* name = "";
    int64_t size = 0;
    int64_t disk_size = 0;
    int64_t write_time = 0;
    uint32_t links = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool special = false;
};

// Told in pre-order: a folder's entry, then its files and its subfolders (each entered and left)
// in the order its listing gives them, then its leaving. A walk that stops short tells no more.
class WalkListener {
public:
    virtual ~WalkListener() = default;
    // Its row is made and its search started: `unreadable` is already known, and `own` is the
    // folder's own status as its reading found it (null when the walk has none: read it anew).
    virtual void folder_entered(const DirEntry& row, const platform::LfnStatus* own) = 0;
    virtual void file_met(const WalkedFile& file) = 0;
    virtual void folder_left(const DirEntry& row) = 0;
};

}  // namespace vantro::scan
