// Drives, current directories and the resolution of DOS paths, one component at a time, by the
// DOS names of each folder's listing (the path cache keeps and proves the folders on the way).
#include "platform/dos/dos_drives.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/dos_state.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

int drive_index(char letter) {
    // Either case gives 0 to 25, so 'c' and 'C' are both 2; anything else is -1, which path_of
    // turns into null.
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

// Pre: `folder` lies on a mounted lettered drive, since its number indexes the table unchecked.
// The drive becomes current along with the directory.
void make_current(const DosFolder& folder) {
    DriveTable& table = dos_state().drives;
    table.current = folder.drive;
    Drive& mounted = *table.drives[static_cast<std::size_t>(folder.drive)];
    mounted.path.names_down_to(folder.depth, &mounted.current_host, mounted.current_dos);
}

}  // namespace

FolderPath* DriveTable::path_of(int drive) {
    // Tested before the bounds check, because 26 is also the array's size and would be refused
    // there as out of range.
    if (drive == host_root_drive) return host_root ? &*host_root : nullptr;
    if (drive < 0 || static_cast<std::size_t>(drive) >= drives.size()) return nullptr;
    std::optional<Drive>& mounted = drives[static_cast<std::size_t>(drive)];
    return mounted ? &mounted->path : nullptr;
}

bool dos_resolve_parent(const char* path, DosFolder& folder, std::string& last, WalkAhead* walk) {
    if (path == nullptr) return false;
    DriveTable& table = dos_state().drives;
    std::string_view rest = path;
    int drive = table.current;
    if (rest.size() >= 2 && rest[1] == ':') {
        // "b:SUB\X.TXT" gives drive 1 and leaves "SUB\X.TXT". A character that is no letter gives
        // -1 and fails below with ENOENT.
        drive = drive_index(rest[0]);
        rest.remove_prefix(2);
    }
    FolderPath* drive_path = table.path_of(drive);
    if (drive_path == nullptr) {
        errno = ENOENT;
        return false;
    }

    const bool from_root = !rest.empty() && is_separator(rest[0]);
    std::span<const std::string> start;
    // An empty `start` stands for the drive's root. The lookup is good here because path_of has
    // just found this drive mounted.
    if (!from_root) start = table.drives[static_cast<std::size_t>(drive)]->current_host;
    // The views point into `path` and the vector is shared by all calls, so the components hold
    // just until the next resolution or the end of the caller's string.
    std::vector<std::string_view>& components = table.components;
    components.clear();
    // "\WORK\A.TXT" yields the components "" and "WORK", then `last` "A.TXT": a leading or doubled
    // separator puts in an empty component, which the walk receives as it is.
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
    if (drive_path->walk(drive, start, components, folder, walk)) return true;
    errno = drive_path->failure() != 0 ? drive_path->failure() : ENOENT;
    return false;
}

bool dos_mount(char letter, const std::string& host_folder) {
    const int drive = drive_index(letter);
    if (drive < 0) return false;
    // Opened before anything is changed, so a folder that cannot be opened leaves the present
    // mounts as they were.
    HostFd root(open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return false;
    dos_listing_forget_names();
    DriveTable& table = dos_state().drives;
    // Every drive's listings bear names just forgotten.
    for (std::optional<Drive>& other : table.drives) {
        if (other) other->path.forget_names();
    }
    // Mounting over a drive replaces the whole Drive, so its current directory goes back to the
    // root.
    table.drives[static_cast<std::size_t>(drive)].emplace(std::move(root));
    if (table.current < 0) table.current = drive;
    return true;
}

bool dos_set_current(char letter, const char* dos_dir) {
    const int drive = drive_index(letter);
    if (drive < 0 || dos_dir == nullptr || dos_state().drives.path_of(drive) == nullptr) return false;
    std::string path{static_cast<char>('A' + drive), ':'};
    path += dos_dir;
    // The closing backslash makes the last name a component to be entered, not a final name left
    // in `last`: "\WORK" on C becomes "C:\WORK\". Without a leading backslash, `dos_dir` is taken
    // from the drive's current directory.
    path += '\\';
    DosFolder folder;
    std::string last;
    if (!dos_resolve_parent(path.c_str(), folder, last)) return false;
    make_current(folder);
    return true;
}

bool dos_set_current_host(char letter, const std::vector<std::string>& host_names) {
    const int drive = drive_index(letter);
    FolderPath* drive_path = dos_state().drives.path_of(drive);
    if (drive_path == nullptr) return false;
    DosFolder folder;
    // The host names serve as the starting folder and no DOS components follow, so no alias is
    // looked up from a DOS path here.
    if (!drive_path->walk(drive, host_names, {}, folder)) return false;
    make_current(folder);
    return true;
}

void dos_get_current_dir(char* buffer) {
    constexpr std::size_t capacity = 80;
    DriveTable& table = dos_state().drives;
    const int drive = table.current;
    // With no drive mounted the answer is "C:\", from 'A' + 2.
    std::string path{static_cast<char>('A' + (drive < 0 ? 2 : drive)), ':', '\\'};
    if (drive >= 0) {
        Drive& mounted = *table.drives[static_cast<std::size_t>(drive)];
        // Its DOS names as they are now; as last seen when the folder is gone.
        DosFolder folder;
        // The null leaves `current_host` alone: the directory stays the same folder, and just its
        // DOS names are refreshed.
        if (mounted.path.walk(drive, mounted.current_host, {}, folder))
            mounted.path.names_down_to(folder.depth, nullptr, mounted.current_dos);
        const auto& names = mounted.current_dos;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) path += '\\';
            path += names[i];
        }
    }
    // `buffer` must hold 80 bytes; a longer path is cut to 79 characters and the terminator.
    const std::size_t length = std::min(path.size(), capacity - 1);
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
}

// The drives stay mounted and keep the names of their current directories, from which later paths
// are resolved again.
void dos_release_folders() {
    DosState& state = dos_state();
    for (std::optional<Drive>& mounted : state.drives.drives) {
        if (mounted) mounted->path.let_go();
    }
    if (state.drives.host_root) state.drives.host_root->let_go();
}

}  // namespace vantro::platform
