// Cell-by-cell comparison of two pages and the escape sequences that carry the difference, with
// the terminal's scroll region moving whole rows first where that sends less.
#include "platform/terminal/screen_diff.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/pc/shown_cells.h"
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
    CellWriter(std::string& out, bool monochrome, int columns) : out_(out), monochrome_(monochrome), columns_(columns) {}

    void put(int column, int row, uint8_t character, uint8_t attr) {
        start(column, row, attr);
        out_ += cp437_to_utf8[monochrome_ && mono_attribute_hides(attr) ? ' ' : character];
        row_ = row;
        // With autowrap off the last column keeps the cursor; say so by forgetting where it is.
        column_ = column < columns_ ? column + 1 : 0;
    }

    // A text cell's character, `columns` (1 or 2) wide by the page's count.
    void put_text(int column, int row, const char* utf8, int columns, uint8_t attr) {
        start(column, row, attr);
        row_ = row;
        if (monochrome_ && mono_attribute_hides(attr)) {
            out_.append(static_cast<std::size_t>(columns), ' ');
            column_ = column + columns <= columns_ ? column + columns : 0;
            return;
        }
        out_ += utf8;
        // The terminal may give the character another width than the page does: the next cell
        // is addressed afresh.
        column_ = 0;
    }

    bool cursor_at(int column, int row) const { return column == column_ && row == row_; }
    bool wrote() const { return row_ != 0; }

private:
    void start(int column, int row, uint8_t attr) {
        if (column != column_ || row != row_) append_cursor_move(out_, column, row);
        if (!attr_known_ || attr != attr_) {
            out_ += monochrome_ ? attribute_to_mono_sgr(attr) : attribute_to_sgr(attr);
            attr_ = attr;
            attr_known_ = true;
        }
    }

    std::string& out_;
    bool monochrome_;
    int columns_;     // the page's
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

// Rows (1-based) whose cells the terminal is not known to show as the page it is compared with.
using UnknownRows = std::bitset<max_page_rows + 1>;
// A row's cells (0-based) to send: the first `columns` of them.
using RowCells = std::array<bool, max_page_columns>;

// One row of a screen state: its page bytes, its text cells and what kind each cell shows as.
struct RowView {
    RowView(const ScreenState& s, int row)
        : columns(s.columns),
          page(s.page.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) * 2),
          text(s.text.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns)) {
        for (int c = 0; c < columns; ++c) kinds[static_cast<std::size_t>(c)] = shown_kind(text, c, columns);
    }
    uint8_t character(int c) const { return page[c * 2]; }
    uint8_t attr(int c) const { return page[c * 2 + 1]; }
    TextCell::Kind kind(int c) const { return kinds[static_cast<std::size_t>(c)]; }

    bool same_cell(const RowView& other, int c) const {
        const TextCell::Kind k = kind(c);
        if (k != other.kind(c) || attr(c) != other.attr(c)) return false;
        return k == TextCell::plain ? character(c) == other.character(c) : same_text(text[c], other.text[c], k);
    }
    bool same_row(const RowView& other) const {
        for (int c = 0; c < columns; ++c)
            if (!same_cell(other, c)) return false;
        return true;
    }

    int columns;
    const uint8_t* page;
    const TextCell* text;
    std::array<TextCell::Kind, max_page_columns> kinds;  // the first `columns` of them
};

// The cells of a row to send, into `send`: those that changed, and with a double-width character
// on either side both its columns, since writing over either half of one blanks the other.
void cells_to_send(const RowView& was, const RowView& now, bool known, RowCells& send) {
    const int columns = now.columns;
    for (int c = 0; c < columns; ++c) send[static_cast<std::size_t>(c)] = !known || !was.same_cell(now, c);
    for (int c = columns - 1; c > 0; --c) {
        const auto at = static_cast<std::size_t>(c);
        if (send[at] && (was.kind(c) == TextCell::right_half || now.kind(c) == TextCell::right_half))
            send[at - 1] = true;
    }
    for (int c = 0; c + 1 < columns; ++c) {
        const auto at = static_cast<std::size_t>(c);
        if (send[at] && (was.kind(c) == TextCell::wide || now.kind(c) == TextCell::wide)) send[at + 1] = true;
    }
}

