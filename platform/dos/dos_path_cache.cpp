// The folders of each drive's last path, kept open with their names, and what proves each of them
// still good when the next path passes through it.
#include "platform/dos/dos_path_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_watches.h"
#include "platform/platform.h"

namespace vantro::platform {

// One folder to enter: by its DOS name, or by its host name (the current directory's own).
struct FolderPath::Step {
    std::string_view name;
    bool by_host;
};

namespace {

// A folder whose names a status call has proven this often is passed through by many paths (a
// folder above the one scanned): a watch then proves it at no cost per path.
constexpr int proofs_before_watch = 64;

// Reads the folder's listing afresh and keeps it as what proves paths through it; a large folder's
// statuses spread over `split` (null: as outside a walk).
bool read_level(PathLevel& level, bool is_root, ListingDetail detail, ListingNames naming, bool lazy_files = false,
                WorkSplit* split = nullptr) {
    if (level.watch && !level.watch->in_place()) level.watch.reset();
    const uint64_t since = dos_watch_now();
    // Opened again since it was opened first, its status then is not its status now; and any
    // reading, even one that fails half-way (for want of memory), moves its offset.
    const bool untouched = level.untouched && level.handle->is_open();
    level.untouched = false;
    const int fd = level.handle->get();
    if (fd < 0) return false;
    auto listing =
        dos_listing_read(fd, is_root, detail, untouched ? &level.opened : nullptr, naming, lazy_files, split);
    if (!listing) return false;
    level.listing = std::move(listing);
    level.listed_in_walk = 0;
    ++level.readings;
    level.watch_covers = level.watch != nullptr;
    level.watched_since = since;
    level.status_proofs = 0;
    return true;
}

// The folder's listing as read ahead of its search, kept when a status call proves it unchanged
// since, as a path proves a folder (or, in the Linux-mode walk `trusted`, when its worker proved it
// one whole reading); false when there is none or it may be stale.
bool use_read_ahead(PathLevel& level, uint64_t trusted) {
    std::shared_ptr<DosListing> listing = std::move(level.ahead_listing);
    if (!listing) return false;
    struct stat now {};
    if (!(trusted != 0 && listing->read_whole) &&
        (fstat(level.handle->get(), &now) != 0 || !dos_listing_unchanged(*listing, now)))
        return false;
    if (level.watch && !level.watch->in_place()) level.watch.reset();
    dos_listing_settle(*listing);
    level.listing = std::move(listing);
    level.listed_in_walk = 0;
    level.untouched = false;
    ++level.readings;
    // Read before any watch of this level could cover it.
    level.watch_covers = false;
    level.watched_since = dos_watch_now();
    level.status_proofs = 0;
    level.ahead.reset();
    return true;
}

// The folder's names read again, watched first if they had changed: a folder that changes is
// likely to again.
bool read_names(PathLevel& level, bool is_root, ListingNames naming) {
    if (level.listing != nullptr && !level.watch) level.watch = FolderWatch::add(level.handle->get());
    return read_level(level, is_root, ListingDetail::names, naming);
}

// A watch for a folder proven often by status calls; its names were read before the watch, so
// once it is in place they are proven by status once more.
void watch_busy_path(PathLevel& level) {
    level.watch = FolderWatch::add(level.handle->get());
    if (!level.watch) return;
    const uint64_t since = dos_watch_now();
    struct stat st {};
    if (fstat(level.handle->get(), &st) != 0 || !dos_listing_unchanged(*level.listing, st)) return;
    level.watch_covers = true;
    level.watched_since = since;
}

// True when the folder's names as last read still hold for the entry `host_name` (for every
// name when `any_name`): by its watch, or else by its status.
bool still_names(PathLevel& level, std::string_view host_name, bool any_name) {
    if (!level.listing) return false;
    if (level.watch_covers && level.watch && level.watch->in_place())
        return level.watch->unchanged_for(level.watched_since, host_name, any_name || level.listing->names_may_move);
    struct stat st {};
    if (fstat(level.handle->get(), &st) != 0 || !dos_listing_unchanged(*level.listing, st)) return false;
    if (!level.watch && ++level.status_proofs >= proofs_before_watch) watch_busy_path(level);
    return true;
}

// The entry of `level`'s folder that `name` names (a host name when `by_host`), from names proven
// good for it (or read by a search of the walk `trusted`); null when there is none (or the folder
// cannot be read: then `unreadable` gets why, an errno).
const DosEntry* entry_for(PathLevel& level, bool is_root, std::string_view name, bool by_host, ListingNames naming,
                          int* unreadable = nullptr, uint64_t trusted = 0) {
    const auto look_up = [name, by_host](const DosListing& listing) {
        return by_host ? listing.find_host(name) : listing.find(name);
    };
    if (level.listing) {
        // A name not found may have come since under any host name (an alias), so its absence
        // holds only while no name has changed at all.
        const DosEntry* entry = look_up(*level.listing);
        if ((trusted != 0 && level.listed_in_walk == trusted) ||
            still_names(level, entry != nullptr ? std::string_view(entry->host_name) : name, entry == nullptr))
            return entry;
    }
    if (read_names(level, is_root, naming)) return look_up(*level.listing);
    if (unreadable != nullptr) *unreadable = errno != 0 ? errno : EACCES;
    return nullptr;
}

// True when `host_name` in the folder `above` leads now to the folder open as `folder`, whose
// status was `opened`: to its very device and inode (a file system mounted over it leads
// elsewhere), and it is not deleted (its inode number may then have gone to a newcomer).
bool name_leads_to(const FolderFd& above, const char* host_name, const FolderFd& folder, const struct stat& opened) {
    struct stat named {};
    struct stat kept {};
    return fstatat(above.get(), host_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino && fstat(folder.get(), &kept) == 0 && kept.st_nlink > 0;
}

// True when the name of the folder kept as `level` leads to it from the folder `above` now.
bool leads_to(const PathLevel& above, const PathLevel& level) {
    return name_leads_to(*above.handle, level.host_name.c_str(), *level.handle, level.opened);
}

// True when nothing can have come between the folder kept as `level` and its name since that
// name last led to it: its name is proven unchanged above, and only a mount could make it lead
// elsewhere. So while the mount table stays as it was, that is proof enough; after any change of
// it, a status call of the name is asked.
bool still_reached(const PathLevel& above, PathLevel& level) {
    const uint64_t mounts = dos_mount_changes();
    if (level.mounts_seen == mounts) return true;
    if (!leads_to(above, level)) return false;
    level.mounts_seen = mounts;
    return true;
}

// True when the folder kept as `level` is still the one its name in the folder above leads to,
// as `entry` of that folder's names shows it.
bool still_listed(const PathLevel& above, PathLevel& level, const DosEntry& entry) {
    if (level.host_name != entry.host_name || level.listed_inode != entry.listed_inode || !leads_to(above, level))
        return false;
    level.mounts_seen = dos_mount_changes();
    level.above_readings = above.readings;
    return true;
}

// The level `folder` names on its drive's path, when it is still the folder resolved last.
PathLevel* level_resolved_last(const DosFolder& folder) {
    FolderPath* path = dos_state().drives.path_of(folder.drive);
    return path != nullptr ? path->level_of(folder) : nullptr;
}

}  // namespace

FolderPath::FolderPath(HostFd root, ListingNames naming) : naming_(naming) {
    PathLevel level;
    level.handle = std::make_shared<const FolderFd>(std::move(root));
    level.untouched = fstat(level.handle->get(), &level.opened) == 0;
    levels_.push_back(std::move(level));
}

// Opens the folder `host_name` of `above` as `next` (never through a symbolic link: a link is a
// file). On a path of host names a folder we may pass through but not read is opened as a place
// only, so that the folders below it can still be reached.
bool FolderPath::open_level(const PathLevel& above, const char* host_name, PathLevel& next, WalkAhead* ahead) {
    next.handle = dos_open_folder(above.handle, host_name, O_RDONLY, next.opened, ahead);
    if (next.handle == nullptr && errno == EACCES && naming_ == ListingNames::host) {
        next.handle = dos_open_folder(above.handle, host_name, O_PATH, next.opened, ahead);
        next.listable = false;
    }
    if (next.handle != nullptr) return true;
    failure_ = errno;
    return false;
}

// Enters the folder `host_name` below levels_[depth], a folder whose names cannot be read: its
// name is proven by a status call on every path through it.
bool FolderPath::enter_unlisted(std::size_t depth, std::string_view host_name, WalkAhead* ahead) {
    PathLevel& above = levels_[depth];
    const uint64_t trusted = dos_trusted_walk(naming_, ahead);
    if (depth + 1 < levels_.size()) {
        PathLevel& next = levels_[depth + 1];
        if (next.host_name == host_name &&
            ((trusted != 0 && next.reached_in_walk == trusted) || leads_to(above, next))) {
            next.mounts_seen = dos_mount_changes();
            next.reached_in_walk = trusted;
            return true;
        }
    }
    PathLevel next;
    next.host_name = host_name;
    next.mounts_seen = dos_mount_changes();
    next.reached_in_walk = trusted;
    if (!open_level(above, next.host_name.c_str(), next, ahead)) return false;
    if (!S_ISDIR(next.opened.st_mode)) {
        failure_ = ENOTDIR;
        return false;
    }
    next.listed_inode = next.opened.st_ino;
    levels_.resize(depth + 1);
    levels_.push_back(std::move(next));
    return true;
}

// Enters the folder `step` names below levels_[depth], as DOS walks a path: reusing the folder
// kept at the next depth when it is still what the names above lead to, else opening it.
bool FolderPath::enter(std::size_t depth, const Step& step, std::optional<OfferedFolder>& offered,
                       WalkAhead* ahead) {
    PathLevel& above = levels_[depth];
    if (!above.listable) return enter_unlisted(depth, step.name, ahead);
    const bool kept = depth + 1 < levels_.size();
    const uint64_t trusted = dos_trusted_walk(naming_, ahead);
    if (kept) {
        // Good at no cost while the reading of the names above that gave it is still the one
        // kept and still holds for its name (or it was reached so in this walk already).
        PathLevel& next = levels_[depth + 1];
        const bool named = step.by_host ? next.host_name == step.name : dos_names_equal(next.dos_name, step.name);
        if (named && next.above_readings == above.readings &&
            ((trusted != 0 && next.reached_in_walk == trusted) ||
             (still_names(above, next.host_name, false) && still_reached(above, next)))) {
            next.reached_in_walk = trusted;
            return true;
        }
    }
    int unreadable = 0;
    const DosEntry* entry = entry_for(above, depth == 0, step.name, step.by_host, naming_, &unreadable, trusted);
    if (entry == nullptr || (entry->attrib & dos_attr::directory) == 0 || entry->is_dots()) {
        // Why a folder on the way could not be read, as the host says it: no right, no
        // descriptor or memory, or gone.
        failure_ = unreadable != 0 ? unreadable : ENOENT;
        return false;
    }
    const std::size_t path_length = above.path_length + entry->dos_name.length + 1;
    if (naming_ == ListingNames::dos && path_length > dos_dir_path_max) {
        failure_ = ENOENT;
        return false;
    }
    if (kept && still_listed(above, levels_[depth + 1], *entry)) {
        PathLevel& next = levels_[depth + 1];
        if (next.dos_name != entry->dos_name.view()) {
            // Its name moved (a newcomer took it): the lengths of the paths below move with it.
            next.dos_name = entry->dos_name.view();
            next.path_length = path_length;
            levels_.resize(depth + 2);
        }
        next.reached_in_walk = trusted;
        return true;
    }
    PathLevel next;
    // The folder a search has just returned is open already, if the names above are still those
    // it was listed in (nothing there changed since) and it is what they name: as listed, with no
    // mount since, or else (a file system mounted on it, a mount anywhere since) as its name leads
    // now.
    const bool offered_here = offered && offered->parent == above.handle && offered->listing == above.listing &&
                              offered->host_name == entry->host_name;
    const auto offered_leads_here = [&] {
        return (offered->opened.st_ino == entry->listed_inode && offered->mounts_seen == dos_mount_changes()) ||
               name_leads_to(*above.handle, entry->host_name, *offered->handle, offered->opened);
    };
    if (offered_here && offered_leads_here()) {
        next.handle = std::move(offered->handle);
        next.opened = offered->opened;
        next.untouched = offered->untouched;
        next.ahead = std::move(offered->place);
        next.ahead_listing = std::move(offered->read_ahead);
        offered.reset();
    } else {
        // What was read ahead is not used, but the walk's own reading takes its place there.
        if (offered_here) next.ahead = std::move(offered->place);
        offered.reset();
        if (!open_level(above, entry->host_name, next, ahead)) return false;
    }
    next.dos_name = entry->dos_name.view();
    next.host_name = entry->host_name;
    next.listed_inode = entry->listed_inode;
    next.path_length = path_length;
    next.above_readings = above.readings;
    next.mounts_seen = dos_mount_changes();
    next.reached_in_walk = trusted;
    keep_down_to(depth, ahead);
    levels_.push_back(std::move(next));
    return true;
}

bool FolderPath::walk(int drive, std::span<const std::string> start, std::span<const std::string_view> components,
                      DosFolder& reached, WalkAhead* ahead) {
    walked_in_ = 0;
    return walk_from(drive, 0, start, components, reached, ahead, nullptr);
}

bool FolderPath::walk_host_folder(std::string_view text, DosFolder& reached, WalkAhead* ahead) {
    const uint64_t walk = dos_trusted_walk(naming_, ahead);
    std::size_t depth = 0;
    const std::size_t from = walked_part(text, walk, depth);
    parts_.clear();
    for (std::size_t at = from, slash; (slash = text.find('/', at)) != std::string_view::npos; at = slash + 1)
        parts_.push_back(text.substr(at, slash - at));
    depths_.clear();
    const bool walked = walk_from(host_root_drive, depth, {}, parts_, reached, ahead, walk != 0 ? &depths_ : nullptr);
    if (!walked || walk == 0) {
        walked_in_ = 0;
        return walked;
    }
    if (walked_in_ != walk) walked_ends_.clear();
    while (!walked_ends_.empty() && walked_ends_.back().first > from) walked_ends_.pop_back();
    std::size_t end = from;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        end += parts_[i].size() + 1;
        walked_ends_.emplace_back(end, depths_[i]);
    }
    walked_text_.assign(text);
    walked_in_ = walk;
    return true;
}

// How much of `text` the path walk_host_folder reached last in the walk `walk` shares with it,
// up to the end of a component whose folder is still kept, and the depth there; 0 and 0 when
// nothing is shared.
std::size_t FolderPath::walked_part(std::string_view text, uint64_t walk, std::size_t& depth) const {
    depth = 0;
    if (walk == 0 || walked_in_ != walk) return 0;
    const auto shared = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), walked_text_.begin(), walked_text_.end()).first - text.begin());
    const auto after = std::upper_bound(walked_ends_.begin(), walked_ends_.end(), shared,
                                        [](std::size_t length, const auto& end) { return length < end.first; });
    if (after == walked_ends_.begin()) return 0;
    const auto [offset, reached_depth] = *std::prev(after);
    if (reached_depth >= levels_.size() || (reached_depth > 0 && levels_[reached_depth].reached_in_walk != walk))
        return 0;
    depth = reached_depth;
    return offset;
}

