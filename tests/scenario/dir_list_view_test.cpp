// The directory list on scanned fixture trees: header, rows, markers, footer, and the screen it
// leaves behind on Esc.
#include <gtest/gtest.h>

#include "tests/support/screen_text.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "scan/dir_table.h"
#include "tests/scenario/browse_scenario.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::browse {
namespace {

using test_support::repeat;
using test_support::rule;

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::more_down;
using test_support::more_up;
using test_support::no_more;
namespace key = ui::key;

// gtest builds a new fixture for each test, so a test starts with its own host and an empty tree.
// Files go into the tree first; scan_and_browse then mounts it as D:, scans it and runs the list.
class DirViewTest : public ::testing::Test {
protected:
    HeadlessHost host;
    FixtureDir tree;
};

// Positions are 1-based. The last argument of text() is a length, that of attrs_are() a column:
// text(2, 8, 29) reads columns 2 to 30, attrs_are(8, 2, 29, ...) checks columns 2 to 29.
TEST_F(DirViewTest, ShowsHeaderRowsMarkersAndFooterThenGivesTheScreenBack) {
    tree.file("ROOT.TXT", std::string(10, 'r'));
    tree.file("A/BIG.DAT", std::string(65535, 'b'));
    tree.file("A/EMPTY.DAT");
    tree.dir("B");
    // One key gives two screens: screens[0] as the list waits for Esc, and screens.back() once the
    // command has returned.
    const auto screens = test_support::scan_and_browse(host, tree, {key::esc});
    const auto& list = screens[0];

    EXPECT_EQ(list.text(2, 6, 27), " Dir Name   Files     Size ");
    EXPECT_EQ(list.text(2, 7, 9), no_more);
    EXPECT_EQ(list.text(2, 8, 29), std::string(" D:\\       ") + "    1" + " " + "         10" + " ");
    EXPECT_EQ(list.text(2, 9, 28), std::string(" D:\\A\\     ") + "    2" + " " + "     65,535");
    EXPECT_EQ(list.text(2, 10, 28), std::string(" D:\\B\\     ") + "    0" + " " + "          0");
    EXPECT_EQ(list.text(2, 11, 9), no_more);
    for (int row = 12; row <= 24; ++row) EXPECT_EQ(list.text(2, row, 78), std::string(78, ' ')) << row;

    // The selected row is highlighted over exactly its width.
    EXPECT_TRUE(list.attrs_are(8, 2, 29, ui::highlight_attr));
    // A row here is 28 cells: a blank, 10 for the path, 5 for the count, a blank and 11 for the
    // size. From column 2 it ends at 29, so column 30 must stay normal.
    EXPECT_EQ(list.attr(30, 8), ui::normal_attr);
    EXPECT_TRUE(list.attrs_are(9, 2, 29, ui::normal_attr));
    EXPECT_TRUE(list.cursor_hidden);

    EXPECT_EQ(list.row(25), "\xC0" + repeat(rule, 4) +
                                " ESC: Quit  \x19 \x18 PGUP PGDN HOME END: Scan List  ENTER: View File List " +
                                repeat(rule, 5) + "\xD9");

    const auto& after = screens.back();
    EXPECT_EQ(after.row(25), "\xC0" + repeat(rule, 78) + "\xD9");
    for (int row = 6; row <= 24; ++row)
        EXPECT_EQ(after.row(row), "\xB3" + std::string(78, ' ') + "\xB3") << row;
    EXPECT_FALSE(after.cursor_hidden);
}

TEST_F(DirViewTest, FortyDirectoriesScrollWithTheMarkers) {
    // Numbering starts at 1 because the root is the first of the forty rows.
    for (int i = 1; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "D%02d", i);
        tree.dir(name);
    }
    const auto screens = test_support::scan_and_browse(host, tree, {key::end, key::esc});

    EXPECT_EQ(screens[0].text(2, 7, 9), no_more);
    EXPECT_EQ(screens[0].text(2, 24, 9), more_down);
    EXPECT_EQ(screens[0].text(3, 23, 7), "D:\\D15\\");

    const auto& at_end = screens[1];
    EXPECT_EQ(at_end.text(2, 7, 9), more_up);
    EXPECT_EQ(at_end.text(2, 24, 9), no_more);
    for (int row = 8; row <= 23; ++row) {
        char path[24];
        // End puts the last 16 of the 40 entries in the window, so row 8 shows D24 and row 23
        // shows 23 - 8 + 24 = D39.
        std::snprintf(path, sizeof path, "D:\\D%02d\\", row - 8 + 24);
        EXPECT_EQ(at_end.text(3, row, 7), path) << row;
    }
    EXPECT_TRUE(at_end.attrs_are(23, 2, 29, ui::highlight_attr));
    EXPECT_TRUE(at_end.attrs_are(22, 2, 29, ui::normal_attr));
}

// Its DOS path has 66 characters: name_width 66 would make rows of 84 characters, past column 79.
const std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG";
const std::string deep_dos = "D:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\";

