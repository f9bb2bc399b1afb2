// All the state of the DOS layer, in one object: the drives with the folders each keeps open, the
// kernel's watches, the names folders have handed out, the local days met, the disk quota, and
// the working lists and tables reused from one listing to the next. dos_reset puts a fresh one in
// its place, so that a test starts from a clean layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_local_time.h"
#include "platform/dos/dos_name_memory.h"
#include "platform/dos/dos_naming_tables.h"
#include "platform/dos/dos_notices.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_watches.h"

namespace vantro::platform {

// Writes to DOS files stop once `used` reaches `limit`.
struct DiskQuota {
    std::optional<std::uint64_t> limit;
    std::uint64_t used = 0;
};

struct DosState {
    // First, so that it goes last: the folders kept on paths hold watches.
    Watches watches;
    NameMemory name_memory;
    NamingTables naming;
    LocalDays local_days;
    ListingWork listing;
    DiskQuota quota;
    DriveTable drives;
    NoticeLog notices;
    bool long_names = false;  // the run is in Linux mode
    // The long-name services' current directory, a full host path ending in '/' (empty: none
    // yet), and the names of its folders from the root.
    std::string long_name_current;
    std::vector<std::string> long_name_current_names;
    int scan_jobs = 0;  // threads that read a walk's folders, itself included; 0: one per processor
};

namespace dos_state_detail {
extern DosState* current;
DosState& make();
}  // namespace dos_state_detail

// The state in force: made at the first use, and anew by dos_reset. The reference lives until
// the next dos_reset.
inline DosState& dos_state() {
    DosState* state = dos_state_detail::current;
    return state != nullptr ? *state : dos_state_detail::make();
}

}  // namespace vantro::platform
