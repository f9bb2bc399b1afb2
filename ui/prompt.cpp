// Prompt input: one key out of a set, and the one-line editor at the cursor.
#include "ui/prompt.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform.h"
#include "ui/answer_history.h"
#include "ui/colours.h"
#include "ui/completion_box.h"
#include "ui/folder_completion.h"
#include "ui/host_text.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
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

// The keys both modes' editors know: DOS's own.
constexpr EditKey editor_keys[] = {
    {key::backspace, EditCommand::backspace}, {key::enter, EditCommand::accept},
    {key::esc, EditCommand::cancel},          {key::shift_tab, EditCommand::accept},
    {key::home, EditCommand::home},           {key::left, EditCommand::left},
    {key::right, EditCommand::right},         {key::end, EditCommand::end},
    {key::ins, EditCommand::toggle_insert},   {key::del, EditCommand::del},
};

const EditKey* find_key(std::span<const EditKey> keys, int code) {
    const auto found = std::find_if(keys.begin(), keys.end(), [code](const EditKey& k) { return k.code == code; });
    return found == keys.end() ? nullptr : &*found;
}

// Ctrl-W's: a path's components, or words.
bool separates_words(char c) { return c == '/' || c == ' '; }

// One edit's state: the one editor of both modes, with what differs between them in `rules`.
// The field never reaches column 80: a text ending there would make the console wrap the cursor
// onto the next row, so the row shows the text up to column 79 and the cursor after it stands at
// column 80 at most. A text wider than the row (where the rules let it be) shows a window of it
// that follows the cursor, with the marker at the side where more of it lies.
struct Field {
    char* text;
    const char* allowed;
    const EditRules& rules;
    int column, row;
    int room;        // cells from the start column to column 79
    int max_length;  // what may be typed: the caller's limit, cut to the room unless the window follows
    int index = 0;   // bytes before the cursor
    bool insert;
    TypedBytes typed;  // the bytes of a character typed so far
    int first = 0;     // the byte the row's window starts at
    AnswerHistory* history = nullptr;  // the prompt's, which outlives the edit; null: none
    int shown_answer = 0;              // the history's answer shown; its count: the text typed
    pf::HeapPtr<char> draft;           // the text typed, kept while an answer shows
    bool selected = false;             // the whole text, which what is typed replaces
    bool after_tab = false;            // the key before was Tab
    std::optional<pf::BiosKey> next_key;  // the key that closed the list of folders, to act on
    FieldPlace place = {};                // where a page laid out anew puts the field

    int length() const { return static_cast<int>(std::strlen(text)); }
    std::string_view view(int from, int to) const {
        return std::string_view(text + from, static_cast<std::size_t>(to - from));
    }
    int columns(int from, int to) const { return rules.columns(view(from, to)); }

    // The character (with its marks) after `at`, and the one before it.
    int next(int at) const {
        if (at >= length()) return length();
        return at + static_cast<int>(rules.char_length(view(at, length())));
    }
    int previous(int at) const {
        int before = 0;
        for (int i = 0; i < at; i = next(i)) before = i;
        return before;
    }

    // The window's first column holds the marker when it starts past the text's start, and its
    // last when more of the text lies past its end.
    int lead(int from) const { return from > 0 ? 1 : 0; }
    bool in_window(int from, int at) const {
        const int end = lead(from) + columns(from, length()) > room ? room - 1 : room;
        const int under = at < length() ? columns(at, next(at)) : 1;  // the cursor's cell(s)
        return lead(from) + columns(from, at) + under <= end;
    }
    // The window moved as little as lets the cursor be seen.
    void follow_cursor() {
        if (!rules.wider_than_row) return;
        if (index < first) first = index;
        while (first < index && !in_window(first, index)) first = next(first);
        if (first > 0 && in_window(0, index)) first = 0;
    }

    // Writes the text (as much as the row shows) and, when it got shorter, the cell it left.
    void rewrite(bool blank_after) const {
        if (first > 0) put_host_text(column, row, cut_marker, 1, Cut::keep_start, ui::normal_attr);
        rules.put(column + lead(first), row, view(first, length()), room - lead(first), blank_after,
                  selected ? ui::highlight_attr : ui::normal_attr);
    }
    // After a change that left the cursor before the window's start, or the window past the end.
    void rewrite_from_cursor() {
        first = std::min(first, index);
        rewrite(true);
    }

