// The path cache: each drive keeps the folders of the last path resolved on it open, each with the
// names it was last read with, so that the next path (a walk's next search shares all but its
// last folder with the one before) opens and reads only what it does not share. Nothing kept is
// trusted unproven: a folder's names by its watch or its status, and a folder kept open by its name
// above still leading to it. The cache holds nothing below a drive's root while the program waits
// for a key, so that no folder the user works on is held open meanwhile. The long-name services
// keep one more such path, of host names from the host's root, with no DOS name and no DOS limit.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_folder_fd.h"
#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_read_ahead.h"
#include "platform/dos/dos_watches.h"

namespace vantro::platform {

// DOS could not reach a directory whose path, with drive, colon and closing backslash, is longer.
inline constexpr std::size_t dos_dir_path_max = 67;

// A folder reached by a DOS path.
struct DosFolder {
    std::shared_ptr<const FolderFd> handle;  // for reading its names; shared with the path cache
    int drive = 0;                         // 0 for A:
    std::size_t depth = 0;                 // folders below the drive's root
    std::size_t path_length = 3;           // of "C:\WORK\SUB\": drive, colon, every name and its backslash

    int fd() const { return handle->get(); }
    bool is_root() const { return depth == 0; }
};

// One folder of the last path resolved on a drive.
struct PathLevel {
    std::string dos_name;    // the name that leads here from the folder above; empty at the root
    std::string host_name;
    ino_t listed_inode = 0;  // as the folder above lists host_name
    std::shared_ptr<const FolderFd> handle;
    // Open for reading its names; false for a folder of host names that we may pass through but
    // not read (opened only as a place, O_PATH), whose folders below are proven by their status.
    bool listable = true;
    struct stat opened {};   // its status when opened
    bool untouched = true;   // not read since opened: `opened` is current and the offset at the start
    std::size_t path_length = 3;
    std::shared_ptr<const DosListing> listing;  // its names as last read; null until needed
    uint64_t readings = 0;                      // of its names since it was opened
    std::unique_ptr<FolderWatch> watch;
    bool watch_covers = false;   // the listing was read, or proven, with the watch in place
    uint64_t watched_since = 0;  // dos_watch_now() when it was
    int status_proofs = 0;       // since the listing was read
    // What proves that its name above still leads here: the reading of the folder above that
    // last gave it, and dos_mount_changes() when its name was last seen to lead here.
    uint64_t above_readings = 0;
    uint64_t mounts_seen = 0;
    // While a walk reads ahead: the folder's place there, and what was read of it ahead of its
    // search, which proves it unchanged or reads it again.
    std::shared_ptr<AheadFolder> ahead;
    std::shared_ptr<DosListing> ahead_listing;
    // A walk reads the tree once: on a path of host names, the walk (WalkAhead::serial) during
    // which this folder was last reached by its name, and the one whose search last read its
    // names. Within that walk both stand without proof; 0: none.
    uint64_t reached_in_walk = 0;
    uint64_t listed_in_walk = 0;
};

// The folders of the last path resolved on one drive; the first is the drive's root, open for as
// long as the drive is mounted.
class FolderPath {
public:
    // A path of DOS names, within DOS's depth, or (ListingNames::host) of host names at any depth.
    explicit FolderPath(HostFd root, ListingNames naming = ListingNames::dos);

