// What a host sets up in the DOS layer: its drives, the current drive and directory, a disk quota
// for the out-of-disk-space paths, a DOS file over a host file of its own, and the translation of
// host paths given on the command line.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace vantro::platform {

// A fresh DOS layer: no drives, no current directory, no quota, no watches, nothing remembered,
// DOS's own services only.
void dos_reset();
// Whether the run has the long-name services (Linux mode); off after dos_reset. Turned on, it
// also lets the process open as many files as its hard limit allows, since a walk holds one
// open folder for every level of its depth.
void dos_enable_long_names(bool on);
// The long-name services' current directory: the host folder `host_folder` (a full path), by its
// real path, links followed. False when it is no folder. The terminal host's start makes it the
// working folder; until one is set, relative host paths resolve nowhere.
bool dos_set_long_name_current_dir(const std::string& host_folder);
// Drive `letter` (A-Z, either case) shows the host folder `host_folder` as its root.
// False when the folder cannot be opened.
bool dos_mount(char letter, const std::string& host_folder);
// Makes `letter` the current drive and `dos_dir` (a DOS path from its root, such as "\" or
// "\WORK", resolved by DOS names) its current directory. False when it does not resolve.
bool dos_set_current(char letter, const char* dos_dir);
// The terminal host's start: C: on "/", current directory the host's working folder in its DOS
// form (the root when it has none within DOS's limits).
void dos_start_on_host_root();
// Writes through dos_printf fail once this many bytes (counted from this call, CR LF as two) have
// gone to files in all; the write that would pass it puts in what fits. nullopt: no quota.
void dos_set_disk_quota(std::optional<std::uint64_t> bytes);

// Closes every folder kept open on a path but the drives' roots, so that none is held while the
// user works on it (unmounts its file system, mounts another over it, takes away its rights).
// Done whenever the program reads a key; the next path opens what it needs again.
void dos_release_folders();

// Whether folders on paths may be watched by the kernel's change notifications (on at start).
// Off, every path is proven folder by folder by status calls; watches already made stay.
void dos_set_watches_allowed(bool allowed);
// From now on at most `limit` folders are open at once: the next fails as when the process has
// run out of descriptors (EMFILE), so that a test need not starve the whole process (and the
// sanitizers' own checks with it); nullopt: as the host allows.
void dos_set_folder_fd_limit(std::optional<int> limit);
// From now on a listing of more than `entries` entries gets no memory, as when the host has none
// to give (the worker threads' alone when `ahead_only`), so that a test reaches what a large
// folder does to a short memory without starving the whole process; nullopt: as the host allows.
void dos_set_listing_room(std::optional<std::size_t> entries, bool ahead_only = false);
// What tests look at: how many folders have been read (for their names or a search) since the
// start, and how many are watched now.
std::size_t dos_folders_read();
std::size_t dos_folders_watched();
// From now on every listing counts as read at `when`, so that a test of what a folder's time
// proves does not depend on the machine's speed; nullopt: the real clock.
void dos_set_listing_clock(std::optional<timespec> when);
// A writer over `fd`, a host file the caller has opened for writing: in text mode ("wt") each
// "\n" reaches it as CR LF, otherwise ("wb", Linux mode's report) the bytes go as written. A
// failed write is reported as for any DOS file, but the disk quota does not count it. The DosFile
// owns `fd` from here. After a -1 from dos_printf or dos_close of any file, errno holds the cause
// of its first failure. Null when `fd` is negative.
DosFile* dos_write_host_fd(int fd, bool text_mode = true);

// A host-style command-line argument: it starts with "/", "./", "../" or "~", or is ".".
bool is_host_style_path(const char* argument);
// The DOS form (on drive C:, which is the host's root) of the host folder or file `host_path`,
// into `out` of `capacity` bytes. False when it has none (missing, or past DOS's limits).
bool host_path_to_dos(const char* host_path, char* out, std::size_t capacity);

}  // namespace vantro::platform
