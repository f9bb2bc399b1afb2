// What to send a terminal so that it shows a new page: only the cells that changed, in one
// string, after moving whole rows with the terminal's scroll region where rows moved and that
// sends less. Pure; the terminal host writes the result and keeps the new state as the shown one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/pc_model.h"
#include "platform/platform.h"

namespace vantro::platform {

// The page as the terminal shows it, with the text cells beside it, and the BIOS cursor over it
// (1-based position). A page of 80 x 25 unless set_size gives it another; `page` and `text` hold
// columns x rows cells, row-major.
struct ScreenState {
    std::vector<uint8_t> page = std::vector<uint8_t>(page_cells(pc_page_columns, pc_page_rows) * 2);
    int cursor_column = 1;
    int cursor_row = 1;
    uint16_t cursor_shape = start_cursor_shape(3);  // a colour PC's, at power-on
    bool monochrome = false;  // video mode 7: attributes drawn as a monochrome adapter shows them
    bool scroll_region = true;  // the terminal moves rows in a scroll region (DECSTBM)
    std::vector<TextCell> text = std::vector<TextCell>(page_cells(pc_page_columns, pc_page_rows));  // all plain
    int columns = pc_page_columns;
    int rows = pc_page_rows;

    // A page of that size, every byte 0 and every text cell plain.
    void set_size(int new_columns, int new_rows);
};

// The PC's page as it stands: its cells, text cells, size and cursor (the terminal's own
// settings, monochrome and scroll region, as a ScreenState starts them).
ScreenState screen_state_of(const PcModel& p);

// `shown` is what the terminal shows now, or null when that is unknown (at start, after a
// resize or a resume, or when its page had another size): then the screen is cleared and every
// cell sent. A text cell goes as its
// UTF-8 in place of the page byte's glyph, a double-width one once for both its columns, and
// the cell sent after any of them is addressed afresh, since terminals disagree on the widths
// of such characters. Pre: the terminal's autowrap is off, so the last cell of a row never
// moves the cursor to the next.
std::string screen_diff(const ScreenState* shown, const ScreenState& next);
// The same without the scroll region: the changed cells alone.
std::string screen_diff_cells(const ScreenState* shown, const ScreenState& next);
// The same after the whole page scrolled up `lines` lines (1 to its rows - 1), as the console
// does on its last row: line feeds on the last row with no region set move the terminal's whole
// screen, so its own scrollback takes the top rows as they were shown. Pre: the terminal is as
// tall as the page.
std::string screen_diff_after_page_scroll(const ScreenState& shown, int lines, const ScreenState& next);

// The SGR sequence for a PC attribute. power_on_attr, the console's start-up attribute, is the
// terminal's own default colours, so the line left behind at exit looks like the shell's.
std::string attribute_to_sgr(uint8_t attr);
// The SGR sequence for an attribute on a monochrome adapter, with no colour at all: normal,
// bold (intense), underline (foreground 1 on black), reverse (black on grey), each may blink.
std::string attribute_to_mono_sgr(uint8_t attr);
// True for the attributes a monochrome adapter shows as nothing (black on black).
constexpr bool mono_attribute_hides(uint8_t attr) { return (attr & 0x77) == 0; }

}  // namespace vantro::platform
