// The one scrolling list engine: a window of rows over items only the caller knows, a highlighted
// selection, line and page moves, "More" markers and a horizontal offset, until Esc; a view adds
// keys of its own through an action that sees each key first.
#pragma once

#include <cstdint>

#include "ui/action.h"

namespace vantro::ui {

// Draws item's whole row at (column, screen row) in `attr`, the same width for every item,
// skipping `offset` leading characters if the drawer shifts its text.
using DrawRow = Action<void(int32_t item, int16_t column, int16_t row, int16_t offset, uint8_t attr)>;
// Enter on the selection; only ever given the index of an existing item. Empty: Enter does nothing.
using OnEnter = Action<void(int32_t item)>;
// F1. Empty: F1 does nothing.
using OnHelp = Action<void()>;
// A list whose length is found as it is read (Linux mode's viewer indexes a file's lines as far as
// they are shown) and may change meanwhile (a viewed file that grows or is cut short): asked to
// know of at least `wanted` items (INT32_MAX: all of them), returns how many there are now.
// Fewer than `wanted` means that is all there is; fewer than before, that the list shrank, and
// the window's rows past its end are then drawn with indexes past it, which draw_row shows blank.
// Asked whenever more items are wanted than are known, and again by every move down that goes
// past what the window shows (Down out of it or at the last item, PgDn, End).
using ReachItems = Action<int32_t(int32_t wanted)>;

// What a key action sees of the list, and changes to move the selection or to say the list
// changed. The browser brings what it is given back inside the list, the selection shown.
struct ListState {
    int32_t selection;
    int32_t first_shown;
    int32_t count;        // the items known; set it when the action changed the list's length
    int16_t offset;       // the horizontal offset, 0..max_offset
    bool redraw = false;  // the rows' text changed (another order, another list): draw them all
    bool close = false;   // leave the list as Esc does
};
// Given every key but Esc before the list's own moves, so a view can add keys or take one of
// them over; returns whether it used the key, or false to leave it to the list (a key no one
// uses repaints the window in full and, where the mode's unused_keys_ring says so, rings the
// bell; nothing else). A list that shrank is drawn as with
// `reach`, its rows past the end drawn blank.
using OnKey = Action<bool(int code, ListState& state)>;

// What the window shows once it is drawn, for a view that says where the user is.
struct ShownList {
    int32_t selection;
    int32_t first_shown;
    int32_t rows;   // the window's item rows
    int32_t count;  // the items known
    int16_t offset;
};
using OnShown = Action<void(const ShownList& shown)>;

inline constexpr int16_t max_offset = 177;

// Where the list's window stands on the page: the column given to draw_row and the markers', the
// upper marker's row (the first item row is the one below it), and the screen rows of the window,
// both marker rows included.
struct ListWindow {
    int16_t column;
    int16_t marker_row;
    int16_t height;
};
// Where the window stands on a page laid out anew (ui/screen_layers.h), asked after each change
// of the page's size. Empty: where it was given.
using PlaceWindow = Action<ListWindow()>;

// One list to browse. The actions are references: what they call must outlive browse_list.
struct BrowseList {
    int16_t column;          // the window's left edge, given to draw_row, and both markers'
    int16_t marker_row;      // the upper marker; the first item row is the one below it
    int32_t first_shown = 0;
    int16_t height;          // screen rows of the window, both marker rows included
    int32_t selection = 0;
    int32_t count;           // the items known at the start (all of them, without `reach`)
    uint8_t highlight_attr;  // the selected row
    uint8_t normal_attr;     // every other row and the markers
    DrawRow draw_row;
    OnEnter on_enter = {};
    OnHelp on_help = {};
    ReachItems reach = {};   // empty: `count` is the whole list
    OnKey on_key = {};       // empty: the list's own keys only
    OnShown on_shown = {};   // after every drawing of the window; empty: nothing more shown
    PlaceWindow place = {};
    // On a page of a new size the first row shown stays and the selection comes inside the
    // window (a text keeps its top line), rather than the selection staying where it is.
    bool keeps_top = false;
};

// Returns the selection when Esc was pressed. On a page of a new size the window is drawn again
// where `place` puts it, the selection on the same item and the first row shown moved only as
// much as the new height needs. Hides the cursor while it runs, shows it on return.
int32_t browse_list(const BrowseList& list);

}  // namespace vantro::ui
