// The DOS walk of a tree below a parent folder that another process changes every millisecond,
// against the same walk while that parent is quiet, in the same run. The walk starts as the
// program's does: drive C: on the host's root, the tree reached through every folder above it.
// Usage: parent_bench TREE [rounds]; TREE's parent folder is the one changed, and holds as many
// other entries as a home folder might while the benchmark runs.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/dos_walk.h"
#include "platform/dos/dos_control.h"

namespace {

namespace fs = std::filesystem;
namespace pf = vantro::platform;
using vantro::bench::median;
using vantro::bench::WalkTotals;

// Another process that creates and removes one file in `folder` by turns, one change each
// millisecond, until it is killed. Returns once the first change is made.
class Churn {
public:
    explicit Churn(const fs::path& folder) : file_(folder / ("vantro-churn-" + std::to_string(::getpid()))) {
        int ready[2];
        if (::pipe(ready) != 0) std::exit(1);
        pid_ = ::fork();
        if (pid_ < 0) std::exit(1);
        if (pid_ == 0) {
            ::close(ready[0]);
            run(ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1) std::exit(1);
        ::close(ready[0]);
    }
    ~Churn() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        std::error_code ec;
        fs::remove(file_, ec);
    }
    Churn(const Churn&) = delete;
    Churn& operator=(const Churn&) = delete;

private:
    [[noreturn]] void run(int ready) {
        timespec next{};
        ::clock_gettime(CLOCK_MONOTONIC, &next);
        for (long change = 0;; ++change) {
            if (change % 2 == 0) {
                std::FILE* f = std::fopen(file_.c_str(), "w");
                if (f != nullptr) std::fclose(f);
            } else {
                ::unlink(file_.c_str());
            }
            if (change == 0) {
                (void)!::write(ready, "x", 1);
                ::close(ready);
            }
            next.tv_nsec += 1'000'000;
            if (next.tv_nsec >= 1'000'000'000) {
                next.tv_nsec -= 1'000'000'000;
                ++next.tv_sec;
            }
            ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    }

    fs::path file_;
    pid_t pid_ = -1;
};

// Entries beside the tree, as a home folder or /tmp holds them; removed with the object.
class Siblings {
public:
    explicit Siblings(const fs::path& folder) {
        char name[64];
        for (int i = 0; i < 60; ++i) {
            std::snprintf(name, sizeof name, i % 6 ? "vantro sibling file %02d.txt" : "vantro sibling folder %02d", i);
            paths_.push_back(folder / name);
            std::error_code ec;
            if (i % 6 == 0) {
                fs::create_directory(paths_.back(), ec);
            } else if (std::FILE* f = std::fopen(paths_.back().c_str(), "w")) {
                std::fclose(f);
            }
        }
    }
    ~Siblings() {
        for (const fs::path& path : paths_) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
    Siblings(const Siblings&) = delete;
    Siblings& operator=(const Siblings&) = delete;

private:
    std::vector<fs::path> paths_;
};

// One walk of `tree` as a fresh program's first scan: no listing kept from before.
double walk_ms(const fs::path& tree, WalkTotals& totals) {
    pf::dos_reset();
    pf::dos_start_on_host_root();
    char dos[80];
    if (!pf::host_path_to_dos(tree.c_str(), dos, sizeof dos)) {
        std::fprintf(stderr, "parent_bench: %s has no DOS path\n", tree.c_str());
        std::exit(1);
    }
    const std::string path = std::string(dos) + (dos[3] == '\0' ? "" : "\\");
    totals = {};
    return vantro::bench::timed_ms([&] { vantro::bench::dos_walk(path, totals); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: parent_bench TREE [rounds]\n");
        return 2;
    }
    const fs::path tree = fs::absolute(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    const Siblings siblings(tree.parent_path());
    // The quiet walk has the other process change a folder beside the tree instead, so that
    // both walks share the machine with it alike.
    const fs::path elsewhere = tree.parent_path() / ("vantro-elsewhere-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directory(elsewhere, ec);
    std::vector<double> quiet;
    std::vector<double> busy;
    WalkTotals quiet_totals;
    WalkTotals busy_totals;
    // A first round of each warms the caches. Every quiet walk comes more than a second after
    // the parent last changed, so that no rule of timestamp granularity can count it as busy.
    for (int round = 0; round <= rounds; ++round) {
        ::usleep(1'100'000);
        double q = 0;
        double b = 0;
        {
            const Churn churn(elsewhere);
            q = walk_ms(tree, quiet_totals);
        }
        {
            const Churn churn(tree.parent_path());
            b = walk_ms(tree, busy_totals);
        }
        if (round == 0) continue;
        quiet.push_back(q);
        busy.push_back(b);
    }
    fs::remove(elsewhere, ec);
    pf::dos_reset();
    if (!(quiet_totals == busy_totals)) {
        std::fprintf(stderr, "parent_bench: the walks disagree: quiet %ld folders %ld files, busy %ld folders %ld files\n",
                     quiet_totals.folders, quiet_totals.files, busy_totals.folders, busy_totals.files);
        return 1;
    }
    std::printf("walked: %ld folders, %ld files below %s\n", quiet_totals.folders, quiet_totals.files,
                tree.c_str());
    std::printf("quiet parent: %.1f ms (median of %d rounds)\n", median(quiet), rounds);
    std::printf("busy parent:  %.1f ms (median of %d rounds; one change a millisecond)\n", median(busy), rounds);
    std::printf("ratio: %.2f (busy / quiet)\n", median(busy) / median(quiet));
    return 0;
}
