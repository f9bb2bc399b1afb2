// The DOS drives: which host folder each letter shows, the current drive and each drive's current
// directory, and the resolution of DOS paths through the folders' DOS names.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_listing.h"

namespace vantro::platform {

// Sole owner of one host file descriptor.
class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    ~HostFd() { reset(); }
    HostFd(HostFd&& other) noexcept : fd_(other.release()) {}
    HostFd& operator=(HostFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

private:
    int fd_ = -1;
};

// DOS could not reach a directory whose path, with drive, colon and closing backslash, is longer.
inline constexpr std::size_t dos_dir_path_max = 67;

// A folder reached by a DOS path.
struct DosFolder {
    std::shared_ptr<const HostFd> handle;  // open for reading its names; shared with the resolver
    int drive = 0;                         // 0 for A:
    std::size_t depth = 0;                 // folders below the drive's root
    std::size_t path_length = 3;           // of "C:\WORK\SUB\": drive, colon, every name and its backslash

    int fd() const { return handle->get(); }
    bool is_root() const { return depth == 0; }
};

// Resolves every component of `path` but the last (which may hold wildcards) into `folder`;
// `last` gets that final component, empty when the path ends in a backslash. A path without a
// drive is on the current drive; one without a leading backslash starts at its current directory.
// Each folder on the way is proven unchanged since its names were read (by its watch, or its
// status), or read again; a path that shares folders with the last one opens only the rest.
bool dos_resolve_parent(const char* path, DosFolder& folder, std::string& last);

// The listing of the folder resolved last, as `folder`, proven good now for its entry
// `dos_name`: its names and types at least. Null when it cannot be read.
std::shared_ptr<const DosListing> dos_folder_names(const DosFolder& folder, std::string_view dos_name);
// The folder resolved last, as `folder`, read afresh with every entry's status, as a search
// shows it; paths through it then use this reading.
std::shared_ptr<const DosListing> dos_folder_search(const DosFolder& folder);

// The status of `entry`, a folder whose status its search's listing left to be read, of the
// folder `listing` was read from, open as `parent`: read by opening it, and the folder kept open
// for a path into it from that same listing, which a walk takes next. False when it is gone.
bool dos_status_of_folder_entry(const std::shared_ptr<const HostFd>& parent,
                                const std::shared_ptr<const DosListing>& listing, const DosEntry& entry,
                                struct stat& st);

// Makes `letter` the current drive and the folder reached by `host_names` from its root its
// current directory. False when that is no folder DOS can reach.
bool dos_set_current_host(char letter, const std::vector<std::string>& host_names);

}  // namespace vantro::platform
