// The file viewer: one file's text full-screen, read line by line through its mode's line source.
#pragma once

#include <cstdint>

#include "browse/line_source.h"

namespace vantro::browse {

// Views file_table[file_index] of the folder `dir_path` (a path ending in a separator, the one
// the table was listed from).
void view_file(const char* dir_path, int32_t file_index);
// The viewer's rows from `lines`: 78 columns of the line from the offset on, read afresh.
void draw_text_line(LineSource& lines, int32_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr);
void show_viewer_help();

}  // namespace vantro::browse
