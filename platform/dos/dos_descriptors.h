// The descriptors that folders hold, within what the process may open: counted as folders open
// and close on any thread, with a budget taken at each walk's start from the process's limit, and
// freed on the walk's thread when they pass it or run out (the read-ahead's first, then the
// folders of paths that are least needed, which are opened again when next used).
#pragma once

#include <cerrno>
#include <cstddef>

namespace vantro::platform {

class FolderFd;
class WalkAhead;

// Every folder descriptor as it opens and closes (FolderFd's own).
void dos_folder_fd_opened();
void dos_folder_fd_closed();
// True for the errors of an open that found no descriptor free (the process's, or the system's).
constexpr bool dos_short_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }
// Folder descriptors open now, on every thread.
std::size_t dos_folder_fds_open();
// FolderFd's own: +1 as a folder is closed early, -1 as it is opened again or goes while closed.
void dos_folder_fd_closed_early(int change);
// Folders closed early now and not opened again, on every thread.
std::size_t dos_folder_fds_closed_early();
// False when a test's limit of folder descriptors is reached (the open then fails as EMFILE).
bool dos_folder_fd_may_open();
// Off the walk's thread, one of `racing` threads that may open folders at once: false when the
// folders hold their budget already, less room for all of them and the walk (a worker then reads
// nothing more, and the walk reads what it would have), so that what is not a folder always finds
// a descriptor.
bool dos_folder_fd_within_budget(std::size_t racing);

// The descriptors the process may still open, less a few kept for what is not a folder (a file
// written, the kernel's watches, a sanitizer's own pipe).
std::size_t dos_descriptors_spare();
// From now on the folders may hold as many descriptors as they hold now and `spare` more.
void dos_set_folder_fd_budget(std::size_t spare);

// The walk's thread: frees some folder descriptors, those of the walk's read-ahead first when it
// is given (`walk`: it stops for the rest of the walk), then those of paths' folders not being
// used, least needed first. False when none could be freed. Pre: no read-ahead but `walk`'s
// reads, since a worker may be opening below a folder of a path.
bool dos_free_folder_fds(WalkAhead* walk);
// The walk's thread, after a folder opened: while the folders hold more than their budget, frees
// some as dos_free_folder_fds does, never `keep`'s.
void dos_keep_folder_fds_within_budget(const FolderFd& keep, WalkAhead* walk);

}  // namespace vantro::platform
