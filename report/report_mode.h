// The report layer's part of the run's mode: how the report's file is named, opened and shown
// back, and how its lines are written.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/figures.h"
#include "scan/file_list.h"

namespace vantro::report {

// The widths of the directory rows and of one directory's file rows, where a mode's lines have
// columns as wide as their widest values, and which byte figures they hold (DOS mode: sizes).
struct DirColumns {
    uint32_t files = 0, bytes = 0, files_below = 0, bytes_below = 0;
    scan::Figures figures = scan::Figures::sizes;
};
struct FileColumns {
    uint32_t size = 0;
    scan::Figures figures = scan::Figures::sizes;
};

// Each writer returns what its last write returned: a count, or -1 when it failed (every later
// write fails too).
struct ReportLines {
    DirColumns (*measure_dirs)(const scan::ScanResult& result, scan::Figures figures);
    // The totals line, an empty line and the column header.
    int (*write_header)(platform::DosFile* file, const scan::ScanResult& result, const DirColumns& columns);
    int (*write_dir_row)(platform::DosFile* file, const scan::ScanResult& result, const scan::DirEntry& row,
                         const DirColumns& columns);
    // Over file_table's slots 0 to count - 1.
    FileColumns (*measure_files)(int32_t count, scan::Figures figures);
    int (*write_file_row)(platform::DosFile* file, const scan::FileEntry& entry, const FileColumns& columns);
};

// What differs between the modes' tab-separated records.
struct TsvForm {
    // Linux mode fills the disk usage columns; DOS mode knows no allocation and leaves them empty.
    bool disk_figures;
    // A piece of a path as a record holds it: Linux mode escaped as the report escapes names (a
    // tab and a newline too, so a record stays one line), DOS mode as it is (DOS names hold
    // neither). What dos_write returned last, -1 when a write failed.
    int64_t (*write_path)(platform::DosFile* file, std::string_view text);
    // A file's modification time, local, with its offset from UTC.
    platform::LocalStamp (*modified)(const scan::FileEntry& entry);
};

struct ReportMode {
    const char* default_name;  // what the name's field offers
    // The name as typed, shown back from (column, row) after Enter, the cursor after it (DOS mode
    // makes it upper case first).
    void (*show_name)(int column, int row, char* name);
    // Null, at once, when it cannot be opened.
    platform::DosFile* (*open_to_read)(const char* name);
    platform::DosFile* (*open_to_write)(const char* name);
    const ReportLines* lines;
    const TsvForm* tsv;
};

extern const ReportMode dos_report_mode;
extern const ReportMode host_report_mode;

// The part in force: DOS mode's until start-up hands over the run's.
const ReportMode& report_mode();
void use_report_mode(const ReportMode& mode);

}  // namespace vantro::report
