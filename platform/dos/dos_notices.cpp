// The notices of searches. A failed search is looked into only once it has failed: its folder's
// entry found again through its parent and opened, so that "cannot be read" is told apart from
// "is not there" by the host's own answer.
#include "platform/dos/dos_notices.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos/dos_state.h"
#include "platform/platform.h"

namespace vantro::platform {

namespace {

NoticeLog& log() { return dos_state().notices; }

// The host path of the folder open as `fd`, as the kernel names it; empty when it cannot.
std::string host_path_of(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// Empty when the folder's own path is unknown.
std::string child_path(const std::string& folder, const char* name) {
    if (folder.empty()) return {};
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Each folder is noted once, by its host path where that is known.
bool first_notice(const std::string& host_path, const std::string& dos_path) {
    return log().noted.insert(host_path.empty() ? dos_path : host_path).second;
}

// The folder part of a search pattern, its closing backslash kept: "C:\WORK\" of "C:\WORK\*.*".
std::string_view folder_of(std::string_view pattern) {
    const std::size_t backslash = pattern.rfind('\\');
    return backslash == std::string_view::npos ? std::string_view() : pattern.substr(0, backslash + 1);
}

// 0 when the folder open as `fd` reads to its end, else the error that stopped it.
int read_error(int fd) {
    alignas(8) char buffer[4096];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got == 0) return 0;
        if (got < 0) return errno;
    }
}

}  // namespace

void dos_notices_start() {
    log() = NoticeLog{};
    log().on = true;
}

void dos_notices_stop() { log().on = false; }

const DosNotices& dos_notices() { return log().notices; }

void dos_notice_failed_search(const char* pattern) {
    if (!log().on || pattern == nullptr) return;
    const int saved_errno = errno;
    // "C:\WORK\SECRET\*.*": the folder SECRET, found as an entry of C:\WORK.
    const std::string dos_path(folder_of(pattern));
    DosFolder parent;
    std::string name;
    if (dos_path.size() < 2 || !dos_resolve_parent(dos_path.substr(0, dos_path.size() - 1).c_str(), parent, name) ||
        name.empty()) {
        errno = saved_errno;
        return;
    }
    const auto names = dos_folder_names(parent, name);
    const DosEntry* entry = names ? names->find(name) : nullptr;
    if (entry != nullptr && (entry->attrib & dos_attr::directory) != 0 && !entry->is_dots()) {
        const HostFd folder(::openat(parent.fd(), entry->host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const int error = folder.valid() ? read_error(folder.get()) : errno;
        // Gone or replaced since it was listed is no folder that could not be read.
        if (error != 0 && error != ENOENT && error != ENOTDIR && error != ELOOP) {
            std::string host_path = child_path(host_path_of(parent.fd()), entry->host_name);
            if (first_notice(host_path, dos_path)) log().notices.unread.push_back({dos_path, std::move(host_path), error});
        }
    }
    errno = saved_errno;
}

void dos_notice_search(const char* pattern, const DosFolder& folder, const DosListing& listing) {
    // No subfolder of a folder this shallow can pass the depth: the longest DOS name is 12.
    if (!log().on || folder.path_length + 12 + 1 <= dos_dir_path_max) return;
    std::string folder_host;
    for (const DosEntry& entry : listing.entries) {
        if ((entry.attrib & dos_attr::directory) == 0 || entry.is_dots() ||
            folder.path_length + entry.dos_name.length + 1 <= dos_dir_path_max)
            continue;
        if (folder_host.empty()) folder_host = host_path_of(folder.fd());
        std::string host_path = child_path(folder_host, entry.host_name);
        std::string dos_path(folder_of(pattern));
        dos_path.append(entry.dos_name.view()).append("\\");
        if (first_notice(host_path, dos_path)) log().notices.too_deep.push_back({std::move(dos_path), std::move(host_path)});
    }
}

void dos_notice_unread_host_folder(std::string_view folder, int error) {
    if (!log().on) return;
    std::string host_path(folder);
    if (first_notice(host_path, {})) log().notices.unread.push_back({{}, std::move(host_path), error});
}

}  // namespace vantro::platform
