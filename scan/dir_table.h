// The directory table: what a scan returns. One row per directory in the order the walk met
// them, each with its parent, its depth, its own totals and those of everything below it; the
// rows listed (those the wildcard keeps, in path order), the grand totals and the text that was
// scanned. Made by a scan, read by the summary line, the views and the report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/answer_history.h"

namespace vantro::scan {

inline constexpr int32_t no_parent = -1;

struct DirEntry {
    char* name;       // the path text, owned by the row (in its own block, or just after the row in
                      // the row's); ends in a separator
    int64_t bytes;    // this directory's own files (DOS mode: stops at 2,147,483,647)
    int64_t files;    // DOS mode: stops at 65,535
    bool unreadable = false;  // Linux mode: the folder could not be read, so its counts are 0
    int32_t parent = no_parent;  // the row of the folder it lies in; no_parent for a walk's start
    int32_t depth = 0;           // 0 for a walk's start, one more for each folder down
    int64_t bytes_below = 0;     // its own files and those of every folder below it, capped as
    int64_t files_below = 0;     // its own are
    // Linux mode: the disk space its own files take (allocated blocks; a file of several names
    // counted once, at its first name in walk order), and that of everything below it.
    int64_t disk_bytes = 0;
    int64_t disk_below = 0;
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

// What the listed rows hold at their widest, taken in one pass when a scan ends in Linux mode, so
// that neither the summary line, the directory list nor the report walks a table of a million
// rows again. All zero in DOS mode and before a scan.
struct ListedSummary {
    int64_t unreadable = 0;    // folders that could not be read
    int64_t most_files = 0;    // the largest count of files of one row
    int64_t most_bytes = 0;    // the largest byte total of one row
    int64_t most_files_below = 0;  // the largest of files_below, bytes_below, disk_bytes and
    int64_t most_bytes_below = 0;  // disk_below of one row
    int64_t most_disk = 0;
    int64_t most_disk_below = 0;
    uint32_t widest_path = 0;  // the columns of the widest path, escaped
};

// The scan's state, owned by the program: the rows and their order live on the platform heap, so
// that a scan that runs it short is real; they are freed with the next scan or the state.
struct ScanResult {
    ScanResult() = default;
    ~ScanResult() { free_rows(); }
    ScanResult(const ScanResult&) = delete;
    ScanResult& operator=(const ScanResult&) = delete;

    DirEntry** dir_table = nullptr;  // dir_count rows in walk order; null before the first scan
    int32_t dir_capacity = 0;        // slots of dir_table
    int32_t dir_count = 0;           // slots the last walk touched (a failed one's last may be null)
    int32_t* listed = nullptr;       // listed_count rows of dir_table, in path order
    int32_t listed_count = 0;        // rows that are shown, summarised and reported
    int64_t total_files = 0;         // of the listed rows' own files; DOS mode stops at 65,535
    int64_t total_bytes = 0;         // DOS mode: stops at 2,147,483,647
    int64_t total_disk = 0;          // Linux mode: the disk space of the listed rows' own files
    uint32_t name_width = 10;        // widest path any walk recorded, at least 10; never shrinks
    ListedSummary listed_summary;
    char scan_spec[host_text_size] = {};
    ui::AnswerHistory answers;  // given at the scan prompt in this run

    // Whether a scan has been made: the views and the report have nothing before one.
    bool made() const { return dir_table != nullptr; }
    // The listed row `i` (0 to listed_count - 1), in path order.
    const DirEntry& listed_row(int32_t i) const { return *dir_table[listed[i]]; }
    // A new table of dir_table_slots null slots, the previous scan's rows freed first; false when
    // the heap has no room (and no scan is then made).
    bool allocate_dir_table();
    // Frees every row, every name, the order and the table; no scan is made after it.
    void free_rows();
};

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

// Room in `result`'s table for a row at slot `index`: in DOS mode only within dir_table_slots; in
// Linux mode the table is doubled when full. False when there is no room.
bool dir_table_room_for(ScanResult& result, int32_t index);

}  // namespace vantro::scan