// walk, from the folder kept at `from` (the root when 0) on, the depth reached after each
// component put in `depths` when given.
bool FolderPath::walk_from(int drive, std::size_t from, std::span<const std::string> start,
                           std::span<const std::string_view> components, DosFolder& reached, WalkAhead* ahead,
                           std::vector<std::size_t>* depths) {
    // Going on from a folder this walk reached, no watch is asked and no mount can move what the
    // walk has opened: the events wait for the next path that proves its folders.
    if (from == 0) dos_watches_take();
    failure_ = 0;
    std::size_t depth = from;
    const bool host_components = naming_ == ListingNames::host;
    // The folder the walk's last search returned is good for the path that follows that search's
    // return, and no other.
    std::optional<OfferedFolder> offered = ahead != nullptr ? ahead->take_offered() : std::nullopt;
    const auto step = [this, &depth, &offered, ahead, depths](std::string_view name, bool by_host) {
        if (name.empty() || name == ".") {
        } else if (name == "..") {
            if (depth > 0) --depth;
        } else if (enter(depth, {name, by_host}, offered, ahead)) {
            ++depth;
        } else {
            return false;
        }
        if (depths != nullptr) depths->push_back(depth);
        return true;
    };
    const bool walked =
        std::all_of(start.begin(), start.end(), [&step](const std::string& name) { return step(name, true); }) &&
        std::all_of(components.begin(), components.end(),
                    [&step, host_components](std::string_view component) { return step(component, host_components); });
    if (!walked) return false;
    const PathLevel& level = levels_[depth];
    reached.handle = level.handle;
    reached.drive = drive;
    reached.depth = depth;
    reached.path_length = level.path_length;
    return true;
}

