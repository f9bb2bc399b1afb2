// The report's lines in order, each directory's files read afresh when details are asked for.
// Each mode writes the same sections in its own lines.
#include "report/report_body.h"

#include "report/report_lines.h"
#include "report/report_mode.h"
#include "scan/dir_table.h"
#include "scan/file_list.h"

namespace vantro::report {

namespace pf = vantro::platform;

namespace {

// One directory's files, each record freed as soon as its row is written.
ReportOutcome write_files_of(pf::DosFile* file, const ReportLines& lines, const char* dir_path,
                             scan::Figures figures) {
    int32_t count = 0;
    if (scan::list_files(dir_path, count) < 0) return ReportOutcome::out_of_memory;
    if (count == 0) return ReportOutcome::written;
    const FileColumns columns = lines.measure_files(count, figures);
    write_empty_line(file);
    for (int32_t i = 0; i < count; ++i) {
        if (lines.write_file_row(file, *scan::file_table[i], columns) < 0) return ReportOutcome::out_of_disk;
        scan::free_file_records(i, i + 1);
    }
    write_empty_line(file);
    return ReportOutcome::written;
}

}  // namespace

// Only the directory and file rows are checked: a failure anywhere else shows up at the next
// checked row, or at the close.
ReportOutcome write_report_body(pf::DosFile* file, const scan::ScanResult& result, bool details,
                                scan::Figures figures, ui::Action<void(int32_t)> progress) {
    if (details && !scan::allocate_file_table()) return ReportOutcome::out_of_memory;
    const ReportLines& lines = *report_mode().lines;
    const DirColumns columns = lines.measure_dirs(result, figures);
    lines.write_header(file, result, columns);
    for (int32_t i = 0; i < result.listed_count; ++i) {
        const scan::DirEntry& row = result.listed_row(i);
        if (progress) progress(i + 1);
        if (lines.write_dir_row(file, result, row, columns) < 0) return ReportOutcome::out_of_disk;
        if (details) {
            const ReportOutcome files = write_files_of(file, lines, row.name, figures);
            if (files != ReportOutcome::written) return files;
        }
    }
    return ReportOutcome::written;
}

}  // namespace vantro::report
