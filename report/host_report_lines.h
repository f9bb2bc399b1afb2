// Linux mode's report lines: the same sections and order as DOS mode's, with the host's names
// escaped, \xNN for each byte that would not print (so every line is one row and every name can
// be read back), LF line ends, and every column as wide as its widest value, nothing cut. Each
// writer returns the last write's result: a count, or -1 when the write failed (every later
// write fails too).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"

namespace vantro::report {

// The widths of the directory rows, as the directory list has them: the widest path in terminal
// columns, the widest count and the widest byte total, each at least as wide as its heading.
struct HostColumns {
    uint32_t path;
    uint32_t files;
    uint32_t bytes;
};
// Over the listed rows, in one pass.
HostColumns measure_host_columns(const scan::ScanResult& result);

// The widths of one directory's file rows: its widest name, its widest size.
struct HostFileColumns {
    uint32_t name;
    uint32_t size;
};
// Over file_table's slots 0 to count - 1.
HostFileColumns measure_host_file_columns(int32_t count);

// The totals line (with the folders that could not be read, when there are any) and the empty
// line after it.
int write_host_header(platform::DosFile* file, const scan::ScanResult& result);
int write_host_column_header(platform::DosFile* file, const HostColumns& columns);
// A folder that could not be read is marked '!' before its counts.
int write_host_dir_row(platform::DosFile* file, const scan::DirEntry& row, const HostColumns& columns);
int write_host_file_row(platform::DosFile* file, const scan::FileEntry& entry, const HostFileColumns& columns);

}  // namespace vantro::report
