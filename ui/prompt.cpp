// Prompt input: one key out of a set, and the one-line editor at the cursor.
#include "ui/prompt.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

bool in_set(const char* set, uint8_t c) {
    for (; *set != '\0'; ++set) {
        if (static_cast<uint8_t>(*set) == c) return true;
    }
    return false;
}

// One edit's state. The field never reaches column 80: a text ending there would make the
// console wrap the cursor onto the next row, so the text stops at column 79 and the cursor after
// it stands at column 80 at most.
struct Field {
    char* text;
    const char* allowed;
    int column, row;
    int room;        // cells from the start column to column 79
    int max_length;  // what may be typed: the caller's limit, cut to the room
    int index = 0;
    bool insert;

    int length() const { return static_cast<int>(std::strlen(text)); }

    // One character of the text at the cursor, which moves one right. A text from the command
    // line may hold a carriage return or a line feed: shown as its character like any other
    // byte, never obeyed, so that the text stays in its field.
    static void show(char c) {
        if (c != '\r' && c != '\n') {
            pf::console_put_char(c);
            return;
        }
        const int offset = cell_offset(pf::console_column(), pf::console_row());
        pf::console_put_char(' ');  // the cell in the console's attribute, the cursor moved on
        pf::video_memory(ui::video_segment)[offset] = static_cast<uint8_t>(c);
    }

    // Writes the text (as much as the row shows) and, when it got shorter, one blank after it.
    void rewrite(bool blank_after) const {
        pf::console_goto(column, row);
        const int shown = std::min(length(), room);
        for (int i = 0; i < shown; ++i) show(text[i]);
        if (blank_after && shown < room) pf::console_put_char(' ');
    }

    void place_cursor(int at) const { pf::console_goto(column + std::min(at, room), row); }

    bool accepts(uint8_t c) const {
        if (*allowed == '\0') return c >= 32 && c <= 127;
        return in_set(allowed, upper_byte(c));
    }

    void type(uint8_t c) {
        if (!accepts(c)) {
            beep();
            return;
        }
        if (!insert && index < length()) {
            text[index] = static_cast<char>(c);
            if (index < room) show(static_cast<char>(c));
            ++index;
            return;
        }
        if (length() >= max_length) {
            beep();
            return;
        }
        insert_char(text, index, static_cast<char>(c));
        ++index;
        rewrite(false);
    }

    void backspace() {
        if (index == 0) {
            beep();
            return;
        }
        --index;
        delete_chars(text, index, 1);
        rewrite(true);
    }

    void del() {
        if (length() == 0) {
            beep();
            return;
        }
        if (index < length()) delete_chars(text, index, 1);
        rewrite(true);
    }

    void left() {
        if (index == 0) {
            beep();
        } else {
            --index;
        }
    }

    void right() {
        if (index == length()) {
            beep();
        } else {
            ++index;
        }
    }

    void toggle_insert() {
        insert = !insert;
        set_edit_cursor(insert ? 1 : 0);
    }
};

}  // namespace

uint8_t choose_key(const char* allowed) {
    for (;;) {
        const pf::BiosKey key = pf::bios_read_key();
        if (key.ascii != 0) {
            const uint8_t c = upper_byte(key.ascii);
            if (in_set(allowed, c)) return c;
        } else if (key.scan < 128) {
            const auto code = static_cast<uint8_t>(key.scan + 128);
            if (in_set(allowed, code)) return code;
        }
        beep();
    }
}

int16_t edit_line(char* buffer, const char* allowed, uint16_t max_length, uint16_t insert) {
    set_edit_cursor(insert);
    const int column = pf::console_column();
    const int room = pf::screen_columns - column;
    const int max_text = std::min<int>(max_length, room);
    Field field{buffer, allowed, column, pf::console_row(), room, max_text, 0, insert != 0};
    field.rewrite(false);
    field.place_cursor(0);

    int16_t result = 0;
    for (bool done = false; !done;) {
        const pf::BiosKey key = pf::bios_read_key();
        if (key.ascii != 0) {
            switch (key.ascii) {
            case key::backspace: field.backspace(); break;
            case key::enter:
                result = static_cast<int16_t>(field.length());
                done = true;
                break;
            case key::esc:
                result = -1;
                done = true;
                break;
            default: field.type(key.ascii); break;
            }
        } else {
            switch (key.scan) {
            case key::scan_code(key::shift_tab):
                result = static_cast<int16_t>(field.length());
                done = true;
                break;
            case key::scan_code(key::home): field.index = 0; break;
            case key::scan_code(key::left): field.left(); break;
            case key::scan_code(key::right): field.right(); break;
            case key::scan_code(key::end): field.index = field.length(); break;
            case key::scan_code(key::ins): field.toggle_insert(); break;
            case key::scan_code(key::del): field.del(); break;
            default: beep(); break;
            }
        }
        field.place_cursor(field.index);
    }

    set_edit_cursor(0);
    if (result >= 0) field.place_cursor(field.length());
    return result;
}

void insert_char(char* text, int index, char character) {
    const std::size_t length = std::strlen(text);
    std::memmove(text + index + 1, text + index, length - static_cast<std::size_t>(index) + 1);
    text[index] = character;
}

void delete_chars(char* text, int index, int count) {
    const int length = static_cast<int>(std::strlen(text));
    // Never move bytes from beyond the terminator, whatever the caller asks.
    if (index < 0 || index > length || count <= 0) return;
    count = std::min(count, length - index);
    std::memmove(text + index, text + index + count,
                 static_cast<std::size_t>(length - index - count) + 1);
}

}  // namespace vantro::ui
