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
#include "tests/scenario/key_script.h"
#include "tests/support/file_times.h"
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
    std::vector<test_support::Screen> browse(const std::vector<HostFile>& files, const std::vector<int>& keys,
                                             Figures figures = Figures::sizes) {
        const test_support::Screen before = test_support::capture(host);
        const scan::FileTableGuard table;
        const int32_t count = test_support::fill_file_table(files);
        auto screens = test_support::run_keys(host, keys, [count, figures] { browse_listed_files(count, figures); });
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
    EXPECT_EQ(box.utf8(37, 23, 41), "└─ESC: Quit  ENTER: View File  /: Find──┘");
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

// s, m and n over files whose sizes, dates and disk sizes tie in pairs: each order broken by
// name, the same key again the whole order reversed, the highlight on the file it was on, and
// the sort said at the right of the upper marker's row.
TEST_F(LinuxFileList, SortKeysOrderTheFilesAndSaySo) {
    using test_support::utc_time;
    struct Shown {
        std::string name, size, disk_size, date;
    };
    const Shown a{"a.txt", "300", "8,192", "2021-03-04 05:06"};
    const Shown b{"b.txt", "300", "4,096", "2022-01-01 00:00"};
    const Shown c{"c.log", "50", "0", "2023-12-31 23:59"};
    const Shown d{"d", "1,000", "4,096", "2021-03-04 05:06"};
    const std::vector<HostFile> files = {{"a.txt", 300, utc_time(2021, 3, 4, 5, 6), 8192},
                                         {"b.txt", 300, utc_time(2022, 1, 1), 4096},
                                         {"c.log", 50, utc_time(2023, 12, 31, 23, 59), 0},
                                         {"d", 1000, utc_time(2021, 3, 4, 5, 6), 4096}};
    struct Case {
        const char* name;
        Figures figures;
        std::vector<int> keys;
        std::vector<Shown> rows;
        std::string label;
        std::string selected;
    };
    const Case cases[] = {
        {"by name from the start", Figures::sizes, {}, {a, b, c, d}, "by name, A to Z", "a.txt"},
        {"s: largest first", Figures::sizes, {'s'}, {d, a, b, c}, "by size, largest first", "a.txt"},
        {"s twice: reversed", Figures::sizes, {'s', 's'}, {c, b, a, d}, "by size, smallest first", "a.txt"},
        {"s three times: largest first again", Figures::sizes, {'s', 's', 's'}, {d, a, b, c}, "by size, largest first",
         "a.txt"},
        {"m: newest first", Figures::sizes, {'m'}, {c, b, a, d}, "by date, newest first", "a.txt"},
        {"m twice: oldest first", Figures::sizes, {'m', 'm'}, {d, a, b, c}, "by date, oldest first", "a.txt"},
        {"n at the start reverses", Figures::sizes, {'n'}, {d, c, b, a}, "by name, Z to A", "a.txt"},
        {"n after s: by name", Figures::sizes, {'s', 'n'}, {a, b, c, d}, "by name, A to Z", "a.txt"},
        {"another key starts in its own direction", Figures::sizes, {'s', 's', 'm'}, {c, b, a, d},
         "by date, newest first", "a.txt"},
        {"upper case as lower", Figures::sizes, {'S'}, {d, a, b, c}, "by size, largest first", "a.txt"},
        {"the selection follows its file", Figures::sizes, {ui::key::down, ui::key::down, 's'}, {d, a, b, c},
         "by size, largest first", "c.log"},
        {"moves go on in the new order", Figures::sizes, {'m', ui::key::down}, {c, b, a, d}, "by date, newest first",
         "d"},
        {"disk usage: its sizes, by name", Figures::disk_usage, {}, {a, b, c, d}, "by name, A to Z", "a.txt"},
        {"disk usage: s by the space taken", Figures::disk_usage, {'s'}, {a, b, d, c}, "by disk usage, largest first",
         "a.txt"},
        {"disk usage: s twice", Figures::disk_usage, {ui::key::end, 's', 's'}, {c, d, b, a},
         "by disk usage, smallest first", "d"},
    };
    for (const Case& sorted : cases) {
        SCOPED_TRACE(sorted.name);
        std::vector<int> keys = sorted.keys;
        keys.push_back(ui::key::esc);
        const auto screens = browse(files, keys, sorted.figures);
        const auto& box = screens[screens.size() - 2];
        const bool disk = sorted.figures == Figures::disk_usage;
        for (std::size_t i = 0; i < sorted.rows.size(); ++i) {
            const Shown& file = sorted.rows[i];
            const std::string size = disk ? file.disk_size : file.size;
            const int row = 8 + static_cast<int>(i);
            // 39 columns inside: 16 for names beside sizes of 5 and the date.
            EXPECT_EQ(box.utf8(38, row, 39),
                      file.name + std::string(16 - file.name.size(), ' ') + " " + std::string(5 - size.size(), ' ') + size +
                          " " + file.date)
                << row;
            EXPECT_TRUE(box.attrs_are(row, 38, 76, file.name == sorted.selected ? ui::highlight_attr : ui::normal_attr)) << row;
        }
        EXPECT_EQ(box.utf8(38, 7, 39), std::string(39 - sorted.label.size(), ' ') + sorted.label);
        EXPECT_EQ(screens.back().page, screens[0].page);
    }
}

// The upper marker and the sort share their row: scrolled down, both show.
TEST_F(LinuxFileList, TheSortSharesItsRowWithTheMoreMarker) {
    std::vector<HostFile> files;
    for (int i = 0; i < 40; ++i) files.push_back({"f" + std::to_string(100 + i), i});
    const auto screens = browse(files, {ui::key::pgdn, 's', ui::key::esc});
    const std::string label = "by size, largest first";
    EXPECT_EQ(screens[3].utf8(38, 7, 39), " \xe2\x86\x91 More \xe2\x86\x91" + std::string(30 - label.size(), ' ') + label);
    // PgDn left f114 highlighted at the window's top; by size it is the 26th of 40, still in the
    // window, which stays where it was.
    EXPECT_EQ(screens[3].utf8(38, 8, 4), "f125");
    EXPECT_EQ(screens[3].utf8(38, 19, 4), "f114");
    EXPECT_TRUE(screens[3].attrs_are(19, 38, 76, ui::highlight_attr));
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


TEST_F(LinuxFileList, SlashFindsTheNextNameHoldingTheTextAndAnEmptyAnswerFindsItAgain) {
    const std::vector<HostFile> files = {{"alpha.txt", 1}, {"beta.log", 2}, {"Gamma.txt", 3}, {"delta.txt", 4}};
    const auto script = test_support::Script()
                            .type("/txt\r")  // either case, from the row after the selection
                            .type("/\r")     // the same text again
                            .type("/\r")     // past the end: from the top
                            .type("/G\r")    // a capital: only that case
                            .type("/zzz\r")  // none: the selection stays
                            .key(key::esc);
    const auto screens = browse(files, script.codes());
    const auto selected = [](const test_support::Screen& screen) {
        for (int row = 8; row < 12; ++row)
            if (screen.attr(38, row) == ui::highlight_attr) return screen.utf8(38, row, 9);
        return std::string("none");
    };
    // screens[k + 1] stands before key k: each answer's Enter is the key before the next '/'.
    const struct {
        std::size_t screen;
        const char* name;
        const char* place;
    } cases[] = {
        {6, "Gamma.txt", " row 3 of 4 "},
        {8, "delta.txt", " row 4 of 4 "},
        {10, "alpha.txt", " row 1 of 4 "},
        {13, "Gamma.txt", " row 3 of 4 "},
        {18, "Gamma.txt", " Not found "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selected(screens[c.screen]), c.name);
        EXPECT_NE(screens[c.screen].utf8(38, 12, 39).find(c.place), std::string::npos) << screens[c.screen].utf8(38, 12, 39);
    }
    // The prompt stood on the row above the box, which came back after it.
    EXPECT_EQ(screens[3].utf8(2, 5, 8), " Find: t");
    EXPECT_EQ(screens[6].utf8(2, 5, 78), screens[0].utf8(2, 5, 78));
}

}  // namespace
}  // namespace vantro::browse
