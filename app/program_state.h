// What the program keeps between its commands. The entry point owns it for the whole run and
// hands it to the menu loop; a test owns one per case.
#pragma once

#include "scan/dir_table.h"

namespace vantro::app {

struct ProgramState {
    scan::ScanResult scan;  // the last scan, read by the views, the summary line and the report
};

}  // namespace vantro::app
