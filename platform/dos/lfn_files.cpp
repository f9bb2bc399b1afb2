// The long-name open of a host path: a regular file (or a link to one) for reading, or a regular
// file created or emptied for writing its bytes as given. Its folder is reached as `cd` reaches
// it, links followed; the file itself is never written through a link, and nothing is opened
// that could block or act by being opened. And a host path's own status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_host_fd.h"
#include "platform/dos/lfn_paths.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

HostFd open_for_reading(int folder_fd, const char* name) {
    struct stat st {};
    if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return dos_open_regular(folder_fd, name, st.st_mode & S_IFMT);
}

// As DOS refuses to create over a read-only or hidden file, whoever we run as: a dot-file such as
// a shell's profile is never emptied by a report, and a link is never written through.
HostFd open_for_writing(int folder_fd, const char* name) {
    struct stat st {};
    if (fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return {};
        return HostFd(openat(folder_fd, name, dos_write_flags | O_CREAT | O_EXCL, 0666));
    }
    if (!S_ISREG(st.st_mode) || name[0] == '.' || (st.st_mode & S_IWUSR) == 0) return {};
    return dos_open_emptied(folder_fd, name, st.st_ino);
}

}  // namespace

DosFile* lfn_open(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    const std::string_view how = mode;
    const bool writing = how == "wb";
    if (!writing && how != "rb") return nullptr;
    std::string full;
    if (!lfn_full_text(path, full) || full.back() == '/') return nullptr;
    const std::size_t slash = full.rfind('/');
    const std::string name = full.substr(slash + 1);
    const HostFd folder = lfn_follow_folder(std::string_view(full).substr(0, slash + 1), nullptr);
    if (!folder.valid()) return nullptr;
    return dos_file_over(writing ? open_for_writing(folder.get(), name.c_str()) : open_for_reading(folder.get(), name.c_str()),
                         writing, false);
}

bool lfn_status(const char* path, LfnStatus& status) {
    struct stat st {};
    if (path == nullptr || lstat(path, &st) != 0) return false;
    status.size = static_cast<int64_t>(st.st_size);
    status.disk_size = static_cast<int64_t>(st.st_blocks) * 512;
    status.write_time = static_cast<int64_t>(st.st_mtim.tv_sec);
    status.device = static_cast<uint64_t>(st.st_dev);
    status.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

}  // namespace vantro::platform
