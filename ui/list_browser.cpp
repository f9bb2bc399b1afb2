// The one scrolling list engine behind the directory list, the file list and the file viewer.
#include "ui/list_browser.h"

#include <algorithm>

#include "ui/mode.h"
#include "ui/screen_layers.h"
#include "ui/screen.h"

namespace vantro::ui {

namespace {

constexpr const char upper_more[] = " \x18 More \x18";
constexpr const char lower_more[] = " \x19 More \x19";
constexpr const char no_more[] = "         ";
constexpr int offset_step = 8;

// One call's state. With an empty list there are no rows (r = 0) and top and the selection stay
// at 0, so no index ever handed to the caller's actions lies outside 0..count-1.
struct Browser {
    const BrowseList& list;
    ListWindow window;
    int count, rows;
    int top = 0, selection = 0, previous = 0, offset = 0;
    bool two_row = false;
    bool whole = true;  // every item is known
    bool closing = false;

    int last_item() const { return std::max(count - 1, 0); }
    int last_top() const { return std::max(count - rows, 0); }
    // A window too low for its rows still shows the selection.
    int fitting_rows() const { return std::clamp(window.height - 2, std::min(count, 1), count); }

    // At least `wanted` items known, or all there are. Every move asks only for what it needs to
    // decide, so a list that is read as it goes is read no further than it is shown.
    void know(int wanted) {
        if (whole || count >= wanted) return;
        recount(wanted);
    }
    // Asks a list read as it goes what it holds now. The window grows with a list that grew
    // (never shrinks: the rows past a shorter list's end are drawn blank), and the selection and
    // top come back inside a list that shrank.
    void recount(int wanted) {
        if (!list.reach) return;
        count = std::max<int>(list.reach(static_cast<int32_t>(wanted)), 0);
        whole = count < wanted;
        rows = std::max(rows, fitting_rows());
        selection = std::min(selection, last_item());
        top = std::min(top, last_top());
    }

    // The selection inside the list and shown, with the window's top at `first` where it can be.
    void place(int wanted, int first) {
        selection = std::clamp(wanted, 0, last_item());
        top = std::clamp(first, 0, last_top());
        if (selection < top) top = selection;
        if (rows > 0 && selection > top + rows - 1) top = selection - rows + 1;
    }

    // The view's own action for the key; false when it left the key to the list.
    bool act(int code) {
        if (!list.on_key) return false;
        ListState state{static_cast<int32_t>(selection), static_cast<int32_t>(top), static_cast<int32_t>(count),
                        static_cast<int16_t>(offset)};
        if (!list.on_key(code, state)) return false;
        const int old_top = top, old_offset = offset;
        if (state.count != count) {
            count = std::max<int>(state.count, 0);
            // A list read as it goes is asked again by the next move that wants more than this.
            whole = !list.reach;
            rows = std::max(rows, fitting_rows());
        }
        offset = std::clamp<int>(state.offset, 0, max_offset);
        place(state.selection, state.first_shown);
        closing = state.close;
        // As a move would: only the two rows the highlight left and reached, unless more changed.
        two_row = !state.redraw && top == old_top && offset == old_offset;
        return true;
    }

    void draw(int item) const {
        list.draw_row(static_cast<int32_t>(item), window.column,
                      static_cast<int16_t>(window.marker_row + 1 + item - top), static_cast<int16_t>(offset),
                      item == selection && item < count ? list.highlight_attr : list.normal_attr);
    }

    void paint() {
        know(top + rows + 1);  // whether the lower marker shows "More"
        if (two_row) {
            draw(selection);
            draw(previous);
        } else {
            for (int k = 0; k < rows; ++k) draw(top + k);
        }
        put_text(static_cast<uint16_t>(window.column), static_cast<uint16_t>(window.marker_row),
                 top > 0 ? upper_more : no_more, list.normal_attr);
        put_text(static_cast<uint16_t>(window.column), static_cast<uint16_t>(window.marker_row + rows + 1),
                 top < last_top() ? lower_more : no_more, list.normal_attr);
        if (list.on_shown)
            list.on_shown({static_cast<int32_t>(selection), static_cast<int32_t>(top), static_cast<int32_t>(rows),
                           static_cast<int32_t>(count), static_cast<int16_t>(offset)});
    }

