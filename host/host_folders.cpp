// A host folder's status, and the count of the folders below one, read by getdents64 a folder at
// a time within a few descriptors.
#include "host/host_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantro::host {

namespace pf = vantro::platform;

bool names_host_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FolderCount::add_tree(const std::string& host_path) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    pf::HostFd opened = pf::dos_openat_freeing(AT_FDCWD, host_path.c_str(), flags);
    if (!opened.valid()) {
        ++count_;  // a folder all the same, though nothing below it can be counted
        return;
    }
    if (!first_meeting(opened.get())) return;
    ++count_;
    add_below(std::make_shared<const pf::FolderFd>(std::move(opened)));
}

bool FolderCount::first_meeting(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || seen_.insert({st.st_dev, st.st_ino}).second;
}

std::vector<std::string> FolderCount::subfolders(int fd) {
    std::vector<std::string> names;
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer_.data(), buffer_.size());
        if (got <= 0) return names;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer_.data() + at);
            at += d->d_reclen;
            if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
            struct stat st {};
            if (d->d_type == DT_DIR ||
                (d->d_type == DT_UNKNOWN && ::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISDIR(st.st_mode)))
                names.emplace_back(d->d_name);
        }
    }
}

void FolderCount::add_below(std::shared_ptr<const pf::FolderFd> top) {
    std::vector<Level> levels;
    levels.push_back({top, subfolders(top->get())});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.subfolders.size()) {
            levels.pop_back();
            continue;
        }
        const std::string& name = level.subfolders[level.next++];
        struct stat st {};
        auto sub = pf::dos_open_folder(level.folder, name.c_str(), O_RDONLY, st);
        // A folder all the same; one gone since it was listed, or no folder any more, is none.
        if (sub == nullptr) {
            if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) ++count_;
            continue;
        }
        if (!seen_.insert({st.st_dev, st.st_ino}).second) continue;
        ++count_;
        std::vector<std::string> below = subfolders(sub->get());
        levels.push_back({std::move(sub), std::move(below)});
        if (levels.size() > levels_open) levels[levels.size() - levels_open - 1].folder->close_early();
    }
}

}  // namespace vantro::host
