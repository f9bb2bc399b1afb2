// What the long-name scenario tests share: a headless host in Linux mode on a fixture, a
// fixture's real host path, a chain of folders deeper than PATH_MAX made and removed relative to
// open folders, and an independent count of a tree (readdir and lstat, none of the program's
// code) to hold the program's figures against.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/dir_scan.h"
#include "scan/scan_answer.h"
#include "tests/support/deep_chain.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace vantro::test_support {

// The scan of `answer` as the scan prompt takes it: normalised, started and walked into `result`;
// no_table when the answer is refused.
inline scan::ScanOutcome scan_answer(scan::ScanResult& result, const std::string& answer) {
    ui::copy_text(result.scan_spec, answer.c_str());
    scan::ScanStart start;
    if (!scan::normalise_scan_spec(result.scan_spec) || !scan::find_scan_start(result.scan_spec, start))
        return scan::ScanOutcome::no_table;
    return scan::build_dir_table(result, start);
}

// The folder's real path with its closing '/', as the long-name services name it.
inline std::string host_folder(const std::filesystem::path& folder) {
    return std::filesystem::canonical(folder).string() + "/";
}

// Writes `content` into the file at `path`, making its folders.
inline void write_file(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// HOME for one test, and the one it found put back.
class HomeGuard {
public:
    explicit HomeGuard(const std::string& home) {
        if (const char* old = std::getenv("HOME"); old != nullptr) saved_ = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeGuard() {
        if (saved_) {
            setenv("HOME", saved_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    HomeGuard(const HomeGuard&) = delete;
    HomeGuard& operator=(const HomeGuard&) = delete;

private:
    std::optional<std::string> saved_;  // an empty HOME is put back as empty, not unset
};

// A test in Linux mode whose current directory is its fixture folder, `root` by its real path.
class LinuxModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.use_linux_mode(fixture.path());
        root = host_folder(fixture.path());
    }

    HeadlessHost host;
    FixtureDir fixture;
    std::string root;  // with its closing '/'
};

// One folder's own figures, as an independent count finds them.
struct FolderCount {
    int64_t files = 0;
    int64_t bytes = 0;
    bool unreadable = false;
    bool operator==(const FolderCount&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FolderCount& c) {
    return out << "{" << c.files << " files, " << c.bytes << " bytes" << (c.unreadable ? ", unreadable" : "") << "}";
}

using TreeCount = std::map<std::string, FolderCount>;

// Every folder of the tree below `path` (a full path ending in '/', the folder open as `fd`, which
// it closes) into `count`, by its path: each folder's own entries that are not folders (links,
// FIFOs, sockets and devices among them) with their lstat sizes. A folder whose names can be read
// but not looked at (read but not searched) is unreadable: nothing true could be said of them.
inline void count_folder(int fd, const std::string& path, TreeCount& count) {
    FolderCount& mine = count[path];
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) close(fd);
        mine.unreadable = true;
        return;
    }
    std::vector<std::pair<std::string, struct stat>> entries;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            mine.unreadable = true;
            closedir(dir);
            return;
        }
        entries.emplace_back(d->d_name, st);
    }
    for (const auto& [name, st] : entries) {
        if (S_ISDIR(st.st_mode)) {
            count_folder(openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                         path + name + "/", count);
        } else {
            ++count[path].files;
            count[path].bytes += st.st_size;
        }
    }
    closedir(dir);
}

inline TreeCount count_tree(const std::string& path) {
    TreeCount count;
    count_folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), path, count);
    return count;
}

// The disk space each folder's own files take (st_blocks * 512, by lstat), by path, as du counts
// it: the folders below `starts` taken in turn, each folder's entries in byte order of their
// names (a folder's tree where its name comes), and a file of several links counted at its first
// name only. A folder that cannot be read or searched counts nothing, nor anything below it.
using DiskCount = std::map<std::string, int64_t>;

struct DiskCounter {
    DiskCount count;
    std::set<std::pair<dev_t, ino_t>> seen;  // the files of several links met

    void folder(int fd, const std::string& path) {
        count[path] = 0;
        DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
        if (dir == nullptr) {
            if (fd >= 0) close(fd);
            return;
        }
        std::map<std::string, struct stat> entries;  // in byte order
        while (const dirent* d = readdir(dir)) {
            if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
            struct stat st {};
            if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                closedir(dir);
                return;
            }
            entries.emplace(d->d_name, st);
        }
        for (const auto& [name, st] : entries) {
            if (S_ISDIR(st.st_mode)) {
                folder(openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                       path + name + "/");
            } else if (st.st_nlink < 2 || seen.emplace(st.st_dev, st.st_ino).second) {
                count[path] += static_cast<int64_t>(st.st_blocks) * 512;
            }
        }
        closedir(dir);
    }
};

inline DiskCount count_disk(const std::vector<std::string>& starts) {
    DiskCounter counter;
    for (const std::string& start : starts)
        counter.folder(open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), start);
    return std::move(counter.count);
}

}  // namespace vantro::test_support
