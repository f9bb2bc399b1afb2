// A whole scan without a prompt or a screen: the previous table thrown away, the tree walked
// into a new one, the rows filtered by scan_spec's wildcards and sorted by path. The scan
// command runs it between its prompt and its summary; it is all a screenless report needs.
#pragma once

#include "scan/scan_answer.h"

namespace vantro::scan {

enum class ScanOutcome {
    listed,       // the table holds the new scan, listed_count rows sorted at its front
    no_table,     // the table could not be allocated: dir_count is -1
    walk_failed,  // more than 2,048 directories, or the heap ran out: no row is listed
};

// Pre: scan_spec is normalised and `start` was found for it.
ScanOutcome build_dir_table(const ScanStart& start);
// For qsort over DirEntry* slots: by name, byte by byte, unsigned.
int compare_dir_names(const void* a, const void* b);

}  // namespace vantro::scan
