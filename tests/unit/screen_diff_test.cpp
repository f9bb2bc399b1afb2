// The bytes sent to the terminal for a page: only what changed, and nothing it could misread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/terminal/screen_diff.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

void put(ScreenState& s, int column, int row, uint8_t character, uint8_t attr) {
    const std::size_t at = test_support::page_index(column, row);
    s.page[at] = character;
    s.page[at + 1] = attr;
}

ScreenState blank_page(uint8_t attr = 0x1F) {
    ScreenState s;
    for (int row = 1; row <= pc_page_rows; ++row)
        for (int column = 1; column <= pc_page_columns; ++column) put(s, column, row, ' ', attr);
    return s;
}

TEST(ScreenDiff, NothingChangedSendsNothing) {
    const ScreenState s = blank_page();
    EXPECT_EQ(screen_diff(&s, s), "");
}

TEST(ScreenDiff, OneChangedCellSendsOneAddressedGlyph) {
    const ScreenState before = blank_page();
    ScreenState after = before;
    put(after, 26, 2, 'V', 0x1F);
    EXPECT_EQ(screen_diff(&before, after), "\x1b[2;26H\x1b[0;97;44mV\x1b[1;1H");
}

TEST(ScreenDiff, AdjacentCellsNeedNoSecondAddressAndOneAttributeIsSentOnce) {
    const ScreenState before = blank_page();
    ScreenState after = before;
    after.cursor_column = 4, after.cursor_row = 3;
    put(after, 1, 3, 'A', 0x4F);
    put(after, 2, 3, 'B', 0x4F);
    put(after, 3, 3, 'C', 0x1F);
    put(after, 80, 3, 'D', 0x1F);
    put(after, 1, 4, 'E', 0x1F);
    // The cursor ends where the last cell left it, so it needs no address of its own either.
    after.cursor_column = 2, after.cursor_row = 4;
    EXPECT_EQ(screen_diff(&before, after),
              "\x1b[3;1H\x1b[0;97;41mAB\x1b[0;97;44mC\x1b[3;80HD\x1b[4;1HE");
}

TEST(ScreenDiff, ColoursSwapRedAndBlueAndCarryBrightAndBlink) {
    struct Case {
        uint8_t attr;
        const char* sgr;
    };
    const Case cases[] = {
        {0x1F, "\x1b[0;97;44m"},   // bright white on blue
        {0x4F, "\x1b[0;97;41m"},   // bright white on red
        {0x70, "\x1b[0;30;47m"},   // black on grey
        {0x01, "\x1b[0;34;40m"},   // blue
        {0x04, "\x1b[0;31;40m"},   // red
        {0x0E, "\x1b[0;93;40m"},   // yellow
        {0x36, "\x1b[0;33;46m"},   // brown on cyan
        {0x9C, "\x1b[0;91;44;5m"}, // blinking bright red on blue
        {0x07, "\x1b[0m"},         // the console's start-up attribute: the terminal's own colours
    };
    for (const Case& c : cases) EXPECT_EQ(attribute_to_sgr(c.attr), c.sgr) << int(c.attr);
}

// A monochrome adapter has no colours: each attribute is one of its few looks.
TEST(ScreenDiff, MonochromeAttributesAreLooksWithoutColour) {
    struct Case {
        uint8_t attr;
        const char* sgr;
    };
    const Case cases[] = {
        {0x07, "\x1b[0m"},      {0x0F, "\x1b[0;1m"},   {0x01, "\x1b[0;4m"},     {0x09, "\x1b[0;1;4m"},
        {0x70, "\x1b[0;7m"},    {0x78, "\x1b[0;7m"},   {0xF0, "\x1b[0;7;5m"},   {0x87, "\x1b[0;5m"},
        {0x00, "\x1b[0m"},      {0x88, "\x1b[0m"},     {0x1F, "\x1b[0;1m"},     {0x4F, "\x1b[0;1m"},
    };
    for (const Case& c : cases) EXPECT_EQ(attribute_to_mono_sgr(c.attr), c.sgr) << int(c.attr);

    // In a page: the grey pair the program draws with in mode 7, and a hidden cell as a blank.
    ScreenState before = blank_page(0x07);
    before.monochrome = true;
    before.cursor_shape = start_cursor_shape(7);
    ScreenState after = before;
    put(after, 1, 1, 'N', 0x07);
    put(after, 2, 1, 'H', 0x70);
    put(after, 3, 1, 'X', 0x00);
    after.cursor_column = 4;
    EXPECT_EQ(screen_diff(&before, after), "\x1b[1;1H\x1b[0mN\x1b[0;7mH\x1b[0m ");

    // The mono cursor shapes: underline at start-up and for overwrite, a block for insert.
    const struct {
        uint16_t shape;
        const char* sent;
    } shapes[] = {{0x0C0D, ""}, {0x010D, "\x1b[2 q"}, {0x2C0D, "\x1b[?25l"}};
    for (const auto& c : shapes) {
        ScreenState shaped = before;
        shaped.cursor_shape = c.shape;
        EXPECT_EQ(screen_diff(&before, shaped), c.sent) << std::hex << c.shape;
    }
}

