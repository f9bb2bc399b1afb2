// Linux mode's scan (the program's walk through the long-name services into the directory table,
// as the scan command runs it, on the headless host) against `du -sb` of the same tree in the
// same run, or with --whole the whole program's `PROGRAM --linux --report - TREE` against it;
// with --memory, one scan and the process's peak resident memory once its table stands.
// Usage: linux_walk_bench TREE [rounds [--whole PROGRAM]] | linux_walk_bench TREE --memory
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/bench_process.h"
#include "platform/dos/dos_control.h"
#include "platform/platform.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace {

namespace pf = vantro::platform;
namespace scan = vantro::scan;
using vantro::bench::median;
using vantro::bench::timed_ms;

struct Scanned {
    int32_t folders = 0;
    int64_t files = 0;
    int64_t bytes = 0;
};

// One scan of `tree` as a run's first: a fresh DOS layer in Linux mode, the answer normalised and
// its start found, the table built. The table stays until the next scan.
Scanned scan_tree(const std::string& tree) {
    pf::dos_reset();
    pf::dos_enable_long_names(true);
    if (!pf::dos_set_long_name_current_dir(tree) || !vantro::ui::copy_text(scan::scan_spec, tree.c_str())) {
        std::fprintf(stderr, "linux_walk_bench: %s is no folder\n", tree.c_str());
        std::exit(1);
    }
    scan::ScanStart start;
    if (!scan::normalise_scan_spec(scan::scan_spec) || !scan::find_scan_start(scan::scan_spec, start) ||
        scan::build_dir_table(start) != scan::ScanOutcome::listed) {
        std::fprintf(stderr, "linux_walk_bench: the scan of %s failed\n", tree.c_str());
        std::exit(1);
    }
    return {scan::listed_count, scan::total_files, scan::total_bytes};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: linux_walk_bench TREE [rounds [--whole PROGRAM]] | linux_walk_bench TREE --memory\n");
        return 2;
    }
    const std::string tree = argv[1];
    vantro::test_support::HeadlessHost host;
    if (argc > 2 && std::string(argv[2]) == "--memory") {
        const Scanned scanned = scan_tree(tree);
        std::printf("scanned: %d folders, %ld files, %ld bytes\n", scanned.folders, scanned.files, scanned.bytes);
        std::printf("peak memory: %.1f MB (resident, the scan's table standing)\n", static_cast<double>(vantro::bench::peak_resident_kb("self")) * 1024 / 1e6);
        return 0;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* whole = argc > 4 && std::string(argv[3]) == "--whole" ? argv[4] : nullptr;
    std::vector<double> scan_ms;
    std::vector<double> du_ms;
    Scanned scanned;
    // Round 0 warms the page cache for both; then the two take turns at going first.
    for (int round = 0; round <= rounds; ++round) {
        double s = 0;
        double d = 0;
        const auto run_scan = [&] {
            if (whole != nullptr) {
                s = vantro::bench::command_ms("linux_walk_bench", {whole, "--linux", "--report", "-", tree});
                return;
            }
            scan::free_dir_table();
            s = timed_ms([&] { scanned = scan_tree(tree); });
        };
        const auto run_other = [&] { d = vantro::bench::command_ms("linux_walk_bench", {"du", "-sb", tree}); };
        if (round % 2) {
            run_other();
            run_scan();
        } else {
            run_scan();
            run_other();
        }
        if (round == 0) continue;
        scan_ms.push_back(s);
        du_ms.push_back(d);
    }
    scan::free_dir_table();
    std::printf("du -sb:          %.1f ms (median of %d rounds)\n", median(du_ms), rounds);
    if (whole != nullptr) {
        std::printf("--linux --report - TREE: %.1f ms (median of %d rounds)\n", median(scan_ms), rounds);
        std::printf("ratio: %.2f (whole program / du)\n", median(scan_ms) / median(du_ms));
        return 0;
    }
    std::printf("scanned: %d folders, %ld files, %ld bytes\n", scanned.folders, scanned.files, scanned.bytes);
    std::printf("Linux-mode scan: %.1f ms (median of %d rounds)\n", median(scan_ms), rounds);
    std::printf("ratio: %.2f (scan / du)\n", median(scan_ms) / median(du_ms));
    return 0;
}
