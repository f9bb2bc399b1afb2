// The "Get New Drive, Directory" command and the summary line of the current scan.
#pragma once

#include <cstdint>

namespace vantro::scan {

// 0 after a scan that ended in the directory list; -1 when nothing was scanned.
int16_t scan_command();
// " %s  Dirs: %d  Files: %s  Bytes: %s." at column 4 of row 4, cut at column 79; nothing while
// dir_count < 0.
void show_summary();
// Puts the current drive in front of a text that names none. `buffer` holds 80 bytes. Returns
// the buffer, or null (the buffer unchanged) when the drive would not fit in front of it.
char* complete_path(char* buffer);
// 0 when `path` matches the first `count` characters of `pattern` (? one character, * the rest).
int16_t match_pattern(const char* pattern, const char* path, int16_t count);
// For qsort over DirEntry* slots: by name, byte by byte, unsigned.
int compare_dir_names(const void* a, const void* b);

// The answer turned into a full directory text in place: upper case, a drive, a closing
// backslash. `answer` holds 80 bytes. False when the result would not fit (invalid input).
bool normalise_scan_spec(char* answer);
// Where the walk starts for a normalised `answer` (80 bytes each): the text before its wildcard
// component, or "D:" when a drive-relative text has its wildcard in the first component.
// `filter` says whether the rows must be matched against `answer`. False when no start is left.
bool make_start_path(const char* answer, char* start, bool& filter);

}  // namespace vantro::scan
