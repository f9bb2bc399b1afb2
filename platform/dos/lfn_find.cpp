// The long-name search (find first / find next over host names): a fresh listing of the folder the
// pattern names, reached through the path cache of host names, filtered by the pattern's last
// component and the attribute mask. No DOS name is made and nothing is remembered per name.
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_notices.h"
#include "platform/dos/dos_path_cache.h"
#include "platform/dos/dos_search_cursor.h"
#include "platform/dos/lfn_paths.h"
#include "platform/dos/lfn_pattern.h"
#include "platform/platform.h"

namespace vantro::platform {

struct LfnSearchState {
    SearchCursor cursor;  // its listing holds the names the record points to
    std::string pattern;
    bool takes_all = false;
    uint8_t mask = 0;
};

LfnFindRecord::LfnFindRecord() = default;
LfnFindRecord::~LfnFindRecord() = default;

namespace {

constexpr uint8_t special_bits = dos_attr::hidden | dos_attr::system | dos_attr::directory;

bool wanted(const LfnSearchState& search, const DosEntry& entry) {
    if ((entry.attrib & special_bits & ~search.mask) != 0) return false;
    if (entry.is_dots()) return search.takes_all;
    return search.takes_all || lfn_pattern_matches(search.pattern, entry.host_name);
}

int fail(LfnFindRecord& record, int error) {
    record.state.reset();
    record.name = "";
    record.summed = false;
    record.error = error;
    return -1;
}

int advance(LfnFindRecord& record, int error_at_end, bool past_summed = false) {
    LfnSearchState* search = record.state.get();
    if (search == nullptr) return fail(record, lfn_error::no_more_files);
    const DosEntry* entry = search->cursor.advance(
        [search, past_summed](const DosEntry& e) { return !(past_summed && in_file_sums(e)) && wanted(*search, e); });
    if (entry == nullptr) return fail(record, error_at_end);
    // What the cursor completed is a copy: a folder read when it was returned, in no sum.
    record.summed = entry != &search->cursor.completed && in_file_sums(*entry);
    record.attrib = entry->attrib;
    record.size = entry->size;
    record.write_time = entry->write_time;
    record.name = entry->host_name;
    record.disk_size = entry->disk_size;
    record.links = entry->links;
    record.device = entry->device;
    record.inode = entry->inode;
    record.special = entry->type != S_IFREG && entry->type != S_IFDIR;
    record.error = 0;
    return 0;
}

// A first search that failed with `error`, errno the host's reason: a folder that could not be
// read is noted for whoever asks (the pattern's folder, as it names it).
int unread(std::string_view pattern, std::string_view last, LfnFindRecord& record, int error) {
    if (error == lfn_error::access_denied)
        dos_notice_unread_host_folder(pattern.substr(0, pattern.size() - last.size()), errno);
    return fail(record, error);
}

// Whole seconds at or before `ns`, as st_mtim's tv_sec gives them.
int64_t seconds_of(int64_t ns) {
    constexpr int64_t second = 1'000'000'000;
    return ns >= 0 ? ns / second : -((-ns + second - 1) / second);
}

int first(const char* pattern, uint8_t mask, LfnFindRecord& record, WalkAhead* walk) {
    if (pattern == nullptr) return fail(record, lfn_error::path_not_found);
    DosFolder folder;
    std::string_view last;
    int error = 0;
    if (!lfn_resolve_parent(pattern, folder, last, error, walk)) return unread(pattern, last, record, error);
    // The folder was reached, so a listing that cannot be read is one we may not read, unless it
    // is gone since or there was no descriptor or memory to read it.
    auto listing = dos_folder_search(folder, false, walk);
    if (!listing) return unread(pattern, last, record, dos_error_of(errno, lfn_error::access_denied));
    auto search = std::make_unique<LfnSearchState>();
    record.folder = {listing->size, listing->disk_size, seconds_of(listing->mtime_ns),
                     static_cast<uint64_t>(listing->device), static_cast<uint64_t>(listing->inode)};
    record.folder_known = true;
    search->cursor.folder = folder.handle;
    search->cursor.listing = std::move(listing);
    search->cursor.walk = walk;
    search->pattern = last;
    search->takes_all = lfn_pattern_takes_all(last);
    search->mask = mask;
    record.state = std::move(search);
    return advance(record, lfn_error::file_not_found);
}

}  // namespace

int lfn_find_first(const char* pattern, uint8_t mask, LfnFindRecord& record, ScanReadAhead* walk) {
    record.state.reset();
    record.folder_known = false;
    WalkAhead* ahead = walk != nullptr ? walk->ahead() : nullptr;
    return dos_search_step([&] { return first(pattern, mask, record, ahead); },
                           [&](int error) { return fail(record, error); });
}

int lfn_find_next(LfnFindRecord& record) {
    return dos_search_step([&] { return advance(record, lfn_error::no_more_files); },
                           [&](int error) { return fail(record, error); });
}

bool lfn_find_files(const LfnFindRecord& record, bool with_disk_size, LfnFolderFiles& files) {
    const LfnSearchState* search = record.state.get();
    constexpr uint8_t every_kind = dos_attr::hidden | dos_attr::system;
    if (search == nullptr || !search->takes_all || (search->mask & every_kind) != every_kind) return false;
    const DosListing& listing = *search->cursor.listing;
    if (listing.detail != ListingDetail::status || listing.naming != ListingNames::host ||
        (with_disk_size && listing.files.linked))
        return false;
    files = {listing.files.count, listing.files.bytes, listing.files.disk};
    return true;
}

int lfn_find_next_folder(LfnFindRecord& record) {
    return dos_search_step([&] { return advance(record, lfn_error::no_more_files, true); },
                           [&](int error) { return fail(record, error); });
}

}  // namespace vantro::platform
