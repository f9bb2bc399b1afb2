// A whole scan without a prompt or a screen: the previous table thrown away, the tree walked
// into a new one, the rows filtered by scan_spec's wildcards and sorted by path. The scan
// command runs it between its prompt and its summary; it is all a screenless report needs.
#pragma once

#include <cstdint>

#include "scan/scan_answer.h"

namespace vantro::scan {

enum class ScanOutcome {
    listed,       // the table holds the new scan, listed_count rows sorted at its front
    no_table,     // the table could not be allocated: dir_count is -1
    walk_failed,  // more than 2,048 directories, or the heap ran out: no row is listed
    too_few_descriptors,  // a folder could not be opened for want of descriptors: no row is listed
};

// Pre: scan_spec is normalised and `start` was found for it.
ScanOutcome build_dir_table(const ScanStart& start);
// What the listed rows of the current scan hold at their widest, taken in one pass when a scan
// ends in Linux mode, so that neither the summary line, the directory list nor the report walks a
// table of a million rows again. All zero in DOS mode and before a scan.
struct ListedSummary {
    int64_t unreadable = 0;    // folders that could not be read
    int64_t most_files = 0;    // the largest count of files of one row
    int64_t most_bytes = 0;    // the largest byte total of one row
    uint32_t widest_path = 0;  // the columns of the widest path, escaped
};
extern ListedSummary listed_summary;
// Takes the measure of dir_table's rows 0 to listed_count - 1 (Linux mode), or zeros.
void summarise_listed_rows();

// For qsort over DirEntry* slots: by name, byte by byte, unsigned.
int compare_dir_names(const void* a, const void* b);

}  // namespace vantro::scan
