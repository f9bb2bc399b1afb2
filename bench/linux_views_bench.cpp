// Linux mode's views on the headless host, where trees and files get large: the directory list
// over 1,000,000 rows against one of 100 (the first page, and each of Down, PgDn, End and Home),
// and the viewer's first page of a 1 GB file, a sparse one, so that it costs no disk, and its End,
// which indexes all of it. Each figure is the program's own time: from the key given (or the view
// opened) to its next wait for a key.
// Usage: linux_views_bench [rounds].
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "browse/dir_list_view.h"
#include "browse/file_viewer.h"
#include "scan/dir_scan.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/scan_command.h"
#include "tests/support/headless_host.h"
#include "tests/support/host_tables.h"
#include "tests/support/stepping_host.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace {

namespace pf = vantro::platform;
namespace key = vantro::ui::key;
using vantro::bench::median;
using vantro::test_support::FixtureDir;
using vantro::test_support::HeadlessHost;
using vantro::test_support::SteppingHost;
using Clock = std::chrono::steady_clock;

constexpr int64_t gigabyte = 1'000'000'000;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs `view` with `keys` (Esc last), timing from the start to the first wait and from each key
// to the wait after it: times[0] is the opening, times[i] the i-th key's.
std::vector<double> timed_keys(HeadlessHost& host, const std::vector<int>& keys, const std::function<void()>& view) {
    std::vector<double> times;
    SteppingHost stepping(host, keys);
    Clock::time_point given = Clock::now();
    stepping.on_wait = [&] {
        times.push_back(ms_between(given, Clock::now()));
        given = Clock::now();
    };
    view();
    return times;
}

// A table of `rows` folders below a long-ish path, as a scan of /bench/ would leave it.
void fill_rows(HeadlessHost& host, int rows) {
    std::vector<vantro::test_support::HostRow> table;
    table.reserve(static_cast<std::size_t>(rows));
    char name[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(name, sizeof name, "/bench/projects/p%03d/src/d%07d/", i % 997, i);
        table.push_back({name, i % 50, static_cast<int64_t>(i) * 4096, i % 1000 == 0});
    }
    vantro::test_support::fill_dir_table(host, "/bench/", table);
}

struct ListFigures {
    std::vector<double> summary, first_page, down, pgdn, end, home;
};

ListFigures list_figures(HeadlessHost& host, int rows, int rounds) {
    fill_rows(host, rows);
    ListFigures figures;
    // The one pass over the rows that a scan's end makes for the summary line and the columns.
    for (int r = 0; r < rounds; ++r)
        figures.summary.push_back(vantro::bench::timed_ms([&host] { vantro::scan::summarise_listed_rows(host.state.scan); }));
    vantro::ui::draw_frame();
    for (int r = 0; r < rounds; ++r) {
        // Down past the window's bottom too, so that it scrolls.
        const std::vector<int> keys = {key::down, key::pgdn, key::down, key::end, key::home, key::esc};
        const std::vector<double> t = timed_keys(host, keys, [&host] { vantro::browse::view_directories(host.state.scan); });
        if (t.size() < keys.size()) {
            std::fprintf(stderr, "linux_views_bench: the list ended early\n");
            std::exit(1);
        }
        figures.first_page.push_back(t[0]);
        figures.down.push_back(std::max(t[1], t[3]));
        figures.pgdn.push_back(t[2]);
        figures.end.push_back(t[4]);
        figures.home.push_back(t[5]);
    }
    host.state.scan.free_rows();
    return figures;
}

// The keys that reorder a list of `rows` folders or change its figures: s (by total), a (disk
// usage, which reorders it again), s (reversed), n (path order back).
std::vector<double> sort_figures(HeadlessHost& host, int rows, int rounds) {
    fill_rows(host, rows);
    std::vector<double> slowest;
    for (int r = 0; r < rounds; ++r) {
        const std::vector<int> keys = {'s', 'a', 's', 'n', key::esc};
        const std::vector<double> t = timed_keys(host, keys, [&host] { vantro::browse::view_directories(host.state.scan); });
        slowest.push_back(*std::max_element(t.begin() + 1, t.end()));
    }
    host.state.scan.free_rows();
    return slowest;
}

