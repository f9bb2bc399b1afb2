// Linux mode's refresh of one folder of 1,000 subfolders inside a scan of many more (20,000 by
// default), against a scan of that folder alone, in paired rounds on the headless host: the
// refresh should cost what the folder's own scan costs.
// Usage: refresh_bench FOLDER [rounds [other folders]] (FOLDER must exist and be empty; the tree
// is made in it)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_mode.h"
#include "bench/bench_figures.h"
#include "bench/bench_tree.h"
#include "platform/dos/dos_control.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "scan/subtree_refresh.h"
#include "tests/support/headless_host.h"
#include "ui/text.h"

namespace {

namespace fs = std::filesystem;
namespace scan = vantro::scan;

constexpr int wide_folders = 1000;

[[noreturn]] void fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "refresh_bench: %s %s\n", what, path.c_str());
    std::exit(1);
}

// The scan of `path` (a full folder path ending in '/') into `result`, as the scan command makes it.
void scan_folder(scan::ScanResult& result, const std::string& path) {
    scan::ScanStart start;
    if (!vantro::ui::copy_text(result.scan_spec, path.c_str()) || !scan::normalise_scan_spec(result.scan_spec) ||
        !scan::find_scan_start(result.scan_spec, start) || scan::build_dir_table(result, start) != scan::ScanOutcome::listed)
        fail("the scan failed:", path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: refresh_bench FOLDER [rounds [other folders]]\n");
        return 2;
    }
    const fs::path place = fs::absolute(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int other_folders = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20000;
    std::error_code ec;
    if (!fs::is_directory(place, ec) || !fs::is_empty(place, ec)) fail("no empty folder:", place.string());
    fs::create_directory(place / "others");
    fs::create_directory(place / "many");
    vantro::bench::make_tree(place / "others", other_folders, 5);
    vantro::bench::make_tree(place / "many", wide_folders, 10, wide_folders);
    const std::string root = fs::canonical(place).string() + "/";
    // Before the others in walk order, so that the refresh moves every row after it.
    const std::string wide = root + "many/";

    vantro::test_support::HeadlessHost host;
    vantro::platform::dos_enable_long_names(true);
    vantro::app::choose_run_mode(true);
    if (!vantro::platform::dos_set_long_name_current_dir(root)) fail("no such folder:", root);
    scan::ScanResult& whole = host.state.scan;
    scan_folder(whole, root);
    int32_t wide_row = 0;
    while (wide_row < whole.dir_count && whole.dir_table[wide_row]->name != wide) ++wide_row;
    if (wide_row == whole.dir_count) fail("no row for", wide);

    scan::ScanResult alone;
    std::vector<double> refresh_ms;
    std::vector<double> scan_ms;
    vantro::bench::paired_rounds(rounds, 2, true, [&](std::size_t side, bool counted) {
        double ms = 0;
        if (side == 0) {
            // A folder more or less each time, so that the rows after it move and their parents
            // with them, as after a change.
            if (!fs::remove(fs::path(wide) / "extra", ec)) fs::create_directory(fs::path(wide) / "extra");
            ms = vantro::bench::timed_ms([&] {
                if (scan::refresh_subtree(whole, wide_row) != scan::RefreshOutcome::refreshed) fail("the refresh failed:", wide);
            });
        } else {
            alone.free_rows();
            ms = vantro::bench::timed_ms([&] { scan_folder(alone, wide); });
        }
        if (counted) (side == 0 ? refresh_ms : scan_ms).push_back(ms);
    });
    // The refreshed rows are the folder's own scan's, once both have read the same tree.
    if (scan::refresh_subtree(whole, wide_row) != scan::RefreshOutcome::refreshed) fail("the refresh failed:", wide);
    alone.free_rows();
    scan_folder(alone, wide);
    const scan::DirEntry& refreshed = *whole.dir_table[wide_row];
    if (refreshed.files_below != alone.total_files || refreshed.bytes_below != alone.total_bytes ||
        whole.dir_count - alone.dir_count != other_folders + 2)
        fail("the refresh does not match the scan of", wide);

    using vantro::bench::with_spread;
    std::printf("scanned: Dirs: %d (a folder of %d subfolders among them)\n", whole.dir_count, wide_folders);
    std::printf("refresh of the folder: %s ms (median, min to max of %d rounds)\n", with_spread(refresh_ms).c_str(), rounds);
    std::printf("scan of the folder alone: %s ms\n", with_spread(scan_ms).c_str());
    std::printf("refresh / scan: %s\n", with_spread(vantro::bench::paired_ratios(refresh_ms, scan_ms)).c_str());
    return 0;
}
