// The screen diff's scroll path: which moves of whole rows it sends, in what sequences, and where
// it leaves the cell diff alone. (That the terminals then show the same page is the end-to-end
// tests' part.)
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/screen_diff.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

// Every row different: frame sides in columns 1 and 80, the row's own letters between.
ScreenState lettered_page() {
    ScreenState s;
    for (int row = 1; row <= pc_page_rows; ++row) {
        for (int column = 1; column <= pc_page_columns; ++column) {
            const std::size_t at = test_support::page_index(column, row);
            const bool side = column == 1 || column == pc_page_columns;
            s.page[at] = static_cast<uint8_t>(side ? 0xB3 : 'A' + (row * 7 + column) % 26);
            s.page[at + 1] = 0x1F;
        }
    }
    return s;
}

// Rows top..bottom of `s` moved by `distance` (up when above 0); the rows emptied get dots.
ScreenState moved(const ScreenState& s, int top, int bottom, int distance) {
    ScreenState next = s;
    for (int row = top; row <= bottom; ++row) {
        const int from = row + distance;
        for (int column = 1; column <= pc_page_columns; ++column) {
            const std::size_t to = test_support::page_index(column, row);
            if (from < top || from > bottom) {
                next.page[to] = '.';
                continue;
            }
            const std::size_t at = test_support::page_index(column, from);
            next.page[to] = s.page[at];
            next.page[to + 1] = s.page[at + 1];
        }
    }
    return next;
}

TEST(ScreenScroll, AWindowMovedByWholeRowsIsMovedByTheTerminal) {
    const ScreenState before = lettered_page();
    const struct {
        int top, bottom, distance;
        const char* moves;  // what the diff starts with
    } cases[] = {
        {3, 23, 1, "\x1b[0m\x1b[3;23r\x1b[23;1H\x1b" "D\x1b[r"},
        {3, 23, -1, "\x1b[0m\x1b[3;23r\x1b[3;1H\x1bM\x1b[r"},
        {2, 24, 3, "\x1b[0m\x1b[2;24r\x1b[24;1H\x1b" "D\x1b" "D\x1b" "D\x1b[r"},
        {1, 25, 1, "\x1b[0m\x1b[1;25r\x1b[25;1H\x1b" "D\x1b[r"},
    };
    for (const auto& c : cases) {
        const ScreenState after = moved(before, c.top, c.bottom, c.distance);
        const std::string diff = screen_diff(&before, after);
        EXPECT_EQ(diff.substr(0, std::string(c.moves).size()), c.moves) << c.top << " " << c.distance;
        EXPECT_LT(diff.size(), screen_diff_cells(&before, after).size() / 4) << c.top << " " << c.distance;
    }
}

TEST(ScreenScroll, TheCellDiffStaysWhereNoMoveOfWholeRowsSendsLess) {
    const ScreenState before = lettered_page();
    ScreenState not_whole = moved(before, 3, 23, 1);
    for (int row = 3; row <= 23; ++row) not_whole.page[test_support::page_index(79, row)] = '#';
    // Row 11 is row 10 but for one cell, and becomes row 10: one cell to send, where the move
    // would have to redraw row 11 whole.
    ScreenState alike = before;
    for (int column = 1; column <= pc_page_columns; ++column)
        alike.page[test_support::page_index(column, 11)] = alike.page[test_support::page_index(column, 10)];
    alike.page[test_support::page_index(40, 11)] = '#';
    ScreenState one_cell = alike;
    one_cell.page[test_support::page_index(40, 10)] = '#';
    ScreenState no_scroll_region = moved(before, 3, 23, 1);
    no_scroll_region.scroll_region = false;
    const struct {
        const char* what;
        const ScreenState& after;
    } cases[] = {
        {"every row changed in column 79 as well", not_whole},
        {"a row that moves onto one that differs from it in a cell", one_cell},
        {"a terminal without a scroll region", no_scroll_region},
    };
    for (const auto& c : cases) {
        const ScreenState& shown = &c.after == &one_cell ? alike : before;
        EXPECT_EQ(screen_diff(&shown, c.after), screen_diff_cells(&shown, c.after)) << c.what;
    }
}

}  // namespace
}  // namespace vantro::platform