    // Opens, from the root, the folders `start` (host names) and then `components` (DOS names; host
    // names on a path of host names) in turn, into `reached`: every folder named on the way must
    // exist, "." stays and ".." goes back one folder but never above the root. `drive` is this
    // path's drive. `ahead`: the read-ahead of the walk whose search resolves this path, which
    // offers the folder its last search returned, and takes what the path lets go.
    bool walk(int drive, std::span<const std::string> start, std::span<const std::string_view> components,
              DosFolder& reached, WalkAhead* ahead = nullptr);
    // The folder of host names `text` names (a full path ending in '/') opened into `reached`, as
    // walk opens it. In a walk, the part `text` shares with the walk's path before is not walked
    // again: each search of a walk then costs what its path does not share, at any depth.
    bool walk_host_folder(std::string_view text, DosFolder& reached, WalkAhead* ahead);
    // Why the last walk that failed stopped: ENOENT when a name on the way is missing or names no
    // folder, else the host's error for the folder that could not be opened or read.
    int failure() const { return failure_; }
    ListingNames naming() const { return naming_; }
    // The level `folder` names, when it is still the folder resolved last; null otherwise.
    PathLevel* level_of(const DosFolder& folder);
    // The host and DOS names of the folders down to `depth`.
    void names_down_to(std::size_t depth, std::vector<std::string>* host_names, std::vector<std::string>& dos_names) const;
    // Closes every folder but the root.
    void let_go();
    // Closes early about half the folders it holds open that are not being used, the nearest the
    // root first (a walk needs them last), the deepest only when `deepest_too`; each opens again
    // when next used. False when none was.
    bool close_some_early(bool deepest_too);
    // Closes every folder but the root and forgets the root's names too (they bear DOS names
    // that were forgotten).
    void forget_names();

private:
    struct Step;
    bool enter(std::size_t depth, const Step& step, std::optional<OfferedFolder>& offered, WalkAhead* ahead);
    bool enter_unlisted(std::size_t depth, std::string_view host_name, WalkAhead* ahead);
    bool open_level(const PathLevel& above, const char* host_name, PathLevel& next, WalkAhead* ahead);
    void keep_down_to(std::size_t depth, WalkAhead* ahead);
    bool walk_from(int drive, std::size_t from, std::span<const std::string> start,
                   std::span<const std::string_view> components, DosFolder& reached, WalkAhead* ahead,
                   std::vector<std::size_t>* depths);
    std::size_t walked_part(std::string_view text, uint64_t walk, std::size_t& depth) const;

    std::vector<PathLevel> levels_;
    ListingNames naming_;
    int failure_ = 0;
    // The last folder walk_host_folder reached in a walk (walked_in_, 0: none): its text, and
    // after each of its components the end of that component's '/' in it and the depth reached.
    uint64_t walked_in_ = 0;
    std::string walked_text_;
    std::vector<std::pair<std::size_t, std::size_t>> walked_ends_;
    // Reused from one walk_host_folder to the next.
    std::vector<std::string_view> parts_;
    std::vector<std::size_t> depths_;
};

// The walk whose proofs a path of host names keeps (WalkAhead::serial); 0 outside a walk and on
// DOS paths, which prove every folder on each path as DOS did.
uint64_t dos_trusted_walk(ListingNames naming, const WalkAhead* ahead);

// The listing of the folder resolved last, as `folder`, proven good now for its entry
// `dos_name`: its names and types at least. Null when it cannot be read.
std::shared_ptr<const DosListing> dos_folder_names(const DosFolder& folder, std::string_view dos_name);
// The folder resolved last, as `folder`, read afresh with every entry's status, as a search
// shows it; paths through it then use this reading. `lazy_files`: as dos_listing_read. In a walk
// (`walk`), what its read-ahead read of it is used when proven unchanged, and its subfolders are
// read ahead. Null, with errno saying why, when it cannot be read.
std::shared_ptr<const DosListing> dos_folder_search(const DosFolder& folder, bool lazy_files = false,
                                                    WalkAhead* walk = nullptr);

// The status of `entry`, a folder whose status its search's listing left to be read, of the
// folder `listing` was read from, open as `parent`. In a walk (`walk`): as its read-ahead read
// it, or else read by opening it, and the folder offered through `walk` to the path into it that
// the walk takes next; outside a walk, by its name. False when it is gone.
bool dos_status_of_folder_entry(const std::shared_ptr<const FolderFd>& parent,
                                const std::shared_ptr<const DosListing>& listing, const DosEntry& entry,
                                struct stat& st, WalkAhead* walk = nullptr);

// The walk's thread: closes early some folders that the drives' paths and the path of host names
// hold open, as FolderPath::close_some_early does. False when none was.
bool dos_paths_close_early();

}  // namespace vantro::platform
