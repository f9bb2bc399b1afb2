// The whole program, started in a pseudo-terminal on a tree until its directory list is drawn,
// against its peers on the same tree in paired rounds: `du -sb` (du), `gdu -n -p` (gdu) and the
// program's own `--report - TREE`, which walks the same tree without the screen (report); and the
// program's peak resident memory by then. The page cache is warmed for all by a first round that
// is not counted, or with --cold dropped before every run of each side (root only). --arg WORD
// gives the program one more word before the tree (e.g. --arg --jobs --arg 1).
// Usage: program_bench TREE [rounds] [--cold] [--arg WORD]... [du|gdu|report]...
#include <algorithm>
#include <cctype>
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
using vantro::bench::ms_since;

constexpr char list_footer[] = "ENTER: View File List";

struct ProgramTimes {
    double first_drawn = 0;  // the frame on row 1: start-up done, the walk begins
    double list_drawn = 0;   // the directory list's footer on row 25
    long peak_kb = 0;        // the process's peak resident memory when its list stands
};

// From the start of the program to its first drawing and to its directory list; the session's
// end kills it.
ProgramTimes program_ms(const std::string& tree, const std::vector<std::string>& words, std::string& summary) {
    const auto start = Clock::now();
    vantro::e2e::SessionOptions options;
    options.args = words;
    options.args.push_back(tree);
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

// A peer's command on `tree`; the program's own report gets the program's extra words too.
struct Side {
    std::string shown;
    std::vector<std::string> words;
    bool is_report = false;
    std::vector<double> ms;
};

Side peer_side(const std::string& name, const std::string& tree, const std::vector<std::string>& program_words) {
    Side side;
    if (name == "report") {
        side.shown = "--report - TREE";
        side.words = {VANTRO_BINARY};
        side.words.insert(side.words.end(), program_words.begin(), program_words.end());
        side.words.insert(side.words.end(), {"--report", "-", tree});
        side.is_report = true;
        return side;
    }
    const vantro::bench::Peer* peer = vantro::bench::find_peer(name);
    if (peer == nullptr) {
        std::fprintf(stderr, "program_bench: no peer named %s (du, gdu or report)\n", name.c_str());
        std::exit(2);
    }
    side.shown = peer->shown;
    side.words = peer->words;
    side.words.push_back(tree);
    return side;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: program_bench TREE [rounds] [--cold] [--arg WORD]... [du|gdu|report]...\n");
        return 2;
    }
    const std::string tree = argv[1];
    int next = 2;
    const int rounds = argc > 2 && std::isdigit(static_cast<unsigned char>(argv[2][0])) ? std::max(1, std::atoi(argv[next++])) : 5;
    bool cold = false;
    std::vector<std::string> program_words;
    std::vector<std::string> peer_names;
    for (; next < argc; ++next) {
        const std::string word = argv[next];
        if (word == "--cold") {
            cold = true;
        } else if (word == "--arg" && next + 1 < argc) {
            program_words.push_back(argv[++next]);
        } else {
            peer_names.push_back(word);
        }
    }
    if (peer_names.empty()) peer_names.push_back("du");
    std::vector<Side> peers;
    for (const std::string& name : peer_names) peers.push_back(peer_side(name, tree, program_words));

    std::vector<double> program;
    std::vector<double> start_up;
    std::vector<double> peak_mb;
    std::string summary;
    // Round 0 warms the page cache for all, but where it is dropped before every run.
    vantro::bench::paired_rounds(rounds, peers.size() + 1, !cold, [&](std::size_t side, bool counted) {
        if (cold) vantro::bench::drop_caches("program_bench");
        if (side < peers.size()) {
            const double ms = vantro::bench::command_ms("program_bench", peers[side].words);
            if (counted) peers[side].ms.push_back(ms);
            return;
        }
        const ProgramTimes p = program_ms(tree, program_words, summary);
        if (!counted) return;
        program.push_back(p.list_drawn);
        start_up.push_back(p.first_drawn);
        peak_mb.push_back(static_cast<double>(p.peak_kb) * 1024 / 1e6);
    });
    using vantro::bench::with_spread;
    const auto first = std::min(summary.find_first_not_of(' '), summary.size());
    summary.erase(0, first);
    summary.erase(summary.find_last_not_of(' ') + 1);
    std::printf("program's summary: %s\n", summary.c_str());
    std::printf("program to list: %s ms (median, min to max of %d rounds%s), of which %.1f ms to its first drawing\n",
                with_spread(program, 1).c_str(), rounds, cold ? ", cold cache" : "", median(start_up));
    std::printf("peak resident memory (MB): %s\n", with_spread(peak_mb, 1).c_str());
    for (const Side& peer : peers) {
        std::printf("%s: %s ms\n", peer.shown.c_str(), with_spread(peer.ms, 1).c_str());
        if (peer.is_report)
            std::printf("%s / program: %s\n", peer.shown.c_str(), with_spread(vantro::bench::paired_ratios(peer.ms, program)).c_str());
        else
            std::printf("program / %s: %s\n", peer.shown.c_str(), with_spread(vantro::bench::paired_ratios(program, peer.ms)).c_str());
    }
    return 0;
}
