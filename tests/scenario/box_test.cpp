// Pop-up boxes on the headless PC: the frame, title and footer placement, the cells given back on
// closing, nesting, refused rectangles and the message box's key wait.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/heap_control.h"
#include "tests/support/headless_host.h"
#include "tests/support/screen_text.h"
#include "tests/support/stepping_host.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/screen.h"

namespace vantro::ui {
namespace {

using test_support::repeat;

using test_support::HeadlessHost;
using test_support::SteppingHost;

// Each is one code page 437 byte, so a row built from them has one character per cell and
// positions in the string match columns on the screen.
const std::string top_left = "\xDA", top_right = "\xBF", bottom_left = "\xC0",
                  bottom_right = "\xD9", horizontal = "\xC4", vertical = "\xB3";

// Every cell a different character and attribute, so a cell restored from the wrong place shows.
void paint_pattern() {
    for (uint16_t row = 1; row <= 25; ++row) {
        for (uint16_t column = 1; column <= 80; ++column) {
            // The characters run from '!' to 'z', never a blank or a frame byte, so whatever a box
            // draws or blanks differs from what lay there. Row 1, column 1 gives 81 % 90 = 81,
            // which is 'r'.
            const char text[2] = {static_cast<char>('!' + (row * 80 + column) % 90), '\0'};
            put_text(column, row, text, static_cast<uint8_t>(row * 11 + column));
        }
    }
}

class BoxTest : public ::testing::Test {
protected:
    // The host member is built with the fixture, before SetUp runs, so the pattern lands on the
    // page of that test's own host.
    void SetUp() override { paint_pattern(); }
    HeadlessHost host;
};

TEST_F(BoxTest, OpenThenCloseGivesBackEveryCellAndTheBlock) {
    const auto before = host.page();
    const std::size_t blocks = platform::heap_blocks_in_use();
    // An ordinary box, the whole screen, and the smallest framed box, all corners, in the last two
    // columns and rows (79 + 2 - 1 = 80, 24 + 2 - 1 = 25).
    for (auto [column, row, width, height] :
         {std::array<uint8_t, 4>{37, 6, 41, 18}, std::array<uint8_t, 4>{1, 1, 80, 25},
          std::array<uint8_t, 4>{79, 24, 2, 2}}) {
        // The block returned holds the cells that lay under the box. The caller owes it to
        // restore_region with the same rectangle, which puts the cells back and frees it.
        uint8_t* block = open_box(column, row, width, height, " Title ", "Footer", 0x1F);
        ASSERT_NE(block, nullptr);
        // Without this, a box that drew nothing would pass the comparison after closing.
        EXPECT_NE(host.page(), before);
        restore_region(block, column, row, width, height);
        EXPECT_EQ(host.page(), before) << column << "," << row;
        EXPECT_EQ(platform::heap_blocks_in_use(), blocks);
    }
}

TEST_F(BoxTest, DrawsTheFrameAndBlanksTheInteriorInOneAttribute) {
    const OpenBox box(10, 5, 20, 18, "", "", 0x1F);
    ASSERT_TRUE(box.opened());
    EXPECT_EQ(host.text_at(10, 5, 20), top_left + repeat(horizontal, 18) + top_right);
    // A box 18 high from row 5 ends on row 22, which leaves rows 6 to 21 for the interior.
    for (int row = 6; row <= 21; ++row)
        EXPECT_EQ(host.text_at(10, row, 20), vertical + std::string(18, ' ') + vertical) << row;
    EXPECT_EQ(host.text_at(10, 22, 20), bottom_left + repeat(horizontal, 18) + bottom_right);
    for (int row = 5; row <= 22; ++row) EXPECT_TRUE(host.attrs_are(row, 10, 29, 0x1F)) << row;
    // Nothing outside the rectangle is touched.
    EXPECT_NE(host.attr_at(9, 5), 0x1F);
    // Row 23 is the first one below the box; the pattern has 'S' there (1850 % 90 = 50 past '!').
    EXPECT_NE(host.text_at(10, 23, 1), bottom_left);
}

TEST_F(BoxTest, AHeightOfThreeHasOneInteriorRow) {
    const OpenBox box(5, 10, 12, 3, "", "", 0x07);
    EXPECT_EQ(host.text_at(5, 11, 12), vertical + std::string(10, ' ') + vertical);
    EXPECT_EQ(host.text_at(5, 12, 12), bottom_left + repeat(horizontal, 10) + bottom_right);
}

TEST_F(BoxTest, TitleAndFooterAreCentredRoundingDownOrCut) {
    struct Case {
        int width;
        const char* text;
        std::string top;  // the whole top border row of the box
    };
    // The table keeps only a pointer into this string, so it must outlive the cases.
    const std::string t20 = "ABCDEFGHIJKLMNOPQRST";
    // The text starts (width - n) / 2 cells from the left edge, the corner counted. For 20
    // characters in 41 that is 10: the corner and 9 lines before the text, then 10 lines and the
    // corner after it.
    const Case cases[] = {
        // width - n odd: the extra border cell goes to the right.
        {41, t20.c_str(),
         top_left + repeat(horizontal, 9) + t20 + repeat(horizontal, 10) + top_right},
        {21, "ABCD", top_left + repeat(horizontal, 7) + "ABCD" + repeat(horizontal, 8) + top_right},
        {20, "ABC", top_left + repeat(horizontal, 7) + "ABC" + repeat(horizontal, 8) + top_right},
        {20, "ABCD", top_left + repeat(horizontal, 7) + "ABCD" + repeat(horizontal, 7) + top_right},
        // Exactly as wide as the box: both corners hidden.
        {10, "0123456789", "0123456789"},
        // Longer: cut to width - 1 from the left corner, the right corner stays.
        {10, "0123456789ABC", "012345678" + top_right},
        {10, "", top_left + repeat(horizontal, 8) + top_right},
    };
    for (const Case& c : cases) {
        {
            const OpenBox box(3, 2, static_cast<uint8_t>(c.width), 4, c.text, "", 0x1F);
            EXPECT_EQ(host.text_at(3, 2, c.width), c.top) << c.width << " " << c.text;
            EXPECT_EQ(host.text_at(3, 5, c.width),
                      bottom_left + repeat(horizontal, static_cast<std::size_t>(c.width - 2)) + bottom_right);
        }
        {
            // The footer follows the same rule on the bottom row.
            std::string bottom = c.top;
            // Only a corner that still shows changes to its bottom form. A text as wide as the box
            // leaves neither, and a cut text leaves the right one alone.
            if (bottom.compare(0, 1, top_left) == 0) bottom.replace(0, 1, bottom_left);
            if (bottom.compare(bottom.size() - 1, 1, top_right) == 0)
                bottom.replace(bottom.size() - 1, 1, bottom_right);
            const OpenBox box(3, 2, static_cast<uint8_t>(c.width), 4, "", c.text, 0x1F);
            EXPECT_EQ(host.text_at(3, 5, c.width), bottom) << c.width << " " << c.text;
        }
    }
}

TEST_F(BoxTest, NestedBoxesCloseInReverseOrder) {
    const auto before = host.page();
    std::vector<uint8_t> with_outer;
    {
        const OpenBox outer(37, 6, 41, 18, " Outer ", "ESC: Quit", 0x1F);
        put_text(38, 7, "content of the outer box", 0x1F);
        // Taken after the text is written, so that closing the inner box must bring back content
        // as well as the outer frame.
        with_outer = host.page();
        {
            // The inner box starts 7 columns left of the outer one (30 against 37), so its saved
            // cells come partly from the outer box and partly from the pattern. The end of the
            // scope closes it first; closed the other way round, its block would put pieces of the
            // outer box back on the page.
            const OpenBox inner(30, 10, 43, 10, " Inner ", "", 0x70);
            EXPECT_NE(host.page(), with_outer);
        }
        EXPECT_EQ(host.page(), with_outer);
    }
    EXPECT_EQ(host.page(), before);
}

TEST_F(BoxTest, RectanglesLeavingTheScreenAreRefused) {
    const auto before = host.page();
    const std::size_t bytes = platform::heap_bytes_in_use();
    struct Rect {
        uint8_t column, row, width, height;
    };
    // In turn: the right edge at column 81, the bottom at row 26, column 0, row 0, a width of 81,
    // and the largest values the fields can hold. Rows and columns count from 1.
    static constexpr Rect off_screen[] = {
        {80, 1, 2, 3}, {1, 24, 10, 3}, {0, 5, 10, 3},
        {5, 0, 10, 3}, {1, 1, 81, 3},  {255, 255, 255, 255},
    };
    for (const Rect& r : off_screen) {
        EXPECT_EQ(save_region(r.column, r.row, r.width, r.height), nullptr);
        EXPECT_EQ(open_box(r.column, r.row, r.width, r.height, "T", "F", 0x1F), nullptr);
        // A message box takes no height because it is always three rows, so the rectangles of
        // height 3 suit it too. If it waited for a key after being refused, the missing script
        // would end the test.
        message_box(r.column, r.row, r.width, "", "", " Out of memory ");  // no key scripted
    }
    EXPECT_EQ(save_region(1, 1, 10, 26), nullptr);
    // One row too many: 20 + 7 - 1 = 26.
    EXPECT_EQ(open_box(1, 20, 10, 7, "", "", 0x1F), nullptr);
    // Zero-sized and frameless rectangles.
    EXPECT_EQ(save_region(5, 5, 0, 3), nullptr);
    // One column or one row cannot hold two opposite borders, so no box opens although the
    // rectangle lies on the screen.
    EXPECT_EQ(open_box(5, 5, 1, 3, "", "", 0x1F), nullptr);
    EXPECT_EQ(open_box(5, 5, 10, 1, "", "", 0x1F), nullptr);
    // A null block restores nothing, so the result of a refused save may be passed on unchecked.
    restore_region(nullptr, 5, 5, 10, 3);
    EXPECT_EQ(host.page(), before);
    EXPECT_EQ(platform::heap_bytes_in_use(), bytes);
}

TEST_F(BoxTest, NoHeapMeansNothingDrawnAndNoKeyAwaited) {
    const auto before = host.page();
    host.leave_heap_free(0);
    EXPECT_EQ(save_region(1, 1, 1, 1), nullptr);
    EXPECT_EQ(open_box(37, 6, 41, 18, "T", "F", 0x1F), nullptr);
    {
        // The destructor runs here without a block and must leave the page alone.
        const OpenBox box(37, 6, 41, 18, "T", "F", 0x1F);
        EXPECT_FALSE(box.opened());
    }
    message_box(37, 16, 26, "", "", out_of_memory_text);  // would throw OutOfKeys if it waited
    EXPECT_EQ(host.page(), before);
    // One byte short of the block is still no block.
    host.leave_heap_free(26 * 3 * 2 - 1);
    // 26 columns by 3 rows at 2 bytes a cell need 156 bytes, and 155 are free.
    message_box(37, 16, 26, "", "", out_of_memory_text);
    EXPECT_EQ(host.page(), before);
    EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(BoxTest, MessageBoxShowsTheHighlightedBandUntilAnyKey) {
    struct Case {
        uint8_t column, row, width;
        const char* title;
        const char* message;
        int offset;  // from the box's left edge
    };
    // The offset follows the centring rule of the titles: 28 characters in a width of 41 start 6
    // cells in.
    static constexpr Case cases[] = {
        {37, 16, 26, "", out_of_memory_text, 5},
        {37, 16, 26, "", out_of_disk_text, 3},
        {37, 6, 41, "C:\\WORK\\*.*", " No files in this directory ", 6},
    };
    static constexpr int keys[] = {key::enter, key::esc, 'x', key::f1, key::up};
    for (const Case& c : cases) {
        for (int k : keys) {
            const auto before = host.page();
            SteppingHost stepper(host, {k});
            std::vector<uint8_t> shown;
            // The box is gone once message_box returns, so the page is copied at the moment it
            // waits for its key.
            stepper.on_wait = [&] { shown = host.page(); };
            message_box(c.column, c.row, c.width, c.title, "", c.message);
            // Still empty if the box never waited; the reads below would then run outside the
            // vector.
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(host.page(), before) << "closed by " << k;
            EXPECT_EQ(host.keys_left(), 0u);

            // What stood on the screen while the box waited.
            const auto at = test_support::page_index;
            const int length = static_cast<int>(std::string(c.message).size());
            const int start = c.column + c.offset;
            std::string band;
            for (int i = 0; i < length; ++i)
                band += static_cast<char>(shown[at(start + i, c.row + 1)]);
            EXPECT_EQ(band, c.message);
            for (int i = 0; i < length; ++i)
                EXPECT_EQ(shown[at(start + i, c.row + 1) + 1], ui::highlight_attr);
            // The cell before the band is a blank in the normal colours, so the highlight covers
            // the message and nothing to its left.
            EXPECT_EQ(shown[at(start - 1, c.row + 1)], ' ');
            EXPECT_EQ(shown[at(start - 1, c.row + 1) + 1], ui::normal_attr);
            EXPECT_EQ(shown[at(c.column, c.row + 2)], 0xC0);
            EXPECT_EQ(shown[at(c.column + c.width - 1, c.row + 2)], 0xD9);
            EXPECT_EQ(shown[at(c.column, c.row) + 1], ui::normal_attr);
        }
    }
    // Counted over all 15 boxes: no key that closes one is answered with a beep.
    EXPECT_EQ(host.beeps(), 0);
}

// In Linux mode the page's cells may show texts code page 437 has not: a box takes them with the
// bytes and gives them back; in DOS mode its block holds the bytes alone.
TEST_F(BoxTest, TheTextCellsUnderABoxComeBackInLinuxMode) {
    const std::size_t bytes_before = platform::heap_bytes_in_use();
    uint8_t* dos_block = save_region(10, 5, 20, 4);
    EXPECT_EQ(platform::heap_bytes_in_use() - bytes_before, 20u * 4 * 2);
    // Frees the block as well, so that bytes_before still serves as the baseline for the second
    // measurement.
    restore_region(dos_block, 10, 5, 20, 4);

    host.use_linux_mode(std::filesystem::temp_directory_path());
    // The last two characters are not in code page 437, so the page's bytes alone could not bring
    // them back. The field, columns 12 to 21 of row 6, lies wholly inside the box's interior.
    put_host_text(12, 6, "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", 10, Cut::keep_start, 0x1F);
    const std::string shown = host.text_utf8_at(12, 6, 10);
    const auto page_before = host.page();
    const auto cells_before = host.text_cells();
    uint8_t* block = open_box(10, 5, 20, 4, "", "", 0x1F);
    ASSERT_NE(block, nullptr);
    // The same 80 cells now cost a TextCell each on top of the character and attribute bytes.
    EXPECT_EQ(platform::heap_bytes_in_use() - bytes_before, 20u * 4 * (2 + sizeof(platform::TextCell)));
    // The box's own blanks show, not the texts under them.
    EXPECT_EQ(host.text_utf8_at(12, 6, 10), std::string(10, ' '));
    restore_region(block, 10, 5, 20, 4);
    EXPECT_EQ(host.text_utf8_at(12, 6, 10), shown);
    EXPECT_EQ(host.page(), page_before);
    // Compares every text cell of the screen byte for byte, so a change outside the box or in a
    // part of a cell that does not show is found too.
    EXPECT_EQ(std::memcmp(host.text_cells().data(), cells_before.data(), cells_before.size() * sizeof(platform::TextCell)), 0);
}

}  // namespace
}  // namespace vantro::ui