TEST_F(DirViewTest, DeepPathsShowTheirEndsAndEveryRowKeepsItsNumbers) {
    tree.file(deep + "/F.TXT", "x");
    const auto screens = test_support::scan_and_browse(host, tree, {key::end, key::esc});
    // The scan keeps the full path length; the narrowing to 60 happens in the view alone.
    ASSERT_EQ(host.state.scan.name_width, 66);

    // The path column is 60 wide: a row reaches column 79, the header column 77.
    const auto& list = screens[0];
    EXPECT_EQ(list.text(2, 6, 78), " Dir Name" + std::string(52, ' ') + " Files     Size  ");
    EXPECT_EQ(list.text(2, 8, 78), " D:\\" + std::string(57, ' ') + "    0" + " " + "          0");
    const auto& at_end = screens[1];
    // The root and seven nested directories fill rows 8 to 15, so the deepest is on row 15. Three
    // dots and the last 57 of its 66 characters make up the 60 cells.
    EXPECT_EQ(at_end.text(2, 15, 78), " ..." + deep_dos.substr(66 - 57) + "    1" + " " + "          1");
    // A row one cell too long would overwrite the frame's right side in column 80.
    for (const auto* screen : {&list, &at_end}) {
        for (int row = 2; row <= 24; ++row) {
            EXPECT_EQ(screen->text(1, row, 1), "\xB3") << row;
            EXPECT_EQ(screen->text(80, row, 1), "\xB3") << row;
        }
    }
    EXPECT_TRUE(at_end.attrs_are(15, 2, 79, ui::highlight_attr));

    // Esc clears everything the rows reached, column 79 included.
    for (int row = 6; row <= 24; ++row) {
        EXPECT_EQ(screens.back().row(row), "\xB3" + std::string(78, ' ') + "\xB3") << row;
        EXPECT_TRUE(screens.back().attrs_are(row, 2, 79, ui::normal_attr)) << row;
    }
}

TEST_F(DirViewTest, ADeepTreeWithAGigabyteTotalNarrowsThePathsForIt) {
    std::filesystem::resize_file(tree.file(deep + "/HUGE.DAT"), 1'500'000'000);
    const auto screens = test_support::scan_and_browse(host, tree, {key::end, key::esc});

    // Two columns narrower for the 13-character total, which ends in column 79.
    EXPECT_EQ(screens[0].text(2, 6, 78), " Dir Name" + std::string(50, ' ') + " Files     Size    ");
    // Here the path gets 58 cells, three dots and 55 characters: 1 + 58 + 5 + 1 + 13 = 78, which
    // is columns 2 to 79.
    EXPECT_EQ(screens[1].text(2, 15, 78), " ..." + deep_dos.substr(66 - 55) + "    1" + " " + "1,500,000,000");
    EXPECT_EQ(screens[1].text(80, 15, 1), "\xB3");
}

TEST_F(DirViewTest, AGigabyteTotalWidensEveryRowSoScrollingLeavesNoTail) {
    // Sparse, so it costs no disk: its 13-character total is two wider than its column.
    std::filesystem::resize_file(tree.file("A/HUGE.DAT"), 1'500'000'000);
    // With the root and A these fifteen make 17 entries, one more than the window holds, so End
    // scrolls by exactly one row.
    for (char c = 'B'; c <= 'P'; ++c) tree.dir(std::string(1, c));
    const auto screens = test_support::scan_and_browse(host, tree, {key::end, key::esc});

    EXPECT_EQ(screens[0].text(2, 9, 30), std::string(" D:\\A\\     ") + "    1" + " " + "1,500,000,000");
    // The root's own total is short, yet its highlight runs to column 31, since the widest total
    // sets the width of all rows.
    EXPECT_TRUE(screens[0].attrs_are(8, 2, 31, ui::highlight_attr));
    EXPECT_EQ(screens[0].attr(32, 8), ui::normal_attr);
    // After End the window has moved by one: D:\B\ stands where D:\A\ stood.
    EXPECT_EQ(screens[1].text(2, 9, 31), std::string(" D:\\B\\     ") + "    0" + " " + "          0" + "   ");
}

TEST_F(DirViewTest, AnEmptyListShowsTheHeaderAndIgnoresEveryMove) {
    tree.dir("A");
    // The pattern matches no directory, so the list opens with nothing to select; Enter must leave
    // the screen unchanged too.
    const auto screens = test_support::scan_and_browse(
        host, tree, {key::end, key::pgdn, key::down, key::enter, key::up, key::esc}, "D:\\ZZ*");
    ASSERT_EQ(host.state.scan.listed_count, 0);
    for (const auto& screen : screens) {
        // The last screen is taken after the list has closed, so the header is no longer expected
        // there. Comparing addresses works because the loop variable is a reference.
        if (&screen == &screens.back()) break;
        EXPECT_EQ(screen.text(2, 6, 26), " Dir Name   Files     Size");
        for (int row = 7; row <= 24; ++row) EXPECT_EQ(screen.text(2, row, 78), std::string(78, ' ')) << row;
    }
    EXPECT_EQ(screens.back().row(25), "\xC0" + repeat(rule, 78) + "\xD9");
}

}  // namespace
}  // namespace vantro::browse
