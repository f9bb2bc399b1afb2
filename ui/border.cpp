// The border: one line of `width` cells built in a buffer per kind of row.
#include "ui/border.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// `left`, width - 2 copies of `middle`, `right`, at (column, row).
void put_border_row(uint8_t column, int row, uint8_t width, char left, char middle, char right, uint8_t attr) {
    char line[pf::screen_columns + 1];
    // Filled over the full width first; the corners then replace its two end cells, which is why
    // width must be at least 2.
    fill_text(line, middle, width);
    line[0] = left;
    line[width - 1] = right;
    put_text(column, static_cast<uint16_t>(row), line, attr);
}

}  // namespace

void draw_border(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t attr) {
    // Row 5 with height 3 gives bottom 7 and a single inside row, 6; with height 2 the loop draws
    // none.
    const int bottom = row + height - 1;
    put_border_row(column, row, width, '\xDA', '\xC4', '\xBF', attr);
    for (int r = row + 1; r < bottom; ++r) put_border_row(column, r, width, '\xB3', ' ', '\xB3', attr);
    draw_bottom_edge(column, static_cast<uint8_t>(bottom), width, attr);
}

void draw_bottom_edge(uint8_t column, uint8_t row, uint8_t width, uint8_t attr) {
    put_border_row(column, row, width, '\xC0', '\xC4', '\xD9', attr);
}

void put_centred(int column, int row, int width, const char* text, uint8_t attr) {
    int length = static_cast<int>(std::strlen(text));
    // Nothing is drawn, so the border line stays unbroken.
    if (length == 0) return;
    char line[pf::screen_columns + 1];
    if (length > width) {
        // The capacity includes the terminator, so a 12-character text in width 10 keeps 9.
        // Setting length to width then makes the offset below 0.
        copy_text(line, static_cast<std::size_t>(width), text);
        length = width;
    } else {
        copy_text(line, text);
    }
    // Five characters in width 10 start 2 cells in, leaving 3 on the right.
    put_text(static_cast<uint16_t>(column + (width - length) / 2), static_cast<uint16_t>(row), line,
             attr);
}

}  // namespace vantro::ui
