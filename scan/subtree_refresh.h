// One folder of a made scan read again with everything below it, the rest of the scan kept as it
// was: the folder's rows replaced by a new walk's, the folders above it, the grand totals, the
// listed rows and their summary brought up to date. No other folder is read.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"
#include "scan/tree_walk.h"

namespace vantro::scan {

enum class RefreshOutcome {
    refreshed,           // the row and its subtree are as the folder is now (unreadable: its row alone)
    gone,                // the folder is no more: its row and everything below it are removed
    out_of_memory,       // the table or the heap ran out: the result is as it was
    out_of_descriptors,  // a folder could not be opened for want of descriptors: the result is as it was
    no_such_row,         // `row` is not a row of the result: nothing is read
};

// Walks the folder of dir_table[row] again, showing the walk's counter, and splices the new rows
// into `result` in walk order in place of the old subtree's. The rows before the subtree keep
// their indexes (the refreshed row among them, unless gone); those after it shift by the change
// in the subtree's size, their parents with them. Everything the new rows replace is freed.
// Pre: `result` holds a scan that was listed (build_dir_table gave ScanOutcome::listed).
RefreshOutcome refresh_subtree(ScanResult& result, int32_t row, const WalkProgress& progress = {});

}  // namespace vantro::scan
