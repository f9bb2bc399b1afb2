// Linux mode's scan (the program's walk through the long-name services into the directory table,
// as the scan command runs it, on the headless host) against peers on the same tree in paired
// rounds of the same run (`du -sb`, du, unless `gdu -n -p`, gdu, is named too), or with --whole
// the whole program's `PROGRAM --linux --report - TREE` against them, and with --format NAME (one
// or more) its `--format NAME` export of the tree as sides of the same rounds, each against the
// plain report; with --cold, the caches dropped before every run of each side (root only); with
// --memory, one scan and the process's peak resident memory once its table stands.
// Usage: linux_walk_bench TREE [rounds [--cold] [--whole PROGRAM [--format NAME]...] [du|gdu]...]
//        | linux_walk_bench TREE --memory
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run_mode.h"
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
using vantro::bench::timed_ms;

struct Scanned {
    int32_t folders = 0;
    int64_t files = 0;
    int64_t bytes = 0;
};

// One scan of `tree` as a run's first: a fresh DOS layer in Linux mode, the answer normalised and
// its start found, the table built. The table stays until the next scan.
Scanned scan_tree(scan::ScanResult& result, const std::string& tree) {
    pf::dos_reset();
    pf::dos_enable_long_names(true);
    vantro::app::choose_run_mode(true);
    if (!pf::dos_set_long_name_current_dir(tree) || !vantro::ui::copy_text(result.scan_spec, tree.c_str())) {
        std::fprintf(stderr, "linux_walk_bench: %s is no folder\n", tree.c_str());
        std::exit(1);
    }
    scan::ScanStart start;
    if (!scan::normalise_scan_spec(result.scan_spec) || !scan::find_scan_start(result.scan_spec, start) ||
        scan::build_dir_table(result, start) != scan::ScanOutcome::listed) {
        std::fprintf(stderr, "linux_walk_bench: the scan of %s failed\n", tree.c_str());
        std::exit(1);
    }
    return {result.listed_count, result.total_files, result.total_bytes};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: linux_walk_bench TREE [rounds [--whole PROGRAM]] | linux_walk_bench TREE --memory\n");
        return 2;
    }
    const std::string tree = argv[1];
    vantro::test_support::HeadlessHost host;
    scan::ScanResult& result = host.state.scan;
    if (argc > 2 && std::string(argv[2]) == "--memory") {
        const Scanned scanned = scan_tree(result, tree);
        std::printf("scanned: Dirs: %d  Files: %ld  Bytes: %ld.\n", scanned.folders, scanned.files, scanned.bytes);
        std::printf("peak memory: %.1f MB (resident, the scan's table standing)\n", static_cast<double>(vantro::bench::peak_resident_kb("self")) * 1024 / 1e6);
        return 0;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* whole = nullptr;
    std::vector<std::string> formats;
    std::vector<const vantro::bench::Peer*> peers;
    bool cold = false;
    for (int next = 3; next < argc; ++next) {
        if (std::string(argv[next]) == "--cold") {
            cold = true;
        } else if (std::string(argv[next]) == "--whole" && next + 1 < argc) {
            whole = argv[++next];
        } else if (std::string(argv[next]) == "--format" && next + 1 < argc) {
            formats.emplace_back(argv[++next]);
        } else if (const vantro::bench::Peer* peer = vantro::bench::find_peer(argv[next])) {
            peers.push_back(peer);
        } else {
            std::fprintf(stderr, "linux_walk_bench: no peer named %s (du or gdu)\n", argv[next]);
            return 2;
        }
    }
    if (!formats.empty() && whole == nullptr) {
        std::fprintf(stderr, "linux_walk_bench: --format goes with --whole\n");
        return 2;
    }
    if (peers.empty()) peers.push_back(vantro::bench::find_peer("du"));
    std::vector<double> scan_ms;
    std::vector<std::vector<double>> peer_ms(peers.size());
    std::vector<std::vector<double>> format_ms(formats.size());
    Scanned scanned;
    // The sides: the peers, then each export, then the program's own report or scan.
    const std::size_t first_format = peers.size();
    const std::size_t own_side = first_format + formats.size();
    // A cold round needs no warm-up before it.
    vantro::bench::paired_rounds(rounds, own_side + 1, !cold, [&](std::size_t side, bool counted) {
        if (cold) vantro::bench::drop_caches("linux_walk_bench");
        double ms = 0;
        if (side >= first_format && side < own_side) {
            ms = vantro::bench::command_ms("linux_walk_bench", {whole, "--linux", "--report", "-", "--format",
                                                                formats[side - first_format], tree});
            if (counted) format_ms[side - first_format].push_back(ms);
            return;
        }
        if (side < peers.size()) {
            std::vector<std::string> words = peers[side]->words;
            words.push_back(tree);
            ms = vantro::bench::command_ms("linux_walk_bench", words);
        } else if (whole != nullptr) {
            ms = vantro::bench::command_ms("linux_walk_bench", {whole, "--linux", "--report", "-", tree});
        } else {
            result.free_rows();
            ms = timed_ms([&] { scanned = scan_tree(result, tree); });
        }
        if (counted) (side < peers.size() ? peer_ms[side] : scan_ms).push_back(ms);
    });
    result.free_rows();
    using vantro::bench::with_spread;
    const char* const own = whole != nullptr ? "whole program" : "scan";
    if (whole != nullptr) {
        std::printf("--linux --report - TREE: %s ms (median, min to max of %d rounds)\n", with_spread(scan_ms, 1).c_str(), rounds);
        for (std::size_t f = 0; f < formats.size(); ++f) {
            std::printf("--format %s: %s ms\n", formats[f].c_str(), with_spread(format_ms[f], 1).c_str());
            std::printf("--format %s / plain report: %s\n", formats[f].c_str(),
                        with_spread(vantro::bench::paired_ratios(format_ms[f], scan_ms)).c_str());
        }
    } else {
        std::printf("Linux-mode scan: %s ms (median, min to max of %d rounds)\n", with_spread(scan_ms, 1).c_str(), rounds);
        std::printf("scanned: Dirs: %d  Files: %ld  Bytes: %ld.\n", scanned.folders, scanned.files, scanned.bytes);
    }
    for (std::size_t p = 0; p < peers.size(); ++p) {
        std::printf("%s: %s ms\n", peers[p]->shown, with_spread(peer_ms[p], 1).c_str());
        std::printf("%s / %s: %s\n", own, peers[p]->shown, with_spread(vantro::bench::paired_ratios(scan_ms, peer_ms[p])).c_str());
    }
    return 0;
}
