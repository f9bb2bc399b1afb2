// The file list view: one directory's files in a box over the directory list.
#pragma once

#include <cstdint>

#include "browse/figures.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"

namespace vantro::browse {

// The directory being listed: the name text of its DirEntry, which lives as long as the scan's
// table (the views run inside it); "" before any. The file list gives it to the viewer, which
// builds full names from it.
extern const char* view_dir_path;

// The widths one opening of a folder's file list draws with.
struct FileColumns {
    int name = 0, size = 0, date = 0;  // Linux mode's: as wide as their widest (names up to the box)
    int column = 0, width = 0;  // the box's
    int64_t scan::FileEntry::*figure = &scan::FileEntry::size;  // the size column's: size or disk_size
};

// How a mode's file list looks: its box and columns measured once an opening, its rows, the box
// that says a folder has no files, and whether the title and the row above the box show the
// host's names through the page's text cells, whether s, m and n sort the list, and whether `/`
// finds a file by its name and the list shows the selection's row number.
struct FileRows {
    FileColumns (*measure)(int32_t count, Figures figures);
    void (*draw)(const FileColumns& columns, int32_t item, int16_t column, int16_t row, uint8_t attr);
    void (*show_no_files)(const char* dir_path);
    bool host_names;
    bool sorts;
    bool finds;
};
// DOS mode's: name, extension, size, date and time in a box of fixed size.
extern const FileRows dos_file_rows;
// Linux mode's: the host's names escaped and cut with the marker, the size as wide as the widest,
// the date and time as "2023-05-25 15:54"; the box keeps its right side and grows to the left, up
// to the frame, to give the names room; the sizes, or the disk space taken with disk usage. `s`
// sorts by that figure, largest first, `m` by date, newest first, `n` by name (the order
// listed); the same key again reverses, and the sort in force shows above the rows. `/` finds a
// file whose name holds a text.
extern const FileRows host_file_rows;

// Lists the files of the listed row `directory_index` afresh, then browses them (or says there
// are none).
void view_files(const scan::ScanResult& result, int32_t directory_index, Figures figures = Figures::sizes);
// The same for the folder `dir_path` (a row's path), its sizes as `figures` says.
void view_files_of(const char* dir_path, Figures figures);
// Browses the `count` files that file_table holds for view_dir_path, in their box, until Esc. A
// sort reorders file_table's first `count` slots in place.
void browse_listed_files(int32_t count, Figures figures = Figures::sizes);
// The row of file_table[item]: name, extension, size, date and time (DOS mode).
void draw_file_row(int32_t item, int16_t column, int16_t row, uint8_t attr);
void reset_browse_state();

}  // namespace vantro::browse
