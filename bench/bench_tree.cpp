// The benchmarks' generated trees.
#include "bench/bench_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vantro::bench {

namespace fs = std::filesystem;

namespace {

// Creates `folder` and its files: half of them with long names, file f of f * 10 bytes.
void make_folder(const fs::path& folder, int files) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) {
        std::fprintf(stderr, "bench: creating %s: %s\n", folder.c_str(), ec.message().c_str());
        std::exit(1);
    }
    char name[64];
    for (int f = 0; f < files; ++f) {
        std::snprintf(name, sizeof name, f % 2 ? "Long File Name %02d.text" : "file%02d.txt", f);
        const int fd = ::open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(f) * 10) != 0) {
            std::perror("bench: creating the tree");
            std::exit(1);
        }
        ::close(fd);
    }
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

}  // namespace vantro::bench
