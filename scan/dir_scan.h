// A whole scan without a prompt or a screen: the previous rows thrown away, the tree walked into
// new ones, the rows listed that match scan_spec's wildcards, in path order. The scan command
// runs it between its prompt and its summary; it is all a screenless report needs.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"
#include "scan/scan_answer.h"
#include "scan/tree_walk.h"

namespace vantro::scan {

enum class ScanOutcome {
    listed,       // the result holds the new scan, listed_count rows in path order
    no_table,     // the table could not be allocated: no scan is made
    walk_failed,  // more than 2,048 directories, or the heap ran out: no row is listed
    too_few_descriptors,  // a folder could not be opened for want of descriptors: no row is listed
};

// Pre: result.scan_spec is normalised and `start` was found for it. A `listener` is told the walk
// as it goes.
ScanOutcome build_dir_table(ScanResult& result, const ScanStart& start, const WalkProgress& progress = {},
                            WalkListener* listener = nullptr);
// Takes the measure of the listed rows (Linux mode) into result.listed_summary, or zeros.
void summarise_listed_rows(ScanResult& result);
// One row into the measure of some rows, as summarise_listed_rows takes each (Linux mode).
void take_measure(ListedSummary& summary, const DirEntry& row);

// For qsort over DirEntry* slots: by name, byte by byte, unsigned.
int compare_dir_names(const void* a, const void* b);

}  // namespace vantro::scan
