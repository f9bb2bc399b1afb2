// The help page: its rows, the key that ends it, and what it leaves on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/help_screen.h"
#include "scan/dir_table.h"
#include "scan/scan_command.h"
#include "tests/scenario/app_steps.h"
#include "tests/scenario/menu_screen.h"
#include "tests/support/headless_host.h"
#include "tests/support/screen_text.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace vantro::app {
namespace {

using test_support::HeadlessHost;
using test_support::repeat;
using test_support::rule;
namespace key = ui::key;

// A row inside the frame: its sides, and `text` from column 2 padded with blanks.
std::string framed(std::string text) {
    // Pads a short text and would cut a long one, so a framed row is 80 columns wide whatever it
    // is given.
    text.resize(78, ' ');
    return "\xB3" + text + "\xB3";
}

// The whole screen while the help page waits for its key.
const std::string help_screen[25] = {
    "\xDA" + repeat(rule, 78) + "\xBF",
    framed("                        VANTRO V1.3  DIRECTORY REPORT"),
    framed(""),
    framed(" VANTRO reports, for a specified drive and optional directory (including"),
    framed(" wildcards ?, *), a list of all subdirectory names with total files and total"),
    framed(" bytes in the directory. Also reported is the total files and total bytes for"),
    framed(" all directories in the specified drive and optional directory."),
    framed(""),
    framed(" The directory list can be viewed using the cursor keys to scroll backward"),
    framed(" and forward through the list. For each highlited directory, a list of file"),
    framed(" names with date, time, and size can be displayed by pressing the ENTER key."),
    framed(" The directory report can be saved to a user specified file. Each highlighted"),
    framed(" file can be viewed by pressing the ENTER key."),
    framed(""),
    framed(" VANTRO can process up to 2,048 directories, 2,048 files in each directory,"),
    framed(" 65,535 total files, 2,147,483,647 bytes in all directories, and view files"),
    framed(" with 255 characters/line, first 16,000 lines."),
    framed(""),
    framed(" On CDROM drives, if a \"Drive not ready. Abort, Retry, Fail\" message occurs,"),
    framed(" press \"r\" to continue scanning drive."),
    framed(""),
    framed(" The drv/dir or report file name can be edited with the cursor, Ins keys."),
    framed(""),
    framed(" VANTRO V1.3 directory report. Press any key to return to the main menu."),
    "\xC0" + repeat(rule, 78) + "\xD9",
};

// Columns 2 to 79 of `row` with the trailing blanks taken off.
std::string inside(const HeadlessHost& host, int row) {
    std::string text = host.text_at(2, row, 78);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so everything is erased and
    // the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// SetUp draws the frame and keeps a copy of the page, which frame_untouched later compares with
// the screen. A test that itself draws outside rows 4 to 24 has to take the copy again.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        ui::choose_colours(3);
        ui::draw_frame();
        frame_before = host.page();
    }
    // Looks at rows 1 to 3, row 25 and the side columns 1 and 80, and passes over the inside of
    // rows 4 to 24, which belongs to the help page. Both bytes of a cell are compared, so a change
    // of colour counts as much as a change of character.
    bool frame_untouched() const {
        const std::vector<uint8_t> now = host.page();
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                if (row > 3 && row < 25 && column > 1 && column < 80) continue;
                const std::size_t at = test_support::page_index(column, row);
                if (now[at] != frame_before[at] || now[at + 1] != frame_before[at + 1]) return false;
            }
        }
        return true;
    }
    HeadlessHost host;
    std::vector<uint8_t> frame_before;
};

