// Placeholders until scanning lands.
#include "scan/dir_table.h"
#include "scan/file_list.h"
#include "scan/scan_command.h"

namespace vantro::scan {

// Gives the scan's shared state its empty starting values and answers each operation with a fixed
// result, without reading a disk or allocating memory.
DirEntry** dir_table = nullptr;
// Negative rather than 0, since a summary is drawn from 0 upwards.
int16_t dir_count = -1;
int16_t listed_count = 0;
uint16_t total_files = 0;
int32_t total_bytes = 0;
uint16_t name_width = 10;
char scan_spec[80] = {};
int16_t progress_col = 0;
int16_t progress_row = 0;
FileEntry** file_table = nullptr;

int16_t walk_directory(const char*, int16_t&, DirEntry**, int16_t, uint16_t&) { return -1; }
void free_dir_table() {}
void reset_scan_state() {}
int16_t scan_command() { return -1; }
void show_summary() {}
char* complete_path(char* buffer) { return buffer; }
// Nonzero means no match, so every path is rejected whatever the pattern.
int16_t match_pattern(const char*, const char*, int16_t) { return 1; }
int compare_dir_names(const void*, const void*) { return 0; }
bool allocate_file_table() { return false; }
void free_file_records(int, int) {}
void free_file_table() {}
// Writes `count` even with nothing listed, so the caller's variable is set.
int list_files(const char*, int& count) { count = 0; return 0; }
int compare_file_entries(const void*, const void*) { return 0; }

}  // namespace vantro::scan
