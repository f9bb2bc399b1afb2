// The file list in Linux mode: the host's names escaped and cut with the marker, sizes as wide
// as the widest, dates as "2023-05-25 15:54", the box grown to the left for long names, the
// folder's path as its title, and the screen under it given back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "browse/file_list_view.h"
#include "platform/dos/dos_control.h"
#include "scan/file_list.h"
#include "scan/scan_command.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/support/host_tables.h"
#include "tests/support/screen_text.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace vantro::browse {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::HostFile;
using test_support::repeat;
using test_support::rule;
namespace key = ui::key;

const std::string epoch = "1970-01-01 00:00";

class LinuxFileList : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        test_support::fill_dir_table(host, "/data/", {{"/data/", 3, 10}});
        ui::draw_frame();
        scan::show_summary(host.state.scan);
        view_dir_path = host.state.scan.listed_row(0).name;
    }

    // The box over `files`, browsed with `keys`; screens[0] is the screen before it opened.
    std::vector<test_support::Screen> browse(const std::vector<HostFile>& files, const std::vector<int>& keys) {
        const test_support::Screen before = test_support::capture(host);
        const scan::FileTableGuard table;
        const int32_t count = test_support::fill_file_table(files);
        auto screens = test_support::run_keys(host, keys, [count] { browse_listed_files(count); });
        screens.insert(screens.begin(), before);
        return screens;
    }

    HeadlessHost host;
};

// A row of the box: the name in `name_columns`, the size right-aligned in `size_columns`, the date.
std::string file_row(const std::string& name, int name_columns, const std::string& size, int size_columns) {
    return name + std::string(static_cast<std::size_t>(name_columns) - test_support::columns_of(name), ' ') + " " +
           std::string(static_cast<std::size_t>(size_columns) - size.size(), ' ') + size + " " + epoch;
}

TEST_F(LinuxFileList, ShortNamesKeepTheBoxOfDosMode) {
    const auto screens = browse({{"a.txt", 5}, {"caf\xc3\xa9.txt", 1'234'567}, {"\xe6\x97\xa5\xe6\x9c\xac.txt", 0},
                                 {"a\nb", 7}},
                                {key::esc});
    const auto& box = screens[1];
    // The widest name takes 8 columns, the size 9: the names get the 12 left of DOS mode's box.
    EXPECT_EQ(box.utf8(37, 6, 41), "┌" + repeat("─", 16) + "/data/" + repeat("─", 17) + "┐");
    EXPECT_EQ(box.utf8(37, 8, 41), "│" + file_row("a.txt", 12, "5", 9) + "│");
    EXPECT_EQ(box.utf8(37, 9, 41), "│" + file_row("caf\xc3\xa9.txt", 12, "1,234,567", 9) + "│");
    EXPECT_EQ(box.utf8(37, 10, 41), "│" + file_row("\xe6\x97\xa5\xe6\x9c\xac.txt", 12, "0", 9) + "│");
    EXPECT_EQ(box.utf8(37, 11, 41), "│" + file_row("a\\x0ab", 12, "7", 9) + "│");
    EXPECT_EQ(box.utf8(37, 23, 41), "└" + repeat("─", 6) + "ESC: Quit  ENTER: View File" + repeat("─", 6) + "┘");
    EXPECT_TRUE(box.attrs_are(8, 38, 76, ui::highlight_attr));
    EXPECT_TRUE(box.attrs_are(9, 38, 76, ui::normal_attr));
    EXPECT_EQ(box.utf8(2, 5, 78), std::string(78, ' '));

    // Esc gives back every cell and every text cell under the box.
    const auto& after = screens.back();
    EXPECT_EQ(after.page, screens[0].page);
    EXPECT_EQ(after.row_utf8(4), screens[0].row_utf8(4));
}

