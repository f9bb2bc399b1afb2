// The read-ahead of a walk: worker threads that take the subfolders a search has just listed and
// read them ahead of the walk (opened relative to the folder above, their names read and sorted,
// every entry's status read, a first DOS naming made), in the order the walk takes them, which is
// the pre-order of the tree. The walk's next find first of such a folder is handed what was read
// and proves it unchanged by a status call, as the path cache proves folders; what is not ready,
// failed or changed the walk reads itself, as without read-ahead. The workers touch nothing of the
// DOS state: the names the run has handed out, the path cache, the watches and the notices stay
// the walk's, and what passes between the two goes through one lock here. Only as many folders as
// the window holds are read and not yet taken, so memory and descriptors stay bounded. All of it
// is one walk's object, which the walk owns and gives its searches; nothing of it lives outside.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// A folder a search of the walk returned, opened to read its status, for the path into it that
// follows.
struct OfferedFolder {
    std::shared_ptr<const FolderFd> parent;
    std::shared_ptr<const DosListing> listing;  // the parent's, which named it
    std::string host_name;
    std::shared_ptr<const FolderFd> handle;
    struct stat opened {};
    uint64_t mounts_seen = 0;  // dos_mount_changes() before it was opened
    bool untouched = true;     // its offset still at the start: not read ahead
    std::shared_ptr<AheadFolder> place;      // in the walk's read-ahead; null: none
    std::shared_ptr<DosListing> read_ahead;  // its listing as read ahead, not yet proven
};

class ReadAhead;  // the workers, in dos_read_ahead.cpp

// One walk's read-ahead, which its ScanReadAhead owns and its searches are given. The walk's
// thread alone calls it. Its workers, when the walk has any, share with the walk only what sits
// behind their one lock; whatever a worker or a part of a split throws is thrown on here, on the
// walk's thread, once no worker is left in what threw (the next take or expand for a worker's,
// the split's run for a part's).
class WalkAhead {
public:
    // Workers as many as dos_scan_jobs() and the descriptors left allow (none: the walk reads
    // alone), and the folders' budget of descriptors taken for the walk.
    WalkAhead();
    ~WalkAhead();
    WalkAhead(const WalkAhead&) = delete;
    WalkAhead& operator=(const WalkAhead&) = delete;

    // The folder `entry` of `listing` (a search's, read with the walk's folder open as `parent`),
    // as read ahead, waiting while a worker is on it. Every folder before it in the walk's order
    // is let go, since the walk has passed it. False when the read-ahead never reached it;
    // `taken.place` then still says where it stands, if anywhere.
    bool take(const std::shared_ptr<const DosListing>& listing, const DosEntry& entry, AheadTaken& taken);
    // The subfolders of `listing`, the folder open as `folder` whose DOS path is `path_length`
    // long, to be read ahead, the folder being at `place` (null: the walk's first folder, or one
    // the read-ahead does not know, which is left alone). Whatever was read ahead below `place`
    // before is let go first, as this reading replaces it.
    void expand(const std::shared_ptr<AheadFolder>& place, const std::shared_ptr<const FolderFd>& folder,
                const std::shared_ptr<const DosListing>& listing, std::size_t path_length);
    // The workers, if they still read ahead, stopped for the rest of the walk and everything they
    // held let go (its descriptors among it). False when there was nothing to stop.
    bool stop();
    // A folder (or a listing) the walk's path has let go, closed and freed by a worker by the end
    // of the walk at the latest; with no worker, at once.
    void leave(std::shared_ptr<const void> dropped);
    // The split of a large folder's statuses for the walk's thread: over the workers (once they
    // have stopped, the walk's thread takes every part); with no workers, as outside a walk.
    WorkSplit& split();

    // The folder the walk's search has just returned, opened, handed to the path into it that
    // follows; it replaces one not taken.
    void offer(OfferedFolder folder) { offered_ = std::move(folder); }
    // What was offered, taken by the next path resolved: good for that one alone.
    std::optional<OfferedFolder> take_offered() { return std::exchange(offered_, std::nullopt); }

    // This walk's number, never 0 and never another walk's in the run: what the path of host
    // names marks the folders it has proven during this walk with.
    uint64_t serial() const { return serial_; }

private:
    uint64_t serial_ = 0;
    std::unique_ptr<ReadAhead> workers_;  // null: the walk reads alone
    std::optional<OfferedFolder> offered_;
};

// The split of a large folder's statuses: `walk`'s, when given; else (outside a walk) over threads
// that end with that folder's reading (none beside the caller when the run reads with one thread).
WorkSplit* dos_read_ahead_split(WalkAhead* walk = nullptr);

}  // namespace vantro::platform
