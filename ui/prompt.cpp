// Prompt input: one key out of a set, and the one-line editor at the cursor.
#include "ui/prompt.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/mode.h"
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

// The bytes of one UTF-8 character led by `lead`, or 0 for a byte that leads none.
int utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// One edit's state. The field never reaches column 80: a text ending there would make the
// console wrap the cursor onto the next row, so the text stops at column 79 and the cursor after
// it stands at column 80 at most.
//
// In Linux mode the text is the host's: UTF-8, a character typed as its bytes one key each, and
// every move, deletion and overwrite takes a whole character with its combining marks. It shows
// through the page's text cells, each character one or two columns wide and any byte that is not
// printable as a visible picture. A host path may be wider than the row: the row then shows a
// window of it that follows the cursor, with the marker at the side where more of it lies.
struct Field {
    char* text;
    const char* allowed;
    int column, row;
    int room;        // cells from the start column to column 79
    int max_length;  // what may be typed: the caller's limit (DOS mode: cut to the room)
    int index = 0;   // bytes before the cursor
    bool insert;
    bool host = false;         // Linux mode
    char pending[5] = {};      // the bytes of a character typed so far
    int pending_length = 0;
    int first = 0;             // Linux mode: the byte the row's window starts at

    int length() const { return static_cast<int>(std::strlen(text)); }
    std::string_view view(int from, int to) const {
        return std::string_view(text + from, static_cast<std::size_t>(to - from));
    }
    int columns(int from, int to) const {
        return static_cast<int>(host_text_width(view(from, to), Unprintable::pictured));
    }

    // The character (with its marks) after `at`, and the one before it.
    int next(int at) const {
        if (!host || at >= length()) return std::min(at + 1, length());
        return at + static_cast<int>(next_host_char(view(at, length()), Unprintable::pictured).length);
    }
    int previous(int at) const {
        if (!host) return std::max(at - 1, 0);
        int before = 0;
        for (int i = 0; i < at; i = next(i)) before = i;
        return before;
    }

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

    // Linux mode's window: its first column holds the marker when it starts past the text's
    // start, and its last when more of the text lies past its end.
    int lead(int from) const { return from > 0 ? 1 : 0; }
    bool in_window(int from, int at) const {
        const int end = lead(from) + columns(from, length()) > room ? room - 1 : room;
        const int under = at < length() ? columns(at, next(at)) : 1;  // the cursor's cell(s)
        return lead(from) + columns(from, at) + under <= end;
    }
    // The window moved as little as lets the cursor be seen.
    void follow_cursor() {
        if (index < first) first = index;
        while (first < index && !in_window(first, index)) first = next(first);
        if (first > 0 && in_window(0, index)) first = 0;
    }

    // Writes the text (as much as the row shows) and, when it got shorter, one blank after it.
    void rewrite(bool blank_after) const {
        if (host) {
            if (first > 0) put_host_text(column, row, cut_marker, 1, Cut::keep_start, ui::normal_attr);
            put_host_text(column + lead(first), row, view(first, length()), room - lead(first), Cut::keep_start,
                          ui::normal_attr, Unprintable::pictured);
            return;
        }
        pf::console_goto(column, row);
        const int shown = std::min(length(), room);
        for (int i = 0; i < shown; ++i) show(text[i]);
        if (blank_after && shown < room) pf::console_put_char(' ');
    }

    void place_cursor(int at) const {
        pf::console_goto(column + std::min(host ? lead(first) + columns(first, at) : at, room), row);
    }

    bool accepts(uint8_t c) const {
        if (*allowed == '\0') return (c >= 32 && c <= 127) || (host && c >= 128);
        return in_set(allowed, upper_byte(c));
    }

    void type(uint8_t c) {
        if (!accepts(c)) {
            beep();
            return;
        }
        if (!host) {
            put_character(view_of(c));
            return;
        }
        // A character comes as its bytes; it is typed once they are all in. One broken off by
        // the next character's first byte is refused, and so is a byte that starts none.
        if (pending_length > 0 && (c & 0xC0) == 0x80) {
            pending[pending_length++] = static_cast<char>(c);
        } else {
            if (pending_length > 0) beep();
            pending_length = 0;
            if (c >= 0x80 && utf8_length(c) == 0) {
                beep();
                return;
            }
            pending[pending_length++] = static_cast<char>(c);
        }
        const int needed = utf8_length(static_cast<uint8_t>(pending[0]));
        if (pending_length < std::max(needed, 1)) return;
        const std::string_view typed(pending, static_cast<std::size_t>(pending_length));
        pending_length = 0;
        put_character(typed);
    }

    static std::string_view view_of(const uint8_t& c) { return std::string_view(reinterpret_cast<const char*>(&c), 1); }

    void put_character(std::string_view typed) {
        const auto size = static_cast<int>(typed.size());
        if (!insert && index < length()) {
            const int replaced = next(index);
            if (host && length() - (replaced - index) + size > max_length) {
                beep();
                return;
            }
            delete_chars(text, index, replaced - index);
            insert_bytes(typed);
            if (host) {
                rewrite(false);
            } else if (index - size < room) {
                show(typed[0]);
            }
            return;
        }
        if (length() + size > max_length) {
            beep();
            return;
        }
        insert_bytes(typed);
        rewrite(false);
    }

    void insert_bytes(std::string_view typed) {
        for (const char c : typed) insert_char(text, index++, c);
    }

    void backspace() {
        if (index == 0) {
            beep();
            return;
        }
        const int from = previous(index);
        delete_chars(text, from, index - from);
        index = from;
        rewrite(true);
    }

    void del() {
        if (length() == 0) {
            beep();
            return;
        }
        if (index < length()) delete_chars(text, index, next(index) - index);
        rewrite(true);
    }

    void left() {
        if (index == 0) {
            beep();
        } else {
            index = previous(index);
        }
    }

    void right() {
        if (index == length()) {
            beep();
        } else {
            index = next(index);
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
    const bool host = linux_mode();
    const int max_text = host ? max_length : std::min<int>(max_length, room);
    Field field{buffer, allowed, column, pf::console_row(), room, max_text, 0, insert != 0, host};
    field.rewrite(false);
    field.place_cursor(0);

    int16_t result = 0;
    for (bool done = false; !done;) {
        const pf::BiosKey key = pf::bios_read_key();
        // A character broken off by any key but its own next byte is dropped.
        if (key.ascii == 0 || key.ascii == key::backspace || key.ascii == key::enter || key.ascii == key::esc)
            field.pending_length = 0;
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
        if (host) {
            const int was = field.first;
            field.follow_cursor();
            if (field.first != was) field.rewrite(false);
        }
        field.place_cursor(field.index);
    }

    set_edit_cursor(0);
    if (result >= 0) {
        field.index = field.length();
        if (host) {
            field.follow_cursor();
            field.rewrite(false);
        }
        field.place_cursor(field.length());
    }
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
