// Change notifications of the kernel on what paths go through: inotify watches on folders, so that
// a path can be proven unchanged without a status call per folder, however busy the folder is, and
// the mount table's, so that a file system mounted over a folder kept open is noticed. Each watch
// keeps a short log of the names changed in its folder; a listing read once the watch was in place
// stays good for every name the log does not touch.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos_host_fd.h"

namespace vantro::platform {

// The latest names changed in one watched folder.
struct WatchLog {
    struct Change {
        uint64_t number;
        std::string name;
    };
    int wd = -1;
    int users = 0;
    bool lost = false;           // the kernel dropped the watch (the folder was deleted, unmounted)
    uint64_t forgotten = 0;      // the number of the last change no longer in `changes`
    std::deque<Change> changes;  // the latest, oldest first
};

// Every watch of the DOS layer: one inotify instance with each watched folder's log, and the
// mount table's watch. Both are opened at their first use and kept while the layer's state lives.
struct Watches {
    HostFd inotify;
    bool failed = false;  // no inotify to be had: no watch is tried again
    bool allowed = true;
    uint64_t number = 0;  // of the last change taken
    std::map<int, WatchLog> logs;
    HostFd mount_table;  // /proc/self/mountinfo, which reports every mount and unmount
    bool mount_table_tried = false;
    uint64_t mount_changes = 0;
};

// One watch on one open folder. Several may share the kernel's watch of the same folder.
class FolderWatch {
public:
    // A watch on the folder open as `folder_fd`, or null when none can be had (no inotify, the
    // limit of watches reached, watches turned off by dos_set_watches_allowed).
    static std::unique_ptr<FolderWatch> add(int folder_fd);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // True when the folder's names, as read at `since` (a dos_watch_now value taken after the
    // watch was added), still hold for `host_name`: the watch is still in place and no change
    // it logged since then touches that name (any name at all when `any_name`). Only what
    // dos_watches_take has read from the kernel counts, so take first.
    bool unchanged_for(uint64_t since, std::string_view host_name, bool any_name) const;
    // False once the kernel has dropped the watch (the folder deleted, its file system unmounted).
    bool in_place() const;

private:
    FolderWatch(Watches& watches, WatchLog& log) : watches_(watches), log_(log) {}
    Watches& watches_;  // the state's, which outlives every folder kept on a path
    WatchLog& log_;     // in watches_, while any FolderWatch of its folder lives
};

// The number of the last change taken; a listing read now is good from this point on.
uint64_t dos_watch_now();
// Reads what the kernel has noted since the last call: the watches' events into their logs, and
// whether the mount table changed (one system call when nothing happened).
void dos_watches_take();
// How many changes of the mount table dos_watches_take has seen. Where the table cannot be
// watched, every take counts as one, so that nothing is taken as unchanged.
uint64_t dos_mount_changes();

}  // namespace vantro::platform
