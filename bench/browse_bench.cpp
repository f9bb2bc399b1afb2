// The three views on the headless host: the bytes the terminal host would send (screen_diff) for a
// full repaint of each, for one Down step inside each list and for a Down step that scrolls the
// viewer's window over varied lines, and the viewer's speed: indexing a 16,000-line file and
// drawing a full page, in microseconds per line. Usage: browse_bench [rounds].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "bench/bench_figures.h"
#include "browse/file_viewer.h"
#include "browse/line_sources.h"
#include "platform/pc/pc_model.h"
#include "platform/terminal/screen_diff.h"
#include "scan/dir_table.h"
#include "scan/scan_command.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace {

namespace pf = vantro::platform;
namespace key = vantro::ui::key;
using vantro::test_support::FixtureDir;
using vantro::test_support::HeadlessHost;
using vantro::test_support::ProgramExit;
using vantro::test_support::SteppingHost;
using Clock = std::chrono::steady_clock;
using vantro::bench::median;

constexpr int text_lines = 16000;
constexpr int page_lines = pf::pc_page_rows - 2;  // the viewer's window: rows 2 to 24
// The viewer's item rows lie between its two marker rows; this many Down steps bring the
// selection to the last of them, and every further one scrolls the window.
constexpr int steps_to_window_bottom = page_lines - 3;
constexpr int scrolling_steps = 10;

pf::ScreenState shown_now() {
    const pf::PcModel& pc = pf::pc();
    return {pc.page, pc.cursor_column, pc.cursor_row, pc.cursor_shape};
}

bool row_has(const pf::ScreenState& screen, int row, const char* text) {
    return vantro::test_support::page_text(screen.page, 1, row, pf::pc_page_columns).find(text) != std::string::npos;
}

bool screen_has(const pf::ScreenState& screen, const char* text) {
    for (int row = 1; row <= pf::pc_page_rows; ++row)
        if (row_has(screen, row, text)) return true;
    return false;
}

// A root with the text file and enough files to fill the file list's box, and enough folders to
// fill the directory list's window, so that every repaint is of a full screen.
void make_fixture(const FixtureDir& tree) {
    std::string text;
    for (int line = 0; line < text_lines; ++line) {
        char row[96];
        std::snprintf(row, sizeof row, "%05d  the quick brown fox jumps over the lazy dog, line after line\n",
                      line);
        text += row;
    }
    tree.file("BIG.TXT", text);
    // Lines of 60 characters, no two alike, so that a scrolled window shares no cell with the
    // rows it replaces.
    std::string varied;
    uint32_t seed = 12345;
    for (int line = 0; line < 400; ++line) {
        for (int c = 0; c < 60; ++c) {
            seed = seed * 1103515245 + 12345;
            const uint32_t r = seed >> 16 & 31;
            varied += r < 5 ? ' ' : static_cast<char>('a' + r % 26);
        }
        varied += '\n';
    }
    tree.file("VARIED.TXT", varied);
    for (int f = 0; f < 40; ++f) tree.file("FILE" + std::to_string(f) + ".DAT", std::string(static_cast<std::size_t>(f) * 10, 'x'));
    for (int d = 0; d < 40; ++d) tree.dir("DIR" + std::to_string(d));
}

struct Bytes {
    std::size_t repaint = 0;
    std::size_t down = 0;
};

struct Figures {
    Bytes dir_list;
    Bytes file_list;
    Bytes viewer;
    std::vector<std::size_t> viewer_scroll;  // each Down step that scrolled the window
    std::vector<double> index_us_per_line;
    std::vector<double> draw_us_per_line;
};

