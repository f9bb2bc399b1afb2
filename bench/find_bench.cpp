// Linux mode's finding, on the headless host: the viewer's search for a text that is not there
// through a 1 GB file of log lines, against `grep -c` of the same text in paired rounds (the
// file in the page cache for both), and `/` in a directory list of 1,000,000 rows for a path no
// row holds. Each of the program's figures is its own time: from the Enter that answers the
// prompt to its next wait for a key.
// Usage: find_bench FOLDER [rounds]: the file is made in FOLDER and removed after.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/bench_process.h"
#include "browse/dir_list_view.h"
#include "browse/file_viewer.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "tests/support/headless_host.h"
#include "tests/support/host_tables.h"
#include "tests/support/stepping_host.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace {

namespace key = vantro::ui::key;
using vantro::bench::median;
using vantro::bench::with_spread;
using vantro::test_support::HeadlessHost;
using vantro::test_support::SteppingHost;
using Clock = std::chrono::steady_clock;

constexpr int64_t gigabyte = 1'000'000'000;
constexpr char absent[] = "no such request";

// '/', the text, Enter and Esc in `view`: the milliseconds from the Enter to the wait after it.
double find_ms(HeadlessHost& host, const std::function<void()>& view) {
    std::vector<int> keys = {'/'};
    for (const char* c = absent; *c != '\0'; ++c) keys.push_back(static_cast<unsigned char>(*c));
    keys.push_back(key::enter);
    keys.push_back(key::esc);
    keys.push_back(key::esc);  // a list's own, after the notice
    SteppingHost stepping(host, keys);
    std::size_t waits = 0;
    Clock::time_point entered{};
    double ms = 0;
    stepping.on_wait = [&] {
        ++waits;
        if (waits == keys.size() - 2) entered = Clock::now();  // before the Enter
        if (waits == keys.size() - 1) ms = vantro::bench::ms_since(entered);
    };
    view();
    return ms;
}

// Log lines of about 90 bytes whose words and numbers vary, to `bytes`.
void write_log(const std::string& path, int64_t bytes) {
    std::ofstream out(path, std::ios::binary);
    static constexpr const char* levels[] = {"INFO", "DEBUG", "WARN", "INFO", "ERROR"};
    static constexpr const char* words[] = {"served", "queued", "retried", "cached", "proxied", "dropped"};
    char line[160];
    int64_t written = 0;
    for (uint64_t i = 0; written < bytes; ++i) {
        const int n = std::snprintf(line, sizeof line,
                                    "2027-01-04 %02llu:%02llu:%02llu.%03llu worker-%02llu %s request %llu %s in %llu ms for user%llu\n",
                                    static_cast<unsigned long long>(i / 3600000 % 24), static_cast<unsigned long long>(i / 60000 % 60),
                                    static_cast<unsigned long long>(i / 1000 % 60), static_cast<unsigned long long>(i % 1000),
                                    static_cast<unsigned long long>(i * 7 % 32), levels[i % 5], static_cast<unsigned long long>(i * 2654435761u % 100000000),
                                    words[i % 6], static_cast<unsigned long long>(i * 13 % 997), static_cast<unsigned long long>(i * 31 % 5000));
        out.write(line, n);
        written += n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: find_bench FOLDER [rounds]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string path = folder + "log.txt";
    write_log(path, gigabyte);

    HeadlessHost host;
    host.use_linux_mode(folder);
    std::vector<double> viewer, grep;
    {
        const vantro::scan::FileTableGuard table;
        vantro::test_support::fill_file_table({{"log.txt", gigabyte}});
        const std::vector<std::string> grep_words = {"sh", "-c", "grep -c \"$0\" \"$1\" || [ $? -eq 1 ]", absent, path};
        vantro::bench::paired_rounds(rounds, 2, true, [&](std::size_t side, bool counted) {
            const double ms = side == 0 ? find_ms(host, [&folder] { vantro::browse::view_file(folder.c_str(), 0); })
                                        : vantro::bench::command_ms("find_bench", grep_words);
            if (counted) (side == 0 ? viewer : grep).push_back(ms);
        });
    }
    std::filesystem::remove(path);

    std::vector<vantro::test_support::HostRow> rows;
    rows.reserve(1'000'000);
    char name[64];
    for (int i = 0; i < 1'000'000; ++i) {
        std::snprintf(name, sizeof name, "/bench/projects/p%03d/src/d%07d/", i % 997, i);
        rows.push_back({name, i % 50, static_cast<int64_t>(i) * 4096});
    }
    vantro::test_support::fill_dir_table(host, "/bench/", rows);
    vantro::ui::draw_frame();
    std::vector<double> list;
    for (int r = 0; r < rounds; ++r) list.push_back(find_ms(host, [&host] { vantro::browse::view_directories(host.state.scan); }));

    std::printf("viewer search for an absent text through 1 GB: %s ms (median, min to max of %d rounds)\n",
                with_spread(viewer, 0).c_str(), rounds);
    std::printf("grep -c of the same text: %s ms\n", with_spread(grep, 0).c_str());
    std::printf("viewer search / grep -c: %s\n",
                with_spread(vantro::bench::paired_ratios(viewer, grep)).c_str());
    std::printf("/ in a directory list of 1000000 rows, no row found: %s ms\n", with_spread(list, 1).c_str());
    return 0;
}
