// The forms the screenless report is written in, and the writers of the exports beside the
// report's own text.
#pragma once

#include "platform/platform.h"
#include "report/report_body.h"
#include "scan/dir_table.h"
#include "scan/figures.h"

namespace vantro::report {

enum class ReportFormat {
    report,  // the report's own text, as Save Report To File writes it
    tsv,     // one tab-separated record a folder (and a file, with details), raw numbers
    json,    // the JSON tree other disk-usage tools read (Linux mode)
};

// The scan `result` as tab-separated records into `file`, with a file's records after each folder
// when `details` is set. Figures are raw, both units where the mode has them.
ReportOutcome write_tsv(platform::DosFile* file, const scan::ScanResult& result, bool details);
// The scan `result` as the JSON tree into `file`; with `details` each file's modification time.
ReportOutcome write_json(platform::DosFile* file, const scan::ScanResult& result, bool details);

}  // namespace vantro::report
