// `vantro --report FILE [--details] [DIR]`: the report written with no screen at all.
#pragma once

#include "main/command_line.h"

namespace vantro::main {

// The whole run: FILE checked, the scan and the report on the screenless host, FILE replaced.
// The exit status: 0 when FILE holds the whole report (with a line on standard error for each
// folder it could not read, and one for the folders too deep for DOS), else 1 after one line on
// standard error (none for a reader of standard output that went away).
int run_report_command(const CommandLine& line);

}  // namespace vantro::main