// Times page_lines calls of draw_text_line `repeats` times over, as the viewer draws a page, at
// places spread over the file, read through a second opening of it with its own index; the page
// is given back as it stood, so that the browser's idea of the screen stays true.
double draw_us_per_line(int repeats) {
    const pf::DosFilePtr file(pf::dos_open("D:\\BIG.TXT", "rb"));
    const pf::HeapPtr<int64_t> offsets(
        static_cast<int64_t*>(pf::heap_alloc(vantro::browse::max_view_lines * sizeof(int64_t))));
    if (!file || !offsets) return 0;
    const int k = vantro::browse::index_lines(file.get(), offsets.get());
    vantro::browse::DosLines lines("D:\\BIG.TXT", file.get(), offsets.get(), static_cast<int32_t>(k - 1), true);
    const auto saved = pf::pc().page;
    const auto start = Clock::now();
    for (int r = 0; r < repeats; ++r) {
        const int16_t first = static_cast<int16_t>((r * 997) % (text_lines - page_lines));
        for (int16_t row = 0; row < page_lines; ++row)
            vantro::browse::draw_text_line(lines, static_cast<int16_t>(first + row), 2,
                                           static_cast<int16_t>(row + 2), 0, vantro::ui::normal_attr);
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    pf::pc().page = saved;
    return us / (repeats * page_lines);
}

// The walk through the views, one step per wait for a key: what stands on the screen says where
// the program is, and the script says what to press there.
class Journey {
public:
    Journey(HeadlessHost& host, int rounds) : host_(host), rounds_(rounds) {}

    void on_wait() {
        const pf::ScreenState now = shown_now();
        switch (step_++) {
        case 0:  // the directory list, the first row selected
            expect(row_has(now, 25, "ENTER: View File List"), "the directory list");
            figures.dir_list.repaint = pf::screen_diff(nullptr, now).size();
            press(key::down, now);
            break;
        case 1:
            figures.dir_list.down = pf::screen_diff(&before_, now).size();
            press(key::up, now);
            break;
        case 2:  // back on the root, whose files come next
            press(key::enter, now);
            break;
        case 3:  // the file list, BIG.TXT first
            expect(screen_has(now, "BIG"), "the file list");
            figures.file_list.repaint = pf::screen_diff(nullptr, now).size();
            press(key::down, now);
            break;
        case 4:
            figures.file_list.down = pf::screen_diff(&before_, now).size();
            press(key::up, now);
            break;
        case 5:
            open_viewer(now);
            break;
        default:
            in_viewer(now);
        }
    }

    Figures figures;

private:
    void expect(bool shown, const char* what) {
        if (shown) return;
        std::fprintf(stderr, "browse_bench: %s is not on the screen where expected\n", what);
        std::exit(1);
    }

    void press(int code, const pf::ScreenState& now) {
        before_ = now;
        host_.press(code);
    }

    void open_viewer(const pf::ScreenState& now) {
        press(key::enter, now);
        opened_at_ = Clock::now();
        viewer_step_ = 0;
    }

    // Each round opens the viewer afresh (the indexing), draws pages and leaves it; the first
    // round also counts the bytes of the viewer's screens.
    void in_viewer(const pf::ScreenState& now) {
        switch (viewer_step_) {
        case 0: {  // just opened
            const double open_us = std::chrono::duration<double, std::micro>(Clock::now() - opened_at_).count();
            expect(row_has(now, 1, "BIG.TXT"), "the viewer");
            const double draw = draw_us_per_line(200);
            figures.draw_us_per_line.push_back(draw);
            // The opening also drew the first page, which is not indexing.
            figures.index_us_per_line.push_back((open_us - draw * page_lines) / text_lines);
            if (figures.index_us_per_line.size() == 1) {
                figures.viewer.repaint = pf::screen_diff(nullptr, now).size();
                press(key::down, now);
                viewer_step_ = 1;
            } else {
                press(key::esc, now);
                viewer_step_ = 2;
            }
            break;
        }
        case 1:  // one line down, in the first round only
            figures.viewer.down = pf::screen_diff(&before_, now).size();
            press(key::esc, now);
            viewer_step_ = 2;
            break;
        default:  // the file list again
            if (static_cast<int>(figures.index_us_per_line.size()) < rounds_) {
                open_viewer(now);
            } else {
                in_varied_viewer(now);
            }
        }
    }

    // The varied file, last in the list: its viewer opened, the selection brought to the
    // window's bottom, then the steps that scroll.
    void in_varied_viewer(const pf::ScreenState& now) {
        const int step = varied_step_++;
        if (step == 0) {
            press(key::end, now);
        } else if (step == 1) {
            press(key::enter, now);
        } else {
            if (step == 2) expect(row_has(now, 1, "VARIED.TXT"), "the viewer of the varied file");
            const int down = step - 2;  // Down steps taken so far
            if (down > steps_to_window_bottom) figures.viewer_scroll.push_back(pf::screen_diff(&before_, now).size());
            if (down == steps_to_window_bottom + scrolling_steps) throw ProgramExit{0};
            press(key::down, now);
        }
    }

    HeadlessHost& host_;
    int rounds_;
    int step_ = 0;
    int viewer_step_ = 0;
    int varied_step_ = 0;
    pf::ScreenState before_;
    Clock::time_point opened_at_;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    FixtureDir tree;
    make_fixture(tree);

    Figures figures;
    {
        HeadlessHost host;
        host.mount('D', tree.path());
        Journey journey(host, rounds);
        {
            SteppingHost stepping(host);
            stepping.on_wait = [&] { journey.on_wait(); };
            vantro::ui::copy_text(host.state.scan.scan_spec, "D:\\");
            vantro::app::pending_scan = 1;
            try {
                vantro::app::scan_then_view(host.state);
            } catch (const ProgramExit&) {
                // the journey's end
            } catch (const vantro::test_support::OutOfKeys&) {
                std::fprintf(stderr, "browse_bench: the views ended before the journey did\n");
                return 1;
            }
        }
        figures = journey.figures;
    }

    std::printf("viewer indexing: %.3f us/line (%d lines, median of %d rounds)\n",
                median(figures.index_us_per_line), text_lines, rounds);
    std::printf("viewer page drawn: %.3f us/line (%d lines a page, median of %d rounds)\n",
                median(figures.draw_us_per_line), page_lines, rounds);
    const auto bytes = [](const char* view, const Bytes& b) {
        std::printf("bytes for the %s: %zu repaint, %zu Down step\n", view, b.repaint, b.down);
    };
    bytes("directory list", figures.dir_list);
    bytes("file list", figures.file_list);
    bytes("viewer", figures.viewer);
    const auto& scroll = figures.viewer_scroll;
    if (!scroll.empty())
        std::printf("bytes for a Down step that scrolls the viewer: %zu at most, %zu at least (%zu steps, varied lines)\n",
                    *std::max_element(scroll.begin(), scroll.end()), *std::min_element(scroll.begin(), scroll.end()),
                    scroll.size());
    return 0;
}
