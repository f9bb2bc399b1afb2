// The run's mode as one object: every layer's part of what differs between DOS mode and Linux
// mode, and the shell's own. Start-up chooses it once and hands each layer its part; after that
// no code asks which mode runs.
#pragma once

#include "app/help_screen.h"
#include "app/main_menu.h"
#include "browse/view_mode.h"
#include "report/report_mode.h"
#include "scan/scan_mode.h"
#include "ui/mode.h"

namespace vantro::app {

struct RunMode {
    const ui::UiMode* ui;
    const scan::ScanMode* scan;
    const browse::ViewMode* views;
    const report::ReportMode* report;
    // The page is the window's size (else the PC's own 80 x 25, whatever the window).
    bool page_follows_window;
    // The shell's own.
    const MenuItem* menu;  // main_menu_count rows
    const HelpPage* help_page;
    const char* no_scan_text;  // View Report or Save Report To File before any scan
};

extern const RunMode dos_run_mode;
extern const RunMode host_run_mode;

// DOS mode, or Linux mode over the long-name services, from now on: each layer is handed its part.
void choose_run_mode(bool long_names);
// The mode chosen (DOS mode's before any choice).
const RunMode& run_mode();

}  // namespace vantro::app
