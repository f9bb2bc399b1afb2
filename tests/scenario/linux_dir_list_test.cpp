// The summary line and the directory list in Linux mode: host paths escaped and cut from the left
// with the marker, numbers as wide as their widest and never cut, unreadable folders marked and
// counted, and the highlighted row's whole path above the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/dir_list_view.h"
#include "scan/scan_command.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/support/host_tables.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace vantro::browse {
namespace {

using test_support::HeadlessHost;
using test_support::HostRow;
namespace key = ui::key;

// The frame and summary as a scan leaves them, then the list with `keys`.
std::vector<test_support::Screen> browse(HeadlessHost& host, const std::vector<int>& keys) {
    ui::draw_frame();
    scan::show_summary(host.state.scan);
    return test_support::run_keys(host, keys, [&host] { view_directories(host.state.scan); });
}

std::string blanks(std::size_t count) { return std::string(count, ' '); }

TEST(LinuxDirList, RowsShowEscapedPathsAMarkerAndNumbersAsWideAsTheirWidest) {
    HeadlessHost host;
    test_support::fill_dir_table(host, "/data/", {
                                               {"/data/", 3, 1234},
                                               {"/data/caf\xc3\xa9/", 1, 10},
                                               {"/data/\xe6\x97\xa5\xe6\x9c\xac/", 0, 0, true},
                                               {"/data/a\nb\x1b[31m/", 12, 5'000'000'000},
                                           });
    const auto screens = browse(host, {key::esc});
    const auto& list = screens[0];

    const std::string summary = " /data/  Dirs: 4 (1 unreadable)  Files: 16  Bytes: 5,000,001,244.";
    EXPECT_EQ(list.utf8(4, 4, 76), summary + blanks(76 - summary.size()));
    // The widest path, escaped, is 21 columns; the byte total and the Total 13.
    EXPECT_EQ(list.utf8(2, 6, 57), " Dir Name" + blanks(14) + "Files" + blanks(10) + "Size" + blanks(9) + "Total" + " ");
    EXPECT_EQ(list.utf8(2, 8, 56), " /data/" + blanks(16) + "    3" + " " + "        1,234" + " " + "        1,234");
    EXPECT_EQ(list.utf8(2, 9, 56),
              " /data/caf\xc3\xa9/" + blanks(11) + "    1" + " " + "           10" + " " + "           10");
    EXPECT_EQ(list.utf8(2, 10, 56), " /data/\xe6\x97\xa5\xe6\x9c\xac/" + blanks(10) + "!    0" + " " +
                                        "            0" + " " + "            0");
    EXPECT_EQ(list.utf8(2, 11, 56),
              " /data/a\\x0ab\\x1b[31m/ " + std::string("   12") + " " + "5,000,000,000" + " " + "5,000,000,000");
    // Every row is as wide as the widest, the highlight over exactly that.
    EXPECT_TRUE(list.attrs_are(8, 2, 57, ui::highlight_attr));
    EXPECT_EQ(list.attr(58, 8), ui::normal_attr);
    EXPECT_TRUE(list.attrs_are(11, 2, 57, ui::normal_attr));
    // No path is cut, so the row above the header stays blank.
    EXPECT_EQ(list.utf8(2, 5, 78), blanks(78));

    const auto& after = screens.back();
    for (int row = 5; row <= 24; ++row) EXPECT_EQ(after.utf8(2, row, 78), blanks(78)) << row;
    EXPECT_EQ(after.utf8(4, 4, 76), summary + blanks(76 - summary.size()));
}

TEST(LinuxDirList, APathWiderThanItsColumnShowsItsEndAndWholeAboveTheHeader) {
    HeadlessHost host;
    const std::string long_path = "/home/me/" + std::string(60, 'a') + "/";  // 70 columns
    const std::string longer = "/x/" + std::string(96, 'b') + "/";            // 100 columns
    test_support::fill_dir_table(host, "/", {{"/", 0, 0}, {long_path, 0, 0}, {longer, 0, 0}});
    const auto screens = browse(host, {key::down, key::down, key::up, key::esc});

    // Beside "Files", "Size" and "Total" the path column has 60 columns.
    EXPECT_EQ(screens[0].utf8(2, 6, 78), " Dir Name" + blanks(53) + "Files Size Total");
    EXPECT_EQ(screens[0].utf8(2, 9, 78), " …" + long_path.substr(11) + "     0    0     0");
    EXPECT_EQ(screens[0].utf8(2, 10, 78), " …" + longer.substr(41) + "     0    0     0");
    EXPECT_EQ(screens[0].utf8(2, 5, 78), blanks(78)) << "the first row is whole";
    EXPECT_EQ(screens[1].utf8(2, 5, 78), long_path + blanks(8));
    EXPECT_EQ(screens[2].utf8(2, 5, 78), "…" + longer.substr(23));
    EXPECT_EQ(screens[3].utf8(2, 5, 78), long_path + blanks(8));
    for (const auto& screen : screens) EXPECT_TRUE(screen.attrs_are(5, 2, 79, ui::normal_attr));
    EXPECT_EQ(screens.back().utf8(2, 5, 78), blanks(78));
}

TEST(LinuxDirList, TheLargestNumbersShowWholeAndThePathGivesWay) {
    HeadlessHost host;
    const std::string path = "/big/" + std::string(40, 'c') + "/";
    test_support::fill_dir_table(host, "/big/", {{path, 1, INT64_MAX / 2}});
    const auto screens = browse(host, {key::esc});
    // 4,611,686,018,427,387,903 is 25 characters, as Size and as Total; 19 columns are left for
    // the path.
    EXPECT_EQ(screens[0].utf8(2, 8, 78), " …" + path.substr(path.size() - 18) +
                                             "     1 4,611,686,018,427,387,903 4,611,686,018,427,387,903");
}

TEST(LinuxDirList, NumbersPastAnyTreesAreCutAtTheFrame) {
    HeadlessHost host;
    test_support::fill_dir_table(host, "/big/", {{"/big/", INT64_MAX / 2, INT64_MAX / 2}});
    const auto screens = browse(host, {key::esc});
    EXPECT_EQ(screens[0].utf8(2, 8, 78),
              " /big/    4,611,686,018,427,387,903 4,611,686,018,427,387,903 4,611,686,018,42");
    EXPECT_EQ(screens[0].utf8(80, 8, 1), "\xe2\x94\x82") << "the frame's right side stays whole";
}

TEST(LinuxDirList, TheSummarysNumbersShowWholeAndItsPathGivesWay) {
    HeadlessHost host;
    const std::string folder = "/srv/" + std::string(50, 'd') + "/";
    test_support::fill_dir_table(host, folder, {{folder, 123'456'789, 123'456'789'012}, {folder + "x/", 1, 1, true}});
    ui::draw_frame();
    scan::show_summary(host.state.scan);
    const std::string numbers = "  Dirs: 2 (1 unreadable)  Files: 123,456,790  Bytes: 123,456,789,013.";
    const std::string row = host.text_utf8_at(4, 4, 76);
    EXPECT_EQ(row, " …" + folder.substr(folder.size() - (76 - 2 - numbers.size())) + numbers);
}

TEST(LinuxDirList, AnEmptyScanShowsTheHeaderAndNoRows) {
    HeadlessHost host;
    test_support::fill_dir_table(host, "/none/", {});
    const auto screens = browse(host, {key::down, key::enter, key::esc});
    EXPECT_EQ(screens[0].utf8(2, 6, 28), " Dir Name Files Size Total" + blanks(2));
    EXPECT_EQ(screens[0].utf8(4, 4, 40), " /none/  Dirs: 0  Files: 0  Bytes: 0." + blanks(3));
    EXPECT_EQ(screens[0].utf8(2, 8, 78), blanks(78));
}

}  // namespace
}  // namespace vantro::browse
