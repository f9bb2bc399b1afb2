// The single-line border that the screen frame and every pop-up box are drawn with, and the
// texts centred in its edges.
#pragma once

#include <cstdint>

namespace vantro::ui {

// The border round the rectangle in `attr`, its inside blanked. Pre: width and height at least
// 2, the rectangle on the page.
void draw_border(int column, int row, int width, int height, uint8_t attr);
// The bottom edge of such a border alone, corners and line, on `row`.
void draw_bottom_edge(int column, int row, int width, uint8_t attr);
// `text` centred in the `width` cells from `column`, rounding down; a longer text is cut to
// width - 1 characters and starts at the left corner, leaving the right one visible.
void put_centred(int column, int row, int width, const char* text, uint8_t attr);

}  // namespace vantro::ui
