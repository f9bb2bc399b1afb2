// Start-up, the main menu loop with its dispatch, and quitting.
#include "app/program.h"

#include "app/app_state.h"
#include "app/help_screen.h"
#include "app/main_menu.h"
#include "app/run_mode.h"
#include "browse/dir_list_view.h"
#include "platform/platform.h"
#include "report/save_report.h"
#include "scan/dir_table.h"
#include "scan/scan_command.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "ui/text.h"

namespace vantro::app {

namespace pf = vantro::platform;

namespace {

constexpr uint8_t select_scan = 0;
constexpr uint8_t select_view = 1;
constexpr uint8_t select_save = 2;
constexpr uint8_t select_help = 3;


// Each command returns the menu row to highlight on the next pass.
uint8_t run_scan(ProgramState& state) { return scan_then_view(state) == -1 ? select_scan : select_view; }
uint8_t run_view(ProgramState& state) {
    browse::view_directories(state.scan);
    return select_view;
}
uint8_t run_save(ProgramState& state) {
    report::write_report(state.scan);
    return select_save;
}
uint8_t run_help(ProgramState& state) {
    show_help(state);
    return select_help;
}
uint8_t run_quit(ProgramState&) { quit_program(1); }

constexpr uint8_t (*commands[main_menu_count])(ProgramState&) = {run_scan, run_view, run_save, run_help,
                                                                  run_quit};

// View Report and Save Report To File have nothing to show before a scan.
void refuse_without_scan() {
    ui::show_cursor(0);
    ui::beep();
    const auto put = [](const ui::Layout&) {
        const ui::Place at = ui::layout().no_scan_message;
        ui::put_text(at.column, at.row, run_mode().no_scan_text, ui::normal_attr);
    };
    {
        const ui::ScreenLayer layer(put);
        put(ui::layout());
        ui::get_key();
    }
    const ui::Layout& page = ui::layout();
    ui::clear_region(page.no_scan_first_column, page.no_scan_message.row, page.no_scan_last_column,
                     page.no_scan_message.row, ui::normal_attr);
    ui::show_cursor(1);
}

}  // namespace

void program_main(ProgramState& state, int argc, char** argv) {
    if (run_mode().page_follows_window)
        ui::lay_out_window();
    else
        ui::lay_out_page();
    saved_attr = pf::console_start_attr();
    ui::choose_colours(pf::bios_video_mode());
    ui::draw_frame();
    uint8_t selection = select_scan;
    bool menu_shown = false;
    // Beneath every screen: the frame, the last scan's summary line, and the menu once it has
    // shown, which stays under the commands it starts until a screen covers it.
    const auto shell = [&](const ui::Layout&) {
        ui::draw_frame();
        scan::show_summary(state.scan);
        if (menu_shown) draw_menu(run_mode().menu, main_menu_count, selection, ui::normal_attr, ui::highlight_attr);
    };
    const ui::ScreenLayer frame(shell);
    state.scan.scan_spec[0] = '\0';
    report::report_path[0] = '\0';
    if (argc == 2) {
        // A longer argument is cut to what the mode's path texts hold. No directory DOS can reach
        // has a path that long and the wildcard filter stops at the first *, so the cut never
        // changes what a scan finds; a text that reaches nothing is refused by the scan command.
        ui::copy_text(state.scan.scan_spec, scan::path_text_capacity(), argv[1]);
        pending_scan = 1;
    }

    for (;;) {
        if (pending_scan != 0) {
            selection = select_scan;
        } else {
            menu_shown = true;
            selection = run_menu(run_mode().menu, main_menu_count, selection,
                                 ui::normal_attr, ui::highlight_attr);
        }
        if ((selection == select_view || selection == select_save) && !state.scan.made()) {
            refuse_without_scan();
            selection = select_scan;
            continue;
        }
        selection = commands[selection](state);
    }
}

int16_t scan_then_view(ProgramState& state) {
    // The text from the command line is scanned as it stands, once.
    const bool from_command_line = pending_scan != 0;
    pending_scan = 0;
    if (scan::scan_command(state.scan, from_command_line) == -1) return -1;
    browse::view_directories(state.scan);
    return 0;
}

void quit_program(int status) {
    pf::console_goto(1, ui::layout().rows);
    pf::console_set_attr(static_cast<uint8_t>(saved_attr));
    // The line feed on the last row scrolls the page up, leaving the program's last screen above the
    // shell's prompt.
    pf::console_put_text("\r\n ");
    pf::process_exit(status);
}

}  // namespace vantro::app
