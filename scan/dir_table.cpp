// The directory table's globals, its growth in Linux mode and its release.
#include "scan/dir_table.h"

#include "platform/platform.h"
#include "scan/table_growth.h"
#include "ui/mode.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {
constexpr int32_t no_scan = -1;
constexpr uint32_t narrowest_name = 10;
}  // namespace

DirEntry** dir_table = nullptr;
int32_t dir_capacity = 0;
int32_t dir_count = no_scan;
int32_t listed_count = 0;
int64_t total_files = 0;
int64_t total_bytes = 0;
uint32_t name_width = narrowest_name;
char scan_spec[host_text_size] = {};
int16_t progress_col = 0;
int16_t progress_row = 0;

std::size_t path_text_capacity() { return ui::linux_mode() ? host_text_size : dos_text_size; }

SumLimits sum_limits() {
    return ui::linux_mode() ? SumLimits{INT64_MAX, INT64_MAX} : SumLimits{dos_largest_bytes, dos_largest_files};
}

// add_capped compares the value with the room left under the limit, so the sum itself cannot
// overflow: in DOS mode 2,147,483,000 plus 1,000 has only 647 left and gives 2,147,483,647.
int64_t add_bytes(int64_t sum, int64_t value) { return add_capped(sum, value, sum_limits().bytes); }

int64_t add_files(int64_t sum, int64_t value) { return add_capped(sum, value, sum_limits().files); }

bool allocate_dir_table() {
    free_dir_table();
    dir_table = static_cast<DirEntry**>(pf::heap_alloc_zeroed(dir_table_slots, sizeof(DirEntry*)));
    dir_capacity = dir_table != nullptr ? dir_table_slots : 0;
    return dir_table != nullptr;
}

bool dir_table_room_for(DirEntry**& table, int32_t& capacity, int32_t index) {
    // Slot 2,047 is the last of a fresh table; index 2,048 is refused in DOS mode and makes the
    // table try to grow in Linux mode.
    if (index < capacity) return true;
    return ui::linux_mode() && grow_pointer_table(table, capacity, index);
}

void free_dir_table() {
    if (dir_table != nullptr) {
        // Both bounds matter: dir_count is -1 with no scan, and build_dir_table's extra step after
        // a failed walk may take it past the last slot. A counted slot can also still be null.
        for (int32_t i = 0; i < dir_count && i < dir_capacity; ++i) {
            DirEntry* row = dir_table[i];
            if (row == nullptr) continue;
            pf::heap_free(row->name);
            pf::heap_free(row);
        }
        pf::heap_free(dir_table);
        dir_table = nullptr;
    }
    dir_capacity = 0;
    dir_count = no_scan;
}

void reset_scan_state() {
    free_dir_table();
    // free_dir_table leaves listed_count alone, so it is zeroed here, or rows of the freed table
    // would still count as listed.
    listed_count = 0;
    total_files = 0;
    total_bytes = 0;
    name_width = narrowest_name;
    scan_spec[0] = '\0';
    progress_col = 0;
    progress_row = 0;
}

}  // namespace vantro::scan
