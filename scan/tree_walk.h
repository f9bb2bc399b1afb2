// The recursive walk of a directory tree into the directory table.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"

namespace vantro::scan {

// Records `path` in the next slot of `table` (of `capacity` slots; Linux mode grows it) and walks
// everything below it, adding to the totals and writing the progress counter at (progress_col,
// progress_row). Returns the counter, or -1 (table full or heap exhausted).
int32_t walk_directory(const char* path, int32_t& counter, DirEntry**& table, int32_t& capacity,
                       uint32_t& widest);

}  // namespace vantro::scan
