// The Help command: one page of fixed text inside the frame until a key is pressed.
#include "app/help_screen.h"

#include <cstdint>
#include <span>

#include "app/run_mode.h"
#include "scan/scan_command.h"
#include "ui/colours.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"

namespace vantro::app {

namespace {

// Rows 8, 14, 18, 21 and 23 stay blank. The longest lines end at column 78, inside the frame.
constexpr HelpLine dos_lines[] = {
    {4, "VANTRO reports, for a specified drive and optional directory (including"},
    {5, "wildcards ?, *), a list of all subdirectory names with total files and total"},
    {6, "bytes in the directory. Also reported is the total files and total bytes for"},
    {7, "all directories in the specified drive and optional directory."},
    {9, "The directory list can be viewed using the cursor keys to scroll backward"},
    {10, "and forward through the list. For each highlited directory, a list of file"},
    {11, "names with date, time, and size can be displayed by pressing the ENTER key."},
    {12, "The directory report can be saved to a user specified file. Each highlighted"},
    {13, "file can be viewed by pressing the ENTER key."},
    {15, "VANTRO can process up to 2,048 directories, 2,048 files in each directory,"},
    {16, "65,535 total files, 2,147,483,647 bytes in all directories, and view files"},
    {17, "with 255 characters/line, first 16,000 lines."},
    {19, "On CDROM drives, if a \"Drive not ready. Abort, Retry, Fail\" message occurs,"},
    {20, "press \"r\" to continue scanning drive."},
    {22, "The drv/dir or report file name can be edited with the cursor, Ins keys."},
    {24, "VANTRO V1.3 directory report. Press any key to return to the main menu."},
};

// Reuses DOS lines by index, so inserting or removing an entry in dos_lines shifts what appears
// here. dos_lines[4] to dos_lines[8] carry rows 9 to 13 with them, which is why the new text takes
// row 8 and then 14 to 23. Together they fill rows 4 to 24 with no blank row left for another
// line.
constexpr HelpLine host_lines[] = {
    dos_lines[0], dos_lines[1], dos_lines[2], dos_lines[3],
    {8, "The page fills the window and is laid out again as soon as it is resized."},
    dos_lines[4], dos_lines[5], dos_lines[6], dos_lines[7], dos_lines[8],
    {14, "/ finds a row by its name (or path); in the viewer / ? find text, n N again."},
    {15, "In Linux mode VANTRO shows the host's own names and paths and exact totals,"},
    {16, "as many directories and files as memory holds, and every line of a file."},
    {17, "List keys: s c n sort by total, files below, path (again: reversed); a disk"},
    {18, "usage; t one folder at a time (Right: into, Left: up); r reads it again."},
    {19, "Bytes of a name that do not print show as \\xNN, a backslash as \\\\; a folder"},
    {20, "that could not be read is marked ! and counted in the summary line."},
    {21, "The file list sorts by s size, m date, n name; Total is all below a folder."},
    {22, "Names are edited as in a shell: ^A ^E ^U ^K ^W, Up/Down, Tab; Esc cancels."},
    {23, "q leaves a list or the viewer and quits at the menu; Ctrl-C quits at once."},
    dos_lines[15],
};

// The frame's inside from the summary's row down.
void blank_page() {
    // Asks for the layout on each call, so the area cleared fits the page as it stands now, even
    // if it was laid out anew since the last call.
    const ui::Layout& page = ui::layout();
    ui::clear_region(page.inner_column, page.summary.row, page.last_text_column, page.last_text_row, ui::normal_attr);
}

}  // namespace

// Each page only points at its table, which lasts for the whole run; the count comes from the
// array itself and follows any line added.
const HelpPage dos_help_page{dos_lines, std::size(dos_lines)};
const HelpPage host_help_page{host_lines, std::size(host_lines)};

// Draws through one function, both at first and on a later redraw. It adds the same row offset to
// every line, so the spacing holds: with an offset of 3, rows 4 and 9 land on 7 and 12.
void show_help(const ProgramState& state) {
    const auto put = [](const ui::Layout&) {
        blank_page();
        const HelpPage& page = *run_mode().help_page;
        const ui::Layout& layout = ui::layout();
        for (const HelpLine& line : std::span(page.lines, page.count))
            ui::put_text(layout.help_text_column, line.row + layout.middle_offset.row, line.text, ui::normal_attr);
    };
    {
        // The layer lasts only for this block, so the help page is no longer registered for
        // redrawing once the key has been read. The first drawing is the explicit call after it.
        const ui::ScreenLayer layer(put);
        put(ui::layout());
        ui::get_key();
    }
    // Clearing comes first because the summary's row lies inside the cleared area. The menu rows
    // are wiped too; the menu loop draws them again on its next pass.
    blank_page();
    scan::show_summary(state.scan);
}

}  // namespace vantro::app
