// Opening the file list of a huge folder against that of a small one: the whole program in a
// pseudo-terminal on each folder's parent, from the Enter that opens the list to the list drawn
// and the program waiting for a key again, in paired rounds. Each tree's first folder is the one
// opened. Usage: file_list_bench HUGE_TREE SMALL_TREE [rounds].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "tests/support/pty/pty_session.h"

namespace {

using namespace std::chrono_literals;
using vantro::e2e::PtySession;

constexpr char dir_list_footer[] = "ENTER: View File List";
constexpr char file_list_footer[] = "ESC: Quit  ENTER: View File";

[[noreturn]] void give_up(PtySession& session, const char* what) {
    std::fprintf(stderr, "file_list_bench: %s; the screen:\n%s", what, session.dump().c_str());
    std::exit(1);
}

// The program on `tree`, its selection on the tree's first folder.
std::unique_ptr<PtySession> start_on(const std::string& tree) {
    vantro::e2e::SessionOptions options;
    options.args = {tree};
    auto session = std::make_unique<PtySession>(options);
    if (!session->wait_for_text(dir_list_footer, 120s)) give_up(*session, "no directory list within 120 s");
    session->press({"Down"});
    if (!session->settle()) give_up(*session, "the directory list did not settle");
    return session;
}

// One opening of the selected folder's file list, in milliseconds; back in the directory list
// after it.
double open_ms(PtySession& session) {
    const auto start = std::chrono::steady_clock::now();
    session.press({"Enter"});
    if (!session.wait_for_text(file_list_footer, 60s)) give_up(session, "no file list within 60 s");
    const double ms = vantro::bench::ms_since(start);
    session.press({"Esc"});
    if (!session.wait_until([](PtySession& s) { return !s.screen_has(file_list_footer); }, 60s))
        give_up(session, "the file list did not close");
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: file_list_bench HUGE_TREE SMALL_TREE [rounds]\n");
        return 2;
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const auto huge = start_on(argv[1]);
    const auto small = start_on(argv[2]);
    std::vector<double> huge_ms;
    std::vector<double> small_ms;
    vantro::bench::paired_rounds(rounds, 2, true, [&](std::size_t side, bool counted) {
        const double ms = open_ms(side == 0 ? *huge : *small);
        if (counted) (side == 0 ? huge_ms : small_ms).push_back(ms);
    });
    using vantro::bench::with_spread;
    std::printf("file list of the huge folder: %s ms (median, min to max of %d rounds)\n", with_spread(huge_ms, 1).c_str(), rounds);
    std::printf("file list of the small folder: %s ms\n", with_spread(small_ms, 1).c_str());
    std::printf("huge / small: %s\n", with_spread(vantro::bench::paired_ratios(huge_ms, small_ms), 1).c_str());
    return 0;
}
