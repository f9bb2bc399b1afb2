// Cell-by-cell comparison of two pages and the escape sequences that carry the difference.
#include "platform/terminal/screen_diff.h"

#include <cstdio>

#include "platform/terminal/cp437.h"

namespace vantro::platform {

namespace {

// CGA orders its colour bits blue, green, red; ANSI red, green, blue.
constexpr int cga_to_ansi(int colour) { return (colour & 2) | (colour & 1) << 2 | (colour & 4) >> 2; }

bool tall_cursor(uint16_t shape) { return (shape >> 8 & 0x1F) <= 1; }

void append_cursor_move(std::string& out, int column, int row) {
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
    out += text;
}

// Writes the changed cells, tracking where the terminal's cursor stands and which attribute is
// in force so that neither is sent again when it is already right.
class CellWriter {
public:
    CellWriter(std::string& out, bool monochrome) : out_(out), monochrome_(monochrome) {}

    void put(int column, int row, uint8_t character, uint8_t attr) {
        if (column != column_ || row != row_) append_cursor_move(out_, column, row);
        if (!attr_known_ || attr != attr_) {
            out_ += monochrome_ ? attribute_to_mono_sgr(attr) : attribute_to_sgr(attr);
            attr_ = attr;
            attr_known_ = true;
        }
        out_ += cp437_to_utf8[monochrome_ && mono_attribute_hides(attr) ? ' ' : character];
        row_ = row;
        // With autowrap off the last column keeps the cursor; say so by forgetting where it is.
        column_ = column < screen_columns ? column + 1 : 0;
    }

    bool cursor_at(int column, int row) const { return column == column_ && row == row_; }
    bool wrote() const { return row_ != 0; }

private:
    std::string& out_;
    bool monochrome_;
    int column_ = 0;  // 0: not known
    int row_ = 0;
    uint8_t attr_ = 0;
    bool attr_known_ = false;
};

void append_cursor_shape(std::string& out, const ScreenState* shown, uint16_t shape) {
    const bool hidden = (shape & cursor_hidden_bit) != 0;
    if (shown == nullptr || ((shown->cursor_shape & cursor_hidden_bit) != 0) != hidden)
        out += hidden ? "\x1b[?25l" : "\x1b[?25h";
    if (shown == nullptr || tall_cursor(shown->cursor_shape) != tall_cursor(shape))
        out += tall_cursor(shape) ? "\x1b[2 q" : "\x1b[4 q";
}

}  // namespace

std::string attribute_to_sgr(uint8_t attr) {
    if (attr == power_on_attr) return "\x1b[0m";
    const int fg = cga_to_ansi(attr & 0x07);
    const bool bright = (attr & 0x08) != 0;
    const int bg = cga_to_ansi(attr >> 4 & 0x07);
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", (bright ? 90 : 30) + fg, 40 + bg,
                  (attr & 0x80) != 0 ? ";5" : "");
    return text;
}

std::string attribute_to_mono_sgr(uint8_t attr) {
    const int foreground = attr & 0x07;
    const int background = attr >> 4 & 0x07;
    std::string sgr = "\x1b[0";
    if (foreground == 0 && background == 7) {
        sgr += ";7";
    } else if (!mono_attribute_hides(attr)) {
        if ((attr & 0x08) != 0) sgr += ";1";
        if (foreground == 1 && background == 0) sgr += ";4";
    }
    if ((attr & 0x80) != 0 && !mono_attribute_hides(attr)) sgr += ";5";
    return sgr + "m";
}

std::string screen_diff(const ScreenState* shown, const ScreenState& next) {
    std::string out;
    // Erased cells take the current background: reset it first.
    if (shown == nullptr) out += "\x1b[0m\x1b[H\x1b[2J";
    CellWriter cells(out, next.monochrome);
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            const std::size_t at = static_cast<std::size_t>((row - 1) * screen_columns + column - 1) * 2;
            const uint8_t character = next.page[at];
            const uint8_t attr = next.page[at + 1];
            if (shown != nullptr && shown->page[at] == character && shown->page[at + 1] == attr)
                continue;
            cells.put(column, row, character, attr);
        }
    }
    const bool moved = shown == nullptr || shown->cursor_column != next.cursor_column ||
                       shown->cursor_row != next.cursor_row;
    if ((moved || cells.wrote()) && !cells.cursor_at(next.cursor_column, next.cursor_row))
        append_cursor_move(out, next.cursor_column, next.cursor_row);
    append_cursor_shape(out, shown, next.cursor_shape);
    return out;
}

}  // namespace vantro::platform
