// The whole program, started in a pseudo-terminal on a tree until its directory list is drawn,
// against `du -sb` of the same tree, or with --report against `vantro --report - TREE`, which
// walks the same tree without the screen; and the program's peak resident memory by then. The
// page cache is warmed for both by a first round that is not counted.
// Usage: program_bench TREE [rounds] [--report].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/bench_process.h"
#include "tests/support/pty/pty_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using vantro::bench::median;

constexpr char list_footer[] = "ENTER: View File List";

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct ProgramTimes {
    double first_drawn = 0;  // the frame on row 1: start-up done, the walk begins
    double list_drawn = 0;   // the directory list's footer on row 25
    long peak_kb = 0;        // the process's peak resident memory when its list stands
};

// From the start of the program to its first drawing and to its directory list; the session's
// end kills it.
ProgramTimes program_ms(const std::string& tree, std::string& summary) {
    const auto start = Clock::now();
    vantro::e2e::SessionOptions options;
    options.args = {tree};
    vantro::e2e::PtySession session(options);
    ProgramTimes times;
    session.wait_until([](vantro::e2e::PtySession& s) { return s.row_utf8(1).find_first_not_of(' ') != std::string::npos; },
                       120s);
    times.first_drawn = ms_since(start);
    if (!session.wait_until([](vantro::e2e::PtySession& s) { return s.row_utf8(25).find(list_footer) != std::string::npos; },
                            120s)) {
        std::fprintf(stderr, "program_bench: no directory list within 120 s; the screen:\n%s", session.dump().c_str());
        std::exit(1);
    }
    times.list_drawn = ms_since(start);
    times.peak_kb = vantro::bench::peak_resident_kb(std::to_string(session.pid()));
    summary = session.text_cp437(2, 4, 78);
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: program_bench TREE [rounds] [--report]\n");
        return 2;
    }
    const std::string tree = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool against_report = argc > 3 && std::string(argv[3]) == "--report";
    const std::vector<std::string> other =
        against_report ? std::vector<std::string>{VANTRO_BINARY, "--report", "-", tree}
                       : std::vector<std::string>{"du", "-sb", tree};

    std::vector<double> program;
    std::vector<double> start_up;
    std::vector<double> other_times;  // du, or the report
    std::vector<double> peak_kb;
    std::string summary;
    // Round 0 warms the page cache for both; then the two take turns at going first.
    for (int round = 0; round <= rounds; ++round) {
        ProgramTimes p;
        double d = 0;
        if (round % 2) {
            d = vantro::bench::command_ms("program_bench", other);
            p = program_ms(tree, summary);
        } else {
            p = program_ms(tree, summary);
            d = vantro::bench::command_ms("program_bench", other);
        }
        if (round == 0) continue;
        program.push_back(p.list_drawn);
        start_up.push_back(p.first_drawn);
        peak_kb.push_back(static_cast<double>(p.peak_kb));
        other_times.push_back(d);
    }
    const auto first = std::min(summary.find_first_not_of(' '), summary.size());
    summary.erase(0, first);
    summary.erase(summary.find_last_not_of(' ') + 1);
    std::printf("program's summary: %s\n", summary.c_str());
    std::printf("program to list: %.1f ms (median of %d rounds), of which %.1f ms to its first drawing\n",
                median(program), rounds, median(start_up));
    std::printf("peak memory: %.1f MB (resident, median of %d rounds)\n", median(peak_kb) * 1024 / 1e6, rounds);
    if (against_report) {
        std::printf("--report - TREE: %.1f ms (median of %d rounds)\n", median(other_times), rounds);
        std::printf("ratio: %.2f (--report / program)\n", median(other_times) / median(program));
        return 0;
    }
    std::printf("du -sb:          %.1f ms (median of %d rounds)\n", median(other_times), rounds);
    std::printf("ratio: %.2f (program / du)\n", median(program) / median(other_times));
    return 0;
}
