// The line editor's character rules, one set a mode: what one character of the text is, which
// typed bytes make one, how a span of the text is measured and shown, and whether the text may
// be wider than its row. The editor (prompt.h) is one for both sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantro::ui {

// The bytes typed so far toward one character.
struct TypedBytes {
    char bytes[4] = {};
    int length = 0;
};

struct EditRules {
    // With no allowed set, the bytes from 32 up to this one are typed.
    uint8_t highest_free_byte;
    // Adds the accepted `byte` to `typed`. Returns the whole character once all of it is in (a
    // view of typed.bytes, whose length is then 0 again), or an empty view while more is to come.
    // Beeps at a byte that starts no character and at one that breaks off the one before it.
    std::string_view (*gather)(TypedBytes& typed, uint8_t byte);
    // The bytes of the character (with any marks on it) that `rest` starts with. Pre: rest is not
    // empty.
    std::size_t (*char_length)(std::string_view rest);
    // The columns `span` takes on the row.
    int (*columns)(std::string_view span);
    // Writes `text` from (column, row), as much of it as `cells` columns show. `blank_after`: the
    // text got shorter, so the one cell it left is blanked too.
    void (*put)(int column, int row, std::string_view text, int cells, bool blank_after);
    // True: the text may be wider than the row, which shows a window of it that follows the
    // cursor. False: what is typed is cut to the row, and the row shows the text's start.
    bool wider_than_row;
};

// DOS mode's: a character is a byte, one column, written through the console at its attribute.
extern const EditRules dos_edit_rules;
// Linux mode's: UTF-8 typed as its bytes one key each, a character edited whole with its
// combining marks, shown through the page's text cells with every unprintable byte pictured;
// max_length counts bytes while the row's window follows the cursor.
extern const EditRules host_edit_rules;

// The rules of the run's mode.
const EditRules& mode_edit_rules();

}  // namespace vantro::ui
