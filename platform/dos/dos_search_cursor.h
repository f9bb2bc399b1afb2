// Where a search stands in the listing it read, shared by the DOS search and the long-name one:
// the listing kept whole while the search lasts, and each folder's status read only once the
// search returns it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>

#include "platform/dos/dos_folder_fd.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_read_ahead.h"

namespace vantro::platform {

struct SearchCursor {
    std::shared_ptr<const FolderFd> folder;     // the folder searched
    std::shared_ptr<const DosListing> listing;  // the entries (and the names they point to)
    WalkAhead* walk = nullptr;  // the walk's whose search this is, which outlives it; null: none
    std::size_t next = 0;
    DosEntry completed;  // the folder returned last whose status was left to read

    // The next entry that `wanted(entry)` takes, or null at the end. A folder's status is read
    // once it is chosen, by opening it for the path into it that usually follows. The entry lives
    // until the next call.
    template <class Wanted>
    const DosEntry* advance(Wanted wanted) {
        const auto& entries = listing->entries;
        while (next < entries.size()) {
            const DosEntry* listed = &entries[next++];
            if (!wanted(*listed)) continue;
            if (!listed->status_pending) return listed;
            completed = *listed;
            if (listed->type != S_IFDIR) {
                if (!dos_entry_read_status(folder->get(), completed, listing->naming)) continue;  // gone
                if (wanted(completed)) return &completed;
                continue;
            }
            struct stat st;
            if (!dos_status_of_folder_entry(folder, listing, *listed, st, walk)) continue;  // gone
            dos_entry_fill_status(completed, st, listing->naming);
            // It may have been replaced by a file meanwhile, which some masks do not want.
            if (wanted(completed)) return &completed;
        }
        return nullptr;
    }
};

}  // namespace vantro::platform
