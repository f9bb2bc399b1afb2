// Linux mode's report lines. The writer is binary, so "\n" reaches the file as LF alone.
#include "report/host_report_lines.h"

#include <algorithm>
#include <string_view>

#include "ui/format.h"
#include "ui/host_text.h"

namespace vantro::report {

namespace pf = vantro::platform;

using ui::NumberText;

namespace {

// The figures' columns are as wide as their headings at least, as the directory list has them.
constexpr uint32_t narrowest_files = 5;  // "Files"
constexpr uint32_t narrowest_bytes = 4;  // "Size", "Disk"
constexpr uint32_t narrowest_total = 5;  // "Total"
constexpr uint32_t narrowest_files_below = 11;  // "Files below"

// Gives the width as uint32_t, since std::max takes two arguments of one type.
uint32_t thousands_width(int64_t value) { return static_cast<uint32_t>(ui::thousands_width(value)); }

// The name or path that ends a row, and the row's end.
int write_last(pf::DosFile* file, std::string_view text) {
    return write_escaped(file, text) < 0 ? -1 : static_cast<int>(pf::dos_write(file, "\n", 1));
}

DirColumns measure_dirs(const scan::ScanResult& result, scan::Figures figures) {
    // The scan has taken the measure of its rows already. The path comes last, unpadded: no
    // width of its own.
    const scan::ListedSummary& widest = result.listed_summary;
    DirColumns columns;
    columns.files = std::max(narrowest_files, thousands_width(widest.most_files));
    columns.bytes = std::max(narrowest_bytes, thousands_width(scan::most_own_bytes(widest, figures)));
    columns.files_below = std::max(narrowest_files_below, thousands_width(widest.most_files_below));
    columns.bytes_below = std::max(narrowest_total, thousands_width(scan::most_bytes_below(widest, figures)));
    columns.figures = figures;
    return columns;
}

FileColumns measure_files(int32_t count, scan::Figures figures) {
    FileColumns columns;
    columns.size = 1;
    columns.figures = figures;
    for (int32_t i = 0; i < count; ++i)
        columns.size = std::max(columns.size, thousands_width(scan::file_bytes(*scan::file_table[i], figures)));
    return columns;
}

int write_header(pf::DosFile* file, const scan::ScanResult& result, const DirColumns& columns) {
    const int64_t unreadable = result.listed_summary.unreadable;
    NumberText dirs, unread, files, bytes;
    ui::format_thousands(result.listed_count, dirs);
    ui::format_thousands(unreadable, unread);
    ui::format_thousands(result.total_files, files);
    ui::format_thousands(scan::total_bytes(result, columns.figures), bytes);
    const char* bytes_words = scan::total_words(columns.figures);
    pf::dos_write(file, "     ", 5);
    write_escaped(file, result.scan_spec);
    if (unreadable > 0)
        pf::dos_printf(file, "  Dirs: %s (%s unreadable)  Files: %s  %s: %s.\n\n", dirs, unread, files, bytes_words,
                       bytes);
    else
        pf::dos_printf(file, "  Dirs: %s  Files: %s  %s: %s.\n\n", dirs, files, bytes_words, bytes);
    // The blank column before "Dir Name" is the one that marks a folder that could not be read.
    return pf::dos_printf(file, "     %*s %*s %*s %*s   Dir Name\n", static_cast<int>(columns.files), "Files",
                          static_cast<int>(columns.bytes), scan::bytes_heading(columns.figures),
                          static_cast<int>(columns.bytes_below), "Total", static_cast<int>(columns.files_below),
                          "Files below");
}

int write_dir_row(pf::DosFile* file, const scan::ScanResult&, const scan::DirEntry& row, const DirColumns& columns) {
    NumberText files, bytes, total, files_below;
    pf::dos_printf(file, "     %*s %*s %*s %*s %c ", static_cast<int>(columns.files),
                   ui::format_thousands(row.files, files), static_cast<int>(columns.bytes),
                   ui::format_thousands(scan::own_bytes(row, columns.figures), bytes),
                   static_cast<int>(columns.bytes_below), ui::format_thousands(scan::bytes_below(row, columns.figures), total),
                   static_cast<int>(columns.files_below), ui::format_thousands(row.files_below, files_below),
                   row.unreadable ? '!' : ' ');
    return write_last(file, row.name);
}

int write_file_row(pf::DosFile* file, const scan::FileEntry& entry, const FileColumns& columns) {
    NumberText size;
    pf::dos_printf(file, "        %*s %s ", static_cast<int>(columns.size),
                   ui::format_thousands(scan::file_bytes(entry, columns.figures), size),
                   ui::format_write_time(entry.write_time));
    return write_last(file, entry.name);
}

}  // namespace

int64_t write_escaped(pf::DosFile* file, std::string_view text) {
    int64_t result = 0;
    const auto put = [file, &result](std::string_view piece) {
        if (result >= 0) result = pf::dos_write(file, piece.data(), piece.size());
    };
    ui::escape_host_text(text, put);
    return result;
}

const ReportLines host_report_lines{measure_dirs, write_header, write_dir_row, measure_files, write_file_row};

}  // namespace vantro::report
