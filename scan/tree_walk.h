// The walk of a directory tree into the directory table, in pre-order, at any depth.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"
#include "scan/walk_listener.h"

namespace vantro::scan {

// Why a walk stopped short: the table full or the heap (or the host's memory) exhausted, or no
// descriptor to be had for a folder (the host's limit of open files).
inline constexpr int32_t walk_out_of_memory = -1;
inline constexpr int32_t walk_out_of_descriptors = -2;

// Where the walk shows its counter, and whether it shows one (a report without a screen has
// none).
struct WalkProgress {
    int16_t progress_col = 0;
    int16_t progress_row = 0;
    bool shown = false;
};

// Records `path` in the next row of `result` (Linux mode grows its table) and walks everything
// below it, each folder a row below its parent's, adding to the rows' and the grand totals and
// writing the progress counter. In Linux mode the disk space the files take is summed beside
// their sizes, a file of several names counted at its first name in walk order. Returns the
// counter (the last row's slot), or walk_out_of_memory or walk_out_of_descriptors. In Linux mode
// a folder deleted between its listing and its search is left out. A `listener` is told each
// folder and file as the walk meets it.
int32_t walk_directory(const char* path, ScanResult& result, const WalkProgress& progress,
                       WalkListener* listener = nullptr);
// Linux mode's wildcard scan: each folder of `folder` (a path ending in '/') whose name matches
// `name_pattern` (? and *) walked as walk_directory walks it; `folder` itself gets no row and no
// other folder is read. A file of several names is counted in the disk usage once over all of
// them. 0, or walk_out_of_memory or walk_out_of_descriptors.
int walk_matching_folders(const char* folder, const char* name_pattern, ScanResult& result,
                          const WalkProgress& progress, WalkListener* listener = nullptr);

}  // namespace vantro::scan
