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

#include "bench/bench_tree.h"
#include "platform/dos/dos_control.h"
#include "platform/platform.h"

namespace {

namespace pf = vantro::platform;
namespace fs = std::filesystem;

struct Totals {
    long folders = 0;
    long files = 0;
    long long bytes = 0;
    bool operator==(const Totals&) const = default;
};

// As the program walks: path + "*.*" with mask 0x37, into every directory but "." and "..".
void dos_walk(const std::string& path, Totals& totals) {
    ++totals.folders;
    pf::FindRecord record;
    const std::string pattern = path + "*.*";
    for (int rc = pf::dos_find_first(pattern.c_str(), 0x37, record); rc == 0;
         rc = pf::dos_find_next(record)) {
        if (std::strcmp(record.name, ".") == 0 || std::strcmp(record.name, "..") == 0) continue;
        if (record.attrib & pf::dos_attr::directory) {
            dos_walk(path + record.name + "\\", totals);
        } else {
            ++totals.files;
            totals.bytes += record.size;
        }
    }
}

// The plain walk: one listing per folder, one status call per entry, relative to the open folder.
void plain_walk(int folder_fd, Totals& totals) {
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

template <class Walk>
double timed_ms(Walk walk) {
    const auto start = std::chrono::steady_clock::now();
    walk();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
    Totals dos_totals;
    Totals plain_totals;
    // A first round of each warms the host's caches; then the two take turns at going first.
    for (int round = 0; round <= rounds; ++round) {
        Totals d;
        Totals p;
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
    std::printf("ratio: %.2f (DOS walk / plain walk; goal at most 1.3)\n", dos / plain);
    return 0;
}
