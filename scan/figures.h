// Which byte figures Linux mode shows: the files' sizes (the default), or the disk space they
// take (their allocated blocks, a file of several names counted once). The lists switch with
// `a`, the report with --disk-usage; DOS mode has sizes alone.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"
#include "scan/file_list.h"

namespace vantro::scan {

enum class Figures { sizes, disk_usage };

// The figure of `figures` of two: a size, or the disk space beside it.
constexpr int64_t of_figures(Figures figures, int64_t size, int64_t disk) {
    return figures == Figures::disk_usage ? disk : size;
}

// A row's own files, and its files with everything below it.
constexpr int64_t own_bytes(const DirEntry& row, Figures f) { return of_figures(f, row.bytes, row.disk_bytes); }
constexpr int64_t bytes_below(const DirEntry& row, Figures f) { return of_figures(f, row.bytes_below, row.disk_below); }
// The grand total of the listed rows' own files.
constexpr int64_t total_bytes(const ScanResult& r, Figures f) { return of_figures(f, r.total_bytes, r.total_disk); }
constexpr int64_t file_bytes(const FileEntry& entry, Figures f) { return of_figures(f, entry.size, entry.disk_size); }
// The heading of a column of a row's own bytes, and the word of a total of them.
constexpr const char* bytes_heading(Figures f) { return f == Figures::disk_usage ? "Disk" : "Size"; }
constexpr const char* total_words(Figures f) { return f == Figures::disk_usage ? "Disk usage" : "Bytes"; }

// The widest of those over the listed rows.
constexpr int64_t most_own_bytes(const ListedSummary& s, Figures f) { return of_figures(f, s.most_bytes, s.most_disk); }
constexpr int64_t most_bytes_below(const ListedSummary& s, Figures f) {
    return of_figures(f, s.most_bytes_below, s.most_disk_below);
}

}  // namespace vantro::scan
