// The tree walk through DOS find first / find next against a plain openat / fstatat walk of the
// same generated tree, in the same run. Usage: walk_bench [folders [files per folder [rounds
// [TREE]]]]: with TREE (made by make_tree with the same folders and files) that tree is walked
// and kept, else one is made and removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/bench_tree.h"
#include "bench/dos_walk.h"
#include "platform/dos/dos_control.h"
#include "platform/platform.h"

namespace {

namespace pf = vantro::platform;
namespace fs = std::filesystem;
using vantro::bench::dos_walk;
using vantro::bench::median;
using vantro::bench::timed_ms;
using vantro::bench::WalkTotals;

// The plain walk: one listing per folder, one status call per entry, relative to the open folder.
void plain_walk(int folder_fd, WalkTotals& totals) {
    ++totals.folders;
    DIR* dir = fdopendir(folder_fd);
    if (dir == nullptr) {
        close(folder_fd);
        return;
    }
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const int child = openat(dirfd(dir), d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) plain_walk(child, totals);
        } else {
            ++totals.files;
            totals.bytes += st.st_size;
        }
    }
    closedir(dir);
}

int argument(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int folders = argument(argc, argv, 1, 2000);
    const int files = argument(argc, argv, 2, 50);
    const int rounds = argument(argc, argv, 3, 7);

    const bool given_tree = argc > 4;
    std::string templ = (fs::temp_directory_path() / "vantro-bench-XXXXXX").string();
    if (!given_tree && mkdtemp(templ.data()) == nullptr) {
        std::perror("walk_bench: mkdtemp");
        return 1;
    }
    const fs::path root = given_tree ? argv[4] : templ;
    std::printf("tree: %d folders with %d files each under %s\n", folders, files, root.c_str());
    if (!given_tree) vantro::bench::make_tree(root, folders, files);

    std::vector<double> dos_ms;
    std::vector<double> plain_ms;
    WalkTotals dos_totals;
    WalkTotals plain_totals;
    // A first round of each warms the host's caches; then the two take turns at going first.
    for (int round = 0; round <= rounds; ++round) {
        WalkTotals d;
        WalkTotals p;
        double dos_time = 0;
        double plain_time = 0;
        const auto run_dos = [&] {
            // Each DOS walk starts as a program's first scan does: no listing kept from before.
            pf::dos_reset();
            if (!pf::dos_mount('C', root.string()) || !pf::dos_set_current('C', "\\")) {
                std::fprintf(stderr, "walk_bench: cannot mount %s\n", root.c_str());
                std::exit(1);
            }
            dos_time = timed_ms([&] { dos_walk("C:\\", d); });
        };
        const auto run_plain = [&] {
            plain_time =
                timed_ms([&] { plain_walk(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), p); });
        };
        if (round % 2) {
            run_plain();
            run_dos();
        } else {
            run_dos();
            run_plain();
        }
        if (round == 0) continue;
        dos_ms.push_back(dos_time);
        plain_ms.push_back(plain_time);
        dos_totals = d;
        plain_totals = p;
    }
    pf::dos_reset();
    std::error_code ec;
    if (!given_tree) fs::remove_all(root, ec);

    if (!(dos_totals == plain_totals)) {
        std::fprintf(
            stderr,
            "walk_bench: the walks disagree: DOS %ld folders %ld files, plain %ld folders %ld files\n",
            dos_totals.folders, dos_totals.files, plain_totals.folders, plain_totals.files);
        return 1;
    }
    const double dos = median(dos_ms);
    const double plain = median(plain_ms);
    std::printf("walked: %ld folders, %ld files, %lld bytes\n", dos_totals.folders, dos_totals.files,
                dos_totals.bytes);
    std::printf("plain walk: %.1f ms (median of %d rounds)\n", plain, rounds);
    std::printf("DOS walk:   %.1f ms (median of %d rounds)\n", dos, rounds);
    std::printf("ratio: %.2f (DOS walk / plain walk)\n", dos / plain);
    return 0;
}
