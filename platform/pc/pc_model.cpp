// The PC model and the BIOS and console services that work on it.
#include "platform/pc/pc_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pc/host.h"

namespace vantro::platform {

namespace {

// The one machine that the services here read and change: its page, cursor and key queue. Page and
// text cells are parallel arrays, so what writes a cell in one must keep the other in step.
PcModel the_pc;
// Null until install_host is called. host() dereferences it unchecked, so a host must be in place
// before any service that waits, sounds, writes console text or asks for keys.
Host* installed_host = nullptr;
void (*key_read_hook)() = nullptr;
void (*resize_handler)(int, int) = nullptr;  // set by follow_window

std::size_t cell_index(int column, int row) {
    // Columns and rows count from 1: on a page 80 wide, column 3 of row 2 is cell 82. Nothing is
    // checked here, so callers must stay within the page.
    return static_cast<std::size_t>((row - 1) * the_pc.columns + (column - 1));
}

// A cell is two bytes, character then attribute, so cell 82 starts at byte 164. The pointer goes
// stale when set_page_size or pc_reset replaces the page.
uint8_t* cell(int column, int row) { return &the_pc.page[cell_index(column, row) * 2]; }

TextCell* text_cell(int column, int row) { return &the_pc.text[cell_index(column, row)]; }

void blank_rows(int first_row, int last_row, int left, int right, uint8_t attr) {
    for (int r = first_row; r <= last_row; ++r) {
        for (int c = left; c <= right; ++c) {
            cell(c, r)[0] = ' ';
            cell(c, r)[1] = attr;
            text_cell(c, r)->kind = TextCell::plain;
        }
    }
}

// One line up for the whole page; the new last row blank in `attr`.
void scroll_page(uint8_t attr) {
    const auto row_cells = static_cast<std::size_t>(the_pc.columns);
    // The ranges overlap, hence memmove. On an 80 by 25 page, 3840 of the 4000 bytes move up by
    // 160.
    std::memmove(the_pc.page.data(), the_pc.page.data() + row_cells * 2, the_pc.page.size() - row_cells * 2);
    std::memmove(the_pc.text.data(), the_pc.text.data() + row_cells,
                 (the_pc.text.size() - row_cells) * sizeof(TextCell));
    blank_rows(the_pc.rows, the_pc.rows, 1, the_pc.columns, attr);
    ++the_pc.page_scrolls;
}

void line_feed() {
    // The column is kept: only '\r' or a wrap takes the cursor back to column 1.
    if (the_pc.cursor_row == the_pc.rows) {
        scroll_page(the_pc.console_attr);
    } else {
        ++the_pc.cursor_row;
    }
}

}  // namespace

PcModel& pc() { return the_pc; }

void pc_reset(uint8_t video_mode) {
    // Queued keys, cursor and page size go back to those of a new model, and the window is no
    // longer followed. The installed host and the key read hook stay.
    the_pc = PcModel{};
    resize_handler = nullptr;
    the_pc.video_mode = video_mode;
    the_pc.cursor_shape = start_cursor_shape(video_mode);
    blank_rows(1, the_pc.rows, 1, the_pc.columns, power_on_attr);
}

void set_page_size(int columns, int rows) {
    columns = std::clamp(columns, pc_page_columns, max_page_columns);
    rows = std::clamp(rows, pc_page_rows, max_page_rows);
    // An unchanged size keeps what is on the page. Any other size clears it, and pointers from
    // video_memory and video_text_cells must be fetched again.
    if (columns == the_pc.columns && rows == the_pc.rows) return;
    // The new size must be in place before blank_rows, which finds its cells by the model's
    // columns.
    the_pc.columns = columns;
    the_pc.rows = rows;
    const std::size_t cells = page_cells(columns, rows);
    the_pc.page.assign(cells * 2, 0);
    the_pc.scratch.assign(cells * 2, 0);
    the_pc.text.assign(cells, TextCell{});
    the_pc.scratch_text.assign(cells, TextCell{});
    blank_rows(1, rows, 1, columns, power_on_attr);
    the_pc.cursor_column = std::min(the_pc.cursor_column, columns);
    the_pc.cursor_row = std::min(the_pc.cursor_row, rows);
}

void follow_window(void (*on_resize)(int, int)) {
    // The first size is applied here without calling the handler. For later ones bios_read_key
    // only passes the size on, so resizing the page is up to the handler.
    resize_handler = on_resize;
    const WindowSize window = host().window_size();
    set_page_size(window.columns, window.rows);
}

bool page_follows_window() { return resize_handler != nullptr; }

bool is_window_resized(BiosKey key) { return key.ascii == window_resized_key.ascii && key.scan == window_resized_key.scan; }

int page_columns() { return the_pc.columns; }

int page_rows() { return the_pc.rows; }

void install_host(Host* host) { installed_host = host; }

Host& host() { return *installed_host; }

uint8_t* video_memory(uint16_t segment) {
    if (segment == active_segment(the_pc.video_mode)) return the_pc.page.data();
    // Any segment but the active one of the video mode gets the scratch page, which has the same
    // size, so writes there stay within bounds and off the page shown.
    return the_pc.scratch.data();
}

TextCell* video_text_cells(uint16_t segment) {
    if (segment == active_segment(the_pc.video_mode)) return the_pc.text.data();
    return the_pc.scratch_text.data();
}

uint8_t bios_video_mode() { return the_pc.video_mode; }

uint16_t bios_get_cursor_shape() { return the_pc.cursor_shape; }

void bios_set_cursor_shape(uint16_t shape) { the_pc.cursor_shape = shape; }

void bios_scroll_up(uint8_t lines, uint8_t attr, int top, int left, int bottom, int right) {
    // The window comes in counted from 0 with both ends included, and becomes 1-based. The limits
    // let one wholly outside turn out empty: on 25 rows, a top of 30 gives t = 26 while b is at
    // most 25.
    const int t = std::clamp(top, 0, the_pc.rows) + 1, l = std::clamp(left, 0, the_pc.columns) + 1;
    const int b = std::clamp(bottom, -1, the_pc.rows - 1) + 1;
    const int r = std::clamp(right, -1, the_pc.columns - 1) + 1;
    if (t > b || l > r) return;
    const int height = b - t + 1;
    // 0 lines means clear the window, and so does a count that would leave no row of it.
    if (lines == 0 || lines >= height) {
        blank_rows(t, b, l, r, attr);
        return;
    }
    const auto width = static_cast<std::size_t>(r - l + 1);
    // With rows 1 to 5 and 2 lines, rows 3 to 5 move to 1 to 3, then 4 and 5 are blanked. Going
    // downwards reads each row before it is overwritten.
    for (int row = t; row + lines <= b; ++row) {
        std::memcpy(cell(l, row), cell(l, row + lines), width * 2);
        std::memcpy(text_cell(l, row), text_cell(l, row + lines), width * sizeof(TextCell));
    }
    blank_rows(b - lines + 1, b, l, r, attr);
}

void pc_set_key_read_hook(void (*hook)()) { key_read_hook = hook; }

bool bios_key_ready(BiosKey& key) {
    if (the_pc.keys.empty()) host().take_typed_keys();
    if (the_pc.keys.empty()) return false;
    // The key stays queued for bios_read_key. It may be window_resized_key, which is not filtered
    // out here.
    key = the_pc.keys.front();
    return true;
}

BiosKey bios_read_key() {
    for (;;) {
        if (key_read_hook != nullptr) key_read_hook();
        // The host must have queued at least one key when it returns, since front() is taken
        // without another look.
        if (the_pc.keys.empty()) host().wait_for_key();
        const BiosKey key = the_pc.keys.front();
        the_pc.keys.pop_front();
        // A resize never reaches the caller: it goes to the handler, or is dropped when none is
        // set, and the loop waits for a real key.
        if (!is_window_resized(key)) return key;
        if (resize_handler == nullptr) continue;
        const WindowSize window = host().resized_window_size();
        resize_handler(window.columns, window.rows);
    }
}

void bios_drop_typed_keys() {
    // Keys the host still holds are fetched first, or they would turn up after the drop.
    host().take_typed_keys();
    // A change of the window is no key: the page must still be laid out for it.
    const bool resized = std::any_of(the_pc.keys.begin(), the_pc.keys.end(), is_window_resized);
    the_pc.keys.clear();
    // However many changes were queued, one is enough, as the size is asked for when the key is
    // read.
    if (resized) the_pc.keys.push_back(window_resized_key);
}

void console_goto(int column, int row) {
    the_pc.cursor_column = std::clamp(column, 1, the_pc.columns);
    the_pc.cursor_row = std::clamp(row, 1, the_pc.rows);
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
    // Other control characters are not acted on but stored in the page like any character.
    default:
        break;
    }
    uint8_t* p = cell(the_pc.cursor_column, the_pc.cursor_row);
    p[0] = static_cast<uint8_t>(c);
    p[1] = the_pc.console_attr;
    text_cell(the_pc.cursor_column, the_pc.cursor_row)->kind = TextCell::plain;
    // The wrap comes right after the last column is filled, so the cursor never rests outside the
    // page. Filling the bottom right cell therefore scrolls at once.
    if (++the_pc.cursor_column > the_pc.columns) {
        the_pc.cursor_column = 1;
        line_feed();
    }
}

void console_put_text(const char* text) {
    for (; *text != '\0'; ++text) console_put_char(*text);
    // The host is told once for the whole text; console_put_char alone does not tell it.
    host().console_written();
}

void console_set_attr(uint8_t attr) { the_pc.console_attr = attr; }

// Bit 7, which in a text attribute means blink or a bright background, is dropped: 0x87 becomes
// 0x07.
uint8_t console_start_attr() { return the_pc.start_attr & 0x7F; }

void speaker_tone(unsigned hz) { host().tone(hz); }

void speaker_off() { host().tone_off(); }

void wait_ms(unsigned milliseconds) { host().wait(milliseconds); }

void process_exit(int status) {
    host().exit(status);
    std::abort();  // a host's exit never returns; this keeps the promise if one did
}

}  // namespace vantro::platform
