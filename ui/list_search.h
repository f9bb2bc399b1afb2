// Linux mode's finding and place in a list: `/` asks for a text and moves the selection to the
// next row whose text holds it (TextMatch's case rule), going on from the top past the end; an
// empty answer finds the last text again. The list's lower marker row shows the selection's row
// number and the count, or what the last find could not do.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/action.h"
#include "ui/layout.h"
#include "ui/list_browser.h"
#include "ui/text_match.h"

namespace vantro::ui {

// What the prompts for a text to find say, and what a repeated find says before any text.
inline constexpr char find_label[] = " Find: ";
inline constexpr char nothing_to_find_text[] = " Nothing to find yet ";

// The text of `item` a find looks in: a name or a path, living until the next call at least.
using ItemText = Action<std::string_view(int32_t item)>;

// Where a find's prompt stands: its first cell, and its width in cells.
struct FindPrompt {
    Place at;
    int width;
};
// Asked again on a page laid out anew.
using PlaceFindPrompt = Action<FindPrompt()>;

// Asks for a text where `where` puts the prompt, the label and then the field, over cells which
// are given back as they were. `text` holds TextMatch::max_length bytes and a zero; it comes back
// as typed. Returns its length (0: an empty answer), or -1 after Esc.
int ask_find_text(const PlaceFindPrompt& where, const char* label, char* text);

// One list's find and its place.
class ListSearch {
public:
    // The window's columns [column, right_column]; the prompt over `prompt_width` cells from
    // `prompt`.
    ListSearch(int column, int right_column, Place prompt, int prompt_width)
        : column_(column), right_(right_column), prompt_(prompt), prompt_width_(prompt_width) {}

    // Where the window and the prompt now stand, on a page laid out anew.
    void place(int column, int right_column, Place prompt, int prompt_width) {
        column_ = column;
        right_ = right_column;
        prompt_ = prompt;
        prompt_width_ = prompt_width;
    }

    // `/`: asks, then moves the selection; false for any other key.
    bool key(int code, ListState& state, ItemText text);
    // The row number and the count (or the last find's notice) at the right of the lower marker
    // row of the window whose upper marker is on `marker_row`.
    void show_place(const ShownList& shown, int marker_row);

private:
    int column_, right_;
    Place prompt_;
    int prompt_width_;
    char last_[TextMatch::max_length + 1] = "";
    const char* notice_ = nullptr;  // a constant text, shown once
};

}  // namespace vantro::ui
