// A subtree's refresh: the folder walked again into a table of its own, everything the splice needs
// taken from the heap while the result is still untouched, then the new rows swapped in.
#include "scan/subtree_refresh.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "scan/dir_scan.h"
#include "scan/folder_search.h"
#include "scan/path_text.h"
#include "scan/scan_answer.h"
#include "scan/scan_mode.h"
#include "scan/table_growth.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {

// The first row after `row`'s subtree: in walk order the subtree is the run of rows below it.
int32_t subtree_end(const ScanResult& result, int32_t row) {
    const int32_t depth = result.dir_table[row]->depth;
    int32_t end = row + 1;
    while (end < result.dir_count && result.dir_table[end]->depth > depth) ++end;
    return end;
}

// Whether the folder `path` is not there now (or is no folder): the walk keeps a row for a start
// it could not find, so an empty row is asked once more. Only Linux mode's search tells.
bool folder_gone(const char* path) {
    PathText pattern(scan_mode().tables_grow);
    if (!pattern.append(path) || !pattern.append(every_entry_pattern())) return false;
    FolderSearch search;
    return search.first(pattern.c_str(), pf::dos_attr::directory | pf::dos_attr::hidden) != 0 && search.gone();
}

// Whether the scan's rows are matched against scan_spec: as the scan decides it, a wildcard that
// does not narrow the walk itself.
bool rows_filtered(const ScanResult& result) {
    char start[host_text_size];
    bool filter = false;
    return make_start_path(result.scan_spec, start, filter) && filter && !scan_mode().wildcard_narrows_walk;
}

struct Sums {
    int64_t files = 0;
    int64_t bytes = 0;
    int64_t disk = 0;
};

Sums below_of(const DirEntry& row) { return {row.files_below, row.bytes_below, row.disk_below}; }

bool any_capped(const Sums& sums, const SumLimits& largest) {
    return sums.files >= largest.files || sums.bytes >= largest.bytes || sums.disk >= largest.bytes;
}

// Row `at`'s figures below it taken again from its own and its direct folders', for a sum that
// stopped at its largest value and so cannot have a subtree's old figures taken out of it.
void sum_from_children(ScanResult& result, int32_t at, const SumLimits& largest) {
    DirEntry& row = *result.dir_table[at];
    Sums sums{row.files, row.bytes, row.disk_bytes};
    for (int32_t i = at + 1; i < result.dir_count && result.dir_table[i]->depth > row.depth; ++i) {
        const DirEntry& child = *result.dir_table[i];
        if (child.parent != at) continue;
        sums.files = add_capped(sums.files, child.files_below, largest.files);
        sums.bytes = add_capped(sums.bytes, child.bytes_below, largest.bytes);
        sums.disk = add_capped(sums.disk, child.disk_below, largest.bytes);
    }
    row.files_below = sums.files;
    row.bytes_below = sums.bytes;
    row.disk_below = sums.disk;
}

// The folders from `above` up to the walk's start: the old subtree's figures out, the new one's in.
void update_folders_above(ScanResult& result, int32_t above, const Sums& old_below, const Sums& new_below) {
    const SumLimits largest = sum_limits();
    for (int32_t at = above; at != no_parent; at = result.dir_table[at]->parent) {
        DirEntry& row = *result.dir_table[at];
        if (any_capped(below_of(row), largest)) {
            sum_from_children(result, at, largest);
            continue;
        }
        // A sum short of its largest value is exact, and so is every part of it.
        row.files_below = add_capped(row.files_below - old_below.files, new_below.files, largest.files);
        row.bytes_below = add_capped(row.bytes_below - old_below.bytes, new_below.bytes, largest.bytes);
        row.disk_below = add_capped(row.disk_below - old_below.disk, new_below.disk, largest.bytes);
    }
}

// The listed rows after the splice, into `listed`: the old ones outside the subtree where they
// were (their indexes shifted), the new subtree's that pass the filter in path order where the
// old subtree's stood. The figures and the measure of the listed rows dropped and added go to
// `dropped` and `added`. The old rows are still in `result`; the new ones are `fresh`'s first
// `fresh_rows`.
struct Relisted {
    int32_t count = 0;
    Sums dropped;
    Sums added;
    ListedSummary dropped_measure;
    ListedSummary added_measure;
};

