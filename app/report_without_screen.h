// The report of one directory written without a screen: the scan command's own normalisation,
// walk, filter and sort, then the report writer's own lines, so that the file holds what Save
// Report To File would write for the same scan. The entry point runs it on a host that never
// draws and never reads a key.
#pragma once

#include "platform/platform.h"
#include "report/report_format.h"
#include "scan/dir_table.h"
#include "scan/figures.h"

namespace vantro::app {

enum class ScreenlessReport {
    written,               // every line was handed to the file; its close is the caller's
    invalid_directory,     // the screen's "Invalid drive and/or directory, or drive is empty."
    too_many_directories,  // more than 2,048: the screen's " Out of memory "
    out_of_memory,         // the heap ran out (the screen's " Out of memory " too)
    too_few_descriptors,   // a folder could not be opened for want of descriptors
    out_of_disk,           // a row could not be written (errno says why)
};

// Scans `directory` (the command line's text, cut to what scan_spec holds, as the full screen
// cuts it) and writes its report into `file`, with every file's details when `details` is set,
// its byte figures those of `figures`. The scan is made into `result`.
// With `format` other than the report's own, the scan is written in that form instead.
ScreenlessReport report_without_screen(scan::ScanResult& result, const char* directory, platform::DosFile* file,
                                       bool details, scan::Figures figures = scan::Figures::sizes,
                                       report::ReportFormat format = report::ReportFormat::report);

}  // namespace vantro::app
