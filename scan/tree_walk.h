// The recursive walk of a directory tree into the directory table.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"

namespace vantro::scan {

// Records `path` in the next slot and walks everything below it, adding to the totals and
// writing the progress counter at (progress_col, progress_row). Returns the counter, or -1
// (table full or heap exhausted).
int16_t walk_directory(const char* path, int16_t& counter, DirEntry** table, int16_t capacity,
                       uint16_t& widest);

}  // namespace vantro::scan
