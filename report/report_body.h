// The report's text: the totals, the column header, every listed directory and, with details,
// each one's files. The one writer behind both Save Report To File and the screenless report.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/figures.h"
#include "ui/action.h"

namespace vantro::report {

enum class ReportOutcome {
    written,        // every line went to the file (its close may still fail)
    out_of_memory,  // a file record could not be allocated
    out_of_disk,    // a directory or file row could not be written
};

// Writes the report of the scan `result` into `file`, opened for text writing, its byte figures
// those of `figures` (DOS mode's lines have sizes alone). `progress`, when
// given, hears the number (from 1) of each directory before its row is written. With `details`
// it allocates file_table first (out_of_memory, nothing written, when it cannot); the table and
// whatever records are still held after a failure are left to the caller's FileTableGuard.
ReportOutcome write_report_body(platform::DosFile* file, const scan::ScanResult& result, bool details,
                                scan::Figures figures = scan::Figures::sizes,
                                ui::Action<void(int32_t)> progress = {});

}  // namespace vantro::report
