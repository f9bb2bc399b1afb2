// The whole program from start-up: colours and segment by video mode, the frame, the command
// line, the guard against commands that need a scan, and quitting.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/platform.h"
#include "scan/dir_table.h"
#include "tests/scenario/app_steps.h"
#include "tests/scenario/menu_screen.h"
#include "tests/support/headless_host.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::app {
namespace {

using test_support::HeadlessHost;
using test_support::highlighted_menu_row;
using test_support::Step;
namespace key = ui::key;

// Start-up picks its colours and segment from the video mode the host reports. They are globals,
// so the checks read them inside a step, while the program waits for a key; the 'q' that follows
// ends the run.
TEST(Startup, ColoursAndSegmentByVideoMode) {
    struct Case {
        uint8_t mode;
        uint8_t normal;
        uint8_t highlight;
        uint16_t segment;
    };
    // Mode 7 is the monochrome text mode, whose buffer lies at 0xB000; the colour text modes 2 and
    // 3 use 0xB800. Mode 2 shares mode 7's attributes, 0x07 and its inverse 0x70, so segment and
    // colours have to be chosen separately.
    const Case cases[] = {{2, 0x07, 0x70, 0xB800}, {3, 0x1F, 0x4F, 0xB800}, {7, 0x07, 0x70, 0xB000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HeadlessHost host(c.mode);
        test_support::AppSteps steps(host, {{[&] {
                                          EXPECT_EQ(ui::normal_attr, c.normal);
                                          EXPECT_EQ(ui::highlight_attr, c.highlight);
                                          EXPECT_EQ(ui::video_segment, c.segment);
                                          // The frame and the bar show on the displayed page.
                                          EXPECT_EQ(host.attr_at(1, 1), c.normal);
                                          EXPECT_EQ(host.text_at(26, 2, 11), "VANTRO V1.3");
                                          // The bar covers columns 26 to 51 of row 8 only; the row
                                          // beneath proves that the highlight does not spill over.
                                          EXPECT_TRUE(host.attrs_are(8, 26, 51, c.highlight));
                                          EXPECT_TRUE(host.attrs_are(9, 26, 51, c.normal));
                                      },
                                      'q'}});
        EXPECT_EQ(host.run_program(), 1);
    }
}

// Writes with put_text directly, without running the program, to show that the host displays only
// its own mode's segment. Without this, a wrong segment could go unnoticed by the other tests.
TEST(Startup, TextWrittenToTheOtherAdaptersSegmentShowsNothing) {
    for (const uint8_t mode : std::initializer_list<uint8_t>{3, 7}) {
        SCOPED_TRACE(mode);
        HeadlessHost host(mode);
        const std::vector<uint8_t> before = host.page();
        // The segments are swapped on purpose: mode 7 gets the colour buffer and mode 3 the
        // monochrome one.
        ui::video_segment = mode == 7 ? 0xB800 : 0xB000;
        ui::put_text(1, 1, "unseen", 0x1F);
        EXPECT_EQ(host.page(), before);
    }
}

TEST(Startup, FrameAndTitle) {
    HeadlessHost host;
    test_support::AppSteps steps(host, {{[&] {
                                      const std::string top = host.row_text(1);
                                      const std::string bottom = host.row_text(25);
                                      // Code page 437 line-drawing characters: a corner, 78
                                      // horizontals and a corner make the full 80 columns.
                                      EXPECT_EQ(top, '\xDA' + std::string(78, '\xC4') + "\xBF");
                                      EXPECT_EQ(bottom, '\xC0' + std::string(78, '\xC4') + "\xD9");
                                      // Rows 1 and 25 hold the corners, so the vertical sides run
                                      // from 2 to 24.
                                      for (int row = 2; row <= 24; ++row) {
                                          EXPECT_EQ(host.text_at(1, row, 1), "\xB3") << row;
                                          EXPECT_EQ(host.text_at(80, row, 1), "\xB3") << row;
                                      }
                                      EXPECT_EQ(host.text_at(26, 2, 30), "VANTRO V1.3  DIRECTORY REPORT ");
                                      // Every cell of the screen, blanks included, in ui::normal_attr
                                      // except the bar.
                                      for (int row = 1; row <= 25; ++row) {
                                          // Row 8 mixes two attributes, the bar's and the normal
                                          // one, so a check of the whole row would fail.
                                          if (row == 8) continue;
                                          EXPECT_TRUE(host.attrs_are(row, 1, 80, 0x1F)) << row;
                                      }
                                      EXPECT_EQ(host.text_at(2, 3, 78), std::string(78, ' '));
                                  },
                                  'q'}});
    EXPECT_EQ(host.run_program(), 1);
}

// Three steps: marks are drawn and the choice made, the message is checked and dismissed with F1,
// then the cleaned row is checked. One letter is lower case and one upper, so both cases must
// reach the guard.
TEST(Startup, GuardRefusesViewAndSaveBeforeAScan) {
    for (int choice : {'v', 'S'}) {
        SCOPED_TRACE(choice);
        HeadlessHost host;
        test_support::AppSteps steps(
            host,
            {{[&] {
                  // Marks just inside and just outside the span the guard blanks.
                  for (const uint16_t column : std::initializer_list<uint16_t>{6, 7, 78, 79})
                      ui::put_text(column, 15, "#", 0x4E);
              },
              choice},
             {[&] {
                  EXPECT_EQ(host.beeps(), 1);
                  EXPECT_TRUE(host.cursor_hidden());
                  EXPECT_EQ(host.text_at(12, 15, 51), "Must get drive, directory before using this option.");
                  // The message is 51 characters long, so from column 12 it ends at 62.
                  EXPECT_TRUE(host.attrs_are(15, 12, 62, ui::normal_attr));
              },
              key::f1},
             {[&] {
                  EXPECT_EQ(host.text_at(6, 15, 1), "#");
                  // Columns 7 to 78 are 72 cells: the marks at both ends of the span are gone,
                  // while those at 6 and 79 survive.
                  EXPECT_EQ(host.text_at(7, 15, 72), std::string(72, ' '));
                  // The marks were drawn in 0x4E, so blanking must reset the attributes as well as
                  // the characters.
                  EXPECT_TRUE(host.attrs_are(15, 7, 78, ui::normal_attr));
                  EXPECT_EQ(host.text_at(79, 15, 1), "#");
                  // The key that ended the message reached no menu; Get New is highlighted.
                  EXPECT_EQ(host.beeps(), 1);
                  EXPECT_EQ(highlighted_menu_row(host), 8);
              },
              'q'}});
        EXPECT_EQ(host.run_program(), 1);
    }
}

TEST(Startup, QuitScrollsThePageUpAndEndsWithStatusOne) {
    HeadlessHost host;
    std::vector<uint8_t> before;
    // The snapshot waits for the second step because End must first move the bar to Quit; a page
    // taken earlier would differ from the scrolled one.
    test_support::AppSteps steps(host, {{{}, key::end}, {[&] { before = host.page(); }, key::enter}});
    EXPECT_EQ(host.run_program(), 1);

    const std::vector<uint8_t> after = host.page();
    // 80 columns by 25 rows, two bytes a cell for character and attribute. The assertion stops the
    // test before the iterator arithmetic below could run past a shorter page.
    ASSERT_EQ(after.size(), 4000u);
    // Rows 2 to 25 as they stood, one line higher; the menu with its bar on Quit among them.
    const auto row_2 = static_cast<long>(test_support::page_index(1, 2));
    const auto row_25 = static_cast<long>(test_support::page_index(1, 25));
    // Compares 24 rows of 160 bytes: bytes 0 to 3839 afterwards against 160 to 3999 before.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + row_25, before.begin() + row_2));
    EXPECT_EQ(highlighted_menu_row(host, 1), 12);
    EXPECT_EQ(host.row_text(25), std::string(80, ' '));
    // The line scrolled in takes 0x07, not the program's own 0x1F.
    EXPECT_TRUE(host.attrs_are(25, 1, 80, 0x07));
    EXPECT_EQ(host.cursor_row(), 25);
    EXPECT_EQ(host.cursor_column(), 2);
    EXPECT_FALSE(host.cursor_hidden());
}

// Only a single argument starts a scan. With two, the first key is already read at the menu, with
// nothing pending and no scan spec stored.
TEST(Startup, TwoArgumentsAreIgnored) {
    HeadlessHost host;
    test_support::AppSteps steps(host, {{[&] {
                                      EXPECT_EQ(pending_scan, 0);
                                      EXPECT_STREQ(host.state.scan.scan_spec, "");
                                      EXPECT_EQ(highlighted_menu_row(host), 8);
                                  },
                                  'q'}});
    EXPECT_EQ(host.run_program({"C:\\", "D:\\"}), 1);
    EXPECT_FALSE(host.state.scan.made());
}

class StartupWithDrive : public ::testing::Test {
protected:
    void SetUp() override {
        // WORK and WORK/SUB are the two directories the scan of C:\WORK must count.
        tree.dir("WORK/SUB");
        tree.file("WORK/A.TXT", "abc");
        host.mount('C', tree.path());
    }
    HeadlessHost host;
    test_support::FixtureDir tree;
};

TEST_F(StartupWithDrive, OneArgumentScansAtOnce) {
    // The scan is made before the first key is read: no menu and no editor come first. Esc
    // leaves the directory list, or only beeps when the menu is already there.
    test_support::AppSteps steps(host, {{[&] { EXPECT_EQ(host.state.scan.dir_count, 2); }, key::esc},
                                 {[&] { EXPECT_EQ(highlighted_menu_row(host), 9); }, 'q'}});
    // Given in lower case and without a closing backslash; the stored spec below has both put
    // right.
    EXPECT_EQ(host.run_program({"c:\\work"}), 1);
    // The request is cleared once it has been served.
    EXPECT_EQ(pending_scan, 0);
    EXPECT_STREQ(host.state.scan.scan_spec, "C:\\WORK\\");
}

TEST_F(StartupWithDrive, OverlongArgumentIsCutAndRefusedByTheScan) {
    // 123 characters in all, of which the spec keeps the first 79.
    const std::string argument = "C:\\" + std::string(120, 'A');
    test_support::AppSteps steps(host, {{[&] {
                                      EXPECT_EQ(std::string(host.state.scan.scan_spec).size(), 79u);
                                      EXPECT_EQ(host.text_at(3, 15, 14), "Invalid drive ");
                                  },
                                  key::enter},
                                 {[&] { EXPECT_EQ(highlighted_menu_row(host), 8); }, 'q'}});
    // The bar is back on row 8 after the refusal, where a scan that succeeds leaves it on row 9.
    EXPECT_EQ(host.run_program({argument}), 1);
    EXPECT_FALSE(host.state.scan.made());
}

}  // namespace
}  // namespace vantro::app
