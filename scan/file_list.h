// One directory's files read afresh into the shared file table, sorted by name and extension.
#pragma once

#include <cstdint>

namespace vantro::scan {

struct FileEntry {
    char name[13];  // the found name cut at its last dot
    char ext[5];    // from the last dot on, or empty
    int32_t size;
    uint16_t date;
    uint16_t time;
};

inline constexpr int file_table_slots = 2048;

// Owned by the command that allocated it (the file list view or the report writer).
extern FileEntry** file_table;

// file_table with every slot null; false when the heap has no room.
bool allocate_file_table();
// Frees the records in slots [from, to) and nulls those slots.
void free_file_records(int from, int to);
// Frees every record still held and the table; file_table becomes null. Safe when none.
void free_file_table();

// Lists the files of `dir_path` (a path ending in a backslash) into file_table, at most 2,048,
// sorted. `count` gets the number of records in slots 0 to count - 1 in every case. Returns 0,
// or -1 when a record could not be allocated (the records made so far stay for the caller).
int list_files(const char* dir_path, int& count);
// For qsort over FileEntry* slots: by name, then extension, bytes unsigned.
int compare_file_entries(const void* a, const void* b);

// Holds file_table for one command: frees whatever is left when it leaves scope.
struct FileTableGuard {
    FileTableGuard() = default;
    ~FileTableGuard() { free_file_table(); }
    FileTableGuard(const FileTableGuard&) = delete;
    FileTableGuard& operator=(const FileTableGuard&) = delete;
};

}  // namespace vantro::scan