// Keeps the levels down to `depth`; the folders below it, which a walk leaves one a folder, are
// closed and freed by the workers of the walk's read-ahead (`ahead`) when it has any.
void FolderPath::keep_down_to(std::size_t depth, WalkAhead* ahead) {
    if (ahead != nullptr) {
        for (std::size_t d = depth + 1; d < levels_.size(); ++d) {
            ahead->leave(std::move(levels_[d].handle));
            ahead->leave(std::move(levels_[d].listing));
        }
    }
    levels_.resize(depth + 1);
}

PathLevel* FolderPath::level_of(const DosFolder& folder) {
    if (folder.depth >= levels_.size()) return nullptr;
    PathLevel& level = levels_[folder.depth];
    return level.handle == folder.handle ? &level : nullptr;
}

void FolderPath::names_down_to(std::size_t depth, std::vector<std::string>* host_names,
                               std::vector<std::string>& dos_names) const {
    if (host_names != nullptr) host_names->clear();
    dos_names.clear();
    for (std::size_t d = 1; d <= depth && d < levels_.size(); ++d) {
        if (host_names != nullptr) host_names->push_back(levels_[d].host_name);
        dos_names.push_back(levels_[d].dos_name);
    }
}

void FolderPath::let_go() {
    levels_.resize(1);
    walked_in_ = 0;
}

