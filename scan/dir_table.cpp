// The directory table's rows, its growth in Linux mode and its release.
#include "scan/dir_table.h"

#include "platform/platform.h"
#include "scan/table_growth.h"
#include "scan/scan_mode.h"

namespace vantro::scan {

namespace pf = vantro::platform;

std::size_t path_text_capacity() { return scan_mode().path_capacity; }

SumLimits sum_limits() { return scan_mode().largest; }

bool ScanResult::allocate_dir_table() {
    // Also zeroes the counts, so a failed allocation below leaves an empty result rather than
    // counts over a null table.
    free_rows();
    dir_table = static_cast<DirEntry**>(pf::heap_alloc_zeroed(dir_table_slots, sizeof(DirEntry*)));
    dir_capacity = dir_table != nullptr ? dir_table_slots : 0;
    return dir_table != nullptr;
}

bool dir_table_room_for(ScanResult& result, int32_t index) {
    // In DOS mode index 2047 is the last to pass; 2048 falls through and is refused, as
    // tables_grow is false there.
    if (index < result.dir_capacity) return true;
    return scan_mode().tables_grow && grow_pointer_table(result.dir_table, result.dir_capacity, index);
}

void ScanResult::free_rows() {
    if (dir_table != nullptr) {
        for (int32_t i = 0; i < dir_count && i < dir_capacity; ++i) {
            DirEntry* row = dir_table[i];
            if (row == nullptr) continue;
            // A name placed just after its row goes with the row's block; only a separate one is
            // freed, and before the row that holds its pointer.
            if (row->name != reinterpret_cast<char*>(row + 1)) pf::heap_free(row->name);
            pf::heap_free(row);
        }
        pf::heap_free(dir_table);
        dir_table = nullptr;
    }
    pf::heap_free(listed);
    listed = nullptr;
    // With pointers and counts cleared, a second call, such as the destructor's, finds no rows to
    // free.
    dir_capacity = 0;
    dir_count = 0;
    listed_count = 0;
    listed_summary = {};
}

}  // namespace vantro::scan