    void place_cursor(int at) const {
        pf::console_goto(column + std::min(lead(first) + columns(first, at), room), row);
    }
    // The cursor where it stands in the window, the window moved first where it must.
    void show_cursor() {
        const int was = first;
        follow_cursor();
        if (first != was) rewrite(false);
        place_cursor(index);
    }

    bool accepts(uint8_t c) const {
        if (*allowed == '\0') return c >= 32 && c <= rules.highest_free_byte;
        return in_set(allowed, upper_byte(c));
    }

    void type(uint8_t c) {
        if (!accepts(c)) {
            beep();
            return;
        }
        const std::string_view character = rules.gather(typed, c);
        if (!character.empty()) put_character(character);
    }

    void put_character(std::string_view character) {
        if (selected) clear_all();
        const auto size = static_cast<int>(character.size());
        if (!insert && index < length()) {
            // A replacement as long as what it replaces fits even in a text already past the
            // limit; one that lengthens the text must keep it within the limit.
            const int replaced = next(index) - index;
            if (size > replaced && length() - replaced + size > max_length) {
                beep();
                return;
            }
            delete_chars(text, index, replaced);
            insert_bytes(character);
            rewrite(false);
            return;
        }
        if (length() + size > max_length) {
            beep();
            return;
        }
        insert_bytes(character);
        rewrite(false);
    }

