// The line editor's two sets of character rules.
#include "ui/edit_rules.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/colours.h"
#include "ui/host_text.h"
#include "ui/mode.h"
#include "ui/screen.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// DOS mode: every byte typed is a character of its own.
std::string_view dos_gather(TypedBytes& typed, uint8_t byte) {
    typed.bytes[0] = static_cast<char>(byte);
    typed.length = 0;
    return std::string_view(typed.bytes, 1);
}

std::size_t dos_char_length(std::string_view) { return 1; }

int dos_columns(std::string_view span) { return static_cast<int>(span.size()); }

// One character at the cursor, which moves one right. A text from the command line may hold a
// carriage return or a line feed: shown as its character like any other byte, never obeyed, so
// that the text stays in its field.
void dos_show(char c) {
    if (c != '\r' && c != '\n') {
        pf::console_put_char(c);
        return;
    }
    const int offset = cell_offset(pf::console_column(), pf::console_row());
    pf::console_put_char(' ');  // the cell in the console's attribute, the cursor moved on
    pf::video_memory(ui::video_segment)[offset] = static_cast<uint8_t>(c);
}

void dos_put(int column, int row, std::string_view text, int cells, bool blank_after, uint8_t) {
    pf::console_goto(column, row);
    const int shown = std::min(static_cast<int>(text.size()), cells);
    for (int i = 0; i < shown; ++i) dos_show(text[static_cast<std::size_t>(i)]);
    if (blank_after && shown < cells) pf::console_put_char(' ');
}

// The bytes of one UTF-8 character led by `lead`, or 0 for a byte that leads none.
int utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A character comes as its bytes; it is typed once they are all in. One broken off by the next
// character's first byte is refused, and so is a byte that starts none. No more than a lead byte
// asks for is ever gathered, so four bytes hold any.
std::string_view host_gather(TypedBytes& typed, uint8_t byte) {
    if (typed.length > 0 && (byte & 0xC0) == 0x80) {
        typed.bytes[typed.length++] = static_cast<char>(byte);
    } else {
        if (typed.length > 0) beep();
        typed.length = 0;
        if (byte >= 0x80 && utf8_length(byte) == 0) {
            beep();
            return {};
        }
        typed.bytes[typed.length++] = static_cast<char>(byte);
    }
    const int needed = std::max(utf8_length(static_cast<uint8_t>(typed.bytes[0])), 1);
    if (typed.length < needed) return {};
    const std::string_view whole(typed.bytes, static_cast<std::size_t>(typed.length));
    typed.length = 0;
    return whole;
}

std::size_t host_char_length(std::string_view rest) { return next_host_char(rest, Unprintable::pictured).length; }

int host_columns(std::string_view span) { return static_cast<int>(host_text_width(span, Unprintable::pictured)); }

// The text cells are padded to `cells`, so the cell a shorter text left is blank already.
void host_put(int column, int row, std::string_view text, int cells, bool, uint8_t attr) {
    put_host_text(column, row, text, cells, Cut::keep_start, attr, Unprintable::pictured);
}

constexpr int ctrl(char letter) { return letter - 'A' + 1; }

// A shell's editing keys.
constexpr EditKey host_keys[] = {
    {ctrl('A'), EditCommand::home},           {ctrl('E'), EditCommand::end},
    {ctrl('U'), EditCommand::clear_before},   {ctrl('K'), EditCommand::clear_after},
    {ctrl('W'), EditCommand::delete_word},    {key::up, EditCommand::older},
    {key::down, EditCommand::newer},          {key::tab, EditCommand::complete},
};

}  // namespace

const EditRules dos_edit_rules{127, dos_gather, dos_char_length, dos_columns, dos_put, false, {}, false, false};
const EditRules host_edit_rules{255, host_gather, host_char_length, host_columns, host_put, true, host_keys, true, true};

const EditRules& mode_edit_rules() { return *ui_mode().editor; }

}  // namespace vantro::ui
