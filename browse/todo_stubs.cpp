// Placeholders until browsing lands.
#include "browse/dir_view.h"
#include "browse/file_view.h"
#include "browse/file_viewer.h"

namespace vantro::browse {

// Empty function bodies and a zero-filled 80-byte path buffer: every call returns at once, having
// drawn and changed nothing, so view_dir_path reads as "" here.
char view_dir_path[80] = {};
void view_directories() {}
void draw_dir_row(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void view_files(int16_t) {}
void draw_file_row(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void reset_browse_state() {}
void view_file(int16_t) {}
void draw_text_line(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void show_viewer_help() {}

}  // namespace vantro::browse
