// The page's size: brought inside the pages there are, a blank page for a new one, the BIOS and
// the console working to its last column and row, and the layout following it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/pc_model.h"
#include "platform/platform.h"
#include "tests/support/headless_host.h"
#include "ui/layout.h"

namespace vantro::platform {
namespace {

using test_support::HeadlessHost;

std::size_t index_of(int column, int row) {
    return (static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(page_columns()) +
            static_cast<std::size_t>(column - 1)) * 2;
}

TEST(PageSize, ASizeIsBroughtInsideThePagesThereAre) {
    const HeadlessHost host;
    const struct {
        int columns, rows, want_columns, want_rows;
    } cases[] = {
        {10, 1000, 80, 200},
        {1000, 10, 500, 25},
        {-5, -5, 80, 25},
        {120, 40, 120, 40},
    };
    for (const auto& c : cases) {
        set_page_size(c.columns, c.rows);
        EXPECT_EQ(page_columns(), c.want_columns) << c.columns << " x " << c.rows;
        EXPECT_EQ(page_rows(), c.want_rows) << c.columns << " x " << c.rows;
        EXPECT_EQ(pc().page.size(), static_cast<std::size_t>(c.want_columns * c.want_rows * 2));
        EXPECT_EQ(pc().text.size(), static_cast<std::size_t>(c.want_columns * c.want_rows));
        EXPECT_EQ(ui::layout().columns, c.want_columns);
        EXPECT_EQ(ui::layout().last_text_row, c.want_rows - 1);
    }
}

TEST(PageSize, TheConsoleAndTheBiosWorkToTheNewPagesEdges) {
    auto host = std::make_unique<HeadlessHost>();
    console_goto(70, 20);
    console_put_char('a');
    set_page_size(120, 40);
    // A blank page, nothing of the old one left; the cursor where it was.
    for (std::size_t at = 0; at < pc().page.size(); at += 2) {
        ASSERT_EQ(pc().page[at], ' ') << at;
        ASSERT_EQ(pc().page[at + 1], power_on_attr) << at;
    }
    EXPECT_EQ(console_column(), 71);
    EXPECT_EQ(console_row(), 20);

    // The cursor stops at the last cell; a character there wraps and scrolls the page.
    console_goto(500, 500);
    EXPECT_EQ(console_column(), 120);
    EXPECT_EQ(console_row(), 40);
    const uint32_t scrolls = pc().page_scrolls;
    console_put_char('z');
    EXPECT_EQ(pc().page_scrolls, scrolls + 1);
    EXPECT_EQ(pc().page[index_of(120, 39)], 'z');
    EXPECT_EQ(console_column(), 1);
    EXPECT_EQ(console_row(), 40);

    // A window past the page is cut to it.
    bios_scroll_up(0, 0x1F, 38, 99, 1000, 1000);  // 0-based: from (100, 39)
    EXPECT_EQ(pc().page[index_of(120, 39) + 1], 0x1F);
    EXPECT_EQ(pc().page[index_of(100, 40) + 1], 0x1F);
    EXPECT_EQ(pc().page[index_of(99, 40) + 1], power_on_attr);
    EXPECT_EQ(pc().page[index_of(120, 38) + 1], power_on_attr);

    // The next power-on is the PC's own page again.
    host.reset();
    const HeadlessHost next;
    EXPECT_EQ(page_columns(), pc_page_columns);
    EXPECT_EQ(page_rows(), pc_page_rows);
    EXPECT_EQ(ui::layout().columns, pc_page_columns);
}

}  // namespace
}  // namespace vantro::platform