// A scan's table of a folder of 10,000 subfolders with 99 folders in each (1,010,001 rows, in
// walk order), browsed folder by folder: t (the index of the rows, then the top folder), Right
// (into a folder of 99), Left (back up to the 10,000). Returns each key's times.
struct FolderFigures {
    std::vector<double> first_view, into, up;
};
FolderFigures folder_figures(HeadlessHost& host, int rounds) {
    std::vector<vantro::test_support::HostRow> table;
    table.reserve(1'010'001);
    table.push_back({"/bench/", 0, 0});
    char name[64];
    for (int child = 0; child < 10'000; ++child) {
        std::snprintf(name, sizeof name, "/bench/c%05d/", child);
        table.push_back({name, 1, child});
        for (int grandchild = 0; grandchild < 99; ++grandchild) {
            std::snprintf(name, sizeof name, "/bench/c%05d/g%02d/", child, grandchild);
            table.push_back({name, 1, grandchild});
        }
    }
    vantro::test_support::fill_dir_table(host, "/bench/", table);
    // The walk's links and totals: each folder below the one it lies in.
    vantro::scan::ScanResult& result = host.state.scan;
    int32_t child_row = 0;
    for (int32_t i = 1; i < result.dir_count; ++i) {
        vantro::scan::DirEntry& row = *result.dir_table[i];
        const bool child = (i - 1) % 100 == 0;
        if (child) child_row = i;
        row.parent = child ? 0 : child_row;
        row.depth = child ? 1 : 2;
    }
    for (int32_t i = result.dir_count - 1; i > 0; --i) {
        vantro::scan::DirEntry& row = *result.dir_table[i];
        vantro::scan::DirEntry& parent = *result.dir_table[row.parent];
        parent.files_below += row.files_below;
        parent.bytes_below += row.bytes_below;
    }
    vantro::scan::summarise_listed_rows(result);
    FolderFigures figures;
    for (int r = 0; r < rounds; ++r) {
        const std::vector<int> keys = {'t', key::right, key::left, key::esc};
        const std::vector<double> t = timed_keys(host, keys, [&host] { vantro::browse::view_directories(host.state.scan); });
        figures.first_view.push_back(t[1]);
        figures.into.push_back(t[2]);
        figures.up.push_back(t[3]);
    }
    host.state.scan.free_rows();
    return figures;
}

// A 1 GB file of which only the first lines hold text; the rest is a hole, read as zero bytes.
std::string sparse_gigabyte(const FixtureDir& tree) {
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(i) + ": caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\tand a tab\n";
    const std::string path = tree.file("big.txt", lines).string();
    if (truncate(path.c_str(), gigabyte) != 0) {
        std::perror("linux_views_bench: truncate");
        std::exit(1);
    }
    return path;
}

std::string folder_of_files;

void view_first_file() { vantro::browse::view_file(folder_of_files.c_str(), 0); }

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    FixtureDir tree;
    HeadlessHost host;
    host.use_linux_mode(tree.path());

    const ListFigures small = list_figures(host, 100, rounds);
    const ListFigures large = list_figures(host, 1'000'000, rounds);
    const std::vector<double> sorts = sort_figures(host, 1'000'000, rounds);
    const FolderFigures folders = folder_figures(host, rounds);

    sparse_gigabyte(tree);
    folder_of_files = tree.path().string() + "/";
    std::vector<double> first_page;
    double end_of_file = 0;
    {
        const vantro::scan::FileTableGuard table;
        vantro::test_support::fill_file_table({{"big.txt", gigabyte}});
        for (int r = 0; r < rounds; ++r) {
            const std::vector<double> t = timed_keys(host, {key::pgdn, key::esc}, view_first_file);
            first_page.push_back(t.empty() ? 0 : t[0]);
        }
        // End reads the whole of it, once.
        const std::vector<double> t = timed_keys(host, {key::end, key::esc}, view_first_file);
        end_of_file = t.size() > 1 ? t[1] : 0;
    }

    std::printf("directory list of 100 rows, first page: %.3f ms (median of %d)\n", median(small.first_page), rounds);
    std::printf("directory list of 1000000 rows, first page: %.3f ms (median of %d)\n", median(large.first_page),
                rounds);
    const auto keys = [rounds](const char* rows, const ListFigures& f) {
        std::printf("directory list of %s rows, Down PgDn End Home: %.3f %.3f %.3f %.3f ms (medians of %d)\n", rows,
                    median(f.down), median(f.pgdn), median(f.end), median(f.home), rounds);
        const double slowest = std::max({*std::max_element(f.down.begin(), f.down.end()),
                                         *std::max_element(f.pgdn.begin(), f.pgdn.end()),
                                         *std::max_element(f.end.begin(), f.end.end()),
                                         *std::max_element(f.home.begin(), f.home.end())});
        std::printf("directory list of %s rows, slowest key: %.3f ms\n", rows, slowest);
    };
    keys("100", small);
    keys("1000000", large);
    std::printf("first page / first page of 100 rows: %.2f\n", median(large.first_page) / median(small.first_page));
    std::printf("directory list of 1000000 rows, slowest of s, a, s, n: %.1f ms (median of %d)\n", median(sorts), rounds);
    std::printf("folder by folder over 1010001 rows, t: %.2f ms (median of %d)\n", median(folders.first_view), rounds);
    std::printf("folder by folder, into a folder of 99: %.3f ms (median of %d)\n", median(folders.into), rounds);
    std::printf("folder by folder, up to a folder of 10000: %.3f ms (median of %d)\n", median(folders.up), rounds);
    std::printf("summary of 1000000 rows when the scan ends: %.1f ms (median of %d)\n", median(large.summary), rounds);
    std::printf("viewer first page of a 1 GB file: %.2f ms (median of %d)\n", median(first_page), rounds);
    std::printf("viewer End of a 1 GB file: %.0f ms (%.0f MB/s)\n", end_of_file, gigabyte / 1e3 / end_of_file);
    return 0;
}