bool FolderPath::close_some_early(bool deepest_too) {
    // The deepest only when nothing else is left: the next path most likely goes through it.
    std::vector<PathLevel*> open;
    for (std::size_t d = 1; d + (deepest_too ? 0 : 1) < levels_.size(); ++d)
        if (levels_[d].handle->is_open()) open.push_back(&levels_[d]);
    std::size_t closed = 0;
    for (PathLevel* level : open) {
        if (closed > 0 && 2 * closed >= open.size()) break;
        // A watch proves its names while it is closed, without opening it again.
        if (!level->watch && level->listing != nullptr) watch_busy_path(*level);
        if (level->handle->close_early()) ++closed;
    }
    return closed > 0;
}

void FolderPath::forget_names() {
    levels_.resize(1);
    walked_in_ = 0;
    levels_[0].listing.reset();
}

std::shared_ptr<const DosListing> dos_folder_names(const DosFolder& folder, std::string_view dos_name) {
    PathLevel* level = level_resolved_last(folder);
    if (level == nullptr) return nullptr;
    entry_for(*level, folder.is_root(), dos_name, false, ListingNames::dos);
    return level->listing;
}

std::shared_ptr<const DosListing> dos_folder_search(const DosFolder& folder, bool lazy_files, WalkAhead* walk) {
    FolderPath* path = dos_state().drives.path_of(folder.drive);
    PathLevel* level = path != nullptr ? path->level_of(folder) : nullptr;
    if (level == nullptr || !level->listable) {
        errno = level == nullptr ? ENOENT : EACCES;
        return nullptr;
    }
    const uint64_t trusted = dos_trusted_walk(path->naming(), walk);
    if (use_read_ahead(*level, trusted)) {
        level->listed_in_walk = trusted;
        return level->listing;
    }
    const bool read = read_level(*level, folder.is_root(), ListingDetail::status, path->naming(), lazy_files,
                                 dos_read_ahead_split(walk));
    const int error = errno;
    if (read && walk != nullptr) walk->expand(level->ahead, level->handle, level->listing, folder.path_length);
    level->ahead.reset();
    if (read) {
        level->listed_in_walk = trusted;
        return level->listing;
    }
    errno = error;
    return nullptr;
}