TEST_F(LinuxFileList, LongNamesWidenTheBoxToTheLeftAndShowWholeAboveIt) {
    const std::string longest = std::string(100, 'n') + ".log";
    const std::string longer = std::string(60, 'm') + ".txt";
    const auto screens = browse({{"short", 1}, {longest, 22}, {longer, 3}}, {key::down, key::down, key::esc});
    const auto& box = screens[1];
    // From column 2 to 77: 74 columns inside, 54 of them for names beside a size of 2.
    EXPECT_EQ(box.utf8(2, 6, 76).substr(0, 3), "┌");
    EXPECT_EQ(box.utf8(2, 8, 76), "│short" + std::string(49, ' ') + "  1 " + epoch + "│");
    EXPECT_EQ(box.utf8(2, 9, 76), "│" + longest.substr(0, 53) + "… 22 " + epoch + "│");
    EXPECT_EQ(box.utf8(2, 10, 76), "│" + longer.substr(0, 53) + "…  3 " + epoch + "│");
    EXPECT_EQ(box.utf8(2, 5, 78), std::string(78, ' '));
    // The highlighted name whole above the box, or its start when even that row cuts it.
    EXPECT_EQ(screens[2].utf8(2, 5, 78), longest.substr(0, 77) + "…");
    EXPECT_EQ(screens[3].utf8(2, 5, 78), longer + std::string(14, ' '));
    EXPECT_EQ(screens.back().page, screens[0].page);
}

TEST_F(LinuxFileList, ATitleLongerThanTheBoxShowsItsEnd) {
    const std::string path = "/very/" + std::string(50, 'p') + "/";
    test_support::fill_dir_table(host, path, {{path, 1, 1}});
    view_dir_path = host.state.scan.listed_row(0).name;
    const auto screens = browse({{"x", 1}}, {key::esc});
    // 37 columns between a cell of the edge either side.
    EXPECT_EQ(screens[1].utf8(37, 6, 41), "┌─…" + path.substr(path.size() - 36) + "─┐");
}

TEST(LinuxFileListEmpty, NoFilesIsSaidUnderTheFolderPath) {
    HeadlessHost host;
    FixtureDir tree;
    const std::string empty = tree.dir("empty").string() + "/";
    test_support::fill_dir_table(host, empty, {{empty, 0, 0}});
    ui::draw_frame();
    const auto screens = test_support::run_keys(host, {key::esc}, [&host] { view_files(host.state.scan, 0); });
    const std::string title = screens[0].utf8(37, 6, 41);
    EXPECT_NE(title.find(empty), std::string::npos) << title;
    EXPECT_EQ(screens[0].utf8(37, 7, 41), "│      No files in this directory       │");
    EXPECT_TRUE(screens[0].attrs_are(7, 43, 70, ui::highlight_attr));
}

// A folder whose names the host has no memory to list: " Out of memory " where the list would
// be, and after Esc the screen as it was; with memory, its whole list.
TEST(LinuxFileListShortOfMemory, TheBoxSaysSoAndTheScreenComesBack) {
    HeadlessHost host;
    FixtureDir tree;
    const std::string folder = tree.dir("many").string() + "/";
    for (int i = 0; i < 30; ++i) tree.file("many/file " + std::to_string(i), "x");
    test_support::fill_dir_table(host, folder, {{folder, 30, 30}});
    ui::draw_frame();
    const test_support::Screen before = test_support::capture(host);
    platform::dos_set_listing_room(10);
    const auto screens = test_support::run_keys(host, {key::esc}, [&host] { view_files(host.state.scan, 0); });
    platform::dos_set_listing_room(std::nullopt);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].utf8(37, 7, 26), "│     Out of memory      │");
    EXPECT_EQ(screens[1].page, before.page);
    const auto listed = test_support::run_keys(host, {key::esc}, [&host] { view_files(host.state.scan, 0); });
    // Read whole once there is memory, though the try that ran short had read on to its end.
    EXPECT_NE(listed[0].utf8(37, 8, 41).find("file 0 "), std::string::npos) << listed[0].utf8(37, 8, 41);
}

}  // namespace
}  // namespace vantro::browse
