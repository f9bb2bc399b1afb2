// The text cells beside the page: the BIOS and console writes that make them plain or move them
// with their rows, and what the screen diff sends for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc/pc_model.h"
#include "platform/platform.h"
#include "platform/terminal/screen_diff.h"
#include "tests/support/headless_host.h"

namespace vantro::platform {
namespace {

using test_support::HeadlessHost;

TextCell& cell_at(TextCell* cells, int column, int row) {
    return cells[static_cast<std::size_t>((row - 1) * pc_page_columns + column - 1)];
}

void set_text(TextCell& cell, TextCell::Kind kind, const char* utf8) {
    std::strncpy(cell.utf8, utf8, sizeof cell.utf8 - 1);
    cell.kind = kind;
}

// "é" at (5, row) and "日" over (6, row) and (7, row), in the model's displayed cells.
void write_text_cells(int row) {
    TextCell* cells = video_text_cells(0xB800);
    set_text(cell_at(cells, 5, row), TextCell::glyph, "é");
    set_text(cell_at(cells, 6, row), TextCell::wide, "日");
    set_text(cell_at(cells, 7, row), TextCell::right_half, "");
}

TEST(TextCells, BiosAndConsoleWritesMakeTheirCellsPlainAndScrollsMoveThem) {
    HeadlessHost host;
    write_text_cells(10);
    EXPECT_EQ(host.text_utf8_at(4, 10, 5), " é日 ");

    // A window scrolled up a row takes the cells with it and leaves its new row plain.
    bios_scroll_up(1, 0x1F, 8, 0, 10, 79);
    EXPECT_EQ(host.text_utf8_at(4, 9, 5), " é日 ");
    EXPECT_EQ(host.text_utf8_at(4, 10, 5), "     ");

    // A window that takes only half of the wide character leaves the other half as a blank.
    bios_scroll_up(0, 0x1F, 8, 6, 8, 79);
    EXPECT_EQ(host.text_utf8_at(4, 9, 5), " é   ");

    // The console writes its character plain.
    write_text_cells(12);
    console_goto(5, 12);
    console_put_text("ab");
    EXPECT_EQ(host.text_utf8_at(4, 12, 5), " ab  ");

    // The console's scroll of the whole page moves every row's cells up with it.
    write_text_cells(25);
    console_goto(1, 25);
    console_put_text("\n");
    EXPECT_EQ(host.text_utf8_at(4, 24, 5), " é日 ");
    EXPECT_EQ(host.text_utf8_at(4, 25, 5), "     ");
}

TEST(TextCells, AnotherSegmentsCellsAreNotTheDisplayedOnes) {
    HeadlessHost host;
    set_text(cell_at(video_text_cells(0xB000), 1, 1), TextCell::glyph, "é");
    EXPECT_EQ(host.text_utf8_at(1, 1, 1), " ");
    EXPECT_NE(video_text_cells(0xB000), video_text_cells(0xB800));
}

ScreenState blank_page() {
    ScreenState s;
    for (std::size_t at = 0; at < s.page.size(); at += 2) {
        s.page[at] = ' ';
        s.page[at + 1] = 0x1F;
    }
    return s;
}

void put_text_cell(ScreenState& s, int column, int row, TextCell::Kind kind, const char* utf8) {
    set_text(cell_at(s.text.data(), column, row), kind, utf8);
}

void put_plain(ScreenState& s, int column, int row, uint8_t character) {
    s.page[test_support::page_index(column, row)] = character;
    cell_at(s.text.data(), column, row).kind = TextCell::plain;
}

TEST(TextCells, TheDiffSendsTheirTextAndAddressesTheCellAfterIt) {
    const ScreenState before = blank_page();
    ScreenState after = before;
    put_text_cell(after, 10, 3, TextCell::glyph, "é");
    put_plain(after, 11, 3, 'x');
    put_text_cell(after, 12, 3, TextCell::wide, "日");
    put_text_cell(after, 13, 3, TextCell::right_half, "");
    put_plain(after, 14, 3, 'y');
    after.cursor_column = 15, after.cursor_row = 3;
    EXPECT_EQ(screen_diff(&before, after),
              "\x1b[3;10H\x1b[0;97;44mé\x1b[3;11Hx日\x1b[3;14Hy");

    // The same cells again send nothing; a text that is not whole is its page byte.
    EXPECT_EQ(screen_diff(&after, after), "");
    ScreenState orphan = before;
    put_text_cell(orphan, 12, 3, TextCell::wide, "日");  // no right half beside it
    put_text_cell(orphan, 20, 3, TextCell::right_half, "");
    put_text_cell(orphan, 30, 3, TextCell::glyph, "");
    EXPECT_EQ(screen_diff(&before, orphan), "");
}

TEST(TextCells, WritingOverEitherHalfOfAWideCharacterSendsBothColumns) {
    ScreenState before = blank_page();
    put_text_cell(before, 12, 3, TextCell::wide, "日");
    put_text_cell(before, 13, 3, TextCell::right_half, "");

    // The terminal blanks the other half itself; the page says which cell shows what then.
    ScreenState left = before;
    put_plain(left, 12, 3, 'a');
    EXPECT_EQ(screen_diff(&before, left), "\x1b[3;12H\x1b[0;97;44ma \x1b[1;1H");
    ScreenState right = before;
    put_plain(right, 13, 3, 'b');
    EXPECT_EQ(screen_diff(&before, right), "\x1b[3;12H\x1b[0;97;44m b\x1b[1;1H");
    // A wide character moved one column right takes three.
    ScreenState shifted = blank_page();
    put_text_cell(shifted, 13, 3, TextCell::wide, "日");
    put_text_cell(shifted, 14, 3, TextCell::right_half, "");
    EXPECT_EQ(screen_diff(&before, shifted), "\x1b[3;12H\x1b[0;97;44m 日\x1b[1;1H");
}

TEST(TextCells, RowsMovedByTheScrollRegionKeepTheirTextCells) {
    ScreenState before = blank_page();
    for (int row = 1; row <= pc_page_rows; ++row)
        for (int column = 2; column < pc_page_columns; ++column)
            before.page[test_support::page_index(column, row)] = static_cast<uint8_t>('A' + (row * 7 + column) % 26);
    for (int row = 3; row <= 23; ++row) put_text_cell(before, 40, row, TextCell::glyph, row % 2 ? "é" : "ü");
    // Rows 3 to 23 up one and a new row 23: the move is the terminal's, so only the new row's
    // text goes out.
    ScreenState after = before;
    for (int row = 3; row < 23; ++row) {
        std::memcpy(&after.page[test_support::page_index(1, row)], &before.page[test_support::page_index(1, row + 1)],
                    pc_page_columns * 2);
        std::memcpy(&cell_at(after.text.data(), 1, row), &cell_at(before.text.data(), 1, row + 1),
                    pc_page_columns * sizeof(TextCell));
    }
    for (int column = 2; column < pc_page_columns; ++column) put_plain(after, column, 23, '.');
    put_text_cell(after, 41, 23, TextCell::glyph, "ß");
    const std::string diff = screen_diff(&before, after);
    EXPECT_EQ(diff.rfind("\x1b[0m\x1b[3;23r\x1b[23;1H\x1b" "D\x1b[r", 0), 0u) << diff;
    EXPECT_EQ(diff.find("é"), std::string::npos);
    EXPECT_EQ(diff.find("ü"), std::string::npos);
    EXPECT_NE(diff.find("ß"), std::string::npos);

    // The console's scroll of the whole page carries them the same way.
    ScreenState page_up = before;
    std::memmove(page_up.page.data(), page_up.page.data() + pc_page_columns * 2, page_up.page.size() - pc_page_columns * 2);
    std::memmove(page_up.text.data(), page_up.text.data() + pc_page_columns, (page_up.text.size() - pc_page_columns) * sizeof(TextCell));
    for (int column = 1; column <= pc_page_columns; ++column) put_plain(page_up, column, 25, ' ');
    const std::string scrolled = screen_diff_after_page_scroll(before, 1, page_up);
    EXPECT_EQ(scrolled.find("é"), std::string::npos) << scrolled;
    EXPECT_EQ(scrolled.find("ü"), std::string::npos) << scrolled;
}

TEST(TextCells, AHiddenMonochromeCellShowsBlanks) {
    ScreenState before = blank_page();
    before.monochrome = true;
    ScreenState after = before;
    put_text_cell(after, 1, 1, TextCell::wide, "日");
    put_text_cell(after, 2, 1, TextCell::right_half, "");
    put_text_cell(after, 3, 1, TextCell::glyph, "é");
    for (int column = 1; column <= 3; ++column) after.page[test_support::page_index(column, 1) + 1] = 0x00;
    after.cursor_column = 4;
    EXPECT_EQ(screen_diff(&before, after), "\x1b[1;1H\x1b[0m   ");
}

}  // namespace
}  // namespace vantro::platform
