// Drives, current directories and the resolution of DOS paths, one component at a time, by the
// DOS names of each folder's listing. Each drive keeps the folders of the last path resolved on
// it, open and with their names, so that the next path (a walk's next search shares all but its
// last folder with the one before) opens and reads only what it does not share.
#include "platform/dos/dos_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_watches.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

constexpr int drive_count = 26;
// A folder whose names a status call has proven this often is passed through by many paths (a
// folder above the one scanned): a watch then proves it at no cost per path.
constexpr int proofs_before_watch = 64;

// One folder of the last path resolved on a drive.
struct PathLevel {
    std::string dos_name;    // the name that leads here from the folder above; empty at the root
    std::string host_name;
    ino_t listed_inode = 0;  // as the folder above lists host_name
    std::shared_ptr<const HostFd> handle;
    struct stat opened {};   // its status when opened
    bool untouched = true;   // not read since opened: `opened` is current and the offset at the start
    std::size_t path_length = 3;
    std::shared_ptr<const DosListing> listing;  // its names as last read; null until needed
    std::unique_ptr<FolderWatch> watch;
    bool watch_covers = false;  // the listing was read, or proven, with the watch in place
    uint64_t watched_since = 0;  // dos_watch_now() when it was
    int status_proofs = 0;       // since the listing was read
};

struct Drive {
    // The current directory by its host names, so that it stays the same folder even where its
    // alias could move (a folder past the bound of remembered names); its DOS names as last seen.
    std::vector<std::string> current_host;
    std::vector<std::string> current_dos;
    std::vector<PathLevel> path;  // the folders of the last path resolved; [0] is the drive's root
};

// A folder a search returned, opened to read its status, for the path into it that follows.
struct OfferedFolder {
    std::shared_ptr<const HostFd> parent;
    std::shared_ptr<const DosListing> listing;  // the parent's, which named it
    std::string host_name;
    HostFd handle;
    struct stat opened {};
};

struct Drives {
    std::array<std::optional<Drive>, drive_count> drives;
    int current = -1;
    std::optional<OfferedFolder> offered;  // good only for the next path resolved
};

