// Find first / find next: a fresh listing of the folder the pattern names, filtered by the
// pattern's last component and the attribute mask. Each FindRecord owns its own search, so
// nested searches never disturb one another.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_notices.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_read_ahead.h"
#include "platform/dos/dos_search_cursor.h"
#include "platform/platform.h"

namespace vantro::platform {

struct SearchState {
    SearchCursor cursor;
    DosPattern pattern;
    uint8_t mask = 0;
    std::size_t folder_path_length = 0;  // "C:\WORK\" of the folder searched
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

int fail(FindRecord& record, int error) {
    record.state.reset();
    record.error = error;
    return -1;
}

int advance(FindRecord& record) {
    SearchState* search = record.state.get();
    const DosEntry* entry =
        search != nullptr ? search->cursor.advance([search](const DosEntry& e) { return wanted(*search, e); }) : nullptr;
    if (entry == nullptr) return fail(record, dos_error::no_more_files);
    record.attrib = entry->attrib;
    record.time = entry->time;
    record.date = entry->date;
    // DOS's 32-bit size: a larger file reports the largest.
    record.size = static_cast<int32_t>(std::min<int64_t>(entry->size, std::numeric_limits<int32_t>::max()));
    static_assert(sizeof record.name == sizeof entry->dos_name.text);
    std::memcpy(record.name, entry->dos_name.text.data(), sizeof record.name);
    record.error = 0;
    return 0;
}

int first(const char* pattern, uint8_t mask, FindRecord& record, WalkAhead* walk) {
    DosFolder folder;
    std::string last;
    if (!dos_resolve_parent(pattern, folder, last, walk)) {
        const int error = dos_error_of(errno, dos_error::path_not_found);
        dos_notice_failed_search(pattern);
        return fail(record, error);
    }
    // Outside a walk, which takes every entry, a search may stop at DOS's 2,048 files: each
    // file's status is read only when it is returned.
    auto listing = dos_folder_search(folder, walk == nullptr, walk);
    if (!listing) {
        const int error = dos_error_of(errno, dos_error::path_not_found);
        dos_notice_failed_search(pattern);
        return fail(record, error);
    }
    dos_notice_search(pattern, folder, *listing);
    auto search = std::make_unique<SearchState>();
    search->cursor.folder = folder.handle;
    search->cursor.listing = std::move(listing);
    search->cursor.walk = walk;
    search->pattern = dos_pattern(last);
    search->mask = mask;
    search->folder_path_length = folder.path_length;
    record.state = std::move(search);
    return advance(record);
}

}  // namespace

int dos_find_first(const char* pattern, uint8_t mask, FindRecord& record, ScanReadAhead* walk) {
    record.state.reset();
    WalkAhead* ahead = walk != nullptr ? walk->ahead() : nullptr;
    return dos_search_step([&] { return first(pattern, mask, record, ahead); },
                           [&](int error) { return fail(record, error); });
}

int dos_find_next(FindRecord& record) {
    return dos_search_step([&] { return advance(record); }, [&](int error) { return fail(record, error); });
}

}  // namespace vantro::platform
