// The "Get New Drive, Directory" command and the summary line of the current scan.
#pragma once

#include <cstdint>

#include "scan/dir_table.h"
#include "scan/figures.h"

namespace vantro::scan {

// The prompt, the answer (scan_spec as it stands when `from_command_line`, else edited at the
// prompt), its check and the scan, with every failure shown. 0 after a scan that was made (the
// caller then opens the directory list); -1 when nothing was scanned.
int16_t scan_command(ScanResult& result, bool from_command_line);
// " %s  Dirs: %d  Files: %s  Bytes: %s." at column 4 of row 4, cut at column 79; nothing while
// no scan is made. In Linux mode the path is the host's, escaped and cut from the left so that the
// numbers show whole, the count of directories has commas too, and the folders that could not
// be read are counted beside it: " /x/  Dirs: 12 (2 unreadable)  Files: ...".
void show_summary(const ScanResult& result, Figures figures = Figures::sizes);

}  // namespace vantro::scan