Relisted relist(const ScanResult& result, int32_t row, int32_t end, const ScanResult& fresh, int32_t fresh_rows,
                int32_t* listed) {
    const int32_t shift = fresh_rows - (end - row);
    const char* path = result.dir_table[row]->name;
    const int32_t* old = result.listed;
    // Every path below the folder starts with the folder's own, so they all sort from here on.
    const int32_t place = static_cast<int32_t>(
        std::lower_bound(old, old + result.listed_count, path,
                         [&](int32_t index, const char* name) { return std::strcmp(result.dir_table[index]->name, name) < 0; }) -
        old);
    Relisted out;
    const auto keep_old = [&](int32_t from, int32_t to) {
        for (int32_t j = from; j < to; ++j) {
            const int32_t index = old[j];
            if (index >= row && index < end) {
                out.dropped.files += result.dir_table[index]->files;
                out.dropped.bytes += result.dir_table[index]->bytes;
                out.dropped.disk += result.dir_table[index]->disk_bytes;
                take_measure(out.dropped_measure, *result.dir_table[index]);
                continue;
            }
            listed[out.count++] = index < row ? index : index + shift;
        }
    };
    keep_old(0, place);
    const bool filtered = rows_filtered(result);
    const auto spec_length = static_cast<int32_t>(std::strlen(result.scan_spec));
    const int32_t first_new = out.count;
    for (int32_t i = 0; i < fresh_rows; ++i) {
        const DirEntry& added = *fresh.dir_table[i];
        if (filtered && match_pattern(result.scan_spec, added.name, spec_length) != 0) continue;
        out.added.files += added.files;
        out.added.bytes += added.bytes;
        out.added.disk += added.disk_bytes;
        take_measure(out.added_measure, added);
        listed[out.count++] = row + i;
    }
    std::sort(listed + first_new, listed + out.count, [&](int32_t a, int32_t b) {
        return std::strcmp(fresh.dir_table[a - row]->name, fresh.dir_table[b - row]->name) < 0;
    });
    keep_old(place, result.listed_count);
    return out;
}

// The grand totals of the listed rows: the delta where the sums are exact, else summed again.
void update_grand_totals(ScanResult& result, const Relisted& relisted) {
    const SumLimits largest = sum_limits();
    if (result.total_files < largest.files && result.total_bytes < largest.bytes && result.total_disk < largest.bytes) {
        result.total_files = add_capped(result.total_files - relisted.dropped.files, relisted.added.files, largest.files);
        result.total_bytes = add_capped(result.total_bytes - relisted.dropped.bytes, relisted.added.bytes, largest.bytes);
        result.total_disk = add_capped(result.total_disk - relisted.dropped.disk, relisted.added.disk, largest.bytes);
        return;
    }
    result.total_files = 0;
    result.total_bytes = 0;
    result.total_disk = 0;
    for (int32_t i = 0; i < result.listed_count; ++i) {
        const DirEntry& listed = result.listed_row(i);
        result.total_files = add_capped(result.total_files, listed.files, largest.files);
        result.total_bytes = add_capped(result.total_bytes, listed.bytes, largest.bytes);
        result.total_disk = add_capped(result.total_disk, listed.disk_bytes, largest.bytes);
    }
}

// The measure of the folders from `above` up to the walk's start, whose figures below them the
// refresh changes.
ListedSummary measure_folders_above(const ScanResult& result, int32_t above) {
    ListedSummary measure;
    for (int32_t at = above; at != no_parent; at = result.dir_table[at]->parent) take_measure(measure, *result.dir_table[at]);
    return measure;
}

// The listed rows' summary with the old figures taken out and the new ones put in: the old
// subtree's and the folders' above it before, the new subtree's and theirs after. The whole is
// measured again only when a widest figure stood among the old ones and the new ones fall short
// of it. Measuring the rows read alone keeps a refresh in a scan of a million rows as cheap as
// the folder's walk.
void update_summary(ScanResult& result, const Relisted& relisted, const ListedSummary& above_before,
                    const ListedSummary& above_after) {
    static constexpr int64_t ListedSummary::*widest[] = {
        &ListedSummary::most_files,       &ListedSummary::most_bytes, &ListedSummary::most_files_below,
        &ListedSummary::most_bytes_below, &ListedSummary::most_disk,  &ListedSummary::most_disk_below,
    };
    ListedSummary& whole = result.listed_summary;
    const ListedSummary& out = relisted.dropped_measure;
    const ListedSummary& in = relisted.added_measure;
    const auto lost = [](auto now, auto old_part, auto new_part) { return old_part >= now && new_part < now; };
    bool measure_again = lost(whole.widest_path, out.widest_path, in.widest_path);
    for (const auto figure : widest) {
        const int64_t old_part = std::max(out.*figure, above_before.*figure);
        const int64_t new_part = std::max(in.*figure, above_after.*figure);
        measure_again = measure_again || lost(whole.*figure, old_part, new_part);
    }
    if (measure_again) {
        summarise_listed_rows(result);
        return;
    }
    whole.unreadable += in.unreadable - out.unreadable;
    whole.widest_path = std::max(whole.widest_path, in.widest_path);
    for (const auto figure : widest) whole.*figure = std::max({whole.*figure, in.*figure, above_after.*figure});
}

