// Drives, current directories and the resolution of DOS paths, one component at a time, by the
// DOS names of each folder's listing.
#include "platform/dos_drives.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>

#include "platform/dos_control.h"
#include "platform/dos_listing.h"
#include "platform/dos_names.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

// Keeps up to 26 drives, each an open host folder with a current directory held as DOS names, and
// turns DOS paths into open parent folders. dos_resolve_parent settles the drive and the names as
// text alone; open_folder then walks them down from the drive's root, listing by listing. Relative
// paths start from the stored names, so the current directory is walked anew at each use. A drive
// must be mounted before a path on it resolves, and the first one mounted becomes current.
constexpr int drive_count = 26;

struct Drive {
    HostFd root;
    std::vector<std::string> current;  // DOS names from the root
};

struct Drives {
    std::array<std::optional<Drive>, drive_count> drives;
    int current = -1;
};

Drives& state() {
    static Drives drives;
    return drives;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// 'c' and 'C' both give 2. Anything but a letter gives -1, which callers must turn away before
// they index the table.
int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

// Counts a backslash after each name: WORK and SRC give 3 + 5 + 4 = 12, the length of
// "C:\WORK\SRC\".
std::size_t path_length(const std::vector<std::string>& names) {
    std::size_t length = 3;  // "C:\"
    for (const std::string& name : names) length += name.size() + 1;
    return length;
}

// "." and ".." are taken on the names, so ".." stops at the root.
void apply_component(std::vector<std::string>& names, std::string_view component) {
    // A leading or doubled separator yields an empty component, which changes nothing.
    if (component.empty() || component == ".") return;
    if (component == "..") {
        if (!names.empty()) names.pop_back();
        return;
    }
    names.push_back(dos_upper(component));
}

// Opens the folder `names` on `drive` by its DOS names; `folder.names` gets the names as the
// listings give them.
bool open_folder(int drive, const std::vector<std::string>& names, DosFolder& folder) {
    if (path_length(names) > dos_dir_path_max) return false;
    const std::optional<Drive>& mounted = state().drives[static_cast<std::size_t>(drive)];
    if (!mounted) return false;
    // The walk closes each folder as it moves on, so it starts from a duplicate and the drive
    // keeps its own root open.
    HostFd fd(fcntl(mounted->root.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) return false;
    folder.drive = drive;
    folder.names.clear();
    for (const std::string& name : names) {
        // No name has been taken yet only at the drive's root, so the second argument is true just
        // there.
        const auto listing = dos_listing_cached(fd.get(), folder.names.empty());
        if (!listing) return false;
        const DosEntry* entry = listing->find(name);
        if (entry == nullptr || (entry->attrib & dos_attr::directory) == 0) return false;
        // Never through a symbolic link: DOS sees a link as a file.
        HostFd next(openat(fd.get(), entry->host_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return false;
        fd = std::move(next);
        folder.names.push_back(entry->dos_name);
    }
    // The descriptor is handed over only on success; after a failure `folder` may already hold the
    // new drive and some of the names.
    folder.fd = std::move(fd);
    return true;
}

}  // namespace

void HostFd::reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::string DosFolder::dos_path() const {
    std::string path{static_cast<char>('A' + drive), ':', '\\'};
    for (const std::string& name : names) {
        path += name;
        path += '\\';
    }
    return path;
}

// The last component is neither looked up nor changed: "C:\WORK\a.txt" opens WORK and leaves
// "a.txt" in `last`, while "C:\WORK\" leaves it empty.
bool dos_resolve_parent(const char* path, DosFolder& folder, std::string& last) {
    if (path == nullptr) return false;
    std::string_view rest = path;
    int drive = state().current;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = drive_index(rest[0]);
        rest.remove_prefix(2);
    }
    if (drive < 0 || !state().drives[static_cast<std::size_t>(drive)]) return false;

    std::vector<std::string> names;
    // "C:X" starts from C's own current directory, even when another drive is current; "C:\X"
    // starts from the root.
    if (rest.empty() || !is_separator(rest[0])) names = state().drives[static_cast<std::size_t>(drive)]->current;
    for (;;) {
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end])) ++end;
        if (end == rest.size()) {
            last = std::string(rest);
            break;
        }
        apply_component(names, rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return open_folder(drive, names, folder);
}

void dos_reset() {
    state() = Drives{};
    dos_listing_drop_all();
    dos_set_disk_quota(std::nullopt);
}

bool dos_mount(char letter, const std::string& host_folder) {
    const int drive = drive_index(letter);
    if (drive < 0) return false;
    HostFd root(open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return false;
    // Mounting a letter again replaces its folder and puts its current directory back at the root.
    state().drives[static_cast<std::size_t>(drive)] = Drive{std::move(root), {}};
    if (state().current < 0) state().current = drive;
    return true;
}

bool dos_set_current(char letter, const char* dos_dir) {
    const int drive = drive_index(letter);
    if (drive < 0 || dos_dir == nullptr || !state().drives[static_cast<std::size_t>(drive)]) return false;
    std::string path{static_cast<char>('A' + drive), ':'};
    path += dos_dir;
    // The closing backslash makes the whole of `dos_dir` the parent to open, with `last` empty. An
    // empty `dos_dir` becomes "C:\", the root.
    path += '\\';
    DosFolder folder;
    std::string last;
    if (!dos_resolve_parent(path.c_str(), folder, last)) return false;
    // Reached only once the folder has opened, so a failed call leaves both the current drive and
    // its directory as they were.
    state().current = drive;
    state().drives[static_cast<std::size_t>(drive)]->current = folder.names;
    return true;
}

void dos_get_current_dir(char* buffer) {
    constexpr std::size_t capacity = 80;
    const int drive = state().current;
    // With no drive mounted the answer is "C:\", since 'A' + 2 is 'C'.
    std::string path{static_cast<char>('A' + (drive < 0 ? 2 : drive)), ':', '\\'};
    if (drive >= 0) {
        const auto& names = state().drives[static_cast<std::size_t>(drive)]->current;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) path += '\\';
            path += names[i];
        }
    }
    // At most 79 characters are copied, which leaves room for the terminator; a longer path is
    // cut.
    const std::size_t length = std::min(path.size(), capacity - 1);
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
}

}  // namespace vantro::platform
