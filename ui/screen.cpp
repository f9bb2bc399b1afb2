// Screen primitives over the text page and the BIOS services.
#include "ui/screen.h"

#include <cstddef>

#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/mode.h"

namespace vantro::ui {

namespace pf = vantro::platform;

int cell_offset(int column, int row) { return ((row - 1) * pf::page_columns() + column - 1) * 2; }

void put_text(int column, int row, const char* text, uint8_t attr) {
    uint8_t* page = pf::video_memory(ui::video_segment);
    pf::TextCell* cells = pf::video_text_cells(ui::video_segment);
    // The last cell's attribute byte. What a caller would write past the page's last cell (or
    // before its first: a negative offset is a large unsigned one) lands nowhere.
    const auto last_byte = static_cast<unsigned>(pf::page_columns() * pf::page_rows() * 2 - 1);
    int offset = cell_offset(column, row);
    for (; *text != '\0'; ++text, offset += 2) {
        if (static_cast<unsigned>(offset) >= last_byte) continue;
        const auto at = static_cast<std::size_t>(offset);
        page[at] = static_cast<uint8_t>(*text);
        page[at + 1] = attr;
        // The byte shows from now on, not a text the cell held; in DOS mode none holds one.
        pf::TextCell& cell = cells[at / 2];
        if (cell.kind != pf::TextCell::plain) cell.kind = pf::TextCell::plain;
    }
}

void clear_region(int left, int top, int right, int bottom, uint8_t attr) {
    pf::bios_scroll_up(0, attr, top - 1, left - 1, bottom - 1, right - 1);
}

void show_cursor(int visible) {
    uint16_t shape = pf::bios_get_cursor_shape();
    shape = static_cast<uint16_t>(visible != 0 ? shape & ~pf::cursor_hidden_bit : shape | pf::cursor_hidden_bit);
    pf::bios_set_cursor_shape(shape);
}

void set_edit_cursor(int insert) {
    const bool mono = pf::bios_video_mode() == 7;
    static constexpr uint16_t shapes[2][2] = {{0x0607, 0x0107}, {0x0C0D, 0x010D}};
    pf::bios_set_cursor_shape(shapes[mono ? 1 : 0][insert != 0 ? 1 : 0]);
}

void beep() {
    pf::speaker_tone(120);
    pf::wait_ms(100);
    pf::speaker_off();
}

int key_code(uint8_t ascii, uint8_t scan) { return ascii != 0 ? ascii : 256 + scan; }

int get_key() {
    const pf::BiosKey k = pf::bios_read_key();
    return key_code(k.ascii, k.scan);
}

int waiting_key() {
    pf::BiosKey k{};
    if (!pf::bios_key_ready(k)) return -1;
    return key_code(k.ascii, k.scan);
}

int get_message_key() {
    if (ui_mode().messages_drop_typed_ahead) pf::bios_drop_typed_keys();
    return get_key();
}

char* fill_text(char* buffer, char character, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) buffer[i] = character;
    buffer[count] = '\0';
    return buffer;
}

}  // namespace vantro::ui
