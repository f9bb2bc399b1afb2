// Makes a benchmark tree once, for every measurement of a run to share.
// Usage: make_tree FOLDER folders files-per-folder [deep], or make_tree FOLDER home (FOLDER must
// exist and be empty). A deep tree's chains go as deep as DOS can reach below FOLDER, as the
// program will name it; home is the shape of a home folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/bench_tree.h"
#include "platform/dos/dos_control.h"
#include "platform/dos/dos_drives.h"

namespace {

// Folders of a chain below `root`: its first is named "c000" (four characters and a backslash),
// every other "d" (two), and the deepest must stay within DOS's limit.
int deepest_chain(const char* root) {
    vantro::platform::dos_start_on_host_root();
    char dos[80];
    if (!vantro::platform::host_path_to_dos(root, dos, sizeof dos)) return 0;
    const std::size_t root_length = std::strlen(dos) + (dos[3] == '\0' ? 0 : 1);  // with its backslash
    const std::size_t room = vantro::platform::dos_dir_path_max - root_length;
    return room < 5 ? 0 : 1 + static_cast<int>((room - 5) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    const bool home = argc == 3 && std::strcmp(argv[2], "home") == 0;
    const bool deep = argc == 5 && std::strcmp(argv[4], "deep") == 0;
    if (!home && ((argc != 4 && !deep) || std::atoi(argv[2]) < 1 || std::atoi(argv[3]) < 0)) {
        std::fprintf(stderr, "usage: make_tree FOLDER folders files-per-folder [deep] | make_tree FOLDER home\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec) || !std::filesystem::is_empty(root, ec)) {
        std::fprintf(stderr, "make_tree: %s is not an empty folder\n", argv[1]);
        return 1;
    }
    if (home) {
        vantro::bench::make_home_tree(root);
        return 0;
    }
    if (!deep) {
        vantro::bench::make_tree(root, std::atoi(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    const int depth = deepest_chain(std::filesystem::absolute(root).c_str());
    if (depth < 1) {
        std::fprintf(stderr, "make_tree: DOS cannot reach below %s\n", argv[1]);
        return 1;
    }
    std::printf("deep tree: chains of %d folders\n", depth);
    vantro::bench::make_deep_tree(root, std::atoi(argv[2]), std::atoi(argv[3]), depth);
    return 0;
}
