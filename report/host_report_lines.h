// Linux mode's report lines: the same sections and order as DOS mode's, with the host's names
// escaped, \xNN for each byte that would not print (so every line is one row and every name can
// be read back), LF line ends, and the figures first, each column as wide as its widest value,
// then the path or name last and never padded: no line is longer than its own path needs, and a
// pager shows the numbers before a long path wraps. Nothing is cut. Each writer returns the last
// write's result: a count, or -1 when the write failed (every later write fails too).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "report/report_mode.h"

namespace vantro::report {

// A directory row: its own files and bytes, its Total (its bytes with everything below it) and its
// files below, each as wide as the widest of its column (the scan's measure) and at least as wide
// as its heading; then a marker column, '!' for a folder that could not be read; then the path.
// A file row: its size, as wide as its folder's widest, the date and time, the name. The byte
// figures are sizes, or with Figures::disk_usage the disk space ("Disk", and "Disk usage" in the
// totals line). The totals line counts the folders that could not be read, when there are any.
extern const ReportLines host_report_lines;

// `text` escaped as the report escapes the host's names, never padded: the last write's result,
// -1 when a write failed.
int64_t write_escaped(platform::DosFile* file, std::string_view text);

}  // namespace vantro::report
