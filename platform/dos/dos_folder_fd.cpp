// Folders held open, closed early when descriptors run short, and opened again by their names.
#include "platform/dos/dos_folder_fd.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dos_descriptors.h"

namespace vantro::platform {

namespace {

constexpr int folder_flags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// openat of a folder, within a test's limit of folder descriptors, and off the walk's thread (one
// of `racing` such threads) within the folders' budget.
HostFd open_at(int above_fd, const char* path, int flags, bool walk, std::size_t racing = 0) {
    if (!(walk ? dos_folder_fd_may_open() : dos_folder_fd_within_budget(racing))) {
        errno = EMFILE;
        return HostFd();
    }
    return HostFd(openat(above_fd, path, flags | folder_flags));
}

// `open()` on the walk's thread: while it fails for want of descriptors, the folders' own are
// freed (`walk`'s read-ahead's first) and it is tried again.
template <class Open>
HostFd freeing_while_short(Open open, WalkAhead* walk) {
    for (;;) {
        HostFd fd = open();
        if (fd.valid() || !dos_short_of_descriptors(errno)) return fd;
        if (!dos_free_folder_fds(walk)) {
            errno = EMFILE;
            return fd;
        }
    }
}

// `path` opened below `above` on the walk's thread, never freeing `above`'s own descriptor.
HostFd open_freeing(const FolderFd& above, const char* path, int flags, WalkAhead* walk) {
    const FolderFd::InUse keep(above);
    const int above_fd = above.get();
    if (above_fd < 0) return HostFd();
    return freeing_while_short([&] { return open_at(above_fd, path, flags, true); }, walk);
}

std::shared_ptr<const FolderFd> made(HostFd fd, const std::shared_ptr<const FolderFd>& above, const char* name,
                                     int flags, struct stat& st) {
    if (!fd.valid()) return nullptr;
    if (fstat(fd.get(), &st) != 0) return nullptr;
    return std::make_shared<const FolderFd>(std::move(fd), above, name, flags, st);
}

}  // namespace

FolderFd::FolderFd(HostFd root) : fd_(std::move(root)) {
    if (fd_.valid()) dos_folder_fd_opened();
}

FolderFd::FolderFd(HostFd fd, std::shared_ptr<const FolderFd> above, std::string name, int flags,
                   const struct stat& st)
    : fd_(std::move(fd)), above_(std::move(above)), name_(std::move(name)), flags_(flags), device_(st.st_dev),
      inode_(st.st_ino) {
    if (fd_.valid()) dos_folder_fd_opened();
}

FolderFd::~FolderFd() {
    if (fd_.valid()) {
        dos_folder_fd_closed();
    } else if (above_ != nullptr) {
        dos_folder_fd_closed_early(-1);  // only closing early leaves a folder below a root closed
    }
}

int FolderFd::get() const { return fd_.valid() ? fd_.get() : open_again(); }

bool FolderFd::close_early() const {
    if (above_ == nullptr || in_use_ || !fd_.valid()) return false;
    fd_.reset();
    dos_folder_fd_closed();
    dos_folder_fd_closed_early(+1);
    return true;
}

// From the nearest folder above that is still open, down to this one: each run of names that fits
// one path is opened at once (the kernel walks the names), and each folder so reached must be the
// one it was. No read-ahead is asked for descriptors: while one reads, no folder is closed early
// (the walk stops it first, and a walk that starts with folders closed early reads alone).
int FolderFd::open_again() const {
    std::vector<const FolderFd*> closed;  // this one first
    const FolderFd* open = this;
    while (!open->fd_.valid()) {
        if (open->above_ == nullptr) {
            errno = EBADF;
            return -1;
        }
        closed.push_back(open);
        open = open->above_.get();
    }
    std::string path;
    for (auto next = closed.rbegin(); next != closed.rend(); ++next) {
        const FolderFd& folder = **next;
        if (!path.empty()) path.push_back('/');
        path += folder.name_;
        const bool last = next + 1 == closed.rend();
        if (!last && path.size() + 1 + (*(next + 1))->name_.size() < PATH_MAX) continue;
        HostFd fd = open_freeing(*open, path.c_str(), folder.flags_, nullptr);
        struct stat st {};
        if (!fd.valid() || fstat(fd.get(), &st) != 0) return -1;
        if (st.st_dev != folder.device_ || st.st_ino != folder.inode_) {
            errno = ENOENT;
            return -1;
        }
        folder.fd_ = std::move(fd);
        dos_folder_fd_opened();
        dos_folder_fd_closed_early(-1);
        open = &folder;
        path.clear();
    }
    dos_keep_folder_fds_within_budget(*this, nullptr);
    return fd_.get();
}

std::shared_ptr<const FolderFd> dos_open_folder(const std::shared_ptr<const FolderFd>& above, const char* name,
                                                int flags, struct stat& st, WalkAhead* walk) {
    auto folder = made(open_freeing(*above, name, flags, walk), above, name, flags, st);
    if (folder != nullptr) dos_keep_folder_fds_within_budget(*folder, walk);
    return folder;
}

HostFd dos_openat_freeing(int above_fd, const char* path, int flags) {
    return freeing_while_short([&] { return HostFd(openat(above_fd, path, flags)); }, nullptr);
}

std::shared_ptr<const FolderFd> dos_open_folder_ahead(const std::shared_ptr<const FolderFd>& above,
                                                      const char* name, int flags, struct stat& st,
                                                      std::size_t racing) {
    // Opening a closed folder again is the walk's alone (it may free descriptors): the walk reads
    // what lies below one.
    if (!above->is_open()) {
        errno = EMFILE;
        return nullptr;
    }
    return made(open_at(above->get(), name, flags, false, racing), above, name, flags, st);
}

}  // namespace vantro::platform
