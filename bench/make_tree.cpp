// Makes the benchmarks' tree once, for every measurement of a run to share.
// Usage: make_tree FOLDER folders files-per-folder (FOLDER must exist and be empty).
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/bench_tree.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[2]) < 1 || std::atoi(argv[3]) < 0) {
        std::fprintf(stderr, "usage: make_tree FOLDER folders files-per-folder\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec) || !std::filesystem::is_empty(root, ec)) {
        std::fprintf(stderr, "make_tree: %s is not an empty folder\n", argv[1]);
        return 1;
    }
    vantro::bench::make_tree(root, std::atoi(argv[2]), std::atoi(argv[3]));
    return 0;
}
