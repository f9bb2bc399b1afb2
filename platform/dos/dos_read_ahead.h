// The read-ahead of a walk: worker threads that take the subfolders a search has just listed and
// read them ahead of the walk (opened relative to the folder above, their names read and sorted,
// every entry's status read, a first DOS naming made), in the order the walk takes them, which is
// the pre-order of the tree. The walk's next find first of such a folder is handed what was read
// and proves it unchanged by a status call, as the path cache proves folders; what is not ready,
// failed or changed the walk reads itself, as without read-ahead. The workers touch nothing of the
// DOS state: the names the run has handed out, the path cache, the watches and the notices stay
// the walk's, and what passes between the two goes through one lock here. Only as many folders as
// the window holds are read and not yet taken, so memory and descriptors stay bounded.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/dos/dos_folder_fd.h"
#include "platform/dos/dos_listing.h"

namespace vantro::platform {

// One folder's place in the read-ahead (the platform's own).
struct AheadFolder;

// A subfolder of a search's listing as the walk takes it: its place, and when a worker read it,
// its open folder, its status at the open and its listing, still to be proven and settled.
struct AheadTaken {
    std::shared_ptr<AheadFolder> place;
    std::shared_ptr<const FolderFd> handle;  // null when no worker read it
    struct stat opened {};
    uint64_t mounts_seen = 0;  // dos_mount_changes() no later than the folder was opened
    std::shared_ptr<DosListing> listing;
};

// Whether a walk is in progress (a ScanReadAhead lives), with or without threads.
bool dos_walk_in_progress();

// The split of a large folder's statuses: over the read-ahead's workers during a walk, else over
// threads that end with that folder's reading (none beside the caller when the run reads with
// one thread).
WorkSplit* dos_read_ahead_split();

// The walk's thread, on the read-ahead in force: the folder `entry` of `listing` (a search's, read
// with the walk's folder open as `parent`), as read ahead, waiting while a worker is on it. Every
// folder before it in the walk's order is let go, since the walk has passed it. False when the
// read-ahead never reached it; `taken.place` then still says where it stands, if anywhere.
bool dos_read_ahead_take(const std::shared_ptr<const DosListing>& listing, const DosEntry& entry,
                         AheadTaken& taken);
// The walk's thread: the subfolders of `listing`, the folder open as `folder` whose DOS path is
// `path_length` long, to be read ahead, the folder being at `place` (null: the walk's first
// folder, or one the read-ahead does not know, which is left alone). Whatever was read ahead
// below `place` before is let go first, as this reading replaces it.
void dos_read_ahead_expand(const std::shared_ptr<AheadFolder>& place, const std::shared_ptr<const FolderFd>& folder,
                           const std::shared_ptr<const DosListing>& listing, std::size_t path_length);
// The walk's thread: the read-ahead in force, if it still reads ahead, stopped for the rest of the
// walk, its workers ended and everything it held let go (its descriptors among it). False when
// there was nothing to stop.
bool dos_read_ahead_stop();
// The walk's thread: a folder (or a listing) its path has let go, closed and freed by a worker of
// the read-ahead in force, by the end of the walk at the latest; without one, at once.
void dos_read_ahead_leave(std::shared_ptr<const void> dropped);

}  // namespace vantro::platform
