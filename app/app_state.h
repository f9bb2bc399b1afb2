// What only the shell keeps: the attribute to restore at exit and the command-line scan flag.
#pragma once

namespace vantro::app {

extern int saved_attr;    // the console's attribute at start-up
extern int pending_scan;  // 1: scan_spec came from the command line and is scanned at once

// Both back to their load-time values.
void reset_app_state();

}  // namespace vantro::app
