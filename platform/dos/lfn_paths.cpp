// Host paths for the long-name services: their full text, their real folder, the resolution of a
// search's folder through the path cache of host names, and the current directory.
#include "platform/dos/lfn_paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_folder_fd.h"
#include "platform/dos/dos_state.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

// As the kernel counts them before it gives up with ELOOP.
constexpr int links_followed_max = 40;

// The components of `path` between its slashes, empty ones left out, in order.
std::vector<std::string_view> components_of(std::string_view path) {
    std::vector<std::string_view> parts;
    // A slash at the end leaves nothing behind it and doubled slashes give empty parts that are
    // dropped, so "/a//b/" yields "a" and "b". The parts are views into the caller's text, which
    // must outlive them unchanged.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    return parts;
}

// "/" and `names` joined by '/', with a closing '/' when `folder`.
std::string path_of_names(const std::vector<std::string>& names, bool folder) {
    // {"usr", "lib"} gives "/usr/lib/" for a folder and "/usr/lib" otherwise. With no names the
    // root's own slash must stay, so the result is "/" either way.
    std::string path = "/";
    for (const std::string& name : names) path.append(name).push_back('/');
    if (!folder && !names.empty()) path.pop_back();
    return path;
}

// The target of the link `name` in `folder_fd`; false when it cannot be read.
bool read_link(int folder_fd, const char* name, std::string& target) {
    target.resize(256);
    for (;;) {
        const ssize_t length = readlinkat(folder_fd, name, target.data(), target.size());
        if (length < 0) return false;
        // readlinkat cuts a long target without an error, so a length that fills the buffer may be
        // a cut one: a target of 256 bytes is read again with 512.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            // An empty target counts as unreadable, which lets lfn_follow_folder look at target[0]
            // unchecked.
            return !target.empty();
        }
        target.resize(target.size() * 2);
    }
}

FolderPath& host_root_path(DriveTable& table) {
    // The root is opened at the first use and kept in the drive table, so later searches walk from
    // the same FolderPath.
    if (!table.host_root) table.host_root.emplace(HostFd(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), ListingNames::host);
    return *table.host_root;
}