TEST(ScreenDiff, ControlCodesNeverGoOutRaw) {
    ScreenState before = blank_page();
    ScreenState after = before;
    for (int c = 0; c < 32; ++c) put(after, c + 1, 5, static_cast<uint8_t>(c), 0x1F);
    put(after, 33, 5, 0x7F, 0x1F);
    put(after, 34, 5, 0xFF, 0x1F);
    put(after, 35, 5, 0xC4, 0x1F);
    const std::string out = screen_diff(&before, after);
    // Only the escape sequences' own ESC bytes are controls.
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b') {
            ++i;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E && out[i] != '[')) ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(out[i]);
        EXPECT_FALSE(b < 0x20 || b == 0x7F) << "raw control " << int(b) << " at " << i;
        text += out[i];
    }
    EXPECT_EQ(text, " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂\u00A0─");
}

TEST(ScreenDiff, FirstDrawResetsBeforeClearingAndSendsEverything) {
    ScreenState page = blank_page();
    put(page, 80, 25, 0xD9, 0x1F);
    const std::string out = screen_diff(nullptr, page);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(out.find("┘"), std::string::npos);
    std::size_t blanks = 0;
    for (std::size_t i = 0; i < out.size(); ++i) blanks += out[i] == ' ' && out[i + 1] != 'q';
    EXPECT_EQ(blanks, 1999u);
    // The cursor state is unknown too: visible underline.
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);
}

TEST(ScreenDiff, CursorStateIsSentOnlyWhenItChanges) {
    const ScreenState before = blank_page();
    struct Case {
        uint16_t shape;
        const char* sent;
    };
    const Case cases[] = {
        {0x0607, ""},
        {0x2607, "\x1b[?25l"},
        {0x0107, "\x1b[2 q"},
        {0x010D, "\x1b[2 q"},
        {0x2107, "\x1b[?25l\x1b[2 q"},
        {0x0C0D, ""},
    };
    for (const Case& c : cases) {
        ScreenState after = before;
        after.cursor_shape = c.shape;
        EXPECT_EQ(screen_diff(&before, after), c.sent) << std::hex << c.shape;
    }
    ScreenState moved = before;
    moved.cursor_column = 12, moved.cursor_row = 15;
    EXPECT_EQ(screen_diff(&before, moved), "\x1b[15;12H");
}

// A page of another size than the PC's: cells addressed up to its last, rows moved over its
// height, and a page shown at one size taken as unknown at another.
TEST(ScreenDiff, APageOfAnotherSizeIsDiffedOverItsOwnColumnsAndRows) {
    constexpr int columns = 120, rows = 40;
    const auto put_at = [](ScreenState& s, int column, int row, uint8_t character) {
        const std::size_t at = (static_cast<std::size_t>(row - 1) * columns + static_cast<std::size_t>(column - 1)) * 2;
        s.page[at] = character;
        s.page[at + 1] = 0x1F;
    };
    ScreenState before;
    before.set_size(columns, rows);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column)
            put_at(before, column, row, static_cast<uint8_t>(column == 1 || column == columns ? 0xB3 : 'a' + (row * 7 + column) % 26));

    ScreenState corner = before;
    put_at(corner, columns, rows, 0xD9);
    EXPECT_EQ(screen_diff(&before, corner), "\x1b[40;120H\x1b[0;97;44m┘\x1b[1;1H");

    // Rows 3 to 39 up one, a new row 39: the terminal moves them.
    ScreenState scrolled = before;
    std::memmove(&scrolled.page[static_cast<std::size_t>(2 * columns * 2)], &before.page[static_cast<std::size_t>(3 * columns * 2)],
                 static_cast<std::size_t>(36 * columns * 2));
    for (int column = 2; column < columns; ++column) put_at(scrolled, column, 39, '.');
    const std::string moved = screen_diff(&before, scrolled);
    EXPECT_EQ(moved.rfind("\x1b[0m\x1b[3;39r\x1b[39;1H\x1b" "D\x1b[r", 0), 0u) << moved;

    // The console's scroll of the whole page starts on its last row.
    EXPECT_EQ(screen_diff_after_page_scroll(before, 1, scrolled).rfind("\x1b[0m\x1b[40;1H\n", 0), 0u);

    // Shown at 80 x 25: everything is sent again, whichever way is asked.
    const ScreenState small = blank_page();
    for (const std::string& whole : {screen_diff(&small, before), screen_diff_cells(&small, before),
                                     screen_diff_after_page_scroll(small, 1, before)}) {
        EXPECT_EQ(whole.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
        EXPECT_EQ(whole, screen_diff(nullptr, before));
    }
}

}  // namespace
}  // namespace vantro::platform