bool dos_status_of_folder_entry(const std::shared_ptr<const FolderFd>& parent,
                                const std::shared_ptr<const DosListing>& listing, const DosEntry& entry,
                                struct stat& st, WalkAhead* walk) {
    if (walk != nullptr) {
        AheadTaken taken;
        if (walk->take(listing, entry, taken)) {
            st = taken.opened;
            walk->offer(OfferedFolder{parent, listing, entry.host_name, std::move(taken.handle), st,
                                      taken.mounts_seen, false, std::move(taken.place), std::move(taken.listing)});
            return true;
        }
        const uint64_t mounts = dos_mount_changes();
        if (auto handle = dos_open_folder(parent, entry.host_name, O_RDONLY, st, walk)) {
            walk->offer(OfferedFolder{parent, listing, entry.host_name, std::move(handle), st, mounts, true,
                                      std::move(taken.place), nullptr});
            return true;
        }
    }
    // Outside a walk no path into it follows; or not to be opened (no right to read it, no
    // descriptor for it, or no folder any more): its status as it is, and a path into it then
    // says why it cannot be entered.
    if (fstatat(parent->get(), entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno == ENOENT) return false;
    // Named but not statable (in a folder we may read but not search): an undated folder.
    st = {};
    st.st_mode = S_IFDIR | S_IWUSR;
    return true;
}

uint64_t dos_trusted_walk(ListingNames naming, const WalkAhead* ahead) {
    return naming == ListingNames::host && ahead != nullptr ? ahead->serial() : 0;
}

bool dos_paths_close_early() {
    DriveTable& table = dos_state().drives;
    for (const bool deepest_too : {false, true}) {
        bool closed = false;
        for (std::optional<Drive>& mounted : table.drives)
            if (mounted) closed = mounted->path.close_some_early(deepest_too) || closed;
        if (table.host_root) closed = table.host_root->close_some_early(deepest_too) || closed;
        if (closed) return true;
    }
    return false;
}

}  // namespace vantro::platform
