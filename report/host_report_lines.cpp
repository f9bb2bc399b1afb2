// Linux mode's report lines. The writer is binary, so "\n" reaches the file as LF alone.
#include "report/host_report_lines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ui/format.h"
#include "ui/host_text.h"
#include "ui/text.h"

namespace vantro::report {

namespace pf = vantro::platform;

using ui::NumberText;

namespace {

// The columns are as wide as their headings at least, as the directory list has them.
constexpr uint32_t narrowest_path = 8;   // "Dir Name"
constexpr uint32_t narrowest_files = 5;  // "Files"
constexpr uint32_t narrowest_bytes = 4;  // "Size", "Disk"
constexpr uint32_t narrowest_total = 5;  // "Total"
constexpr uint32_t narrowest_files_below = 11;  // "Files below"
constexpr uint32_t narrowest_name = 1;

// What the header and the headings call the byte figures of each kind.
const char* bytes_heading(scan::Figures figures) { return figures == scan::Figures::disk_usage ? "Disk" : "Size"; }
const char* total_words(scan::Figures figures) {
    return figures == scan::Figures::disk_usage ? "Disk usage" : "Bytes";
}

uint32_t thousands_width(int64_t value) { return static_cast<uint32_t>(ui::thousands_width(value)); }

constexpr char blanks[] = "                                                                ";

// `text` escaped, then blanks to `columns` columns, in one pass over it. -1 when a write failed.
int64_t write_padded(pf::DosFile* file, std::string_view text, uint32_t columns) {
    int64_t result = 0;
    const auto put = [file, &result](std::string_view piece) {
        if (result >= 0) result = pf::dos_write(file, piece.data(), piece.size());
    };
    for (uint32_t width = ui::escape_host_text(text, put); result >= 0 && width < columns;) {
        const uint32_t run = std::min<uint32_t>(columns - width, sizeof blanks - 1);
        result = pf::dos_write(file, blanks, run);
        width += run;
    }
    return result;
}

DirColumns measure_dirs(const scan::ScanResult& result, scan::Figures figures) {
    // The scan has taken the measure of its rows already.
    const scan::ListedSummary& widest = result.listed_summary;
    return {std::max(narrowest_path, widest.widest_path), std::max(narrowest_files, thousands_width(widest.most_files)),
            std::max(narrowest_bytes, thousands_width(scan::most_own_bytes(widest, figures))),
            std::max(narrowest_files_below, thousands_width(widest.most_files_below)),
            std::max(narrowest_total, thousands_width(scan::most_bytes_below(widest, figures))), figures};
}

FileColumns measure_files(int32_t count, scan::Figures figures) {
    FileColumns columns{narrowest_name, narrowest_files, figures};
    for (int32_t i = 0; i < count; ++i) {
        const scan::FileEntry& entry = *scan::file_table[i];
        columns.name = std::max(columns.name, ui::host_text_width(entry.name));
        columns.size = std::max(columns.size, thousands_width(scan::file_bytes(entry, figures)));
    }
    return columns;
}

int write_header(pf::DosFile* file, const scan::ScanResult& result, const DirColumns& columns) {
    const int64_t unreadable = result.listed_summary.unreadable;
    NumberText dirs, unread, files, bytes;
    ui::format_thousands(result.listed_count, dirs);
    ui::format_thousands(unreadable, unread);
    ui::format_thousands(result.total_files, files);
    ui::format_thousands(scan::total_bytes(result, columns.figures), bytes);
    const char* bytes_words = total_words(columns.figures);
    pf::dos_write(file, "     ", 5);
    write_padded(file, result.scan_spec, 0);
    if (unreadable > 0)
        pf::dos_printf(file, "  Dirs: %s (%s unreadable)  Files: %s  %s: %s.\n\n", dirs, unread, files, bytes_words,
                       bytes);
    else
        pf::dos_printf(file, "  Dirs: %s  Files: %s  %s: %s.\n\n", dirs, files, bytes_words, bytes);
    return pf::dos_printf(file, "     %-*s %*s %*s %*s %*s\n", static_cast<int>(columns.path), "Dir Name",
                          static_cast<int>(columns.files), "Files", static_cast<int>(columns.bytes),
                          bytes_heading(columns.figures), static_cast<int>(columns.bytes_below), "Total",
                          static_cast<int>(columns.files_below), "Files below");
}

int write_dir_row(pf::DosFile* file, const scan::ScanResult&, const scan::DirEntry& row, const DirColumns& columns) {
    NumberText files, bytes, total, files_below;
    pf::dos_write(file, "     ", 5);
    write_padded(file, row.name, columns.path);
    return pf::dos_printf(file, "%c%*s %*s %*s %*s\n", row.unreadable ? '!' : ' ', static_cast<int>(columns.files),
                          ui::format_thousands(row.files, files), static_cast<int>(columns.bytes),
                          ui::format_thousands(scan::own_bytes(row, columns.figures), bytes),
                          static_cast<int>(columns.bytes_below),
                          ui::format_thousands(scan::bytes_below(row, columns.figures), total),
                          static_cast<int>(columns.files_below), ui::format_thousands(row.files_below, files_below));
}

int write_file_row(pf::DosFile* file, const scan::FileEntry& entry, const FileColumns& columns) {
    NumberText size;
    pf::dos_write(file, "        ", 8);
    write_padded(file, entry.name, columns.name);
    return pf::dos_printf(file, " %*s %s\n", static_cast<int>(columns.size),
                          ui::format_thousands(scan::file_bytes(entry, columns.figures), size),
                          ui::format_write_time(entry.write_time));
}

}  // namespace

const ReportLines host_report_lines{measure_dirs, write_header, write_dir_row, measure_files, write_file_row};

}  // namespace vantro::report
