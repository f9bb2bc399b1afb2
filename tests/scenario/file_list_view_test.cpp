// The file list box over the directory list: its frame, title and rows, the empty-directory and
// out-of-memory boxes, and the directory list given back cell for cell.
#include <gtest/gtest.h>

#include "tests/support/screen_text.h"

#include <ctime>
#include <filesystem>
#include <string>

#include "browse/file_list_view.h"
#include "platform/pc/heap_control.h"
#include "scan/file_list.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/support/file_times.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::browse {
namespace {

using test_support::repeat;
using test_support::rule;

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::no_more;
namespace key = ui::key;

// 7 March 1994, 14:05 local time, which the date column shows as " 3-07-94  2:05p".
void set_sample_time(const std::filesystem::path& file) {
    // Year counts from 1900 and month from 0, so 94 and 2 mean March 1994.
    std::tm when{};
    when.tm_year = 94;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 14;
    when.tm_min = 5;
    // A negative value lets mktime work out whether daylight saving applied on that day, so the
    // local time stays 14:05 in any time zone the tests run in.
    when.tm_isdst = -1;
    // A failed assertion leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(test_support::set_file_time(file, std::mktime(&when))) << file;
}

// A host folder path below the fixture whose DOS path on D: has `length` characters: components
// of `letter` at most 8 long.
std::string folder_of_length(std::size_t length, char letter) {
    std::string host;
    // The 3 characters of "D:\" are taken off first, so length must be at least 3. Each round then
    // spends one component and its separator: length 38 leaves 35, which becomes components of 8,
    // 8, 8 and 7 letters, as 9 + 9 + 9 + 8 = 35.
    for (std::size_t left = length - 3; left > 0;) {
        // The last component takes what is left less its separator. A remainder of exactly 1 would
        // make it empty, so length - 3 must not be one more than a multiple of 9; the 38, 39 and
        // 45 used below end in components of 7, 8 and 5.
        const std::size_t part = left > 9 ? 8 : left - 1;
        host += std::string(part, letter) + "/";
        left -= part + 1;
    }
    return host;
}

// The trailing slash of host_folder becomes the trailing backslash that listed directory paths
// carry, so the result can be looked up in the scan as it is.
std::string dos_path_of(const std::string& host_folder) {
    std::string dos = "D:\\" + host_folder;
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

class FileViewTest : public ::testing::Test {
protected:
    // Scans the fixture and leaves the directory list, so that view_files can be run alone.
    void scan() { test_support::scan_and_browse(host, tree, {key::esc}); }

    // Runs view_files on the listed directory `path` with `keys`.
    std::vector<test_support::Screen> view(const std::string& path, const std::vector<int>& keys) {
        const int16_t index = test_support::listed_index(host.state.scan, path);
        EXPECT_GE(index, 0) << path;
        // The result holds one screen for each key, as it stood when that key was awaited, and a
        // last one after view_files has returned: {key::esc} gives two screens, an empty list
        // gives one.
        return test_support::run_keys(host, keys, [this, index] { view_files(host.state.scan, index); });
    }

    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(FileViewTest, ListsTheFilesInABoxAndGivesTheDirectoryListBack) {
    set_sample_time(tree.file("A/README", "hello"));
    set_sample_time(tree.file("A/READ.ME", std::string(1234, 'm')));
    const auto big = tree.file("A/README.TXT");
    std::filesystem::resize_file(big, 1'234'567);
    // The time is set after the resize, because changing a file's size also updates its
    // modification time.
    set_sample_time(big);
    set_sample_time(tree.file("A/.hidden", "h"));
    tree.file("A/SUB/INNER.TXT", "not listed here");

    // Screen 0 is the fresh directory list, 1 has A selected, 2 is the file box, 3 is the list
    // after the first Esc.
    const auto screens = test_support::scan_and_browse(host, tree, {key::down, key::enter, key::esc, key::esc});
    const auto& box = screens[2];
    const std::string date = "  3-07-94  2:05p";

    EXPECT_EQ(box.text(37, 6, 41), '\xDA' + repeat(rule, 17) + "D:\\A\\" + repeat(rule, 17) + "\xBF");
    // All four files fit, so the end markers stand directly above the first row and directly below
    // the last.
    EXPECT_EQ(box.text(38, 7, 9), no_more);
    // Inside the two borders a row is 8 cells of name, 4 of extension, 11 of size and 16 of date,
    // 39 in all.
    EXPECT_EQ(box.text(37, 8, 41), "\xB3" "HIDDEN~1" "    " "          1" + date + "\xB3");
    EXPECT_EQ(box.text(37, 9, 41), "\xB3" "READ    " ".ME " "      1,234" + date + "\xB3");
    EXPECT_EQ(box.text(37, 10, 41), "\xB3" "README  " "    " "          5" + date + "\xB3");
    EXPECT_EQ(box.text(37, 11, 41), "\xB3" "README  " ".TXT" "  1,234,567" + date + "\xB3");
    EXPECT_EQ(box.text(38, 12, 9), no_more);
    for (int row = 13; row <= 22; ++row)
        EXPECT_EQ(box.text(37, row, 41), "\xB3" + std::string(39, ' ') + "\xB3") << row;
    EXPECT_EQ(box.text(37, 23, 41), '\xC0' + repeat(rule, 6) + "ESC: Quit  ENTER: View File" + repeat(rule, 6) + "\xD9");
    EXPECT_TRUE(box.attrs_are(8, 38, 76, ui::highlight_attr));
    EXPECT_TRUE(box.attrs_are(9, 38, 76, ui::normal_attr));
    EXPECT_TRUE(box.cursor_hidden);

    // Esc gives back every cell, the selection included, and every block of the listing.
    EXPECT_EQ(screens[3].page, screens[1].page);
    EXPECT_TRUE(screens[3].cursor_hidden);
    EXPECT_EQ(screens[3].heap_blocks, screens[1].heap_blocks);
}

TEST_F(FileViewTest, EnterOpensTheViewerAndEachEscGivesBackTheLevelBelow) {
    tree.file("NOTE.TXT", "first line\r\nsecond line\r\n");
    const auto screens =
        test_support::scan_and_browse(host, tree, {key::enter, key::enter, key::esc, key::esc, key::esc});
    // Five keys give six screens: directory list, file box, viewer, then file box and directory
    // list again, and the end. The assertion guards the indexing below.
    ASSERT_EQ(screens.size(), 6u);
    EXPECT_EQ(screens[1].text(38, 8, 8), "NOTE    ");
    // The name is centred on the 80-column row: (80 - 11) / 2 rounds down to 34, counted from 0.
    EXPECT_EQ(screens[2].text(1, 1, 80).find("D:\\NOTE.TXT"), 34u);
    EXPECT_EQ(screens[2].text(2, 3, 11), "first line ");
    EXPECT_EQ(screens[2].text(2, 4, 12), "second line ");
    EXPECT_TRUE(screens[2].cursor_hidden);

    // The page and the heap blocks are compared separately: a level that restored its cells but
    // kept memory would pass the first check and fail the second.
    EXPECT_EQ(screens[3].page, screens[1].page);
    EXPECT_EQ(screens[3].heap_blocks, screens[1].heap_blocks);
    EXPECT_TRUE(screens[3].cursor_hidden);
    EXPECT_EQ(screens[4].page, screens[0].page);
    EXPECT_EQ(screens[4].heap_blocks, screens[0].heap_blocks);
    EXPECT_TRUE(screens[4].cursor_hidden);
}

TEST_F(FileViewTest, TheTitleKeepsTheLast38CharactersOfThePath) {
    struct Case {
        std::size_t length;
        std::size_t dropped;  // leading characters not shown
    };
    const Case cases[] = {{38, 0}, {39, 1}, {45, 7}};
    char letter = 'A';
    // Each case gets its own letter, so the three paths branch at the root and one scan lists them
    // all.
    for (const Case& c : cases) tree.file(folder_of_length(c.length, letter++) + "F.TXT", "x");
    scan();

    // The letters restart so that this loop rebuilds the same folder names in the same order.
    letter = 'A';
    for (const Case& c : cases) {
        const std::string path = dos_path_of(folder_of_length(c.length, letter++));
        ASSERT_EQ(path.size(), c.length);
        const auto screens = view(path, {key::esc});
        // The corner, 38 characters of path, one rule cell and the other corner fill the 41
        // columns. A path of 45 loses its first 7.
        EXPECT_EQ(screens[0].text(37, 6, 41), '\xDA' + path.substr(c.dropped) + "\xC4\xBF") << path;
        EXPECT_EQ(screens[0].text(38, 8, 8), "F       ") << path;
    }
}

TEST_F(FileViewTest, AnEmptyOrVanishedDirectorySaysSoUnderItsSearchPattern) {
    struct Case {
        std::string host_folder;
        // The title here may fill all 41 columns, corners included. The pattern adds 3 characters
        // to the path, so a path of 38 just fits, while 39 makes 42 and drops 1, and 45 makes 48
        // and drops 7.
        std::size_t dropped;  // leading characters of the pattern not shown
        bool remove_after_scan;
    };
    const Case cases[] = {
        {"EMPTY/", 0, false},
        {folder_of_length(38, 'B'), 0, false},
        {folder_of_length(39, 'C'), 1, false},
        {folder_of_length(45, 'D'), 7, false},
        {"GONE/", 0, true},
    };
    for (const Case& c : cases) tree.dir(c.host_folder);
    tree.file("GONE/WAS.TXT", "x");
    scan();
    // GONE is removed only after the scan, so the listing still has its row when the view looks
    // for its files.
    for (const Case& c : cases)
        if (c.remove_after_scan) std::filesystem::remove_all(tree / c.host_folder);

    for (const Case& c : cases) {
        const std::string pattern = dos_path_of(c.host_folder) + "*.*";
        const std::string title = pattern.substr(c.dropped);
        const auto before = test_support::capture(host);
        const auto screens = view(dos_path_of(c.host_folder), {key::esc});
        const auto& box = screens[0];
        // "D:\EMPTY\*.*" has 12 characters, which leaves 14 border cells on the left and 15 on the
        // right.
        const std::size_t left = (41 - title.size()) / 2;  // border cells, corner included
        const std::size_t right = 41 - left - title.size();
        // With a 41-character title both sides are 0: the corners are covered, and the conditions
        // keep the unsigned left - 1 and right - 1 from wrapping round.
        EXPECT_EQ(box.text(37, 6, 41), (left > 0 ? '\xDA' + repeat(rule, left - 1) : "") + title +
                                           (right > 0 ? repeat(rule, right - 1) + "\xBF" : ""))
            << pattern;
        EXPECT_EQ(box.text(37, 7, 41), "\xB3     " " No files in this directory " "      \xB3") << pattern;
        EXPECT_TRUE(box.attrs_are(7, 43, 70, ui::highlight_attr));
        EXPECT_EQ(box.text(37, 8, 41), '\xC0' + repeat(rule, 39) + "\xD9");
        EXPECT_EQ(box.text(37, 9, 41), before.text(37, 9, 41)) << "only three rows";
        EXPECT_EQ(screens.back().page, before.page);
        EXPECT_EQ(screens.back().heap_blocks, before.heap_blocks);
        EXPECT_TRUE(screens.back().cursor_hidden);
    }
}

TEST_F(FileViewTest, OutOfMemoryForTheTableOrARecordShowsItsBoxAndFreesEverything) {
    for (const char* name : {"A/ONE", "A/TWO", "A/THREE"}) tree.file(name, "x");
    scan();
    constexpr std::size_t table = scan::file_table_slots * sizeof(scan::FileEntry*);
    // The message box is 26 columns by 3 rows at 2 bytes a cell, 156 bytes.
    constexpr std::size_t message = 26 * 3 * 2;
    const std::size_t free_bytes[] = {
        message,
        // The third record fails with less heap left than the box needs: the records made are
        // freed first, so that the box is seen all the same.
        table + 2 * sizeof(scan::FileEntry) + sizeof(scan::FileEntry) / 2,
    };
    for (const std::size_t left : free_bytes) {
        const auto before = test_support::capture(host);
        // The limit is set after the reference capture and lifted straight after the view, so that
        // it bears on view_files alone and not on the next round.
        host.leave_heap_free(left);
        const auto screens = view("D:\\A\\", {key::esc});
        host.set_heap_budget(std::nullopt);

        ASSERT_EQ(screens.size(), 2u) << left;
        EXPECT_EQ(screens[0].text(37, 6, 26), '\xDA' + repeat(rule, 24) + "\xBF");
        EXPECT_EQ(screens[0].text(37, 7, 26), "\xB3    " " Out of memory " "     \xB3");
        // Columns 63 to 77 lie right of the message box but inside the 41 columns of a file list
        // box, so a box drawn there first would show.
        EXPECT_EQ(screens[0].text(63, 6, 15), before.text(63, 6, 15)) << "no file list box";
        EXPECT_EQ(screens.back().page, before.page);
        EXPECT_EQ(screens.back().heap_blocks, before.heap_blocks);
        // The table pointer is global, so it must be null again once the failed listing has been
        // freed.
        EXPECT_EQ(scan::file_table, nullptr);
    }
}

TEST_F(FileViewTest, NoRoomForTheBoxEndsTheViewSilently) {
    tree.file("A/ONE", "x");
    scan();
    const auto before = test_support::capture(host);
    // The table and its record fit; the cells under the box do not.
    host.leave_heap_free(scan::file_table_slots * sizeof(scan::FileEntry*) + scan::file_record_size(3));
    // No key is supplied, as the view must return without waiting for one; the single screen is
    // the one taken at the end.
    const auto screens = view("D:\\A\\", {});
    host.set_heap_budget(std::nullopt);
    ASSERT_EQ(screens.size(), 1u) << "no key awaited";
    EXPECT_EQ(screens.back().page, before.page);
    EXPECT_EQ(screens.back().heap_blocks, before.heap_blocks);
}

TEST_F(FileViewTest, ViewDirPathOutlivesTheViewUntilReset) {
    tree.file("A/ONE", "x");
    scan();
    view("D:\\A\\", {key::esc});
    // The path is global state that view_files leaves set on return, so it carries over to later
    // code until reset_browse_state empties it.
    EXPECT_STREQ(view_dir_path, "D:\\A\\");
    reset_browse_state();
    EXPECT_STREQ(view_dir_path, "");
}

}  // namespace
}  // namespace vantro::browse
