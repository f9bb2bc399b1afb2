// The directory list view: the on-screen report of the last scan.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/dir_table.h"
#include "ui/layout.h"

namespace vantro::browse {

// The widths one opening of the list draws with.
struct DirColumns {
    std::size_t path = 0;  // the path column: name_width, or narrower where the rows would pass the last text column
    std::size_t row = 0;   // DOS mode: the widest row of the list, which every row is padded to
    int files = 0;         // Linux mode: the numbers' columns, as wide as their widest
    int bytes = 0;
};

// How a mode's directory list looks: its columns measured once an opening, its header, its rows,
// and the layout's row from which the page is blanked when it closes.
struct DirRows {
    DirColumns (*measure)(const scan::ScanResult& result);
    void (*put_header)(const DirColumns& columns);
    // The listed row `item`, whole, at (column, row) in `attr`.
    void (*draw)(const scan::ScanResult& result, const DirColumns& columns, int32_t item, int16_t column, int16_t row,
                 uint8_t attr);
    int ui::Layout::*first_blanked;
};
// DOS mode's: the paths padded to the widest, cut from the left behind "..." where they would
// push the numbers past column 79; every row as wide as the widest.
extern const DirRows dos_dir_rows;
// Linux mode's: the host's paths escaped, a marker for a folder that could not be read, the
// numbers as wide as their widest, and the highlighted row's whole path above the header where
// its column cuts it.
extern const DirRows host_dir_rows;

void view_directories(const scan::ScanResult& result);

}  // namespace vantro::browse
