// The directory list view: the on-screen report of the last scan.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantro::browse {

void view_directories();
// The row of dir_table[item], padded to `row_width` characters (the widest row of the list).
void draw_dir_row(std::size_t row_width, int16_t item, int16_t column, int16_t row, uint8_t attr);

}  // namespace vantro::browse
