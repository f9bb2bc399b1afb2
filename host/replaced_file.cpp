// The sticky rule checked before a scan, and a replaced file's owner, group, mode and extended
// attributes carried over to the new file before it takes the old one's place.
#include "host/replaced_file.h"

#include <linux/capability.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace vantro::host {

namespace {

// Whether the process holds `capability` in its effective set (root normally holds them all).
bool has_capability(int capability) {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return ::geteuid() == 0;
    unsigned long long effective = 0;
    bool found = false;
    char line[256];
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
        found = std::sscanf(line, "CapEff: %llx", &effective) == 1;
    std::fclose(status);
    if (!found) return ::geteuid() == 0;
    return ((effective >> capability) & 1) != 0;
}

std::string failed(const std::string& what, int error) { return what + " (" + std::strerror(error) + ")"; }

// What a sizing call such as llistxattr gives: asked for its size first, then filled; asked
// again when the value grew in between. Null with errno set on a failure.
template <class Read>
std::optional<std::vector<char>> read_sized(Read read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::vector<char> bytes(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return bytes;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

std::string copy_extended_attributes(int fd, const char* path, ShowName show) {
    const auto names = read_sized([path](char* out, std::size_t size) { return ::llistxattr(path, out, size); });
    if (!names) return errno == ENOTSUP ? std::string() : failed("its extended attributes cannot be read", errno);
    for (std::size_t at = 0; at < names->size();) {
        const char* name = names->data() + at;
        at += std::strlen(name) + 1;
        const auto value =
            read_sized([path, name](char* out, std::size_t size) { return ::lgetxattr(path, name, out, size); });
        if (!value && errno == ENODATA) continue;  // removed since it was listed
        if (!value || ::fsetxattr(fd, name, value->data(), value->size(), 0) != 0)
            return failed("its extended attribute " + show(name) + " cannot be kept on a new file", errno);
    }
    return {};
}

}  // namespace

bool sticky_folder_forbids_replacing(const struct stat& folder, const struct stat& file) {
    if ((folder.st_mode & S_ISVTX) == 0) return false;
    const uid_t us = ::geteuid();
    return file.st_uid != us && folder.st_uid != us && !has_capability(CAP_FOWNER);
}

std::string take_over_replaced_file(int fd, const std::string& old_path, const struct stat& old, ShowName show) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return failed("a new file cannot be read back", errno);
    // The owner first: a change of owner clears the set-user and set-group bits the mode sets.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return failed("its owner and group cannot be kept on a new file", errno);
    if (::fchmod(fd, old.st_mode & 07777) != 0) return failed("its mode cannot be kept on a new file", errno);
    return copy_extended_attributes(fd, old_path.c_str(), show);
}

}  // namespace vantro::host