TEST_F(Help, PageRowsWhileItWaits) {
    // Something left inside the frame by the screen before; the page blanks it.
    ui::put_text(40, 14, "left over", ui::highlight_attr);
    // The check runs while show_help waits for its key, and 'x' is handed over afterwards. The
    // page is blanked before show_help returns, so its rows have to be read in there.
    test_support::AppSteps steps(host, {{[&] {
                                      for (int row = 1; row <= 25; ++row)
                                          EXPECT_EQ(host.row_text(row), help_screen[row - 1]) << row;
                                      // The left over text was highlighted, so its attributes have
                                      // to go as well as its letters.
                                      for (int row = 4; row <= 24; ++row)
                                          EXPECT_TRUE(host.attrs_are(row, 2, 79, ui::normal_attr)) << row;
                                      EXPECT_TRUE(frame_untouched());
                                  },
                                  'x'}});
    show_help(host.state);
    EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(Help, BlankAfterTheKeyAndFrameUntouchedBeforeAScan) {
    // Row 3 lies in the part the page must leave alone. With text put there and the copy taken
    // anew, frame_untouched tells a row that was kept from one redrawn as draw_frame made it.
    ui::put_text(10, 3, "row three", ui::normal_attr);
    frame_before = host.page();
    host.press(key::esc);
    show_help(host.state);
    // No scan has been made, so not even row 4 gets a summary line back.
    for (int row = 4; row <= 24; ++row) {
        EXPECT_EQ(inside(host, row), "") << row;
        EXPECT_TRUE(host.attrs_are(row, 2, 79, ui::normal_attr)) << row;
    }
    EXPECT_TRUE(frame_untouched());
    EXPECT_EQ(host.beeps(), 0);
}

TEST_F(Help, SummaryLineComesBackAfterAScan) {
    // The result of a scan is filled in by hand in host.state, which is what show_help is given;
    // no drive is read.
    scan::ScanResult& result = host.state.scan;
    ASSERT_TRUE(result.allocate_dir_table());
    result.listed_count = 1;
    result.total_files = 3;
    result.total_bytes = 1234;
    std::strcpy(result.scan_spec, "C:\\WORK\\");
    scan::show_summary(result);
    // The row is taken as show_summary draws it, so the expected text does not depend on its
    // wording. The search for the path guards the comparison below: without it two blank rows
    // would count as equal.
    const std::string summary = host.row_text(4);
    ASSERT_NE(summary.find("C:\\WORK\\"), std::string::npos);
    host.press(key::f1);
    show_help(host.state);
    EXPECT_EQ(host.row_text(4), summary);
    for (int row = 5; row <= 24; ++row) EXPECT_EQ(inside(host, row), "") << row;
    result.free_rows();
}

// Through the menu: the key that ends the page is not handed on, whichever it is.
TEST(HelpFromMenu, AnyKeyReturnsToTheMenuOnHelp) {
    // If the ending key were handed on, q would quit at the menu before the third step, and Down
    // would move the highlight off row 11. int{'q'} gives the braced list a single element type.
    for (int ending : {key::esc, key::f1, key::enter, int{'q'}, key::down}) {
        SCOPED_TRACE(ending);
        HeadlessHost host;
        bool menu_back = false;
        // h opens the help from the menu, the second key ends it, and the third step looks at the
        // menu before q quits.
        test_support::AppSteps steps(host, {{{}, 'h'},
                                     {{}, ending},
                                     {[&] {
                                          menu_back = true;
                                          EXPECT_EQ(test_support::highlighted_menu_row(host), 11);
                                          for (int row : {4, 5, 6, 7, 13, 14, 15, 24})
                                              EXPECT_EQ(inside(host, row), "") << row;
                                      },
                                      'q'}});
        EXPECT_EQ(host.run_program(), 1);
        // The menu checks sit in a callback, so without this flag a run that did not come back to
        // the menu would skip them unnoticed.
        EXPECT_TRUE(menu_back);
        EXPECT_EQ(host.beeps(), 0);
    }
}

TEST_F(Help, InLinuxModeThePageSaysWhatHoldsThere) {
    host.use_linux_mode(std::filesystem::temp_directory_path());
    test_support::AppSteps steps(host, {{[&] {
                                      // The first paragraphs as in DOS mode, the window's rule between
                                      // them; the limits and the drives' note give way to Linux mode's own.
                                      for (int row = 1; row <= 13; ++row) {
                                          // Row 8 is blank in DOS mode but carries a line of its
                                          // own here, checked below.
                                          if (row == 8) continue;
                                          EXPECT_EQ(host.row_text(row), help_screen[row - 1]) << row;
                                      }
                                      // Only trailing blanks are dropped by inside, so the
                                      // expected texts keep the one in column 2.
                                      EXPECT_EQ(inside(host, 8), " The page fills the window and is laid out again as soon as it is resized.");
                                      EXPECT_EQ(inside(host, 14), " / finds a row by its name (or path); in the viewer / ? find text, n N again.");
                                      EXPECT_EQ(inside(host, 15), " In Linux mode VANTRO shows the host's own names and paths and exact totals,");
                                      EXPECT_EQ(inside(host, 17), " List keys: s c n sort by total, files below, path (again: reversed); a disk");
                                      EXPECT_EQ(inside(host, 20), " that could not be read is marked ! and counted in the summary line.");
                                      EXPECT_EQ(inside(host, 22), " Names are edited as in a shell: ^A ^E ^U ^K ^W, Up/Down, Tab; Esc cancels.");
                                      EXPECT_EQ(inside(host, 23), " q leaves a list or the viewer and quits at the menu; Ctrl-C quits at once.");
                                      EXPECT_EQ(host.row_text(24), help_screen[23]);
                                      for (int row = 4; row <= 24; ++row)
                                          EXPECT_TRUE(host.attrs_are(row, 2, 79, ui::normal_attr)) << row;
                                  },
                                  'x'}});
    show_help(host.state);
}

TEST(LinuxMenu, TheFirstRowNamesNoDriveAndTheRefusalNoneEither) {
    HeadlessHost host;
    host.use_linux_mode(std::filesystem::temp_directory_path());
    test_support::Script script;
    // Each check looks at the screen before its key is pressed: first the menu as it opens, then
    // the refusal that v brought because no directory has been read, then, after x, the menu again
    // with the highlight on row 8.
    script.key('v', [&] { EXPECT_EQ(host.text_at(26, 8, 26), "    Get New Directory     "); })
        .key('x', [&] { EXPECT_EQ(host.text_at(12, 15, 46), "Must get a directory before using this option."); })
        .key('q', [&] { EXPECT_EQ(test_support::highlighted_menu_row(host), 8); });
    EXPECT_EQ(test_support::run_script(host, script), 1);
}

}  // namespace
}  // namespace vantro::app
