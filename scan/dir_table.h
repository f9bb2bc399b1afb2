// The directory table: one row per directory of the last scan, the grand totals and the text
// that was scanned. Made by a scan, read by the summary line, the views and the report.
#pragma once

#include <cstdint>

namespace vantro::scan {

struct DirEntry {
    char* name;     // heap copy of the path text, owned by the row; ends in a backslash
    int32_t bytes;  // this directory's own files; stops at 2,147,483,647
    uint16_t files;  // stops at 65,535
};

inline constexpr int16_t dir_table_slots = 2048;

extern DirEntry** dir_table;  // heap table of dir_table_slots pointers; null before the first scan
extern int16_t dir_count;     // -1: no scan; between commands the number of slots in use
extern int16_t listed_count;  // rows from slot 0 that are shown, summarised and reported
extern uint16_t total_files;  // stops at 65,535
extern int32_t total_bytes;   // stops at 2,147,483,647
extern uint16_t name_width;   // widest path any walk recorded, at least 10; never shrinks
extern char scan_spec[80];
extern int16_t progress_col;
extern int16_t progress_row;

// Sums stop at their largest value: past it a wrapped figure (a negative byte total, 65,536
// files shown as 0) would be plainly wrong, and the help promises no more than these. Sizes and
// counts are never negative.
inline int32_t add_saturating(int32_t sum, int32_t value) {
    return value > INT32_MAX - sum ? INT32_MAX : sum + value;
}
inline uint16_t add_saturating(uint16_t sum, uint16_t value) {
    return value > UINT16_MAX - sum ? UINT16_MAX : static_cast<uint16_t>(sum + value);
}

// Frees every row, every name and the table of the current scan; dir_count becomes -1.
void free_dir_table();
// Load-time values, the table freed.
void reset_scan_state();

}  // namespace vantro::scan
