// The directory table: one row per directory of the last scan, the grand totals and the text
// that was scanned. Made by a scan, read by the summary line, the views and the report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantro::scan {

struct DirEntry {
    char* name;       // heap copy of the path text, owned by the row; ends in a separator
    int64_t bytes;    // this directory's own files (DOS mode: stops at 2,147,483,647)
    int64_t files;    // DOS mode: stops at 65,535
    bool unreadable = false;  // Linux mode: the folder could not be read, so its counts are 0
};

// DOS mode's table: 2,048 slots, and a 2,049th directory is " Out of memory ". Linux mode
// starts with as many and grows as memory allows.
inline constexpr int32_t dir_table_slots = 2048;
// DOS mode's texts are 80 bytes (79 characters); Linux mode's path texts hold up to 4,095
// (the rows themselves are as long as their paths).
inline constexpr std::size_t dos_text_size = 80;
inline constexpr std::size_t host_text_size = 4096;
// DOS mode's counts are the DOS program's 32-bit byte totals and 16-bit file counts.
inline constexpr int64_t dos_largest_bytes = INT32_MAX;
inline constexpr int64_t dos_largest_files = UINT16_MAX;

extern DirEntry** dir_table;      // heap table of dir_capacity pointers; null before the first scan
extern int32_t dir_capacity;      // slots of dir_table
extern int32_t dir_count;         // -1: no scan; between commands the number of slots in use
extern int32_t listed_count;      // rows from slot 0 that are shown, summarised and reported
extern int64_t total_files;       // DOS mode: stops at 65,535
extern int64_t total_bytes;       // DOS mode: stops at 2,147,483,647
extern uint32_t name_width;       // widest path any walk recorded, at least 10; never shrinks
extern char scan_spec[host_text_size];
extern int16_t progress_col;
extern int16_t progress_row;

// What the mode lets scan_spec and the walk's path texts hold, terminator included.
std::size_t path_text_capacity();

// Sums stop at their largest value in DOS mode: past it a wrapped figure (a negative byte
// total, 65,536 files shown as 0) would be plainly wrong, and the help promises no more than
// these. Sizes and counts are never negative.
struct SumLimits {
    int64_t bytes;
    int64_t files;
};
// The run's mode's largest sums, for a loop that adds many (the walk asks once).
SumLimits sum_limits();
constexpr int64_t add_capped(int64_t sum, int64_t value, int64_t largest) {
    return value > largest - sum ? largest : sum + value;
}
int64_t add_bytes(int64_t sum, int64_t value);
int64_t add_files(int64_t sum, int64_t value);

// A new table of dir_table_slots null slots (the previous one freed first); false when the heap
// has no room.
bool allocate_dir_table();
// Room in `table` of `capacity` slots for a row at slot `index`: in DOS mode only within
// dir_table_slots; in Linux mode the table is doubled when full (the new one replaces it). False
// when there is no room.
bool dir_table_room_for(DirEntry**& table, int32_t& capacity, int32_t index);
// Frees every row, every name and the table of the current scan; dir_count becomes -1.
void free_dir_table();
// Load-time values, the table freed.
void reset_scan_state();

}  // namespace vantro::scan
