// The main menu: its five rows and the vertical selector that runs it.
#pragma once

#include <cstdint>

namespace vantro::app {

struct MenuItem {
    uint8_t column;
    uint8_t row;
    char hot_key;       // upper case
    const char* label;  // drawn as it is, blanks included, so the highlight forms a bar
};

inline constexpr int main_menu_count = 5;
extern const MenuItem main_menu[main_menu_count];
// Linux mode's: the same rows and keys, the first naming no drive, since the host has none.
extern const MenuItem host_main_menu[main_menu_count];

// The rows, `highlighted` in `highlight` and the others in `normal`.
void draw_menu(const MenuItem* items, uint8_t count, int highlighted, uint8_t normal, uint8_t highlight);

// Shows the rows and moves the highlight until Enter or a hot key; returns the chosen index.
uint8_t run_menu(const MenuItem* items, uint8_t count, uint8_t initial, uint8_t normal,
                 uint8_t highlight);

}  // namespace vantro::app
