// The lines of the report file. Each is one formatted write, so a padded field is never cut, and
// each returns what the write returned: the byte count, or -1 when the write failed.
#pragma once

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"

namespace vantro::report {

// The totals line and the empty line after it.
int write_header(platform::DosFile* file, const scan::ScanResult& result);
int write_column_header(platform::DosFile* file, const scan::ScanResult& result);
int write_dir_row(platform::DosFile* file, const scan::ScanResult& result, const scan::DirEntry& row);
int write_file_row(platform::DosFile* file, const scan::FileEntry& entry);
int write_empty_line(platform::DosFile* file);

}  // namespace vantro::report
