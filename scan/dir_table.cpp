// The directory table's globals and their release.
#include "scan/dir_table.h"

#include "platform/platform.h"

namespace vantro::scan {

namespace pf = vantro::platform;

namespace {
constexpr int16_t no_scan = -1;
constexpr uint16_t narrowest_name = 10;
}  // namespace

DirEntry** dir_table = nullptr;
int16_t dir_count = no_scan;
int16_t listed_count = 0;
uint16_t total_files = 0;
int32_t total_bytes = 0;
uint16_t name_width = narrowest_name;
char scan_spec[80] = {};
int16_t progress_col = 0;
int16_t progress_row = 0;

void free_dir_table() {
    if (dir_table != nullptr) {
        for (int16_t i = 0; i < dir_count && i < dir_table_slots; ++i) {
            DirEntry* row = dir_table[i];
            if (row == nullptr) continue;
            pf::heap_free(row->name);
            pf::heap_free(row);
        }
        pf::heap_free(dir_table);
        dir_table = nullptr;
    }
    dir_count = no_scan;
}

void reset_scan_state() {
    free_dir_table();
    listed_count = 0;
    total_files = 0;
    total_bytes = 0;
    name_width = narrowest_name;
    scan_spec[0] = '\0';
    progress_col = 0;
    progress_row = 0;
}

}  // namespace vantro::scan
