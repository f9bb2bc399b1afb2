// The answer to the scan prompt made into scan_spec's form, where its walk starts, and the
// wildcard match that keeps the rows of a scan with ? or *.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"

namespace vantro::scan {

// Where a scan's walk starts, and whether its rows must then match scan_spec.
struct ScanStart {
    char path[host_text_size] = {};
    bool filter = false;
};

// The answer turned into a full directory text in place: upper case, a drive, a closing
// backslash. In Linux mode a host path, case kept: made full (an empty answer is the current
// directory), its folder followed to the real one as cd follows links, a closing '/', wildcards
// only in its last component. `answer` holds path_text_capacity() bytes. False when the result
// would not fit (invalid input), and in Linux mode when it names no folder.
bool normalise_scan_spec(char* answer);
// Each mode's normalisation: DOS mode's, and Linux mode's host path made full (an empty answer is
// the current directory), its folder part followed to the real folder as cd follows links, with
// a closing '/', wildcards only in its last component.
bool normalise_dos_spec(char* answer);
bool normalise_host_spec(char* answer);
// Puts the current drive in front of a text that names none. `buffer` holds path_text_capacity()
// bytes. Returns
// the buffer, or null (the buffer unchanged) when the drive would not fit in front of it.
char* complete_path(char* buffer);
// Where the walk starts for a normalised `answer` (path_text_capacity() bytes each): the text before its wildcard
// component, or "D:" when a drive-relative text has its wildcard in the first component.
// `filter` says whether the rows must be matched against `answer`. False when no start is left.
bool make_start_path(const char* answer, char* start, bool& filter);
// make_start_path, then DOS's test that the start holds at least one directory or normal file
// (a root without any counts as empty); in Linux mode normalise_scan_spec has found the folder,
// and one that cannot be read is scanned as its marked row. False: "Invalid drive and/or
// directory".
bool find_scan_start(const char* answer, ScanStart& start);
// 0 when `path` matches the first `count` characters of `pattern` (? one character, * the rest).
int16_t match_pattern(const char* pattern, const char* path, int32_t count);

}  // namespace vantro::scan