    // The window where the page now puts it, as many rows as fit, drawn whole.
    void reflow() {
        if (list.place) window = list.place();
        know(top + std::max(window.height - 1, 1));
        rows = fitting_rows();
        if (list.keeps_top && rows > 0) selection = std::clamp(selection, top, top + rows - 1);
        place(selection, top);
        two_row = false;
        paint();
    }
    void operator()(const Layout&) { reflow(); }

    void enter() {
        if (count > 0 && list.on_enter) list.on_enter(static_cast<int32_t>(selection));
    }
    void help() {
        if (list.on_help) list.on_help();
    }
    void up() {
        if (selection == 0) return;
        --selection;
        if (selection < top) {
            --top;
        } else {
            two_row = true;
        }
    }
    void down() {
        if (selection >= top + rows - 1 || selection >= count - 1) recount(selection + 2);
        if (selection >= count - 1) return;
        ++selection;
        if (selection > top + rows - 1) {
            ++top;
        } else {
            two_row = true;
        }
    }
    void page_up() {
        if (selection - rows > 0) {
            selection -= rows;
            top = selection;
        } else {
            selection = top = 0;
        }
    }
    void page_down() {
        // Enough to know whether a page is left below, and where the window stops.
        recount(selection + 2 * rows + 2);
        if (selection + rows < count - 1) {
            selection += rows;
            top = std::min(selection, last_top());
        } else {
            know(INT32_MAX);
            to_last();
        }
    }
    void home() { selection = top = 0; }
    void end() {
        recount(INT32_MAX);
        to_last();
    }
    void to_last() {
        selection = last_item();
        top = last_top();
    }
    void left() { offset = std::max(offset - offset_step, 0); }
    void right() { offset = std::min(offset + offset_step, static_cast<int>(max_offset)); }
    void ctrl_left() { offset = 0; }
    void ctrl_home() { offset = selection = top = 0; }
    // DOS's lists have no use for the letter; a Linux user leaves a pager with it.
    void close_by_letter() { closing = ui_mode().q_closes_lists; }
};

struct KeyAction {
    int code;
    void (Browser::*act)();
};

// Every other key but Esc, unless the view's action uses it, does nothing but repaint the window
// in full, and rings the bell where the mode says so.
constexpr KeyAction key_actions[] = {
    {key::enter, &Browser::enter},
    {key::f1, &Browser::help},
    {key::up, &Browser::up},
    {key::down, &Browser::down},
    {key::pgup, &Browser::page_up},
    {key::pgdn, &Browser::page_down},
    {key::home, &Browser::home},
    {key::end, &Browser::end},
    {key::left, &Browser::left},
    {key::right, &Browser::right},
    {key::ctrl_left, &Browser::ctrl_left},
    {key::ctrl_home, &Browser::ctrl_home},
    {'q', &Browser::close_by_letter},
    {'Q', &Browser::close_by_letter},
};

// The list's own move for the key; false when it has none (Enter and F1 without the view's action
// are no use either).
bool move(Browser& b, int code) {
    if ((code == key::enter && !b.list.on_enter) || (code == key::f1 && !b.list.on_help)) return false;
    for (const KeyAction& k : key_actions) {
        if (k.code == code) {
            (b.*k.act)();
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t browse_list(const BrowseList& list) {
    show_cursor(0);
    Browser b{list, {list.column, list.marker_row, list.height}, std::max<int>(list.count, 0), 0};
    b.whole = !list.reach;
    // Enough items known to fill the window, and one more for the lower marker.
    b.know(std::max(list.height - 1, 1));
    b.rows = b.fitting_rows();
    // Callers start at 0; anything else is brought inside the list with the selection shown.
    b.place(list.selection, list.first_shown);
    const ScreenLayer layer(b);

    for (;;) {
        b.paint();
        b.previous = b.selection;
        b.two_row = false;
        const int code = get_key();
        if (code == key::esc) break;
        const int count = b.count;
        if (!b.act(code) && !move(b, code) && ui_mode().unused_keys_ring) beep();
        // A list that changed under the move is repainted whole.
        if (b.count != count) b.two_row = false;
        if (b.closing) break;
    }

    show_cursor(1);
    return static_cast<int32_t>(b.selection);
}

}  // namespace vantro::ui
