// The screenless report's other forms against its plain text in paired rounds of the same run:
// `PROGRAM --linux --report - [WORDS] TREE` for each side named, against `PROGRAM --linux --report
// - TREE`. A side is a --format's name (json, tsv) or `details` (the plain report with --details,
// which reads every folder's files a second time as the JSON export does).
// Usage: export_bench PROGRAM TREE rounds SIDE...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/bench_process.h"

namespace {

// The words a side adds before the tree, and how its lines name it.
struct Side {
    std::vector<std::string> words;
    std::string shown;
};

Side side_named(const std::string& name) {
    if (name == "details") return {{"--details"}, "--report --details"};
    return {{"--format", name}, "--format " + name};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: export_bench PROGRAM TREE rounds SIDE...\n");
        return 2;
    }
    const std::string program = argv[1], tree = argv[2];
    const int rounds = std::max(1, std::atoi(argv[3]));
    std::vector<Side> sides{{{}, "--report"}};
    for (int next = 4; next < argc; ++next) sides.push_back(side_named(argv[next]));

    std::vector<std::vector<double>> ms(sides.size());
    vantro::bench::paired_rounds(rounds, sides.size(), true, [&](std::size_t side, bool counted) {
        std::vector<std::string> words{program, "--linux", "--report", "-"};
        words.insert(words.end(), sides[side].words.begin(), sides[side].words.end());
        words.push_back(tree);
        const double took = vantro::bench::command_ms("export_bench", words);
        if (counted) ms[side].push_back(took);
    });
    using vantro::bench::with_spread;
    for (std::size_t s = 0; s < sides.size(); ++s)
        std::printf("%s: %s ms (median, min to max of %d rounds)\n", sides[s].shown.c_str(), with_spread(ms[s], 1).c_str(),
                    rounds);
    for (std::size_t s = 1; s < sides.size(); ++s)
        std::printf("%s / --report: %s\n", sides[s].shown.c_str(),
                    with_spread(vantro::bench::paired_ratios(ms[s], ms[0])).c_str());
    return 0;
}
