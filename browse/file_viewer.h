// The file viewer: one file's text full-screen, read line by line from an index of offsets.
#pragma once

#include <cstdint>

namespace vantro::browse {

inline constexpr int max_view_lines = 16000;
inline constexpr int max_line_bytes = 254;

void view_file(int16_t file_index);
// The list browser's row drawer: 78 characters of the line from the offset on.
void draw_text_line(int16_t line, int16_t column, int16_t row, int16_t offset, uint8_t attr);
void show_viewer_help();

}  // namespace vantro::browse
