// The file viewer: one file's text full-screen, read line by line from an index of offsets.
#pragma once

#include <cstdint>

#include "browse/line_index.h"
#include "platform/platform.h"

namespace vantro::browse {

inline constexpr int max_view_lines = 16000;
inline constexpr int max_line_bytes = 254;

// The open file and its index of line starts that the viewer's rows are read from. Both are
// owned by whoever opened the file (view_file, for the length of its browse).
struct ShownFile {
    const int64_t* line_offsets;
    platform::DosFile* stream;
    int32_t line_count;  // fewer than were indexed once the file is found cut short
};

// Views file_table[file_index] of the folder `dir_path` (a path ending in a separator, the one
// the table was listed from).
void view_file(const char* dir_path, int32_t file_index);
// Fills offsets[1..] (max_view_lines entries in all) with the start of each line after the
// first: after a line feed, at the end of the file, or after max_line_bytes bytes. Returns the
// index of the first entry not stored.
int index_lines(platform::DosFile* file, int64_t* offsets);
// The list browser's row drawer: 78 characters of the line from the offset on, read afresh.
void draw_text_line(const ShownFile& shown, int32_t line, int16_t column, int16_t row, int16_t offset,
                    uint8_t attr);
void show_viewer_help();

// Linux mode: the open file and its index of screen lines that the viewer's rows are read from,
// both owned by view_open_file for the length of its browse.
struct ShownLines {
    LineIndex& index;
    platform::DosFile* stream;
};
// Views the open `file` of host path `path` (its title), indexed as far as it is shown.
void view_open_file(const char* path, platform::DosFile* file);
// The viewer's row drawer in Linux mode: 78 columns of the screen line from the offset on, read
// afresh, decoded and pictured into the page's text cells.
void draw_host_line(const ShownLines& shown, int32_t line, int16_t column, int16_t row, int16_t offset,
                    uint8_t attr);

}  // namespace vantro::browse
