// The DOS drives: which host folder each letter shows, the current drive and each drive's current
// directory, and the resolution of DOS paths, through the path cache, by the folders' DOS names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_host_fd.h"
#include "platform/dos/dos_path_cache.h"

namespace vantro::platform {

struct Drive {
    explicit Drive(HostFd root) : path(std::move(root)) {}

    // The current directory by its host names, so that it stays the same folder even where its
    // alias could move (a folder past the bound of remembered names); its DOS names as last seen.
    std::vector<std::string> current_host;
    std::vector<std::string> current_dos;
    FolderPath path;  // the folders of the last path resolved on the drive
};

// What the path of host names from the host's root "/", on which the long-name services resolve
// host paths, counts as: a drive after Z:, which no letter names.
inline constexpr int host_root_drive = 26;

struct DriveTable {
    std::array<std::optional<Drive>, 26> drives;  // [0] is A:
    std::optional<FolderPath> host_root;          // opened at the first long-name path
    int current = -1;
    // The components of the path being resolved, kept so that resolving allocates nothing once warm.
    std::vector<std::string_view> components;

    // The path cache of drive `drive` (0 for A:; host_root_drive for host_root), or null when no
    // such drive is mounted.
    FolderPath* path_of(int drive);
};

// Resolves every component of `path` but the last (which may hold wildcards) into `folder`;
// `last` gets that final component, empty when the path ends in a backslash. A path without a
// drive is on the current drive; one without a leading backslash starts at its current directory.
// Each folder on the way is proven unchanged since its names were read (by its watch, or its
// status), or read again; a path that shares folders with the last one opens only the rest.
// False, with errno saying why (ENOENT for a name missing on the way), when it cannot be resolved.
// A walk's search gives its read-ahead, `walk`: the folder its last search returned, if this path
// enters it, is taken from there rather than opened again.
bool dos_resolve_parent(const char* path, DosFolder& folder, std::string& last, WalkAhead* walk = nullptr);

// Makes `letter` the current drive and the folder reached by `host_names` from its root its
// current directory. False when that is no folder DOS can reach.
bool dos_set_current_host(char letter, const std::vector<std::string>& host_names);

}  // namespace vantro::platform
