// The border: one line of `width` cells built in a buffer per kind of row.
#include "ui/border.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// `left`, width - 2 copies of `middle`, `right`, at (column, row); nothing for a row no page holds.
void put_border_row(int column, int row, int width, char left, char middle, char right, uint8_t attr) {
    if (width < 2 || width > pf::max_page_columns) return;
    char line[pf::max_page_columns + 1];
    fill_text(line, middle, static_cast<uint16_t>(width));
    line[0] = left;
    line[width - 1] = right;
    put_text(column, row, line, attr);
}

}  // namespace

void draw_border(int column, int row, int width, int height, uint8_t attr) {
    const int bottom = row + height - 1;
    put_border_row(column, row, width, '\xDA', '\xC4', '\xBF', attr);
    for (int r = row + 1; r < bottom; ++r) put_border_row(column, r, width, '\xB3', ' ', '\xB3', attr);
    draw_bottom_edge(column, bottom, width, attr);
}

void draw_bottom_edge(int column, int row, int width, uint8_t attr) {
    put_border_row(column, row, width, '\xC0', '\xC4', '\xD9', attr);
}

void put_centred(int column, int row, int width, const char* text, uint8_t attr) {
    int length = static_cast<int>(std::strlen(text));
    if (length == 0) return;
    char line[pf::max_page_columns + 1];
    if (length > width) {
        if (width < 1) return;
        copy_text(line, std::min(static_cast<std::size_t>(width), sizeof line), text);
        length = width;
    } else {
        copy_text(line, text);
    }
    put_text(column + (width - length) / 2, row, line, attr);
}

}  // namespace vantro::ui
