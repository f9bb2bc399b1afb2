// The directory list view: the on-screen report of the last scan.
#pragma once

#include <cstdint>

namespace vantro::browse {

void view_directories();
// The list browser's row drawer for dir_table[item]; ignores the offset.
void draw_dir_row(int16_t item, int16_t column, int16_t row, int16_t offset, uint8_t attr);

}  // namespace vantro::browse
