// Linux mode's report lines: the same sections and order as DOS mode's, with the host's names
// escaped, \xNN for each byte that would not print (so every line is one row and every name can
// be read back), LF line ends, and every column as wide as its widest value, nothing cut. Each
// writer returns the last write's result: a count, or -1 when the write failed (every later
// write fails too).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "report/report_mode.h"

namespace vantro::report {

// The directory rows' widths, as the directory list has them: the widest path in terminal
// columns, the widest count and the widest byte total, each at least as wide as its heading; a
// folder's files: its widest name, its widest size. After a folder's own files and bytes come its
// Total (its bytes with everything below it) and its files below. The byte figures are sizes, or
// with Figures::disk_usage the disk space ("Disk", and "Disk usage" in the totals line). The
// totals line counts the folders that could not be read, when there are any; such a folder is
// marked '!' before its counts.
extern const ReportLines host_report_lines;

}  // namespace vantro::report
