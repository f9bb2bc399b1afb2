// Host paths given on the command line, turned into their DOS form on C: (the host's root), and
// the terminal host's start on that drive.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_control.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_listing.h"
#include "platform/dos/lfn_paths.h"
#include "platform/platform.h"

namespace vantro::platform {

// Tells host-style arguments by their first characters, so "./a" counts and "a/b" does not, and
// turns a host path into a DOS path by walking down from the root, looking each component up in
// its folder's listing. Each step needs the folder opened by the one before, and any failure
// returns false with the caller's buffer untouched. The startup routine mounts the root as C: and
// then sets the current folder from the process's own.
bool is_host_style_path(const char* argument) {
    if (argument == nullptr) return false;
    const std::string_view text = argument;
    return text.starts_with('/') || text.starts_with("./") || text.starts_with("../") ||
           text.starts_with('~') || text == "." || text == "..";
}

bool host_path_to_dos(const char* host_path, char* out, std::size_t capacity) {
    if (host_path == nullptr || out == nullptr || capacity == 0) return false;
    std::string expanded;
    if (!host_home_expanded(host_path, expanded)) return false;
    char real[PATH_MAX];
    // Links, "." and ".." are resolved here, so each component below can be matched exactly
    // against a listed host name; a path that does not exist fails.
    if (realpath(expanded.c_str(), real) == nullptr) return false;

    std::string dos = "C:\\";
    HostFd folder(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return false;
    bool at_root = true;
    bool is_dir = true;
    std::string_view rest = real;
    while (!rest.empty()) {
        rest.remove_prefix(rest.find_first_not_of('/') == std::string_view::npos
                               ? rest.size()
                               : rest.find_first_not_of('/'));
        if (rest.empty()) break;
        const std::string_view name = rest.substr(0, rest.find('/'));
        rest.remove_prefix(name.size());
        if (!is_dir) return false;  // a file with something below it
        const auto listing = dos_listing_read(folder.get(), at_root, ListingDetail::names);
        const DosEntry* entry = listing ? listing->find_host(name) : nullptr;
        if (entry == nullptr) return false;
        // "C:\" already ends in a backslash, so only later components add one: C:\HOME, then
        // C:\HOME\A.
        if (!at_root) dos += '\\';
        dos += entry->dos_name.view();
        at_root = false;
        is_dir = (entry->attrib & dos_attr::directory) != 0;
        if (is_dir) {
            // DOS could not reach a folder past this depth, nor anything in it.
            if (dos.size() + 1 > dos_dir_path_max) return false;
            HostFd next(openat(folder.get(), entry->host_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!next.valid()) return false;
            // The move closes the parent folder, so descriptors do not pile up with depth.
            folder = std::move(next);
        }
    }
    // The NUL needs room too: "C:\" is 3 characters and takes a capacity of at least 4.
    if (dos.size() >= capacity) return false;
    std::memcpy(out, dos.c_str(), dos.size() + 1);
    return true;
}

void dos_start_on_host_root() {
    dos_mount('C', "/");
    // The long-name services' current directory is the working folder at any depth.
    if (const std::unique_ptr<char, decltype(&std::free)> working(getcwd(nullptr, 0), &std::free); working != nullptr)
        dos_set_long_name_current_dir(working.get());
    // A working folder too long for this buffer makes getcwd fail, and C: then starts at its root.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
        std::vector<std::string> host_names;
        for (std::string_view rest = cwd; !rest.empty();) {
            const std::size_t slash = rest.find('/');
            // The leading slash yields an empty piece, skipped here: "/home/a" gives "home" and
            // "a", and "/" gives an empty list.
            if (slash != 0) host_names.emplace_back(rest.substr(0, slash));
            rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        }
        if (dos_set_current_host('C', host_names)) return;
    }
    dos_set_current('C', "\\");
}

}  // namespace vantro::platform
