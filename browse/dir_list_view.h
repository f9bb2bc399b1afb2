// The directory list view: the on-screen report of the last scan.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantro::browse {

// The widths one opening of the list draws with.
struct DirColumns {
    std::size_t path;  // name_width, or narrower when the rows would pass the last text column
    std::size_t row;   // the widest row of the list, which every row is padded to
};

void view_directories();
// The row of dir_table[item] in `columns`; a path wider than its column shows its end.
void draw_dir_row(const DirColumns& columns, int32_t item, int16_t column, int16_t row, uint8_t attr);

}  // namespace vantro::browse
