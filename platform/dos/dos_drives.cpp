// Drives, current directories and the resolution of DOS paths, one component at a time, by the
// DOS names of each folder's listing.
#include "platform/dos/dos_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_listing.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

constexpr int drive_count = 26;

// A folder opened on the way to another, kept so that the next path through it need not open
// it again. It stays usable only while its parent's listing is valid and still gives its name
// to the same inode.
struct OpenedFolder {
    std::string dos_name;
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<const HostFd> handle;
};

struct Drive {
    std::shared_ptr<const HostFd> root;
    // The current directory by its host names, so that it stays the same folder even where its
    // alias could move (a folder past the bound of remembered names); its DOS names as last seen.
    std::vector<std::string> current_host;
    std::vector<std::string> current_dos;
    std::vector<OpenedFolder> last_path;  // the folders of the last path resolved, root first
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

int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

std::size_t path_length(const std::vector<std::string>& names) {
    std::size_t length = 3;  // "C:\"
    for (const std::string& name : names) length += name.size() + 1;
    return length;
}

// Opens, from the root of `drive`, the folders `start` (host names) and then `components` (DOS
// names) in turn, as DOS walks a path: every folder named on the way must exist, "." stays and
// ".." goes back one folder but never above the root.
bool open_folder(int drive, const std::vector<std::string>& start,
                 const std::vector<std::string_view>& components, DosFolder& folder) {
    std::optional<Drive>& mounted = state().drives[static_cast<std::size_t>(drive)];
    if (!mounted) return false;
    std::vector<std::shared_ptr<const HostFd>> opened{mounted->root};
    std::vector<OpenedFolder>& kept = mounted->last_path;
    folder.drive = drive;
    folder.names.clear();
    folder.host_names.clear();

    const auto enter = [&](std::string_view name, bool by_host_name) {
        if (name.empty() || name == ".") return true;
        if (name == "..") {
            if (opened.size() > 1) {
                opened.pop_back();
                folder.names.pop_back();
                folder.host_names.pop_back();
            }
            return true;
        }
        const int fd = opened.back()->get();
        const auto listing = dos_listing_cached(fd, folder.names.empty());
        const DosEntry* entry = !listing       ? nullptr
                                : by_host_name ? listing->find_host(name)
                                               : listing->find(name);
        if (entry == nullptr || (entry->attrib & dos_attr::directory) == 0 || entry->is_dots())
            return false;
        const std::size_t depth = folder.names.size();
        folder.names.emplace_back(entry->dos_name.view());
        folder.host_names.emplace_back(entry->host_name);
        if (path_length(folder.names) > dos_dir_path_max) return false;
        // Every folder opened so far on this path is the kept one of its depth, so a kept folder
        // at this depth has the right parent; the parent's listing has just been checked, so if
        // it still gives this name to the kept inode, the kept folder is still this one.
        if (kept.size() > depth && kept[depth].dos_name == entry->dos_name.view() &&
            kept[depth].device == entry->device && kept[depth].inode == entry->inode) {
            opened.push_back(kept[depth].handle);
            return true;
        }
        // Never through a symbolic link: DOS sees a link as a file.
        auto next = std::make_shared<const HostFd>(
            openat(fd, entry->host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!next->valid() || fstat(next->get(), &st) != 0) return false;
        opened.push_back(next);
        // Kept only when its parent is kept too, and it is what the listing named (not a folder
        // renamed into its place meanwhile).
        const bool keep = kept.size() >= depth && st.st_dev == entry->device && st.st_ino == entry->inode;
        kept.resize(std::min(kept.size(), depth));
        if (keep) kept.push_back({std::string(entry->dos_name.view()), entry->device, entry->inode, std::move(next)});
        return true;
    };
    for (const std::string& name : start) {
        if (!enter(name, true)) return false;
    }
    for (std::string_view component : components) {
        if (!enter(component, false)) return false;
    }
    folder.handle = opened.back();
    return true;
}

void make_current(DosFolder& folder) {
    state().current = folder.drive;
    Drive& mounted = *state().drives[static_cast<std::size_t>(folder.drive)];
    mounted.current_host = std::move(folder.host_names);
    mounted.current_dos = std::move(folder.names);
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
    std::vector<std::string_view> components;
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

void dos_reset() {
    state() = Drives{};
    dos_listing_forget_names();
    dos_set_disk_quota(std::nullopt);
}

bool dos_mount(char letter, const std::string& host_folder) {
    const int drive = drive_index(letter);
    if (drive < 0) return false;
    auto root = std::make_shared<const HostFd>(open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root->valid()) return false;
    dos_listing_forget_names();
    state().drives[static_cast<std::size_t>(drive)] = Drive{std::move(root), {}, {}, {}};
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
            mounted.current_dos = std::move(folder.names);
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