    void insert_bytes(std::string_view character) {
        for (const char c : character) insert_char(text, index++, c);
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

    // On a page laid out anew: the field where the middle of the page has moved it, shown again.
    void operator()(const Layout& before) {
        const Place at = place ? place() : moved_since({column, row}, before);
        column = at.column;
        row = at.row;
        room = layout().last_text_column - column + 1;
        first = 0;
        follow_cursor();
        rewrite(false);
        place_cursor(index);
    }

    void toggle_insert() {
        insert = !insert;
        set_edit_cursor(insert ? 1 : 0);
    }

    void deselect() {
        if (!selected) return;
        selected = false;
        rewrite(false);
    }
    void clear_all() {
        selected = false;
        text[0] = '\0';
        index = 0;
        rewrite_from_cursor();
    }
    // Bytes [from, to) taken away, the cursor where they were; nothing there to take: a beep.
    void cut(int from, int to) {
        if (from == to) {
            beep();
            return;
        }
        delete_chars(text, from, to - from);
        index = from;
        rewrite_from_cursor();
    }
    int word_start() const {
        int at = index;
        while (at > 0 && separates_words(text[at - 1])) --at;
        while (at > 0 && !separates_words(text[at - 1])) --at;
        return at;
    }

    // The history's answer `which`, or at its count the text that was being typed, in the field
    // with the cursor after it. Past either end, or one longer than this field takes: a beep.
    void show_answer(int which) {
        const int newest = history != nullptr ? history->count() : 0;
        if (history == nullptr || which < 0 || which > newest) {
            beep();
            return;
        }
        if (shown_answer == newest) {
            draft.reset(static_cast<char*>(pf::heap_alloc(static_cast<std::size_t>(length()) + 1)));
            if (draft == nullptr) {
                beep();
                return;
            }
            std::memcpy(draft.get(), text, static_cast<std::size_t>(length()) + 1);
        }
        const std::string_view answer = which == newest ? std::string_view(draft.get()) : history->at(which);
        if (static_cast<int>(answer.size()) > max_length) {
            beep();
            return;
        }
        std::memcpy(text, answer.data(), answer.size());
        text[answer.size()] = '\0';
        shown_answer = which;
        index = length();
        first = 0;
        rewrite(true);
    }

    // Tab: the folder name before the cursor completed as far as the host's folders agree; a
    // second Tab that completed nothing lists them.
    void complete() {
        const bool listing = after_tab;
        const FolderCompletion found = complete_folder(view(0, index));
        const auto size = static_cast<int>(std::strlen(found.addition));
        if (size == 0 && found.count > 1 && listing) {
            const pf::BiosKey closing = show_completions(view(0, index), found.count, row);
            set_edit_cursor(insert ? 1 : 0);
            const int code = key_code(closing.ascii, closing.scan);
            // Esc and Tab only close the list; any other key goes on with the edit.
            if (code != key::esc && code != key::tab) next_key = closing;
            return;
        }
        if (size == 0 || length() + size > max_length) {
            beep();
            return;
        }
        insert_bytes(std::string_view(found.addition, static_cast<std::size_t>(size)));
        rewrite(false);
    }

    // Every command but accept and cancel, which end the edit. A selected text is taken away
    // whole by Backspace and Del; any other key leaves it as text, with the cursor after it (so
    // that Ctrl-W takes its last folder, as in a shell).
    void obey(EditCommand command) {
        if (selected) {
            switch (command) {
            case EditCommand::backspace:
            case EditCommand::del: clear_all(); return;
            case EditCommand::right:
            case EditCommand::end: deselect(); return;  // where the cursor is already
            default: deselect(); break;
            }
        }
        switch (command) {
        case EditCommand::accept:
        case EditCommand::cancel: break;
        case EditCommand::backspace: backspace(); break;
        case EditCommand::del: del(); break;
        case EditCommand::home: index = 0; break;
        case EditCommand::end: index = length(); break;
        case EditCommand::left: left(); break;
        case EditCommand::right: right(); break;
        case EditCommand::toggle_insert: toggle_insert(); break;
        case EditCommand::clear_before: cut(0, index); break;
        case EditCommand::clear_after: cut(index, length()); break;
        case EditCommand::delete_word: cut(word_start(), index); break;
        case EditCommand::older: show_answer(shown_answer - 1); break;
        case EditCommand::newer: show_answer(shown_answer + 1); break;
        case EditCommand::complete: complete(); break;
        }
    }

    pf::BiosKey next() {
        if (!next_key) return pf::bios_read_key();
        const pf::BiosKey key = *next_key;
        next_key.reset();
        return key;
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

int16_t edit_line(char* buffer, const char* allowed, uint16_t max_length, uint16_t insert, const EditRules& rules,
                  AnswerHistory* history, FieldPlace place) {
    const bool opens_selected = rules.opens_selected;
    if (opens_selected) insert = 1;
    set_edit_cursor(insert);
    const int column = pf::console_column();
    const int room = layout().last_text_column - column + 1;
    const int max_text = rules.wider_than_row ? max_length : std::min<int>(max_length, room);
    Field field{buffer,      allowed, rules,   column,  pf::console_row(), room,  max_text, 0, insert != 0, {}, 0,
                history,     history != nullptr ? history->count() : 0,  {},  false, false, {}};
    if (opens_selected) {
        field.index = field.length();
        field.selected = field.index > 0;
        field.follow_cursor();
    }
    field.rewrite(false);
    field.place_cursor(field.index);
    field.place = place;
    const ScreenLayer layer(field);

    int16_t result = 0;
    for (bool done = false; !done;) {
        const pf::BiosKey key = field.next();
        const int code = key_code(key.ascii, key.scan);
        const EditKey* bound = find_key(rules.extra_keys, code);
        if (bound == nullptr) bound = find_key(editor_keys, code);
        // A character broken off by an editing key or the edit's end is dropped; a refused byte
        // leaves it as it is, as it leaves everything.
        if (key.ascii == 0 || bound != nullptr) field.typed.length = 0;
        if (bound == nullptr) {
            if (key.ascii != 0) {
                field.type(key.ascii);
            } else {
                beep();
            }
        } else if (bound->command == EditCommand::accept || bound->command == EditCommand::cancel) {
            field.deselect();
            result = bound->command == EditCommand::accept ? static_cast<int16_t>(field.length()) : int16_t{-1};
            done = true;
        } else {
            field.obey(bound->command);
        }
        field.after_tab = bound != nullptr && bound->command == EditCommand::complete && !field.next_key;
        field.show_cursor();
    }

    set_edit_cursor(0);
    if (result >= 0) {
        if (history != nullptr && rules.remembers_answers) history->add(field.view(0, field.length()));
        field.index = field.length();
        field.show_cursor();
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
