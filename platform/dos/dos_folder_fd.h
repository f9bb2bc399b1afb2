// A folder held open for a path, a search or the read-ahead. While only the walk's thread can use
// it, it may be closed early to keep within the descriptors the process may open, and it is opened
// again when next used: by the names that lead to it from the nearest folder still open, and only
// when they still lead to the very folder it was (its device and inode).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/dos/dos_host_fd.h"

namespace vantro::platform {

class WalkAhead;

class FolderFd {
public:
    // A drive's root, or the host's: never closed early, so never opened again.
    explicit FolderFd(HostFd root);
    // `fd`, just opened as `name` in `above` with `flags`, its status `st`.
    FolderFd(HostFd fd, std::shared_ptr<const FolderFd> above, std::string name, int flags, const struct stat& st);
    ~FolderFd();
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;

    // Its descriptor, opened again first when it was closed early; -1 when it cannot be, with
    // errno ENOENT when its names no longer lead to it.
    int get() const;
    bool valid() const { return get() >= 0; }
    // Open now, without opening anything.
    bool is_open() const { return fd_.valid(); }
    // Closes it early, to be opened again when next used; false when it may not be (a root, or
    // one being used). The walk's thread only, with no other thread holding it.
    bool close_early() const;

    // Marks it as being used while the owner lives, so that freeing descriptors passes it by.
    class InUse {
    public:
        explicit InUse(const FolderFd& folder) : folder_(folder), was_(folder.in_use_) { folder_.in_use_ = true; }
        ~InUse() { folder_.in_use_ = was_; }
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;

    private:
        const FolderFd& folder_;
        bool was_;
    };

private:
    int open_again() const;

    mutable HostFd fd_;
    const std::shared_ptr<const FolderFd> above_;  // null for a root
    const std::string name_;                       // in above_
    const int flags_ = 0;
    const dev_t device_ = 0;
    const ino_t inode_ = 0;
    mutable bool in_use_ = false;
};

// Opens the folder `name` of `above` (never through a link; O_DIRECTORY added to `flags`), its
// status into `st`: on the walk's thread, so that a want of descriptors frees some of the
// folders' (those of `walk`'s read-ahead first, for a walk's search) and tries again, and the
// folders stay within their budget. Null, with errno, when it cannot be opened (EMFILE only when
// no descriptor could be freed).
std::shared_ptr<const FolderFd> dos_open_folder(const std::shared_ptr<const FolderFd>& above, const char* name,
                                                int flags, struct stat& st, WalkAhead* walk = nullptr);
// openat on the walk's thread of what is not kept as a FolderFd (a place on the way to a real
// path): when descriptors run short, the folders' own are freed and the open tried again.
HostFd dos_openat_freeing(int above_fd, const char* path, int flags);
// The same off the walk's thread, by one of `racing` read-ahead workers: nothing is freed, and a
// want of descriptors (the folders' budget reached) is EMFILE at once.
std::shared_ptr<const FolderFd> dos_open_folder_ahead(const std::shared_ptr<const FolderFd>& above,
                                                      const char* name, int flags, struct stat& st,
                                                      std::size_t racing);

}  // namespace vantro::platform
