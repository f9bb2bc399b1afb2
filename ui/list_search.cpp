// Finding a row of a list by its text, the prompt that asks for it, and the list's place.
#include "ui/list_search.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/box.h"
#include "ui/colours.h"
#include "ui/format.h"
#include "ui/prompt.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

constexpr char not_found_text[] = " Not found ";
// The lower marker's cells, which the place never covers.
constexpr int marker_cells = 9;

// The first item after `from` (from the list's start after its last item, `from` itself last)
// whose text holds `match`; -1 when none does. Pre: 0 <= from < count, or count is 0.
int32_t find_item(const TextMatch& match, int32_t count, int32_t from, ItemText text) {
    for (int32_t step = 1; step <= count; ++step) {
        const auto item = static_cast<int32_t>((int64_t{from} + step) % count);
        if (match.found_in(text(item))) return item;
    }
    return -1;
}

}  // namespace

int ask_find_text(const PlaceFindPrompt& where, const char* label, char* text) {
    FindPrompt prompt = where();
    SavedRegion under(prompt.at.column, prompt.at.row, prompt.width, 1);
    const auto put_label = [&] {
        char blanks[pf::max_page_columns + 1];
        const auto width = static_cast<uint16_t>(std::clamp(prompt.width, 0, pf::max_page_columns));
        put_text(prompt.at.column, prompt.at.row, fill_text(blanks, ' ', width), normal_attr);
        put_text(prompt.at.column, prompt.at.row, label, normal_attr);
    };
    // On a page laid out anew: the cells under the prompt kept afresh where it now stands.
    const auto redraw = [&](const Layout&) {
        prompt = where();
        under.save_again(prompt.at.column, prompt.at.row, prompt.width, 1);
        put_label();
    };
    const ScreenLayer layer(redraw);
    put_label();
    const auto field = [&] { return Place{prompt.at.column + static_cast<int>(std::strlen(label)), prompt.at.row}; };
    pf::console_goto(field().column, field().row);
    text[0] = '\0';
    const int length = edit_line(text, "", TextMatch::max_length, 1, mode_edit_rules(), nullptr, field);
    show_cursor(0);
    return length;
}

bool ListSearch::key(int code, ListState& state, ItemText text) {
    if (code != '/') return false;
    char typed[TextMatch::max_length + 1];
    const auto where = [this] { return FindPrompt{prompt_, prompt_width_}; };
    const int length = ask_find_text(where, find_label, typed);
    state.redraw = true;
    if (length < 0) return true;
    if (length > 0) copy_text(last_, typed);
    if (last_[0] == '\0') {
        notice_ = nothing_to_find_text;
        beep();
        return true;
    }
    const int32_t found = state.count > 0 ? find_item(TextMatch(last_), state.count, state.selection, text) : -1;
    if (found < 0) {
        notice_ = not_found_text;
        beep();
        return true;
    }
    state.selection = found;
    return true;
}

void ListSearch::show_place(const ShownList& shown, int marker_row) {
    const int row = marker_row + shown.rows + 1;
    const int first = column_ + marker_cells;
    if (right_ < first) return;
    char place[96];
    if (notice_ != nullptr) {
        copy_text(place, notice_);
        notice_ = nullptr;
    } else if (shown.count == 0) {
        place[0] = '\0';  // an empty list has no place to tell
    } else {
        NumberText at, count;
        format_text(place, sizeof place, " row %s of %s ", format_thousands(shown.selection + 1, at),
                    format_thousands(shown.count, count));
    }
    const int room = right_ - first + 1;
    char line[pf::max_page_columns + 1];
    format_text(line, static_cast<std::size_t>(std::min(room, pf::max_page_columns)) + 1, "%*s", room, place);
    put_text(first, row, line, normal_attr);
}

}  // namespace vantro::ui