Drives& state() {
    static Drives drives;
    return drives;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

// One folder to enter: by its DOS name, or by its host name (the current directory's own).
struct Step {
    std::string_view name;
    bool by_host;
};

bool step_names(const PathLevel& level, const Step& step) {
    return step.by_host ? level.host_name == step.name : dos_names_equal(level.dos_name, step.name);
}

// Reads the folder's listing afresh and keeps it as what proves paths through it.
bool read_level(PathLevel& level, bool is_root, ListingDetail detail) {
    if (level.watch && !level.watch->in_place()) level.watch.reset();
    const uint64_t since = dos_watch_now();
    auto listing =
        dos_listing_read(level.handle->get(), is_root, detail, level.untouched ? &level.opened : nullptr);
    level.untouched = false;
    if (!listing) return false;
    level.listing = std::move(listing);
    level.watch_covers = level.watch != nullptr;
    level.watched_since = since;
    level.status_proofs = 0;
    return true;
}

// The folder's names read again, watched first if they had changed: a folder that changes is
// likely to again.
bool read_names(PathLevel& level, bool is_root) {
    if (level.listing != nullptr && !level.watch) level.watch = FolderWatch::add(level.handle->get());
    return read_level(level, is_root, ListingDetail::names);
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

// The entry of `level`'s folder that `step` names, from names proven good for it; null when there
// is none (or the folder cannot be read).
const DosEntry* entry_for(PathLevel& level, bool is_root, const Step& step) {
    const auto look_up = [&step](const DosListing& listing) {
        return step.by_host ? listing.find_host(step.name) : listing.find(step.name);
    };
    if (level.listing) {
        // A name not found may have come since under any host name (an alias), so its absence
        // holds only while no name has changed at all.
        const DosEntry* entry = look_up(*level.listing);
        if (still_names(level, entry != nullptr ? std::string_view(entry->host_name) : step.name, entry == nullptr))
            return entry;
    }
    return read_names(level, is_root) ? look_up(*level.listing) : nullptr;
}

// True when the folder kept open as `level` is still the one its name in the folder above lists:
// the same inode, not deleted meanwhile (its number may then have gone to a newcomer).
bool still_listed(const PathLevel& level, const DosEntry& entry) {
    struct stat st {};
    return level.host_name == entry.host_name && level.listed_inode == entry.listed_inode &&
           fstat(level.handle->get(), &st) == 0 && st.st_nlink > 0 && st.st_ino == level.opened.st_ino &&
           st.st_dev == level.opened.st_dev;
}

// Enters the folder `step` names below path[depth], as DOS walks a path: reusing the folder kept
// at the next depth when the names above still give it, else opening it (never through a
// symbolic link: DOS sees a link as a file).
bool enter(std::vector<PathLevel>& path, std::size_t depth, const Step& step) {
    PathLevel& parent = path[depth];
    if (depth + 1 < path.size() && step_names(path[depth + 1], step) &&
        still_names(parent, path[depth + 1].host_name, false))
        return true;
    const DosEntry* entry = entry_for(parent, depth == 0, step);
    if (entry == nullptr || (entry->attrib & dos_attr::directory) == 0 || entry->is_dots()) return false;
    const std::size_t path_length = parent.path_length + entry->dos_name.length + 1;
    if (path_length > dos_dir_path_max) return false;
    if (depth + 1 < path.size() && still_listed(path[depth + 1], *entry)) {
        PathLevel& kept = path[depth + 1];
        if (kept.dos_name != entry->dos_name.view()) {
            // Its name moved (a newcomer took it): the lengths of the paths below move with it.
            kept.dos_name = entry->dos_name.view();
            kept.path_length = path_length;
            path.resize(depth + 2);
        }
        return true;
    }
    PathLevel next;
    // The folder a search has just returned is open already, if the names above are still those
    // it was listed in (nothing there changed since) and it is what they name.
    std::optional<OfferedFolder>& offered = state().offered;
    if (offered && offered->parent == parent.handle && offered->listing == parent.listing &&
        offered->host_name == entry->host_name && offered->opened.st_ino == entry->listed_inode) {
        next.handle = std::make_shared<const HostFd>(std::move(offered->handle));
        next.opened = offered->opened;
        offered.reset();
    } else {
        next.handle = std::make_shared<const HostFd>(
            openat(parent.handle->get(), entry->host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.handle->valid() || fstat(next.handle->get(), &next.opened) != 0) return false;
    }
    next.dos_name = entry->dos_name.view();
    next.host_name = entry->host_name;
    next.listed_inode = entry->listed_inode;
    next.path_length = path_length;
    path.resize(depth + 1);
    path.push_back(std::move(next));
    return true;
}

// Opens, from the root of `drive`, the folders `start` (host names) and then `components` (DOS
// names) in turn: every folder named on the way must exist, "." stays and ".." goes back one
// folder but never above the root.
bool open_folder(int drive, const std::vector<std::string>& start, const std::vector<std::string_view>& components,
                 DosFolder& folder) {
    std::optional<Drive>& mounted = state().drives[static_cast<std::size_t>(drive)];
    if (!mounted) return false;
    dos_watches_take();
    std::vector<PathLevel>& path = mounted->path;
    std::size_t depth = 0;
    const auto walk = [&path, &depth](std::string_view name, bool by_host) {
        if (name.empty() || name == ".") return true;
        if (name == "..") {
            if (depth > 0) --depth;
            return true;
        }
        if (!enter(path, depth, {name, by_host})) return false;
        ++depth;
        return true;
    };
    const bool walked =
        std::all_of(start.begin(), start.end(), [&walk](const std::string& name) { return walk(name, true); }) &&
        std::all_of(components.begin(), components.end(),
                    [&walk](std::string_view component) { return walk(component, false); });
    // An offered folder is good for the path that follows its search's return, and no other.
    state().offered.reset();
    if (!walked) return false;
    const PathLevel& reached = path[depth];
    folder.handle = reached.handle;
    folder.drive = drive;
    folder.depth = depth;
    folder.path_length = reached.path_length;
    return true;
}

// The level `folder` names, when it is still the folder resolved last; null otherwise.
PathLevel* level_of(const DosFolder& folder) {
    std::optional<Drive>& mounted = state().drives[static_cast<std::size_t>(folder.drive)];
    if (!mounted || folder.depth >= mounted->path.size()) return nullptr;
    PathLevel& level = mounted->path[folder.depth];
    return level.handle == folder.handle ? &level : nullptr;
}

// The host and DOS names of the folders down to `depth` of the drive's last path.
void names_down_to(const Drive& drive, std::size_t depth, std::vector<std::string>* host_names,
                   std::vector<std::string>& dos_names) {
    if (host_names != nullptr) host_names->clear();
    dos_names.clear();
    for (std::size_t d = 1; d <= depth; ++d) {
        if (host_names != nullptr) host_names->push_back(drive.path[d].host_name);
        dos_names.push_back(drive.path[d].dos_name);
    }
}

void make_current(const DosFolder& folder) {
    state().current = folder.drive;
    Drive& mounted = *state().drives[static_cast<std::size_t>(folder.drive)];
    names_down_to(mounted, folder.depth, &mounted.current_host, mounted.current_dos);
}

// A drive whose root is open as `root`, nothing below it known yet.
Drive drive_on(HostFd root) {
    PathLevel level;
    level.handle = std::make_shared<const HostFd>(std::move(root));
    level.untouched = fstat(level.handle->get(), &level.opened) == 0;
    Drive drive;
    drive.path.push_back(std::move(level));
    return drive;
}

}  // namespace

void HostFd::reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool dos_resolve_parent(const char* path, DosFolder& folder, std::string& last) {
    if (path == nullptr) return false;
    std::string_view rest = path;
    int drive = state().current;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = drive_index(rest[0]);
        rest.remove_prefix(2);
    }
    if (drive < 0 || !state().drives[static_cast<std::size_t>(drive)]) return false;

    static const std::vector<std::string> root;
    const bool from_root = !rest.empty() && is_separator(rest[0]);
    const auto& start = from_root ? root : state().drives[static_cast<std::size_t>(drive)]->current_host;
    // Kept from one path to the next, so that resolving allocates nothing once warm.
    static std::vector<std::string_view> components;
    components.clear();
    for (;;) {
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end])) ++end;
        if (end == rest.size()) {
            last = std::string(rest);
            break;
        }
        components.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return open_folder(drive, start, components, folder);
}

