// The main menu's rows and the vertical selector that runs it.
#include "app/main_menu.h"

#include "platform/platform.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::app {

namespace {

// Draws a table of menu rows and runs a highlight bar over them until a row is chosen, whose index
// it returns. Each key read is a choice, a move or a beep. Cursor keys become moves through a
// lookup by scan code, and a move past either end wraps round. Only rows whose highlight changes
// are redrawn.
enum class Move { first, back, forward, last };

// The eight cursor keys by BIOS scan code (their ASCII byte is 0).
struct CursorKey {
    uint8_t scan;
    Move move;
};
constexpr CursorKey cursor_keys[] = {
    {ui::key::scan_code(ui::key::home), Move::first},
    {ui::key::scan_code(ui::key::pgup), Move::first},
    {ui::key::scan_code(ui::key::up), Move::back},
    {ui::key::scan_code(ui::key::left), Move::back},
    {ui::key::scan_code(ui::key::down), Move::forward},
    {ui::key::scan_code(ui::key::right), Move::forward},
    {ui::key::scan_code(ui::key::end), Move::last},
    {ui::key::scan_code(ui::key::pgdn), Move::last},
};

// At the table's place, moved as the layout moves what DOS puts amid its page.
void draw_item(const MenuItem& item, uint8_t attr) {
    const ui::Place offset = ui::layout().middle_offset;
    ui::put_text(item.column + offset.column, item.row + offset.row, item.label, attr);
}

}  // namespace

// The order matters: the returned index picks the command from the table in program.cpp. The
// header's extern declaration gives this constant external linkage, which constexpr alone would
// not.
constexpr MenuItem main_menu[main_menu_count] = {
    {26, 8, 'G', " Get New Drive, Directory "},
    {26, 9, 'V', "        View Report       "},
    {26, 10, 'S', "    Save Report To File   "},
    {26, 11, 'H', "           Help           "},
    {26, 12, 'Q', "       Quit Program       "},
};

// Rows 1 to 4 are copied from main_menu, so both menus keep the same order and hot keys.
constexpr MenuItem host_main_menu[main_menu_count] = {
    {26, 8, 'G', "    Get New Directory     "},
    main_menu[1],
    main_menu[2],
    main_menu[3],
    main_menu[4],
};

void draw_menu(const MenuItem* items, uint8_t count, int highlighted, uint8_t normal, uint8_t highlight) {
    for (uint8_t i = 0; i < count; ++i) draw_item(items[i], i == highlighted ? highlight : normal);
}

uint8_t run_menu(const MenuItem* items, uint8_t count, uint8_t initial, uint8_t normal,
                 uint8_t highlight) {
    // No row to choose: nothing to draw and no index that would stay inside the table.
    if (count == 0) return 0;
    ui::show_cursor(0);
    if (initial > count - 1) initial = 0;
    draw_menu(items, count, initial, normal, highlight);

    int current = initial;
    int chosen = initial;
    const auto redraw = [&](const ui::Layout&) { draw_menu(items, count, current, normal, highlight); };
    const ui::ScreenLayer layer(redraw);
    bool done = false;
    while (!done) {
        const platform::BiosKey key = platform::bios_read_key();
        const int previous = current;
        if (key.ascii == ui::key::enter) {
            chosen = current;
            done = true;
        } else if (key.ascii == ui::key::space) {
            ++current;
        } else if (key.ascii != 0) {
            const char wanted = static_cast<char>(ui::upper_byte(key.ascii));
            int found = -1;
            for (int i = 0; i < count && found < 0; ++i) {
                if (items[i].hot_key == wanted) found = i;
            }
            if (found >= 0) {
                current = found;
                chosen = found;
                done = true;
            } else {
                ui::beep();
            }
        } else {
            const CursorKey* found = nullptr;
            for (const CursorKey& k : cursor_keys) {
                if (k.scan == key.scan) found = &k;
            }
            if (found == nullptr) {
                ui::beep();
            } else {
                switch (found->move) {
                case Move::first: current = 0; break;
                case Move::back: --current; break;
                case Move::forward: ++current; break;
                case Move::last: current = count - 1; break;
                }
            }
        }
        if (current >= count) current = 0;
        if (current < 0) current = count - 1;
        // A hot key moves the bar too, so it stands on the chosen row while the command runs.
        if (current != previous) {
            draw_item(items[previous], normal);
            draw_item(items[current], highlight);
        }
    }
    ui::show_cursor(1);
    return static_cast<uint8_t>(chosen);
}

}  // namespace vantro::app
