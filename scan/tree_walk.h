// The walk of a directory tree into the directory table, in pre-order, at any depth.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"

namespace vantro::scan {

// Why a walk stopped short: the table full or the heap (or the host's memory) exhausted, or no
// descriptor to be had for a folder (the host's limit of open files).
inline constexpr int32_t walk_out_of_memory = -1;
inline constexpr int32_t walk_out_of_descriptors = -2;

// Records `path` in the next slot of `table` (of `capacity` slots; Linux mode grows it) and walks
// everything below it, adding to the totals and writing the progress counter at (progress_col,
// progress_row). Returns the counter, or walk_out_of_memory or walk_out_of_descriptors. In Linux
// mode a folder deleted between its listing and its search is left out.
int32_t walk_directory(const char* path, int32_t& counter, DirEntry**& table, int32_t& capacity,
                       uint32_t& widest);
// Linux mode's wildcard scan: each folder of `folder` (a path ending in '/') whose name matches
// `name_pattern` (? and *) walked as walk_directory walks it; `folder` itself gets no row and no
// other folder is read. 0, or walk_out_of_memory or walk_out_of_descriptors.
int walk_matching_folders(const char* folder, const char* name_pattern, int32_t& counter, DirEntry**& table,
                          int32_t& capacity, uint32_t& widest);

}  // namespace vantro::scan