RefreshOutcome walk_failure(int32_t walked) {
    return walked == walk_out_of_descriptors ? RefreshOutcome::out_of_descriptors : RefreshOutcome::out_of_memory;
}

}  // namespace

RefreshOutcome refresh_subtree(ScanResult& result, int32_t row, const WalkProgress& progress) {
    if (!result.made() || row < 0 || row >= result.dir_count || result.dir_table[row] == nullptr)
        return RefreshOutcome::no_such_row;
    const DirEntry& old_row = *result.dir_table[row];
    const int32_t end = subtree_end(result, row);
    const int32_t old_rows = end - row;

    // The new rows, in a table of their own until everything else is ready.
    ScanResult fresh;
    if (!fresh.allocate_dir_table()) return RefreshOutcome::out_of_memory;
    const int32_t walked = walk_directory(old_row.name, fresh, progress);
    if (walked < 0) return walk_failure(walked);
    const DirEntry& walked_row = *fresh.dir_table[0];
    const bool gone = fresh.dir_count == 1 && walked_row.files == 0 && !walked_row.unreadable && folder_gone(old_row.name);
    const int32_t new_rows = gone ? 0 : fresh.dir_count;

    // Room for all of it first: the new order, the table's new size, and in `fresh`'s table (a
    // scratch one, which may grow in either mode) the old rows after its own, to be freed with it.
    const int64_t row_count = int64_t{result.dir_count} - old_rows + new_rows;
    if (row_count > INT32_MAX) return RefreshOutcome::out_of_memory;
    pf::HeapPtr<int32_t> listed(static_cast<int32_t*>(pf::heap_alloc_zeroed(static_cast<std::size_t>(std::max<int64_t>(row_count, 1)), sizeof(int32_t))));
    if (listed == nullptr || !grow_pointer_table(fresh.dir_table, fresh.dir_capacity, fresh.dir_count + old_rows - 1) ||
        (row_count > 0 && !dir_table_room_for(result, static_cast<int32_t>(row_count) - 1)))
        return RefreshOutcome::out_of_memory;

    const Relisted relisted = relist(result, row, end, fresh, new_rows, listed.get());
    const Sums old_below = below_of(old_row);
    const Sums new_below = new_rows > 0 ? below_of(walked_row) : Sums{};
    const int32_t above = old_row.parent;
    const int32_t above_depth = old_row.depth;

    // The swap: the old subtree's rows into `fresh` (freed with it), the rows after it moved up or
    // down, the new rows in their place below the refreshed row's parent.
    const int32_t fresh_count = fresh.dir_count;
    std::memcpy(fresh.dir_table + fresh_count, result.dir_table + row, static_cast<std::size_t>(old_rows) * sizeof(DirEntry*));
    fresh.dir_count = fresh_count + old_rows;
    std::memmove(result.dir_table + row + new_rows, result.dir_table + end,
                 static_cast<std::size_t>(result.dir_count - end) * sizeof(DirEntry*));
    for (int32_t i = 0; i < new_rows; ++i) {
        DirEntry* moved = fresh.dir_table[i];
        fresh.dir_table[i] = nullptr;
        moved->parent = moved->parent == no_parent ? above : moved->parent + row;
        moved->depth += above_depth;
        result.dir_table[row + i] = moved;
    }
    const int32_t shift = new_rows - old_rows;
    for (auto i = static_cast<int32_t>(row_count); i < result.dir_count; ++i) result.dir_table[i] = nullptr;
    result.dir_count = static_cast<int32_t>(row_count);
    if (shift != 0) {
        for (int32_t i = row + new_rows; i < result.dir_count; ++i) {
            int32_t& parent = result.dir_table[i]->parent;
            if (parent >= end) parent += shift;
        }
    }

    const ListedSummary above_before = measure_folders_above(result, above);
    update_folders_above(result, above, old_below, new_below);
    const ListedSummary above_after = measure_folders_above(result, above);
    pf::heap_free(result.listed);
    result.listed = listed.release();
    result.listed_count = relisted.count;
    update_grand_totals(result, relisted);
    result.name_width = std::max(result.name_width, fresh.name_width);
    update_summary(result, relisted, above_before, above_after);
    return gone ? RefreshOutcome::gone : RefreshOutcome::refreshed;
}

}  // namespace vantro::scan
