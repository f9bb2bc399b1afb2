// The scan command's lines in each mode: the answer shown back in its field once it is
// normalised, and the summary line of a made scan.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"
#include "scan/figures.h"

namespace vantro::scan {

// Where the question and its answer's field stand, as the layout puts the dialogue.
int prompt_row();
int field_column();

// The normalised answer over the edited one, and blanks after it to the frame, so that no
// character of a longer edited text stays beside it.
void put_dos_answer(const char* text);
// Linux mode's: the answer as the editor shows it, its end when it is wider than the row.
void put_host_answer(const char* text);

// " %s  Dirs: %d  Files: %s  Bytes: %s." where the layout puts the summary line, cut at the last
// text column.
void show_dos_summary(const ScanResult& result, Figures figures);
// Linux mode's: the numbers whole after the path, which takes what room is left (escaped, cut
// from the left), the count of directories with commas too, and the folders that could not be
// read counted beside it: " /x/  Dirs: 12 (2 unreadable)  Files: ...".
// With disk usage, the bytes are the disk space the files take: "... Disk usage: 1,234."
void show_host_summary(const ScanResult& result, Figures figures);

}  // namespace vantro::scan
