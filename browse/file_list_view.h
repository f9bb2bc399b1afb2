// The file list view: one directory's files in a box over the directory list.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"

namespace vantro::browse {

// The directory being listed: the name text of its DirEntry, which lives as long as the scan's
// table (the views run inside it); "" before any. The file list gives it to the viewer, which
// builds full names from it.
extern const char* view_dir_path;

// Lists the files of the listed row `directory_index` afresh, then browses them (or says there
// are none).
void view_files(const scan::ScanResult& result, int32_t directory_index);
// Browses the `count` files that file_table holds for view_dir_path, in their box, until Esc.
void browse_listed_files(int32_t count);
// The row of file_table[item]: name, extension, size, date and time (DOS mode).
void draw_file_row(int32_t item, int16_t column, int16_t row, uint8_t attr);
void reset_browse_state();

}  // namespace vantro::browse
