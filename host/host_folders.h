// Host folders as the command line and the report's last lines meet them: whether a path names
// one, and how many folders a tree holds.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_folder_fd.h"

namespace vantro::host {

// Whether `path` is a host folder (links followed).
bool names_host_folder(const std::string& path);

// Folders counted by a walk of host names: links are not followed, and a folder met twice,
// through a bind mount, counts once.
class FolderCount {
public:
    // The folder `host_path` and every folder below it, unless met before.
    void add_tree(const std::string& host_path);
    std::uint64_t count() const { return count_; }

private:
    // The folders being walked, from the top down, the subfolders of each still to enter.
    struct Level {
        std::shared_ptr<const platform::FolderFd> folder;
        std::vector<std::string> subfolders;
        std::size_t next = 0;
    };
    // Open at once, the deepest of the walk: those above are closed and opened again as needed,
    // so that a tree of any depth is counted within a few descriptors.
    static constexpr std::size_t levels_open = 2;

    bool first_meeting(int fd);
    // The names of a folder's subfolders, read whole before any of them is entered.
    std::vector<std::string> subfolders(int fd);
    void add_below(std::shared_ptr<const platform::FolderFd> top);

    std::uint64_t count_ = 0;
    std::set<std::pair<dev_t, ino_t>> seen_;
    std::vector<char> buffer_ = std::vector<char>(32768);
};

}  // namespace vantro::host
