// Folder chains deeper than PATH_MAX, made and removed relative to open folders, for the tests
// of Linux mode's depth (the scenario tests and the whole program's alike).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vantro::test_support {

// `depth` folders named `name` one inside the other below `folder`, made relative to open
// folders so that the chain may pass PATH_MAX; a file "deepest.txt" of `file_bytes` bytes at its
// bottom. Returns the deepest folder's path (ending in '/').
inline std::string make_chain(const std::string& folder, int depth, const std::string& name, int file_bytes = 0) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << folder;
    std::string path = folder;
    for (int i = 0; i < depth && fd >= 0; ++i) {
        EXPECT_EQ(mkdirat(fd, name.c_str(), 0755), 0) << i;
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        path += name + "/";
    }
    if (fd < 0) return path;
    const int file = openat(fd, "deepest.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(file, 0);
    EXPECT_EQ(ftruncate(file, file_bytes), 0);
    close(file);
    close(fd);
    return path;
}

// Removes everything below the folder open as `fd` (which it closes), relative to open folders,
// so that a chain past PATH_MAX goes too.
inline void remove_below(int fd) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) return;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            fchmodat(dirfd(dir), d->d_name, 0755, 0);
            const int child = openat(dirfd(dir), d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) remove_below(child);
            unlinkat(dirfd(dir), d->d_name, AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(dir), d->d_name, 0);
        }
    }
    closedir(dir);
}

}  // namespace vantro::test_support
