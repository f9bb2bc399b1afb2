// The benchmarks' generated trees.
#include "bench/bench_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vantro::bench {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void give_up(const char* what) {
    std::perror(what);
    std::exit(1);
}

// Creates the file `name` of `bytes` (sparse) in the folder open as `folder_fd`.
void make_file(int folder_fd, const char* name, off_t bytes) {
    const int fd = ::openat(folder_fd, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, bytes) != 0) give_up("bench: creating the tree");
    ::close(fd);
}

// Creates `folder` and its files: half of them with long names, file f of f * 10 bytes.
void make_folder(const fs::path& folder, int files) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) {
        std::fprintf(stderr, "bench: creating %s: %s\n", folder.c_str(), ec.message().c_str());
        std::exit(1);
    }
    // Relative to the open folder, so that a million files take seconds, not minutes.
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) give_up("bench: opening a folder of the tree");
    char name[64];
    for (int f = 0; f < files; ++f) {
        std::snprintf(name, sizeof name, f % 2 ? "Long File Name %02d.text" : "file%02d.txt", f);
        make_file(folder_fd, name, static_cast<off_t>(f) * 10);
    }
    ::close(folder_fd);
}

}  // namespace

void make_tree(const fs::path& root, int folders, int files, int fan_out) {
    std::vector<fs::path> paths{root};
    char name[64];
    for (int k = 1; k <= folders; ++k) {
        std::snprintf(name, sizeof name, k % 2 ? "folder %04d" : "dir%04d", k);
        paths.push_back(paths[static_cast<std::size_t>((k - 1) / fan_out)] / name);
        make_folder(paths.back(), files);
    }
}

int tree_levels(int folders, int fan_out) {
    // The last folder is the deepest: its levels are the steps from it up to the root.
    int levels = 0;
    for (int k = folders; k > 0; k = (k - 1) / fan_out) ++levels;
    return levels;
}

void make_deep_tree(const fs::path& root, int folders, int files, int depth) {
    fs::path folder;
    char name[16];
    for (int k = 0; k < folders; ++k) {
        if (k % depth == 0) {
            std::snprintf(name, sizeof name, "c%02d", k / depth);
            folder = root / name;
        } else {
            folder /= "d";
        }
        make_folder(folder, files);
    }
}

void make_chain_tree(const fs::path& root, int depth) {
    int folder_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth; ++level) {
        if (folder_fd < 0 || ::mkdirat(folder_fd, "d", 0755) != 0) give_up("bench: creating the chain");
        const int next = ::openat(folder_fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder_fd);
        folder_fd = next;
        if (folder_fd < 0) give_up("bench: creating the chain");
        make_file(folder_fd, "f", 10);
    }
    ::close(folder_fd);
}

void make_usr_tree(const fs::path& root) { make_tree(root, 17000, 9); }

void make_empty_folders(const fs::path& root) {
    constexpr int folders = 50, subfolders = 1000;
    char name[16];
    for (int k = 0; k < folders; ++k) {
        std::snprintf(name, sizeof name, "e%02d", k);
        make_folder(root / name, 0);
        make_tree(root / name, subfolders, 0, subfolders);  // every one below the folder itself
    }
}

void make_home_tree(const fs::path& root) {
    // Project trees and dot-folders of small folders: 40 bushy trees of 400, up to 8 files each.
    const char* const kinds[] = {".config-%02d", "src/projet-%02d", "Documents/R\xC3\xA9sum\xC3\xA9s %02d"};
    for (int project = 0; project < 40; ++project) {
        char name[64];
        std::snprintf(name, sizeof name, kinds[project % 3], project);
        fs::create_directories((root / name).parent_path());
        make_folder(root / name, project % 9);
        make_tree(root / name, 400, project % 9, 6);
    }
    // Chains as deep as package managers nest them.
    for (int chain = 0; chain < 12; ++chain) {
        fs::path folder = root / "src" / ("deps-" + std::to_string(chain));
        for (int depth = 0; depth < 60; ++depth) {
            make_folder(folder, 1);
            folder /= "node_modules";
        }
    }
    // A few folders of many files: photos, a cache, mail.
    for (const char* many : {"Pictures/Camera", ".cache/thumbnails", "Mail/inbox/cur"}) {
        fs::create_directories((root / many).parent_path());
        make_folder(root / many, 12000);
    }
}

}  // namespace vantro::bench
