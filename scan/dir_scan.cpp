// The scan's walk, its filter and the order of its listed rows.
#include "scan/dir_scan.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/scan_mode.h"
#include "scan/tree_walk.h"
#include "ui/host_text.h"
#include "ui/text.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// Lists the rows that match scan_spec (every row without `filter`), in walk order, and totals
// only those; the rows themselves stay where the walk put them, below their parents. False when
// the heap has no room for the list.
bool filter_rows(ScanResult& result, bool filter) {
    result.listed = static_cast<int32_t*>(pf::heap_alloc_zeroed(static_cast<std::size_t>(result.dir_count), sizeof(int32_t)));
    if (result.listed == nullptr) return false;
    const SumLimits largest = sum_limits();
    if (filter) {
        result.total_files = 0;
        result.total_bytes = 0;
        result.total_disk = 0;
    }
    const auto length = static_cast<int32_t>(std::strlen(result.scan_spec));
    int32_t kept = 0;
    for (int32_t i = 0; i < result.dir_count; ++i) {
        const DirEntry& row = *result.dir_table[i];
        if (filter) {
            if (match_pattern(result.scan_spec, row.name, length) != 0) continue;
            result.total_bytes = add_capped(result.total_bytes, row.bytes, largest.bytes);
            result.total_files = add_capped(result.total_files, row.files, largest.files);
            result.total_disk = add_capped(result.total_disk, row.disk_bytes, largest.bytes);
        }
        result.listed[kept++] = i;
    }
    result.listed_count = kept;
    return true;
}

void sort_listed_rows(ScanResult& result) {
    DirEntry* const* rows = result.dir_table;
    std::sort(result.listed, result.listed + result.listed_count,
              [rows](int32_t a, int32_t b) { return compare_dir_names(&rows[a], &rows[b]) < 0; });
}

// Linux mode's wildcard narrows the walk itself to the start's folders that match scan_spec's
// last component: the same rows as DOS mode's filter would keep, with nothing else read.
int32_t walk_matching(ScanResult& result, const char* start, const WalkProgress& progress, WalkListener* listener) {
    char name_pattern[host_text_size];
    ui::copy_text(name_pattern, result.scan_spec + std::strlen(start));
    name_pattern[std::strcspn(name_pattern, "/")] = '\0';
    return walk_matching_folders(start, name_pattern, result, progress, listener);
}

}  // namespace

ScanOutcome build_dir_table(ScanResult& result, const ScanStart& start, const WalkProgress& progress,
                            WalkListener* listener) {
    if (!result.allocate_dir_table()) return ScanOutcome::no_table;

    result.total_files = 0;
    result.total_bytes = 0;
    result.total_disk = 0;
    const bool narrowed = start.filter && scan_mode().wildcard_narrows_walk;
    const int32_t walked = narrowed ? walk_matching(result, start.path, progress, listener)
                                    : walk_directory(start.path, result, progress, listener);
    if (walked < 0 || !filter_rows(result, start.filter && !narrowed)) {
        // The rows are partly counted, so none of them is listed or totalled.
        result.listed_count = 0;
        result.total_files = 0;
        result.total_bytes = 0;
        result.total_disk = 0;
        return walked == walk_out_of_descriptors ? ScanOutcome::too_few_descriptors : ScanOutcome::walk_failed;
    }
    sort_listed_rows(result);
    summarise_listed_rows(result);
    return ScanOutcome::listed;
}

void summarise_listed_rows(ScanResult& result) {
    ListedSummary& summary = result.listed_summary;
    summary = {};
    if (!scan_mode().measures_rows || !result.made()) return;
    for (int32_t i = 0; i < result.listed_count; ++i) take_measure(summary, result.listed_row(i));
}

void take_measure(ListedSummary& summary, const DirEntry& row) {
    if (!scan_mode().measures_rows) return;
    if (row.unreadable) ++summary.unreadable;
    summary.most_files = std::max(summary.most_files, row.files);
    summary.most_bytes = std::max(summary.most_bytes, row.bytes);
    summary.most_files_below = std::max(summary.most_files_below, row.files_below);
    summary.most_bytes_below = std::max(summary.most_bytes_below, row.bytes_below);
    summary.most_disk = std::max(summary.most_disk, row.disk_bytes);
    summary.most_disk_below = std::max(summary.most_disk_below, row.disk_below);
    summary.widest_path = std::max(summary.widest_path, ui::host_text_width(row.name));
}

int compare_dir_names(const void* a, const void* b) {
    const DirEntry* left = *static_cast<DirEntry* const*>(a);
    const DirEntry* right = *static_cast<DirEntry* const*>(b);
    // strcmp compares as unsigned char: backslash (92) after the capitals, before the underscore.
    return std::strcmp(left->name, right->name);
}

}  // namespace vantro::scan
