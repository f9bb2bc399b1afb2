// The directory table: one row per directory of the last scan, the grand totals and the text
// that was scanned. Made by a scan, read by the summary line, the views and the report.
#pragma once

#include <cstdint>

namespace vantro::scan {

struct DirEntry {
    char* name;     // heap copy of the path text, owned by the row; ends in a backslash
    int32_t bytes;  // this directory's own files
    uint16_t files;
};

inline constexpr int16_t dir_table_slots = 2048;

extern DirEntry** dir_table;  // heap table of dir_table_slots pointers; null before the first scan
extern int16_t dir_count;     // -1: no scan; between commands the number of slots in use
extern int16_t listed_count;  // rows from slot 0 that are shown, summarised and reported
extern uint16_t total_files;  // wraps modulo 65,536
extern int32_t total_bytes;   // wraps modulo 2^32
extern uint16_t name_width;   // widest path any walk recorded, at least 10; never shrinks
extern char scan_spec[80];
extern int16_t progress_col;
extern int16_t progress_row;

// Byte totals wrap modulo 2^32, as the 32-bit sums always have.
inline int32_t add_wrapping(int32_t sum, int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(value));
}

// Frees every row, every name and the table of the current scan; dir_count becomes -1.
void free_dir_table();
// Load-time values, the table freed.
void reset_scan_state();

}  // namespace vantro::scan
