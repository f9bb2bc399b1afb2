// The two modes, each of its layers' parts, and the choice between them.
#include "app/run_mode.h"

namespace vantro::app {

const RunMode dos_run_mode{
    .ui = &ui::dos_ui_mode,
    .scan = &scan::dos_scan_mode,
    .views = &browse::dos_view_mode,
    .report = &report::dos_report_mode,
    // The PC's own text page, whatever the window.
    .page_follows_window = false,
    .menu = main_menu,
    .help_page = &dos_help_page,
    .no_scan_text = "Must get drive, directory before using this option.",
};

const RunMode host_run_mode{
    .ui = &ui::host_ui_mode,
    .scan = &scan::host_scan_mode,
    .views = &browse::host_view_mode,
    .report = &report::host_report_mode,
    // The window's size from start-up on.
    .page_follows_window = true,
    .menu = host_main_menu,
    .help_page = &host_help_page,
    .no_scan_text = "Must get a directory before using this option.",
};

namespace {
const RunMode* chosen = &dos_run_mode;
}

void choose_run_mode(bool long_names) {
    chosen = long_names ? &host_run_mode : &dos_run_mode;
    ui::use_ui_mode(*chosen->ui);
    scan::use_scan_mode(*chosen->scan);
    browse::use_view_mode(*chosen->views);
    report::use_report_mode(*chosen->report);
}

const RunMode& run_mode() { return *chosen; }

}  // namespace vantro::app
