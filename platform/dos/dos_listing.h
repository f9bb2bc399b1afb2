// One host folder as DOS sees it: its entries in byte order of their host names, each with its
// DOS name, attributes, 32-bit size and DOS date and time words. A listing is read through an
// open folder (names, then fstatat relative to it; nothing is opened) and kept in a cache that
// is checked against the folder's device, inode and modification time on every use.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"

namespace vantro::platform {

struct DosEntry {
    const char* host_name = "";  // lives as long as the listing that holds the entry
    DosName dos_name;            // "." and ".." included, first, in every folder but a root
    uint8_t attrib = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    int32_t size = 0;
    mode_t type = 0;  // the host's S_IFMT bits, of the entry itself (a link is a link)
    dev_t device = 0;
    ino_t inode = 0;

    bool is_dots() const {
        return host_name[0] == '.' && (host_name[1] == '\0' || (host_name[1] == '.' && host_name[2] == '\0'));
    }
};

struct DosListing {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t mtime_ns = 0;
    int64_t read_at_ns = 0;  // wall-clock time at which the names were read
    std::string host_names;  // every host name, each after its type byte and ended by a NUL; the entries point here
    std::vector<DosEntry> entries;

    // The entry whose DOS name is `dos_name` (case ignored), or null. The pointer lives as long
    // as the listing.
    const DosEntry* find(std::string_view dos_name) const;
    // The entry whose host name is exactly `host_name`, or null.
    const DosEntry* find_host(std::string_view host_name) const;
};

// Reads the folder open as `folder_fd` afresh (and keeps the result for dos_listing_cached when
// the folder has subfolders). Its entries keep the DOS names they were given when it was read
// before, since the last dos_listing_forget_names.
// `is_root` leaves out "." and "..". Null when the folder cannot be read.
std::shared_ptr<const DosListing> dos_listing_read(int folder_fd, bool is_root);
// The kept listing of the folder when it is still valid, else a fresh one.
std::shared_ptr<const DosListing> dos_listing_cached(int folder_fd, bool is_root);
// Forgets the DOS names folders have handed out (and the kept listings that bear them), so that
// each folder is named afresh when next read.
void dos_listing_forget_names();

}  // namespace vantro::platform