bool copy_out(const std::string& text, char* out, std::size_t capacity) {
    // The closing zero needs a byte too: a text of 5 bytes fits a capacity of 6, not of 5. On
    // failure `out` is left untouched.
    if (out == nullptr || text.size() >= capacity) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

bool host_home_expanded(std::string_view path, std::string& expanded) {
    if (path.empty() || path[0] != '~') {
        expanded = path;
        return true;
    }
    const std::size_t slash = path.find('/');
    // In "~user/src" the slash is at 5, so the 4 bytes from 1 on are the name. A bare "~" or
    // "~/src" gives an empty name, meaning the current user.
    const std::string user(path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    const char* home = nullptr;
    if (user.empty()) home = std::getenv("HOME");
    // HOME counts for the bare "~" only. With a user named, `home` is still null here and the
    // account database decides, as it does when HOME is unset or empty.
    if (home == nullptr || home[0] == '\0') {
        const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
        if (entry == nullptr) return false;
        home = entry->pw_dir;
    }
    expanded = home;
    if (slash != std::string_view::npos) expanded += path.substr(slash);
    return true;
}

bool lfn_full_text(std::string_view path, std::string& full) {
    std::string text;
    if (!host_home_expanded(path, text)) return false;
    // An empty path is relative as well and becomes the current directory itself. That text ends
    // in '/', as dos_set_long_name_current_dir stores it, so it can be put in front without a
    // separator.
    if (text.empty() || text[0] != '/') {
        const std::string& current = dos_state().long_name_current;
        if (current.empty()) return false;
        text.insert(0, current);
    }
    std::vector<std::string> names;
    // The parts point into `text`, so it must not change from here on.
    const std::vector<std::string_view> parts = components_of(text);
    for (const std::string_view part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            // ".." works on the text alone, before any link is followed: "/a/link/.." is "/a"
            // wherever the link leads. At the root it changes nothing, so "/../a" is "/a".
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.emplace_back(part);
    }
    // A path that ends in "." or ".." names a folder as surely as one that ends in '/'.
    const bool folder = text.back() == '/' || (!parts.empty() && (parts.back() == "." || parts.back() == ".."));
    full = path_of_names(names, folder);
    return true;
}

HostFd lfn_follow_folder(std::string_view full, std::string* real) {
    // O_NOFOLLOW with O_DIRECTORY makes the open fail if a component has become a link since
    // fstatat called it a folder. O_PATH asks for no read permission on the folder itself.
    constexpr int place = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // The folder reached and the one above stay open for ".." to go back to; past them, the
    // folder is opened again from the root by its real names, so that a path of any depth holds
    // two descriptors at most.
    constexpr std::size_t folders_kept = 2;
    std::deque<HostFd> folders;
    folders.push_back(dos_openat_freeing(AT_FDCWD, "/", place));
    if (!folders.back().valid()) return {};
    // The real names from the root down to folders.back(). The two must change together, since
    // reopen_from_root rebuilds the descriptor from these names.
    std::vector<std::string> names;
    const auto reopen_from_root = [&folders, &names] {
        folders.clear();
        folders.push_back(dos_openat_freeing(AT_FDCWD, "/", place));
        for (const std::string& name : names) {
            if (!folders.back().valid()) return false;
            // The next folder is opened through the one above before that one is closed by the
            // assignment. A failed open leaves an invalid descriptor, which the next round or the
            // final check reports.
            HostFd next = dos_openat_freeing(folders.back().get(), name.c_str(), place);
            folders.back() = std::move(next);
        }
        return folders.back().valid();
    };
    // What is left to follow, the next component last.
    std::vector<std::string> pending;
    const std::vector<std::string_view> parts = components_of(full);
    // "/a/b" is stored as "b", "a", so that pop_back takes the components in path order and a
    // link's target can be laid on top.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) pending.emplace_back(*part);
    int links = 0;
    std::string target;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            // The folders so far are real ones, so their text's parent is their parent.
            if (!names.empty()) {
                names.pop_back();
                folders.pop_back();
                // At /a/b/c the folders b and c are held. One ".." leaves b, a second leaves none,
                // and /a is opened again from the root.
                if (folders.empty() && !reopen_from_root()) return {};
            }
            continue;
        }
        struct stat st {};
        // The link itself is examined, not what it points to, so each link passes through the
        // count below. A missing component ends the walk with errno from the host.
        if (fstatat(folders.back().get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
        if (S_ISLNK(st.st_mode)) {
            // The count runs over the whole path: 40 links are followed and the 41st fails, which
            // also ends a link that points to itself.
            if (++links > links_followed_max) {
                errno = ELOOP;
                return {};
            }
            if (!read_link(folders.back().get(), name.c_str(), target)) return {};
            if (target[0] == '/') {
                // An absolute target starts over at the root. The names must be cleared before the
                // reopening, which would otherwise go back down to the folder of the link.
                names.clear();
                folders.resize(1);
                if (!reopen_from_root()) return {};
            }
            // The target's components go before what was left: with "c" pending, a link to "x/y"
            // makes the order x, y, c. A relative target starts in the folder that holds the link,
            // which is still folders.back().
            const std::vector<std::string_view> followed = components_of(target);
            for (auto part = followed.rbegin(); part != followed.rend(); ++part) pending.emplace_back(*part);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return {};
        }
        HostFd next = dos_openat_freeing(folders.back().get(), name.c_str(), place);
        if (!next.valid()) return {};
        folders.push_back(std::move(next));
        // Dropped only after the new folder is open, as that open went through the last one kept.
        if (folders.size() > folders_kept) folders.pop_front();
        names.push_back(name);
    }
    if (real != nullptr) *real = path_of_names(names, true);
    return std::move(folders.back());
}

bool lfn_resolve_parent(std::string_view path, DosFolder& folder, std::string_view& last, int& error,
                        WalkAhead* walk) {
    // Only the folders before the last slash are resolved. The final component is split off
    // without being looked up, so it may be a pattern or a name that does not exist.
    DosState& state = dos_state();
    DriveTable& table = state.drives;
    const bool relative = path.empty() || path[0] != '/';
    if (relative && state.long_name_current.empty()) {
        error = lfn_error::path_not_found;
        return false;
    }
    FolderPath& host_path = host_root_path(table);
    const std::size_t slash = path.rfind('/');
    last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    bool reached = false;
    if (relative) {
        std::vector<std::string_view>& components = table.components;
        components.clear();
        for (std::size_t at = 0, next; (next = path.find('/', at)) != std::string_view::npos; at = next + 1)
            components.push_back(path.substr(at, next - at));
        reached = host_path.walk(host_root_drive, state.long_name_current_names, components, folder, walk);
    } else {
        // An absolute path has a slash at 0 at least, so the prefix is never empty: for "/x" it is
        // "/".
        reached = host_path.walk_host_folder(path.substr(0, slash + 1), folder, walk);
    }
    if (reached) return true;
    error = dos_error_of(host_path.failure(), lfn_error::access_denied);
    errno = host_path.failure();
    return false;
}

bool lfn_full_path(const char* path, char* out, std::size_t capacity) {
    std::string full;
    // The null test must come first, as a string_view cannot be made from a null pointer. No link
    // is followed and nothing on the path has to exist.
    return path != nullptr && lfn_full_text(path, full) && copy_out(full, out, capacity);
}

bool lfn_real_folder(const char* path, char* out, std::size_t capacity) {
    std::string full;
    std::string real;
    return path != nullptr && lfn_full_text(path, full) && lfn_follow_folder(full, &real).valid() &&
           copy_out(real, out, capacity);
}

int lfn_folder_error(const char* path) {
    std::string full;
    if (path == nullptr || !lfn_full_text(path, full)) return ENOENT;
    // Cleared so that an error left by an earlier call is not taken for this one's. A failure that
    // sets no errno is reported as ENOENT, since 0 means the folder was reached.
    errno = 0;
    if (lfn_follow_folder(full, nullptr).valid()) return 0;
    return errno != 0 ? errno : ENOENT;
}

bool lfn_get_current_dir(char* out, std::size_t capacity) {
    const std::string& current = dos_state().long_name_current;
    return !current.empty() && copy_out(current, out, capacity);
}

bool dos_set_long_name_current_dir(const std::string& host_folder) {
    std::string full;
    std::string real;
    // Only an absolute path is taken, so neither "~" nor the old current directory plays a part.
    // Nothing is stored until the folder has been reached, and a failure keeps the old one.
    if (host_folder.empty() || host_folder[0] != '/' || !lfn_full_text(host_folder, full) ||
        !lfn_follow_folder(full, &real).valid())
        return false;
    DosState& state = dos_state();
    state.long_name_current_names.clear();
    // The names are copied before `real` is moved from, because the components are views into it.
    // Text and names must describe the same folder: lfn_full_text uses the one, lfn_resolve_parent
    // the other.
    for (const std::string_view name : components_of(real)) state.long_name_current_names.emplace_back(name);
    state.long_name_current = std::move(real);
    return true;
}

}  // namespace vantro::platform