// After `out`, what makes the terminal show `next`: `shown` is what it shows (null: unknown, so
// it is cleared first), except that its cells are those of `seen` and its rows `unknown`
// unknown, and `cursor_moved` says the terminal's cursor is no longer where `shown` has it.
// Pre: `shown` and `seen` are pages of next's size.
std::string cells_diff(std::string out, const ScreenState* shown, const ScreenState& seen, const UnknownRows& unknown,
                       bool cursor_moved, const ScreenState& next) {
    // Erased cells take the current background: reset it first.
    if (shown == nullptr) out += "\x1b[0m\x1b[H\x1b[2J";
    CellWriter cells(out, next.monochrome, next.columns);
    RowCells send;
    for (int row = 1; row <= next.rows; ++row) {
        const bool known = shown != nullptr && !unknown[static_cast<std::size_t>(row)];
        const RowView was(seen, row);
        const RowView now(next, row);
        cells_to_send(was, now, known, send);
        for (int c = 0; c < next.columns; ++c) {
            if (!send[static_cast<std::size_t>(c)]) continue;
            switch (now.kind(c)) {
            case TextCell::right_half: break;  // sent with its wide cell
            case TextCell::plain: cells.put(c + 1, row, now.character(c), now.attr(c)); break;
            case TextCell::glyph: cells.put_text(c + 1, row, now.text[c].utf8, 1, now.attr(c)); break;
            case TextCell::wide: cells.put_text(c + 1, row, now.text[c].utf8, 2, now.attr(c)); break;
            }
        }
    }
    const bool moved = shown == nullptr || cursor_moved || shown->cursor_column != next.cursor_column ||
                       shown->cursor_row != next.cursor_row;
    if ((moved || cells.wrote()) && !cells.cursor_at(next.cursor_column, next.cursor_row))
        append_cursor_move(out, next.cursor_column, next.cursor_row);
    append_cursor_shape(out, shown, next.cursor_shape);
    return out;
}

// ---- The scroll region ------------------------------------------------------------------------
// Where a block of whole rows moved up or down (a list or the viewer scrolled), the terminal can
// move them itself: DECSTBM sets a region of rows, IND at its bottom (RI at its top) moves its
// content up (down) a row, and the cell diff then sends what the rows the move emptied and
// everything else need. A region moves the terminal's whole lines, so only rows that moved whole
// are asked for; the frame's side columns move with them, and are the same in every row.

struct Scroll {
    int top = 0;  // the region's first and last rows, 1-based
    int bottom = 0;
    int rows = 0;  // how far its content moves: up when above 0, down when below
    int gain = 0;  // changed rows the move brings into place
};

// For each distance and way, the run of rows of `next` that moving `shown`'s rows by it brings
// into place and that has the most changed rows; the `most` best of them.
std::vector<Scroll> scroll_candidates(const ScreenState& shown, const ScreenState& next, std::size_t most) {
    std::vector<Scroll> found;
    const int rows = next.rows;
    // Each row's view made once, and whether it changed in place: the search below compares
    // rows some rows x rows times, and a view costs a pass over its row's cells.
    std::vector<RowView> now_rows, was_rows;
    std::vector<bool> changed(static_cast<std::size_t>(rows) + 1);
    now_rows.reserve(static_cast<std::size_t>(rows));
    was_rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row) {
        now_rows.emplace_back(next, row);
        was_rows.emplace_back(shown, row);
        changed[static_cast<std::size_t>(row)] = !now_rows.back().same_row(was_rows.back());
    }
    const auto same = [&](int row, int from) {
        return now_rows[static_cast<std::size_t>(row - 1)].same_row(was_rows[static_cast<std::size_t>(from - 1)]);
    };
    for (int distance = 1; distance < rows; ++distance) {
        for (const int way : {1, -1}) {
            Scroll best;
            Scroll run;
            for (int row = 1; row <= rows + 1; ++row) {
                const int from = row + way * distance;
                if (row <= rows && from >= 1 && from <= rows && same(row, from)) {
                    if (run.rows == 0) run = {row, row, way * distance, 0};
                    run.bottom = row;
                    if (changed[static_cast<std::size_t>(row)]) ++run.gain;
                    continue;
                }
                if (run.gain > best.gain) best = run;
                run = {};
            }
            if (best.gain == 0) continue;
            // The region also holds the rows the move empties: below the run going up, above it
            // going down.
            if (way > 0)
                best.bottom += distance;
            else
                best.top -= distance;
            found.push_back(best);
        }
    }
    std::sort(found.begin(), found.end(), [](const Scroll& a, const Scroll& b) { return a.gain > b.gain; });
    if (found.size() > most) found.resize(most);
    return found;
}

