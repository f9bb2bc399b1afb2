// The folders a report left out: those the scan could not read, told one by one by their host
// paths; and those past DOS's depth, counted below each one the searches left out by a walk of
// host names (links are not followed, and a folder met twice, through a bind mount, counts once).
#include "main/unreached_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/visible_text.h"
#include "platform/dos/dos_control.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_folder_fd.h"
#include "platform/dos/dos_notices.h"
#include "scan/scan_answer.h"
#include "ui/format.h"
#include "ui/text.h"

namespace vantro::main {

namespace pf = vantro::platform;

namespace {

// The scanned text as the scan reads it, and whether its rows are those that match it.
struct Scanned {
    char text[80] = {};
    char start[80] = {};
    bool filter = false;

    bool covers(const std::string& dos_path) const {
        return !filter || scan::match_pattern(text, dos_path.c_str(), static_cast<int32_t>(std::strlen(text))) == 0;
    }
};

class FolderCount {
public:
    // The folder `host_path` and every folder below it, unless met before.
    void add_tree(const std::string& host_path) {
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
    std::uint64_t count() const { return count_; }

private:
    // The folders being walked, from the top down, the subfolders of each still to enter.
    struct Level {
        std::shared_ptr<const pf::FolderFd> folder;
        std::vector<std::string> subfolders;
        std::size_t next = 0;
    };
    // Open at once, the deepest of the walk: those above are closed and opened again as needed,
    // so that a tree of any depth is counted within a few descriptors.
    static constexpr std::size_t levels_open = 2;

    bool first_meeting(int fd) {
        struct stat st {};
        return ::fstat(fd, &st) != 0 || seen_.insert({st.st_dev, st.st_ino}).second;
    }

    // The names of a folder's subfolders, read whole before any of them is entered.
    std::vector<std::string> subfolders(int fd) {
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

    void add_below(std::shared_ptr<const pf::FolderFd> top) {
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

    std::uint64_t count_ = 0;
    std::set<std::pair<dev_t, ino_t>> seen_;
    std::vector<char> buffer_ = std::vector<char>(32768);
};

std::string thousands(std::uint64_t value) {
    ui::NumberText text;
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max());
    return ui::format_thousands(static_cast<int64_t>(value < largest ? value : largest), text);
}

}  // namespace

void tell_unreached_folders(const char* directory) {
    Scanned scanned;
    ui::copy_text(scanned.text, directory);
    if (!scan::normalise_scan_spec(scanned.text) || !scan::make_start_path(scanned.text, scanned.start, scanned.filter))
        return;
    const pf::DosNotices& notices = pf::dos_notices();
    for (const pf::DosUnreadFolder& folder : notices.unread) {
        if (!scanned.covers(folder.dos_path)) continue;
        const std::string& shown = folder.host_path.empty() ? folder.dos_path : folder.host_path;
        std::fprintf(stderr, "vantro: cannot read %s: %s\n", visible_text(shown).c_str(), std::strerror(folder.error));
    }
    // The scan's folders are no longer needed open: their descriptors go to the count.
    pf::dos_release_folders();
    FolderCount deep;
    for (const pf::DosTooDeepFolder& folder : notices.too_deep)
        if (scanned.covers(folder.dos_path)) deep.add_tree(folder.host_path);
    if (deep.count() == 0) return;
    const bool one = deep.count() == 1;
    std::fprintf(stderr, "vantro: %s %s below %s %s deeper than DOS reaches; %s files are not counted\n",
                 thousands(deep.count()).c_str(), one ? "folder" : "folders", visible_text(scanned.text).c_str(),
                 one ? "lies" : "lie", one ? "its" : "their");
}

}  // namespace vantro::main
