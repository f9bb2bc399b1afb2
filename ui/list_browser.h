// The one scrolling list engine: a window of rows over items only the caller knows, a highlighted
// selection, line and page moves, "More" markers and a horizontal offset, until Esc.
#pragma once

#include <cstdint>

namespace vantro::ui {

// Draws item's whole row at (column, screen row) in `attr`, the same width for every item,
// skipping `offset` leading characters if the drawer shifts its text.
using DrawRow = void (*)(int16_t item, int16_t column, int16_t row, int16_t offset, uint8_t attr);
// Enter on the selection; only ever given the index of an existing item. Null: Enter does nothing.
using OnEnter = void (*)(int16_t item);
// F1. Null: F1 does nothing.
using OnHelp = void (*)();

inline constexpr int16_t max_offset = 177;

// Returns the selection when Esc was pressed. Hides the cursor while it runs, shows it on return.
int16_t browse_list(int16_t column, int16_t marker_row, int16_t first_shown, int16_t height,
                    int16_t selection, int16_t count, uint8_t highlight_attr, uint8_t normal_attr,
                    DrawRow draw_row, OnEnter on_enter, OnHelp on_help);

}  // namespace vantro::ui
