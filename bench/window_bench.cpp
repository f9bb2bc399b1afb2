// Linux mode's page at 80 x 25 and at 200 x 60, side by side in one run on the headless host:
// the bytes the terminal host would send (screen_diff) for a Down step that scrolls the directory
// list and one that scrolls the viewer, and for a full repaint, with the program's own time for
// that repaint (every screen drawn again on a page laid out anew, and the diff), per cell.
// Usage: window_bench [rounds].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "platform/pc/pc_model.h"
#include "platform/terminal/screen_diff.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/screen.h"

namespace {

namespace pf = vantro::platform;
namespace key = vantro::ui::key;
using vantro::test_support::FixtureDir;
using vantro::test_support::HeadlessHost;
using vantro::test_support::ProgramExit;
using vantro::test_support::SteppingHost;
using vantro::test_support::window_change;
using Clock = std::chrono::steady_clock;
using vantro::bench::median;

constexpr int scrolling_steps = 8;

pf::ScreenState shown_now() { return pf::screen_state_of(pf::pc()); }

// 300 folders, more than the tallest list shows, and beside them a folder whose one file has
// lines of 20 to 150 characters, no two alike, so that a scrolled window shares no cell with the
// rows it replaces.
void make_fixture(const FixtureDir& tree) {
    std::string varied;
    uint32_t seed = 12345;
    for (int line = 0; line < 400; ++line) {
        seed = seed * 1103515245 + 12345;
        const int length = 20 + static_cast<int>(seed >> 16) % 131;
        for (int c = 0; c < length; ++c) {
            seed = seed * 1103515245 + 12345;
            const uint32_t r = seed >> 16 & 31;
            varied += r < 5 ? ' ' : static_cast<char>('a' + r % 26);
        }
        varied += '\n';
    }
    tree.file("0_text/varied.txt", varied);
    // Appended rather than "d" + ...: GCC 12 warns falsely (-Wrestrict) on that form at -O2.
    for (int d = 0; d < 300; ++d) tree.dir(std::string("d").append(std::to_string(1000 + d)));
}

struct Figures {
    std::vector<double> list_scroll;    // bytes of each Down step that scrolled the directory list
    std::vector<double> viewer_scroll;  // and the viewer
    std::size_t repaint = 0;            // bytes of a full repaint of the directory list
    std::vector<double> repaint_us;     // the program's time for it: the screens drawn again, the diff
};

// One size's walk, one step per wait for a key: the list's Down steps to its window's bottom and
// past it, the repaints (a resize away and back), then the viewer's Down steps the same way.
class Journey {
public:
    Journey(HeadlessHost& host, int columns, int rows, int rounds)
        : host_(host), columns_(columns), rows_(rows), rounds_(rounds) {}

    void on_wait() {
        const auto waited = Clock::now();
        const pf::ScreenState now = shown_now();
        const int step = step_++;
        const int list_rows = rows_ - 8;  // between the markers, rows 8 to the one above the last text row
        const int viewer_rows = rows_ - 4;
        const int list_end = list_rows - 1 + scrolling_steps;
        if (step < list_end) {
            if (step >= list_rows) figures.list_scroll.push_back(static_cast<double>(pf::screen_diff(&before_, now).size()));
            press(key::down, now);
            return;
        }
        // Each repaint takes two changes of the window: away, and back to the size measured,
        // whose drawing is timed at the wait that follows it.
        const int repaints_end = list_end + 2 * rounds_;
        const int k = step - list_end;
        if (k == 0) figures.list_scroll.push_back(static_cast<double>(pf::screen_diff(&before_, now).size()));
        if (k > 0 && k % 2 == 0) {
            const auto diff_start = Clock::now();
            figures.repaint = pf::screen_diff(nullptr, now).size();
            const auto diffed = Clock::now();
            figures.repaint_us.push_back(std::chrono::duration<double, std::micro>(waited - pressed_ + diffed - diff_start).count());
        }
        if (step < repaints_end) return press(window_change(k % 2 == 0 ? columns_ + 1 : columns_, rows_), now);
        const int opening = step - repaints_end;
        if (opening == 0) return press(key::home, now);
        if (opening == 1) return press(key::down, now);
        if (opening == 2) return press(key::enter, now);
        if (opening == 3) return press(key::enter, now);
        const int down = opening - 4;  // Down steps taken in the viewer so far
        if (down > viewer_rows - 1) figures.viewer_scroll.push_back(static_cast<double>(pf::screen_diff(&before_, now).size()));
        if (down == viewer_rows - 1 + scrolling_steps) throw ProgramExit{0};
        press(key::down, now);
    }

