// The "Save Report To File" command: the directory table written to a text file.
#pragma once

#include "scan/dir_table.h"

namespace vantro::report {

extern char report_path[80];

void write_report(const scan::ScanResult& result);
// True when the file can be opened for reading.
bool file_exists(const char* name);
void reset_report_state();

}  // namespace vantro::report
