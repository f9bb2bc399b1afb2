// The file list view: one directory's files in a box over the directory list.
#pragma once

#include <cstdint>

namespace vantro::browse {

// The directory being listed, as stored in its DirEntry; the file list gives it to the viewer,
// which builds full names from it.
extern char view_dir_path[80];

void view_files(int32_t directory_index);
// The row of file_table[item]: name, extension, size, date and time.
void draw_file_row(int32_t item, int16_t column, int16_t row, uint8_t attr);
void reset_browse_state();

}  // namespace vantro::browse