std::shared_ptr<const DosListing> dos_folder_names(const DosFolder& folder, std::string_view dos_name) {
    PathLevel* level = level_of(folder);
    if (level == nullptr) return nullptr;
    entry_for(*level, folder.is_root(), {dos_name, false});
    return level->listing;
}

std::shared_ptr<const DosListing> dos_folder_search(const DosFolder& folder) {
    PathLevel* level = level_of(folder);
    if (level == nullptr || !read_level(*level, folder.is_root(), ListingDetail::status)) return nullptr;
    return level->listing;
}

bool dos_status_of_folder_entry(const std::shared_ptr<const HostFd>& parent,
                                const std::shared_ptr<const DosListing>& listing, const DosEntry& entry,
                                struct stat& st) {
    HostFd handle(openat(parent->get(), entry.host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (handle.valid() && fstat(handle.get(), &st) == 0) {
        state().offered = OfferedFolder{parent, listing, entry.host_name, std::move(handle), st};
        return true;
    }
    // Not to be opened (no right to read it, or no folder any more): its status as it is.
    if (fstatat(parent->get(), entry.host_name, &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno == ENOENT) return false;
    // Named but not statable (in a folder we may read but not search): an undated folder.
    st = {};
    st.st_mode = S_IFDIR | S_IWUSR;
    return true;
}

void dos_reset() {
    state() = Drives{};
    dos_listing_forget_names();
    dos_set_disk_quota(std::nullopt);
    dos_set_watches_allowed(true);
}

bool dos_mount(char letter, const std::string& host_folder) {
    const int drive = drive_index(letter);
    if (drive < 0) return false;
    HostFd root(open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return false;
    dos_listing_forget_names();
    // Every drive's listings bear names just forgotten.
    for (std::optional<Drive>& other : state().drives) {
        if (!other) continue;
        other->path.resize(1);
        other->path[0].listing.reset();
    }
    state().drives[static_cast<std::size_t>(drive)] = drive_on(std::move(root));
    if (state().current < 0) state().current = drive;
    return true;
}

bool dos_set_current(char letter, const char* dos_dir) {
    const int drive = drive_index(letter);
    if (drive < 0 || dos_dir == nullptr || !state().drives[static_cast<std::size_t>(drive)]) return false;
    std::string path{static_cast<char>('A' + drive), ':'};
    path += dos_dir;
    path += '\\';
    DosFolder folder;
    std::string last;
    if (!dos_resolve_parent(path.c_str(), folder, last)) return false;
    make_current(folder);
    return true;
}

bool dos_set_current_host(char letter, const std::vector<std::string>& host_names) {
    const int drive = drive_index(letter);
    if (drive < 0 || !state().drives[static_cast<std::size_t>(drive)]) return false;
    DosFolder folder;
    if (!open_folder(drive, host_names, {}, folder)) return false;
    make_current(folder);
    return true;
}

void dos_get_current_dir(char* buffer) {
    constexpr std::size_t capacity = 80;
    const int drive = state().current;
    std::string path{static_cast<char>('A' + (drive < 0 ? 2 : drive)), ':', '\\'};
    if (drive >= 0) {
        Drive& mounted = *state().drives[static_cast<std::size_t>(drive)];
        // Its DOS names as they are now; as last seen when the folder is gone.
        DosFolder folder;
        if (open_folder(drive, mounted.current_host, {}, folder))
            names_down_to(mounted, folder.depth, nullptr, mounted.current_dos);
        const auto& names = mounted.current_dos;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) path += '\\';
            path += names[i];
        }
    }
    const std::size_t length = std::min(path.size(), capacity - 1);
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
}

}  // namespace vantro::platform
