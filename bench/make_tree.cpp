// Makes a benchmark tree once, for every measurement of a run to share.
// Usage: make_tree FOLDER folders files-per-folder [bushy|deep], make_tree FOLDER home|usr|empty,
// or make_tree FOLDER chain DEPTH (FOLDER must exist and be empty). bushy and deep are trees for DOS mode, which must reach every folder
// below FOLDER as the program will name it: a deep tree's chains go as deep as DOS can reach, and a
// bushy one is refused when its deepest folders would lie beyond. Without either word the tree is
// for Linux mode, where no such limit holds; home is the shape of a home folder, usr that of /usr,
// empty 50 folders of 1,000 empty ones, and chain one chain of folders DEPTH deep.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/bench_tree.h"
#include "platform/dos/dos_control.h"
#include "platform/dos/dos_drives.h"

namespace {

// The characters a DOS directory path may have below `root`, backslashes included; -1 when
// `root` has no DOS path.
int room_below(const char* root) {
    vantro::platform::dos_start_on_host_root();
    char dos[80];
    if (!vantro::platform::host_path_to_dos(root, dos, sizeof dos)) return -1;
    const std::size_t root_length = std::strlen(dos) + (dos[3] == '\0' ? 0 : 1);  // with its backslash
    return static_cast<int>(vantro::platform::dos_dir_path_max) - static_cast<int>(root_length);
}

// A folder of a bushy tree: a name of at most eight characters, or its alias, and a backslash.
constexpr int bushy_folder_room = 9;
// A chain's first folder "c00" to "c999" and its backslash; every other, "d", and its backslash.
constexpr int chain_head_room = 5;
constexpr int chain_link_room = 2;

}  // namespace

int main(int argc, char** argv) {
    // The shapes named by one word.
    const struct {
        const char* word;
        void (*make)(const std::filesystem::path&);
    } shapes[] = {{"home", vantro::bench::make_home_tree}, {"usr", vantro::bench::make_usr_tree},
                  {"empty", vantro::bench::make_empty_folders}};
    const auto named = std::find_if(std::begin(shapes), std::end(shapes),
                                    [&](const auto& s) { return argc == 3 && std::strcmp(argv[2], s.word) == 0; });
    const bool one_word = named != std::end(shapes);
    const bool chain = argc == 4 && std::strcmp(argv[2], "chain") == 0 && std::atoi(argv[3]) > 0;
    const char* const shape = argc == 5 ? argv[4] : "";
    const bool deep = std::strcmp(shape, "deep") == 0;
    const bool bushy = std::strcmp(shape, "bushy") == 0;
    if (!one_word && !chain && ((argc != 4 && !deep && !bushy) || std::atoi(argv[2]) < 1 || std::atoi(argv[3]) < 0)) {
        std::fprintf(stderr, "usage: make_tree FOLDER folders files-per-folder [bushy|deep] | make_tree FOLDER home|usr|empty | make_tree FOLDER chain DEPTH\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec) || !std::filesystem::is_empty(root, ec)) {
        std::fprintf(stderr, "make_tree: %s is not an empty folder\n", argv[1]);
        return 1;
    }
    if (one_word) {
        named->make(root);
        return 0;
    }
    if (chain) {
        vantro::bench::make_chain_tree(root, std::atoi(argv[3]));
        return 0;
    }
    const int folders = std::atoi(argv[2]);
    const int files = std::atoi(argv[3]);
    const int room = deep || bushy ? room_below(std::filesystem::absolute(root).c_str()) : 0;
    if (bushy) {
        const int levels = vantro::bench::tree_levels(folders);
        if (room < levels * bushy_folder_room) {
            std::fprintf(stderr, "make_tree: DOS cannot reach %d levels of folders below %s; place the trees higher (VANTRO_BENCH_DIR)\n",
                         levels, argv[1]);
            return 1;
        }
    }
    if (!deep) {
        vantro::bench::make_tree(root, folders, files);
        return 0;
    }
    if (room < chain_head_room) {
        std::fprintf(stderr, "make_tree: DOS cannot reach below %s; place the trees higher (VANTRO_BENCH_DIR)\n", argv[1]);
        return 1;
    }
    const int depth = 1 + (room - chain_head_room) / chain_link_room;
    std::printf("deep tree: chains of %d folders\n", depth);
    vantro::bench::make_deep_tree(root, folders, files, depth);
    return 0;
}
