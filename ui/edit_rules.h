// The line editor's character rules, one set a mode: what one character of the text is, which
// typed bytes make one, how a span of the text is measured and shown, and whether the text may
// be wider than its row. The editor (prompt.h) is one for both sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vantro::ui {

// The bytes typed so far toward one character.
struct TypedBytes {
    char bytes[4] = {};
    int length = 0;
};

// What a key does in the editor.
enum class EditCommand : uint8_t {
    accept,         // ends the edit with the text's length
    cancel,         // ends the edit with -1
    backspace,      // the character before the cursor
    del,            // the character under the cursor
    home,
    end,
    left,
    right,
    toggle_insert,
    clear_before,   // everything before the cursor
    clear_after,    // everything from the cursor on
    delete_word,    // back to the start of the path component before the cursor
    older,          // the answer given before the one shown
    newer,          // the answer given after it, and past the newest what was being typed
    complete,       // the folder name before the cursor, as a shell completes it
};
// A key as get_key yields it, and its command. Both modes' editors know DOS's keys (prompt.cpp);
// a mode's rules may add more. Every other character is typed, every other extended key refused.
struct EditKey {
    int code;
    EditCommand command;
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
    // text got shorter, so the one cell it left is blanked too. `attr`: the highlight for a
    // selected text, else the normal attribute (DOS mode writes in the console's and never
    // selects).
    void (*put)(int column, int row, std::string_view text, int cells, bool blank_after, uint8_t attr);
    // True: the text may be wider than the row, which shows a window of it that follows the
    // cursor. False: what is typed is cut to the row, and the row shows the text's start.
    bool wider_than_row;
    std::span<const EditKey> extra_keys;  // beyond DOS's, looked up first
    // True: the field opens in insert mode, whatever the caller asks, with its text selected
    // and the cursor after it, so that typing replaces it and a move keeps it. False: the cursor
    // opens on the first character, in the caller's mode.
    bool opens_selected;
    // True: each answer accepted goes into the prompt's history, for `older` and `newer`.
    bool remembers_answers;
};

// DOS mode's: a character is a byte, one column, written through the console at its attribute.
extern const EditRules dos_edit_rules;
// Linux mode's: UTF-8 typed as its bytes one key each, a character edited whole with its
// combining marks, shown through the page's text cells with every unprintable byte pictured;
// max_length counts bytes while the row's window follows the cursor; the keys of a shell's line
// editor beside DOS's, and a field that opens selected.
extern const EditRules host_edit_rules;

// The rules of the run's mode.
const EditRules& mode_edit_rules();

}  // namespace vantro::ui