    Figures figures;

private:
    void press(int code, const pf::ScreenState& now) {
        before_ = now;
        host_.press(code);
        pressed_ = Clock::now();
    }

    HeadlessHost& host_;
    int columns_, rows_, rounds_;
    int step_ = 0;
    pf::ScreenState before_;
    Clock::time_point pressed_;
};

Figures walk(const FixtureDir& tree, int columns, int rows, int rounds) {
    HeadlessHost host;
    host.set_window(columns, rows);
    host.use_linux_mode(tree.path());
    Journey journey(host, columns, rows, rounds);
    {
        SteppingHost stepping(host);
        stepping.on_wait = [&] { journey.on_wait(); };
        if (host.run_program({tree.path().string() + "/"}) != 0) {
            std::fprintf(stderr, "window_bench: the views ended before the walk did\n");
            std::exit(1);
        }
    }
    return journey.figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    FixtureDir tree;
    make_fixture(tree);
    try {
        // Paired: each round walks both sizes, so that a slow moment of the machine slows both.
        std::vector<double> small_us, large_us;
        Figures small, large;
        for (int round = 0; round < rounds; ++round) {
            small = walk(tree, 80, 25, 3);
            large = walk(tree, 200, 60, 3);
            small_us.push_back(median(small.repaint_us));
            large_us.push_back(median(large.repaint_us));
        }
        const double small_cells = 80.0 * 25.0, large_cells = 200.0 * 60.0;
        const auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
        std::printf("bytes for a Down step that scrolls the directory list: %.0f at 80 x 25, %.0f at 200 x 60 (at most)\n",
                    most(small.list_scroll), most(large.list_scroll));
        std::printf("Down step scrolling the directory list, 200 x 60 / 80 x 25: %.2f\n",
                    most(large.list_scroll) / most(small.list_scroll));
        std::printf("bytes for a Down step that scrolls the viewer: %.0f at 80 x 25, %.0f at 200 x 60 (at most, varied lines)\n",
                    most(small.viewer_scroll), most(large.viewer_scroll));
        std::printf("Down step scrolling the viewer, 200 x 60 / 80 x 25: %.2f\n",
                    most(large.viewer_scroll) / most(small.viewer_scroll));
        std::printf("bytes for a full repaint: %zu at 80 x 25, %zu at 200 x 60 (%.2f and %.2f a cell)\n", small.repaint,
                    large.repaint, static_cast<double>(small.repaint) / small_cells,
                    static_cast<double>(large.repaint) / large_cells);
        std::printf("full repaint, program's time (us): %s at 80 x 25, %s at 200 x 60\n",
                    vantro::bench::with_spread(small_us).c_str(), vantro::bench::with_spread(large_us).c_str());
        std::vector<double> per_cell;
        for (std::size_t i = 0; i < small_us.size(); ++i)
            per_cell.push_back((large_us[i] / large_cells) / (small_us[i] / small_cells));
        std::printf("full repaint's time a cell, 200 x 60 / 80 x 25: %s\n", vantro::bench::with_spread(per_cell).c_str());
    } catch (const vantro::test_support::OutOfKeys&) {
        std::fprintf(stderr, "window_bench: the program waited for a key the walk did not give\n");
        return 1;
    }
    return 0;
}
