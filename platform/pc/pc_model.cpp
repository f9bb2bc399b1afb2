// The PC model and the BIOS and console services that work on it.
#include "platform/pc/pc_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pc/host.h"

namespace vantro::platform {

namespace {

// Holds the one PC's page, cursor and keys, carries out the BIOS and console calls on them, and
// passes waits, tones and exit to the installed host. The page's bytes and its text cells run in
// parallel, so code that writes or moves one must do the same to the other. Console text goes
// through console_put_char, which scrolls by way of line_feed. A host must be installed before any
// call that reaches host().
PcModel the_pc;
Host* installed_host = nullptr;
void (*key_read_hook)() = nullptr;

// Takes 1-based positions without checking them: (80, 25) gives 24 * 80 + 79 = 1999, the last
// cell. Callers keep them in range.
std::size_t cell_index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screen_columns + (column - 1));
}

uint8_t* cell(int column, int row) { return &the_pc.page[cell_index(column, row) * 2]; }

TextCell* text_cell(int column, int row) { return &the_pc.text[cell_index(column, row)]; }

void blank_rows(int first_row, int last_row, int left, int right, uint8_t attr) {
    for (int r = first_row; r <= last_row; ++r) {
        for (int c = left; c <= right; ++c) {
            cell(c, r)[0] = ' ';
            cell(c, r)[1] = attr;
            // Without this a glyph left in the cell would still show over the blank.
            text_cell(c, r)->kind = TextCell::plain;
        }
    }
}

// One line up for the whole page; the new row 25 blank in `attr`.
void scroll_page(uint8_t attr) {
    // The two ranges overlap by all but a row, hence memmove.
    std::memmove(the_pc.page.data(), the_pc.page.data() + screen_columns * 2,
                 page_bytes - screen_columns * 2);
    std::memmove(the_pc.text.data(), the_pc.text.data() + screen_columns,
                 (text_cells - screen_columns) * sizeof(TextCell));
    blank_rows(screen_rows, screen_rows, 1, screen_columns, attr);
    ++the_pc.page_scrolls;
}

// The column stays as it is; a caller that wants column 1 sets it itself.
void line_feed() {
    if (the_pc.cursor_row == screen_rows) {
        scroll_page(the_pc.console_attr);
    } else {
        ++the_pc.cursor_row;
    }
}

}  // namespace

PcModel& pc() { return the_pc; }

void pc_reset(uint8_t video_mode) {
    the_pc = PcModel{};
    the_pc.video_mode = video_mode;
    // The fresh model's shape is that of its default mode 3, so it is set again for the mode asked
    // for.
    the_pc.cursor_shape = start_cursor_shape(video_mode);
    blank_rows(1, screen_rows, 1, screen_columns, power_on_attr);
}

void install_host(Host* host) { installed_host = host; }

Host& host() { return *installed_host; }

uint8_t* video_memory(uint16_t segment) {
    if (segment == active_segment(the_pc.video_mode)) return the_pc.page.data();
    return the_pc.scratch.data();
}

TextCell* video_text_cells(uint16_t segment) {
    if (segment == active_segment(the_pc.video_mode)) return the_pc.text.data();
    return the_pc.scratch_text.data();
}

uint8_t bios_video_mode() { return the_pc.video_mode; }

uint16_t bios_get_cursor_shape() { return the_pc.cursor_shape; }

void bios_set_cursor_shape(uint16_t shape) { the_pc.cursor_shape = shape; }

void bios_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right) {
    const int t = top + 1, l = left + 1;
    // The corners are unsigned, so only the bottom and right can need cutting; a window that
    // starts off the page ends up with t > b or l > r.
    const int b = std::min<int>(bottom + 1, screen_rows);
    const int r = std::min<int>(right + 1, screen_columns);
    if (t > b || l > r) return;
    const int height = b - t + 1;
    if (lines == 0 || lines >= height) {
        blank_rows(t, b, l, r, attr);
        return;
    }
    const auto width = static_cast<std::size_t>(r - l + 1);
    // Rows go top down, so each is read before it is overwritten. With 3 lines on the full page,
    // rows 1-22 take rows 4-25 and rows 23-25 are blanked.
    for (int row = t; row + lines <= b; ++row) {
        std::memcpy(cell(l, row), cell(l, row + lines), width * 2);
        std::memcpy(text_cell(l, row), text_cell(l, row + lines), width * sizeof(TextCell));
    }
    blank_rows(b - lines + 1, b, l, r, attr);
}

void pc_set_key_read_hook(void (*hook)()) { key_read_hook = hook; }

BiosKey bios_read_key() {
    // Runs even when a key is already queued.
    if (key_read_hook != nullptr) key_read_hook();
    // The host must have queued a key by the time this returns, as front() needs one.
    if (the_pc.keys.empty()) host().wait_for_key();
    const BiosKey key = the_pc.keys.front();
    the_pc.keys.pop_front();
    return key;
}

void console_goto(int column, int row) {
    // Clamping here keeps the cursor inside the page for the unchecked cell lookups in
    // console_put_char.
    the_pc.cursor_column = std::clamp(column, 1, screen_columns);
    the_pc.cursor_row = std::clamp(row, 1, screen_rows);
}

int console_column() { return the_pc.cursor_column; }

int console_row() { return the_pc.cursor_row; }

void console_put_char(char c) {
    switch (c) {
    case '\r':
        the_pc.cursor_column = 1;
        return;
    case '\n':
        line_feed();
        return;
    default:
        break;
    }
    uint8_t* p = cell(the_pc.cursor_column, the_pc.cursor_row);
    p[0] = static_cast<uint8_t>(c);
    p[1] = the_pc.console_attr;
    text_cell(the_pc.cursor_column, the_pc.cursor_row)->kind = TextCell::plain;
    // The wrap comes at once, not with the next character: writing at column 80 of row 25 already
    // scrolls the page.
    if (++the_pc.cursor_column > screen_columns) {
        the_pc.cursor_column = 1;
        line_feed();
    }
}

void console_put_text(const char* text) {
    for (; *text != '\0'; ++text) console_put_char(*text);
    // The host hears once for the whole string; console_put_char alone does not tell it.
    host().console_written();
}

void console_set_attr(uint8_t attr) { the_pc.console_attr = attr; }

uint8_t console_start_attr() { return the_pc.start_attr & 0x7F; }

void speaker_tone(unsigned hz) { host().tone(hz); }

void speaker_off() { host().tone_off(); }

void wait_ms(unsigned milliseconds) { host().wait(milliseconds); }

void process_exit(int status) {
    host().exit(status);
    std::abort();  // a host's exit never returns; this keeps the promise if one did
}

}  // namespace vantro::platform
