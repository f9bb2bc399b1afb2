// What it costs that no folder of a path stays open while the program waits for a key: the
// search a user's next key starts (a directory's file list), of the deepest folder of a tree,
// after the folders kept on paths were let go, against the same search with them kept; and the
// letting go itself, after a whole walk. Drive C: is the host's root, as in the program.
// Usage: release_bench TREE [rounds].
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/dos_walk.h"
#include "platform/dos/dos_control.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
namespace pf = vantro::platform;
using vantro::bench::median;
using vantro::bench::timed_ms;

// The DOS form of `folder`, ending in a backslash.
std::string dos_folder(const fs::path& folder) {
    char dos[80];
    if (!pf::host_path_to_dos(folder.c_str(), dos, sizeof dos)) {
        std::fprintf(stderr, "release_bench: %s has no DOS path\n", folder.c_str());
        std::exit(1);
    }
    return std::string(dos) + (dos[3] == '\0' ? "" : "\\");
}

// Every entry of the folder, as the file list reads it.
int search(const std::string& folder) {
    pf::FindRecord record;
    int entries = 0;
    const std::string pattern = folder + "*.*";
    for (int rc = pf::dos_find_first(pattern.c_str(), 0x27, record); rc == 0; rc = pf::dos_find_next(record))
        ++entries;
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: release_bench TREE [rounds]\n");
        return 2;
    }
    const fs::path tree = fs::absolute(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    // The deepest folder; its searches pass through every folder above it.
    fs::path deepest = tree;
    std::size_t depth = 0;
    for (auto it = fs::recursive_directory_iterator(tree); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && static_cast<std::size_t>(it.depth()) + 1 > depth) {
            depth = static_cast<std::size_t>(it.depth()) + 1;
            deepest = it->path();
        }
    }
    pf::dos_reset();
    pf::dos_start_on_host_root();
    const std::string root = dos_folder(tree);
    const std::string deep = dos_folder(deepest);

    // Many rounds of each, for figures of a few microseconds; they take turns.
    std::vector<double> kept;
    std::vector<double> let_go;
    std::vector<double> letting_go;
    int entries = 0;
    for (int round = 0; round <= rounds * 50; ++round) {
        search(deep);
        const double with_path = timed_ms([&] { entries = search(deep); });
        pf::dos_release_folders();
        const double without_path = timed_ms([&] { entries = search(deep); });
        if (round == 0) continue;
        kept.push_back(with_path * 1000);
        let_go.push_back(without_path * 1000);
    }
    for (int round = 0; round <= rounds; ++round) {
        vantro::bench::WalkTotals totals;
        vantro::bench::dos_walk(root, totals);
        const double release = timed_ms([] { pf::dos_release_folders(); });
        if (round > 0) letting_go.push_back(release * 1000);
    }
    pf::dos_reset();
    std::printf("deepest folder: %s (%zu folders below the tree, %d entries)\n", deep.c_str(), depth, entries);
    std::printf("its search with its path kept: %.1f us (median of %d rounds)\n", median(kept), rounds * 50);
    std::printf("its search after the folders were let go: %.1f us (median of %d rounds)\n", median(let_go),
                rounds * 50);
    std::printf("letting go after a walk of the tree: %.1f us (median of %d rounds)\n", median(letting_go), rounds);
    return 0;
}
