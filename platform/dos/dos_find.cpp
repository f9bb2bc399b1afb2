// Find first / find next: a fresh listing of the folder the pattern names, filtered by the
// pattern's last component and the attribute mask. Each FindRecord owns its own search, so
// nested searches never disturb one another.
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_notices.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/platform.h"

namespace vantro::platform {

struct SearchState {
    std::shared_ptr<const HostFd> folder;       // the folder searched, open
    std::shared_ptr<const DosListing> listing;  // kept whole while the search lasts
    std::size_t next = 0;
    DosPattern pattern;
    uint8_t mask = 0;
    std::size_t folder_path_length = 0;  // "C:\WORK\" of the folder searched
    DosEntry completed;                  // the folder returned last whose status was left to read
};

FindRecord::FindRecord() = default;
FindRecord::~FindRecord() = default;

namespace {

constexpr uint8_t special_bits = dos_attr::hidden | dos_attr::system | dos_attr::directory;

bool wanted(const SearchState& search, const DosEntry& entry) {
    if ((entry.attrib & special_bits & ~search.mask) != 0) return false;
    if (!dos_pattern_matches(search.pattern, entry.dos_name.view())) return false;
    // A directory DOS could not reach by its path is not shown at all.
    const bool is_dots = entry.is_dots();
    if ((entry.attrib & dos_attr::directory) != 0 && !is_dots &&
        search.folder_path_length + entry.dos_name.length + 1 > dos_dir_path_max)
        return false;
    return true;
}

int advance(FindRecord& record) {
    SearchState* search = record.state.get();
    if (search == nullptr) return -1;
    const auto& entries = search->listing->entries;
    while (search->next < entries.size()) {
        const DosEntry* listed = &entries[search->next++];
        if (!wanted(*search, *listed)) continue;
        if (listed->status_pending) {
            struct stat st;
            if (!dos_status_of_folder_entry(search->folder, search->listing, *listed, st)) continue;  // gone
            search->completed = *listed;
            dos_entry_fill_status(search->completed, st);
            // It may have been replaced by a file meanwhile, which some masks do not want.
            if (!wanted(*search, search->completed)) continue;
            listed = &search->completed;
        }
        const DosEntry& entry = *listed;
        record.attrib = entry.attrib;
        record.time = entry.time;
        record.date = entry.date;
        record.size = entry.size;
        static_assert(sizeof record.name == sizeof entry.dos_name.text);
        std::memcpy(record.name, entry.dos_name.text.data(), sizeof record.name);
        return 0;
    }
    record.state.reset();
    return -1;
}

}  // namespace

int dos_find_first(const char* pattern, uint8_t mask, FindRecord& record) {
    record.state.reset();
    DosFolder folder;
    std::string last;
    if (!dos_resolve_parent(pattern, folder, last)) return dos_notice_failed_search(pattern), -1;
    auto listing = dos_folder_search(folder);
    if (!listing) return dos_notice_failed_search(pattern), -1;
    dos_notice_search(pattern, folder, *listing);
    auto search = std::make_unique<SearchState>();
    search->folder = folder.handle;
    search->listing = std::move(listing);
    search->pattern = dos_pattern(last);
    search->mask = mask;
    search->folder_path_length = folder.path_length;
    record.state = std::move(search);
    return advance(record);
}

int dos_find_next(FindRecord& record) { return advance(record); }

}  // namespace vantro::platform
