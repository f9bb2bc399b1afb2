// The screen primitives on the headless PC: direct text, blanking, cursor shapes, keys, the beep.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc/pc_model.h"
#include "tests/support/headless_host.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/screen.h"

namespace vantro::ui {
namespace {

using test_support::HeadlessHost;

// Each test starts on a fresh page: blank cells in attribute 0x07, with the cursor at column 1,
// row 1.
class ScreenTest : public ::testing::Test {
protected:
    HeadlessHost host;
};

TEST_F(ScreenTest, PutTextFillsConsecutiveCellsWithOneAttribute) {
    const auto blank = host.page();
    // An empty text changes nothing, not even the attribute of the cell it points at.
    put_text(10, 5, "", 0x4F);
    EXPECT_EQ(host.page(), blank);

    // These bytes include codes that a console would treat as control characters; here each one
    // fills a cell as it is. The cell after the sixth keeps its 0x07, and the cursor does not
    // move.
    put_text(3, 2, "\x18\x19\x1A\x1B\xB3\xC4", 0x4F);
    EXPECT_EQ(host.text_at(3, 2, 6), "\x18\x19\x1A\x1B\xB3\xC4");
    EXPECT_TRUE(host.attrs_are(2, 3, 8, 0x4F));
    EXPECT_EQ(host.attr_at(9, 2), 0x07);
    EXPECT_EQ(host.cursor_column(), 1);
    EXPECT_EQ(host.cursor_row(), 1);

    put_text(80, 7, "A", 0x1F);
    EXPECT_EQ(host.text_at(80, 7, 1), "A");
    EXPECT_EQ(host.text_at(1, 8, 1), " ");
    // Cells simply follow each other on the page, so text past column 80 goes on in column 1 of
    // the next row.
    put_text(80, 9, "BC", 0x1F);
    EXPECT_EQ(host.text_at(80, 9, 1), "B");
    EXPECT_EQ(host.text_at(1, 10, 1), "C");
    EXPECT_EQ(host.attr_at(1, 10), 0x1F);
}

TEST_F(ScreenTest, PutTextStopsAtTheEndOfThePage) {
    // Only two cells are left on the page, so Z and W are dropped; nothing wraps to the top or
    // scrolls.
    put_text(79, 25, "XYZW", 0x1F);
    EXPECT_EQ(host.text_at(79, 25, 2), "XY");
    EXPECT_EQ(host.attr_at(80, 25), 0x1F);
}

TEST_F(ScreenTest, PutTextShowsItsBytesOverTextCells) {
    // Three characters in four cells: the wide one in columns 3 and 4, the accented one in 5 and x
    // in 6.
    put_host_text(3, 4, "\xe6\x97\xa5\xc3\xa9x", 4, Cut::keep_start, 0x1F);
    EXPECT_EQ(host.text_utf8_at(3, 4, 4), "\xe6\x97\xa5\xc3\xa9x");
    // Over the right half of the wide character and the accented one: the left half goes blank
    // (as a terminal shows it) and the bytes show.
    put_text(4, 4, "ab", 0x1F);
    EXPECT_EQ(host.text_utf8_at(3, 4, 4), " abx");
}

TEST_F(ScreenTest, PutTextOnTheMonochromePage) {
    HeadlessHost mono(7);
    // Must come before normal_attr is read, since the colours depend on the video mode.
    ui::choose_colours(7);
    put_text(1, 1, "MONO", ui::normal_attr);
    EXPECT_EQ(mono.text_at(1, 1, 4), "MONO");
    EXPECT_EQ(mono.attr_at(1, 1), 0x07);
}

TEST_F(ScreenTest, ClearRegionBlanksExactlyTheRectangle) {
    // Fills the page with x in another attribute, so a cell cleared by mistake outside the
    // rectangle shows.
    for (uint16_t row = 1; row <= 25; ++row) put_text(1, row, std::string(80, 'x').c_str(), 0x70);
    clear_region(7, 15, 78, 15, 0x1F);
    // Both edges belong to the rectangle: columns 7 to 78 are 72 cells, with six x before them and
    // two after.
    EXPECT_EQ(host.row_text(15), "xxxxxx" + std::string(72, ' ') + "xx");
    EXPECT_TRUE(host.attrs_are(15, 7, 78, 0x1F));
    EXPECT_EQ(host.attr_at(6, 15), 0x70);
    EXPECT_EQ(host.attr_at(79, 15), 0x70);
    EXPECT_EQ(host.row_text(14), std::string(80, 'x'));
    EXPECT_EQ(host.row_text(16), std::string(80, 'x'));

    clear_region(1, 1, 80, 25, 0x4F);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(host.row_text(row), std::string(80, ' ')) << row;
        EXPECT_TRUE(host.attrs_are(row, 1, 80, 0x4F)) << row;
    }
    EXPECT_EQ(host.cursor_column(), 1);
    EXPECT_EQ(host.cursor_row(), 1);
}

// Hiding sets bit 0x2000 and showing clears it, so 0x0607 becomes 0x2607 and comes back unchanged.
// Hiding twice in a row must not bring the cursor back, which flipping the bit would do.
TEST_F(ScreenTest, ShowCursorTogglesOnlyTheHiddenBit) {
    for (const uint16_t start : {uint16_t{0x0607}, uint16_t{0x0B0C}, uint16_t{0x010D}}) {
        platform::bios_set_cursor_shape(start);
        show_cursor(1);
        EXPECT_EQ(host.cursor_shape(), start);
        show_cursor(0);
        EXPECT_EQ(host.cursor_shape(), start | 0x2000);
        show_cursor(0);
        EXPECT_EQ(host.cursor_shape(), start | 0x2000);
        show_cursor(1);
        EXPECT_EQ(host.cursor_shape(), start);
    }
}

TEST_F(ScreenTest, EditCursorShapesByAdapterAndMode) {
    struct Case {
        uint8_t video_mode;
        int insert;
        uint16_t shape;
    };
    static constexpr Case cases[] = {
        {3, 1, 0x0107}, {3, 0, 0x0607}, {2, 1, 0x0107}, {2, 0, 0x0607},
        {7, 1, 0x010D}, {7, 0, 0x0C0D}, {3, 5, 0x0107},
    };
    for (const Case& c : cases) {
        platform::pc_reset(c.video_mode);
        // Hidden first, so the last check proves that set_edit_cursor also makes the cursor
        // visible.
        show_cursor(0);
        set_edit_cursor(c.insert);
        EXPECT_EQ(host.cursor_shape(), c.shape) << int{c.video_mode} << " " << c.insert;
        EXPECT_FALSE(host.cursor_hidden());
    }
}

TEST_F(ScreenTest, GetKeyTakesTheAsciiByteFirst) {
    struct Case {
        platform::BiosKey pair;
        int code;
    };
    // A non-zero ASCII byte is the code itself; with a zero byte the code is 256 plus the scan
    // code, so F1 is 256 + 0x3B = 315.
    static constexpr Case cases[] = {
        {{'a', 0x1E}, 97},    // a
        {{'A', 0x1E}, 65},    // Shift-A
        {{0, 0x3B}, 315},     // F1
        {{0, 0x48}, 328},     // Up
        {{0, 0x77}, 375},     // Ctrl-Home
        {{13, 0x1C}, 13},     // Enter
        {{0, 0x0F}, 271},     // Shift-Tab
        {{0xE0, 0x48}, 224},  // a non-zero ASCII byte wins whatever the scan code
    };
    // All keys are queued before the first is read, so the order of delivery is tested too.
    for (const Case& c : cases) platform::pc().keys.push_back(c.pair);
    for (const Case& c : cases) EXPECT_EQ(get_key(), c.code);
    EXPECT_EQ(host.keys_left(), 0u);
    // On an empty queue the headless host throws where a real keyboard would block.
    EXPECT_THROW(get_key(), test_support::OutOfKeys);
}

TEST_F(ScreenTest, BeepIsOneToneOf120HzFor100Ms) {
    beep();
    EXPECT_EQ(host.beeps(), 1);
    EXPECT_EQ(host.tones(), std::vector<unsigned>{120});
    EXPECT_EQ(host.waited_ms(), 100u);
}

TEST(FillText, RepeatsTheCharacterAndTerminates) {
    char buffer[80];
    // The # marks show how far fill_text writes: the count of characters and one terminator. After
    // 74 characters the terminator is at index 74 and index 75 is untouched.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(fill_text(buffer, 'x', 0), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], '#');
    EXPECT_STREQ(fill_text(buffer, '\xC4', 74), std::string(74, '\xC4').c_str());
    EXPECT_EQ(buffer[75], '#');
    EXPECT_STREQ(fill_text(buffer, ' ', 14), std::string(14, ' ').c_str());
}

}  // namespace
}  // namespace vantro::ui
