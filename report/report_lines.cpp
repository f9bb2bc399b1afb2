// DOS mode's report lines.
#include "report/report_lines.h"

#include "scan/file_row.h"
#include "ui/format.h"

namespace vantro::report {

namespace pf = vantro::platform;

using ui::NumberText;

namespace {

// Its columns are fixed, the paths' as wide as name_width.
DirColumns measure_dirs(const scan::ScanResult&, scan::Figures) { return {}; }
// Reads nothing from file_table: the file rows' layout comes from format_file_row, and
// write_file_row ignores the columns it is handed.
FileColumns measure_files(int32_t, scan::Figures) { return {}; }

int write_header(pf::DosFile* file, const scan::ScanResult& result, const DirColumns&) {
    // Two buffers, because both formatted figures must stand until the one dos_printf below has
    // used them.
    NumberText files, bytes;
    pf::dos_printf(file, "     %s  Dirs: %d  Files: %s  Bytes: %s.\n\n", result.scan_spec, result.listed_count,
                   ui::format_thousands(result.total_files, files), ui::format_thousands(result.total_bytes, bytes));
    // "Files" stands over the five columns of write_dir_row's count, since both lines pad the
    // first field to name_width.
    return pf::dos_printf(file, "     %-*s Files     Size\n", static_cast<int>(result.name_width), "Dir Name");
}

int write_dir_row(pf::DosFile* file, const scan::ScanResult& result, const scan::DirEntry& row, const DirColumns&) {
    NumberText bytes;
    // A count stops at 65,535 in DOS mode, so five columns hold it; a total of 1,000,000,000 needs
    // 13 characters with its separators and makes its line two columns longer.
    return pf::dos_printf(file, "     %-*s %5lld %11s\n", static_cast<int>(result.name_width), row.name,
                          static_cast<long long>(row.files), ui::format_thousands(row.bytes, bytes));
}

int write_file_row(pf::DosFile* file, const scan::FileEntry& entry, const FileColumns&) {
    char row[scan::file_row_size];
    return pf::dos_printf(file, "        %s\n", scan::format_file_row(entry, row, sizeof row));
}

}  // namespace

// The header's extern declaration gives this const table external linkage, so report_mode.cpp can
// point to it.
const ReportLines dos_report_lines{measure_dirs, write_header, write_dir_row, measure_files, write_file_row};

int write_empty_line(pf::DosFile* file) { return pf::dos_printf(file, "\n"); }

}  // namespace vantro::report
