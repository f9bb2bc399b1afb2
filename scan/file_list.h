// One directory's files read afresh into the shared file table, sorted by name and extension.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantro::scan {

struct FileEntry {
    char* name;          // DOS mode: the found name cut at its last dot; Linux mode: the host's
                         // whole name. Lives in the record's own block, just after it.
    char ext[5];         // DOS mode: from the last dot on, or empty; Linux mode: always empty
    int64_t size;
    uint16_t date;       // DOS mode's packed date and time words
    uint16_t time;
    int64_t write_time;  // Linux mode: seconds since 1970, any year
    int64_t disk_size;   // Linux mode: the disk space it takes (its allocated blocks)
    uint64_t inode;      // Linux mode: with `links` above 1, what its other names share
    uint32_t links;      // Linux mode: its names (hard links); 0 in DOS mode
    bool special;        // Linux mode: neither a regular file nor a folder (a link, FIFO, ...)
};

// DOS mode's table: the first 2,048 files a search returns. Linux mode starts with as many and
// grows as memory allows.
inline constexpr int32_t file_table_slots = 2048;

// Owned by the command that allocated it (the file list view or the report writer).
extern FileEntry** file_table;
extern int32_t file_capacity;  // slots of file_table

// The heap block of a record whose name has `name_length` characters.
constexpr std::size_t file_record_size(std::size_t name_length) { return sizeof(FileEntry) + name_length + 1; }

// file_table with file_table_slots null slots; false when the heap has no room.
bool allocate_file_table();
// Room in file_table for a record at slot `index`: in DOS mode only within file_table_slots; in
// Linux mode the table is doubled when full. False when there is no room.
bool file_table_room_for(int32_t index);
// Frees the records in slots [from, to) and nulls those slots.
void free_file_records(int32_t from, int32_t to);
// Frees every record still held and the table; file_table becomes null. Safe when none.
void free_file_table();

// Lists the files of `dir_path` (a path ending in a separator) into file_table, sorted: at most
// 2,048 in DOS mode, all of them in Linux mode. `count` gets the number of records in slots 0 to
// count - 1 in every case. Returns 0, or -1 when a record (or a larger table) could not be
// allocated (the records made so far stay for the caller).
int list_files(const char* dir_path, int32_t& count);
// For qsort over FileEntry* slots: by name, then extension, bytes unsigned.
int compare_file_entries(const void* a, const void* b);
// The same order, between two records: below 0 when `left` comes first.
int compare_file_names(const FileEntry& left, const FileEntry& right);
// The larger `figure` (size, disk_size or write_time) first, ties by name: a total order.
int compare_file_figures(const FileEntry& left, const FileEntry& right, int64_t FileEntry::*figure);

// Holds file_table for one command: frees whatever is left when it leaves scope.
struct FileTableGuard {
    FileTableGuard() = default;
    ~FileTableGuard() { free_file_table(); }
    FileTableGuard(const FileTableGuard&) = delete;
    FileTableGuard& operator=(const FileTableGuard&) = delete;
};

}  // namespace vantro::scan