// Rows `from` of `source` into rows `to` of `target`, `count` of them, page bytes and text cells.
// Pre: both are pages of one size.
void copy_rows(const ScreenState& source, int from, ScreenState& target, int to, int count) {
    const auto row_cells = static_cast<std::size_t>(source.columns);
    const std::size_t row_bytes = row_cells * 2;
    const auto rows = static_cast<std::size_t>(count);
    std::memmove(target.page.data() + static_cast<std::size_t>(to - 1) * row_bytes,
                 source.page.data() + static_cast<std::size_t>(from - 1) * row_bytes, rows * row_bytes);
    std::memmove(target.text.data() + static_cast<std::size_t>(to - 1) * row_cells,
                 source.text.data() + static_cast<std::size_t>(from - 1) * row_cells,
                 rows * row_cells * sizeof(TextCell));
}

// The sequences that move the region; `seen` gets what the terminal shows then, and the rows the
// move emptied (blank, in whatever colours the terminal gives them) are `unknown`.
std::string scroll_sequence(const Scroll& scroll, const ScreenState& shown, ScreenState& seen, UnknownRows& unknown) {
    // SGR 0 first: the emptied rows take the current background, beyond the page's columns too.
    char text[48];
    std::snprintf(text, sizeof text, "\x1b[0m\x1b[%d;%dr\x1b[%d;1H", scroll.top, scroll.bottom,
                  scroll.rows > 0 ? scroll.bottom : scroll.top);
    std::string out = text;
    for (int i = 0; i < std::abs(scroll.rows); ++i) out += scroll.rows > 0 ? "\x1b" "D" : "\x1b" "M";
    out += "\x1b[r";  // the whole screen again, which sends the cursor home

    seen = shown;
    for (int row = scroll.top; row <= scroll.bottom; ++row) {
        const int from = row + scroll.rows;
        if (from < scroll.top || from > scroll.bottom) {
            unknown.set(static_cast<std::size_t>(row));
            continue;
        }
        copy_rows(shown, from, seen, row, 1);
    }
    return out;
}

// The shortest of the cell diff alone and the best few scrolls followed by theirs.
std::string shortest_diff(const ScreenState& shown, const ScreenState& next) {
    std::string best = screen_diff_cells(&shown, next);
    ScreenState seen;
    for (const Scroll& scroll : scroll_candidates(shown, next, 3)) {
        UnknownRows unknown;
        std::string scrolled = scroll_sequence(scroll, shown, seen, unknown);
        scrolled = cells_diff(std::move(scrolled), &shown, seen, unknown, true, next);
        if (scrolled.size() < best.size()) best = std::move(scrolled);
    }
    return best;
}

// What the terminal shows, where it is a page of next's size; null (unknown) where it is not.
const ScreenState* comparable(const ScreenState* shown, const ScreenState& next) {
    return shown != nullptr && shown->columns == next.columns && shown->rows == next.rows ? shown : nullptr;
}

}  // namespace

ScreenState screen_state_of(const PcModel& p) {
    ScreenState s;
    s.columns = p.columns;
    s.rows = p.rows;
    s.page = p.page;
    s.text = p.text;
    s.cursor_column = p.cursor_column;
    s.cursor_row = p.cursor_row;
    s.cursor_shape = p.cursor_shape;
    return s;
}

void ScreenState::set_size(int new_columns, int new_rows) {
    columns = new_columns;
    rows = new_rows;
    page.assign(page_cells(columns, rows) * 2, 0);
    text.assign(page_cells(columns, rows), TextCell{});
}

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
    shown = comparable(shown, next);
    return shown == nullptr || !next.scroll_region ? screen_diff_cells(shown, next) : shortest_diff(*shown, next);
}

std::string screen_diff_cells(const ScreenState* shown, const ScreenState& next) {
    shown = comparable(shown, next);
    return cells_diff({}, shown, shown != nullptr ? *shown : next, {}, false, next);
}

std::string screen_diff_after_page_scroll(const ScreenState& shown, int lines, const ScreenState& next) {
    if (comparable(&shown, next) == nullptr) return screen_diff_cells(nullptr, next);
    const int rows = next.rows;
    lines = std::clamp(lines, 1, rows - 1);
    // SGR 0 first: the rows scrolled in take the current background.
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[0m\x1b[%d;1H", rows);
    std::string out = move + std::string(static_cast<std::size_t>(lines), '\n');

    ScreenState seen = shown;
    copy_rows(shown, 1 + lines, seen, 1, rows - lines);
    UnknownRows unknown;
    for (int row = rows - lines + 1; row <= rows; ++row) unknown.set(static_cast<std::size_t>(row));
    return cells_diff(std::move(out), &shown, seen, unknown, true, next);
}

}  // namespace vantro::platform
