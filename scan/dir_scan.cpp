// The scan's walk, filter and sort into a new directory table.
#include "scan/dir_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "scan/dir_table.h"
#include "scan/tree_walk.h"
#include "ui/host_text.h"
#include "ui/mode.h"
#include "ui/text.h"

namespace vantro::scan {

namespace {

// Keeps the rows that match scan_spec at the front, in walk order, and totals only those.
void filter_rows() {
    total_files = 0;
    total_bytes = 0;
    const auto length = static_cast<int32_t>(std::strlen(scan_spec));
    int32_t kept = 0;
    for (int32_t i = 0; i < dir_count; ++i) {
        if (match_pattern(scan_spec, dir_table[i]->name, length) != 0) continue;
        total_bytes = add_bytes(total_bytes, dir_table[i]->bytes);
        total_files = add_files(total_files, dir_table[i]->files);
        std::swap(dir_table[i], dir_table[kept]);
        ++kept;
    }
    listed_count = kept;
}

// Linux mode's wildcard narrows the walk itself to the start's folders that match scan_spec's
// last component: the same rows as DOS mode's filter would keep, with nothing else read.
int32_t walk_matching(const char* start) {
    char name_pattern[host_text_size];
    ui::copy_text(name_pattern, scan_spec + std::strlen(start));
    name_pattern[std::strcspn(name_pattern, "/")] = '\0';
    return walk_matching_folders(start, name_pattern, dir_count, dir_table, dir_capacity, name_width);
}

}  // namespace

ScanOutcome build_dir_table(const ScanStart& start) {
    listed_summary = {};
    if (!allocate_dir_table()) return ScanOutcome::no_table;

    total_files = 0;
    total_bytes = 0;
    const bool narrowed = start.filter && ui::linux_mode();
    const int32_t walked = narrowed ? walk_matching(start.path)
                                    : walk_directory(start.path, dir_count, dir_table, dir_capacity, name_width);
    if (walked < 0) {
        // Every touched slot is counted so the next scan frees it; the rows themselves are
        // unsorted and partly counted, so none of them is listed or totalled.
        ++dir_count;
        listed_count = 0;
        total_files = 0;
        total_bytes = 0;
        return walked == walk_out_of_descriptors ? ScanOutcome::too_few_descriptors : ScanOutcome::walk_failed;
    }

    ++dir_count;
    listed_count = dir_count;
    if (start.filter && !narrowed) filter_rows();
    std::qsort(dir_table, static_cast<std::size_t>(listed_count), sizeof(DirEntry*), compare_dir_names);
    summarise_listed_rows();
    return ScanOutcome::listed;
}

ListedSummary listed_summary;

void summarise_listed_rows() {
    listed_summary = {};
    if (!ui::linux_mode() || dir_table == nullptr) return;
    for (int32_t i = 0; i < listed_count; ++i) {
        const DirEntry& row = *dir_table[i];
        if (row.unreadable) ++listed_summary.unreadable;
        listed_summary.most_files = std::max(listed_summary.most_files, row.files);
        listed_summary.most_bytes = std::max(listed_summary.most_bytes, row.bytes);
        listed_summary.widest_path = std::max(listed_summary.widest_path, ui::host_text_width(row.name));
    }
}

int compare_dir_names(const void* a, const void* b) {
    const DirEntry* left = *static_cast<DirEntry* const*>(a);
    const DirEntry* right = *static_cast<DirEntry* const*>(b);
    // strcmp compares as unsigned char: backslash (92) after the capitals, before the underscore.
    return std::strcmp(left->name, right->name);
}

}  // namespace vantro::scan
