// The file viewer on small fixture files: how bytes become lines, the horizontal offset, the
// 16,000-line index, the help box, and the files it cannot open.
#include <gtest/gtest.h>

#include "tests/support/screen_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browse/file_viewer.h"
#include "browse/line_sources.h"
#include "platform/pc/heap_control.h"
#include "scan/file_list.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/scenario/key_script.h"
#include "ui/colours.h"
#include "ui/frame.h"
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
using test_support::padded;
using test_support::Screen;
namespace key = ui::key;

// The folder the fixture tree is mounted as, whose files the viewer is given.
constexpr char fixture_dir[] = "D:\\";

// Letters in turn, so that every cut and shift shows where it fell.
std::string letters(std::size_t length, char first = 'a') {
    // The letter at offset i is first + i % 26, so an expected cut can be worked out: letters(254)
    // has 'v' at offset 177, because 177 is 6 * 26 + 21.
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s.push_back(static_cast<char>(first + static_cast<int>(i % 26)));
    return s;
}

// "Line 00001" and on, numbered from `first` to `last`.
std::vector<std::string> numbered(int first, int last) {
    std::vector<std::string> lines;
    char line[16];
    for (int i = first; i <= last; ++i) {
        std::snprintf(line, sizeof line, "Line %05d", i);
        lines.emplace_back(line);
    }
    return lines;
}

// Each line takes 12 bytes, ten of text and the CR LF. Without the final line feed the last CR
// goes too, and the file ends in the text of its last line; with it, the viewer counts one more,
// empty, line.
std::string numbered_lines(int count, bool final_line_feed) {
    std::string s;
    for (const std::string& line : numbered(1, count)) s += line + "\r\n";
    if (!final_line_feed && count > 0) s.resize(s.size() - 2);
    return s;
}

// A run goes through list_and_find, which fills the global file table and keeps the starting
// screen in `before`, then through view_file with an index into that table, and ends with
// expect_left_as_found. The table has to stay allocated while the viewer runs.
class FileViewerTest : public ::testing::Test {
protected:
    void SetUp() override { host.mount('D', tree.path()); }
    void TearDown() override { scan::free_file_table(); }

    // Lists D:\ as the file list view would and draws the main frame; returns the index of
    // `dos_name` in the file table. `before` gets the screen the viewer starts from.
    int16_t list_and_find(const std::string& dos_name) {
        EXPECT_TRUE(scan::allocate_file_table());
        int count = 0;
        EXPECT_EQ(scan::list_files(fixture_dir, count), 0);
        int16_t index = -1;
        for (int i = 0; i < count; ++i) {
            const std::string name = std::string(scan::file_table[i]->name) + scan::file_table[i]->ext;
            if (name == dos_name) index = static_cast<int16_t>(i);
        }
        EXPECT_GE(index, 0) << dos_name;
        ui::draw_frame();
        ui::show_cursor(0);
        // Taken last, with the file table already among the heap blocks, the frame drawn and the
        // cursor hidden, so that a later difference comes from the viewer's run.
        before = test_support::capture(host);
        return index;
    }

    // Views the file `dos_name` of D:\ with `keys` from the main frame (`before_key` as
    // run_keys calls it).
    std::vector<Screen> view(const std::string& dos_name, const std::vector<int>& keys,
                             const std::function<void(std::size_t)>& before_key = {}) {
        // The result holds one screen more than there are keys: screens[k] is what stands while
        // key k is awaited, counting from 0, and the last is the screen after the viewer has
        // returned.
        const int16_t index = list_and_find(dos_name);
        return test_support::run_keys(host, keys, [index] { view_file(fixture_dir, index); }, before_key);
    }

    // The viewer has gone: the screen it started from, every block given back, cursor hidden.
    void expect_left_as_found(const Screen& after) {
        EXPECT_EQ(after.page, before.page);
        EXPECT_EQ(after.heap_blocks, before.heap_blocks);
        EXPECT_TRUE(after.cursor_hidden);
    }

    HeadlessHost host;
    FixtureDir tree;
    Screen before;
};

// An index line holds at most 254 bytes, line end included. 252 letters with CR LF fill it
// exactly, and the line end is dropped. With 253 the carriage return is byte 254 and stays in the
// line; the line feed left over ends an empty line, and the end of the file adds another. 300
// letters break into 254 and 46.
TEST_F(FileViewerTest, SplitsTheBytesIntoLines) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    const std::string x252 = letters(252), x253 = letters(253), x300 = letters(300);
    // The zero byte case passes its length, 5, since a string built from the literal alone would
    // stop at the zero.
    const Case cases[] = {
        {"CR LF between", "A\r\nB", {"A", "B"}},
        {"CR LF after", "A\r\nB\r\n", {"A", "B", ""}},
        {"line feeds only", "A\nB\nC", {"A", "B", "C"}},
        {"252 and CR LF", x252 + "\r\n", {x252, ""}},
        {"253 and CR LF", x253 + "\r\n", {x253 + "\r", "", ""}},
        {"300 and CR LF", x300 + "\r\n", {x300.substr(0, 254), x300.substr(254), ""}},
        {"empty", "", {""}},
        {"zero byte", std::string("AB\0CD", 5), {"AB"}},
    };
    for (const Case& c : cases) {
        tree.file("T.TXT", c.content);
        const auto screens = view("T.TXT", {key::end, key::esc});
        const int n = static_cast<int>(c.lines.size());
        const Screen& shown = screens[0];
        EXPECT_EQ(shown.text(2, 2, 9), no_more) << c.what;
        // The whole inner width is compared, so leftovers behind a short line would show. Of a
        // long line only 78 columns are visible; the 300 letter case proves its cut by the next
        // row, which begins with 'u', the letter at offset 254.
        for (int i = 0; i < n; ++i) EXPECT_EQ(shown.text(2, 3 + i, 78), padded(c.lines[static_cast<std::size_t>(i)], 78)) << c.what << i;
        EXPECT_EQ(shown.text(2, 3 + n, 9), no_more) << c.what;
        // End selects the last line, which tells the count.
        EXPECT_TRUE(screens[1].attrs_are(2 + n, 2, 79, ui::highlight_attr)) << c.what;
        // With a single line, row 1 + n is row 2, above the first text row. With three lines, row
        // 5 is selected and row 4 is plain again.
        if (n > 1) {
            EXPECT_TRUE(screens[1].attrs_are(1 + n, 2, 79, ui::normal_attr)) << c.what;
        }
        expect_left_as_found(screens.back());
    }
}

TEST_F(FileViewerTest, DrawsTheBoxWithTheFullNameAndFooter) {
    tree.file("A.TXT", "A\r\nB");
    const auto screens = view("A.TXT", {key::esc});
    // Eight characters of title leave 72 columns, 36 each side with the corner counted. The 19 of
    // the footer leave 61, and the odd column goes to the right.
    EXPECT_EQ(screens[0].row(1), '\xDA' + repeat(rule, 35) + "D:\\A.TXT" + repeat(rule, 35) + "\xBF");
    EXPECT_EQ(screens[0].row(25), '\xC0' + repeat(rule, 29) + "ESC: Quit  F1: Help" + repeat(rule, 30) + "\xD9");
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(screens[0].text(1, row, 1), "\xB3") << row;
        EXPECT_EQ(screens[0].text(80, row, 1), "\xB3") << row;
    }
    EXPECT_TRUE(screens[0].attrs_are(3, 2, 79, ui::highlight_attr));
    EXPECT_TRUE(screens[0].cursor_hidden);
    expect_left_as_found(screens.back());
}

TEST_F(FileViewerTest, TheOffsetShiftsTheLinesUpTo177) {
    const std::string x254 = letters(254), y253 = letters(253, 'A');
    tree.file("LONG.TXT", x254 + "\r\n" + y253 + "\r\n");
    // Each Right adds 8, so 22 of them reach 176, and the 23rd stops at 177 instead of 184. From
    // there the 78 columns end one blank past the 254th byte, the last an index line can have.
    const auto keys = test_support::Script().times(key::right, 23).keys({key::left, key::ctrl_left, key::esc});
    const auto screens = view("LONG.TXT", keys.codes());

    const Screen& at_177 = screens[23];
    EXPECT_EQ(at_177.text(2, 3, 78), x254.substr(177) + " ");
    // The first line is full before its CR LF, so the pair makes an empty second line and the 253
    // letters come third, on row 5.
    EXPECT_EQ(at_177.text(2, 4, 78), std::string(78, ' ')) << "the CR LF after 254 bytes";
    // The carriage return is the 254th byte of its index line and shows as itself.
    EXPECT_EQ(at_177.text(2, 5, 78), y253.substr(177) + "\r" + " ");
    // Left goes from 177 to 169, not back to a multiple of 8; Ctrl Left goes straight to 0.
    EXPECT_EQ(screens[24].text(2, 3, 78), x254.substr(169, 78));
    EXPECT_EQ(screens[25].text(2, 3, 78), x254.substr(0, 78));
    expect_left_as_found(screens.back());
}

TEST_F(FileViewerTest, TwentyLinesFitOnePage) {
    // Without a final line feed there are exactly 20 lines, one fewer than the 21 rows of a page.
    // PgDn then has no page to go to and selects the last line.
    tree.file("TWENTY.TXT", numbered_lines(20, false));
    const auto screens = view("TWENTY.TXT", {key::pgdn, key::esc});
    EXPECT_EQ(screens[0].text(2, 2, 9), no_more);
    EXPECT_EQ(screens[0].text(2, 22, 10), "Line 00020");
    EXPECT_EQ(screens[0].text(2, 23, 9), no_more);
    EXPECT_TRUE(screens[1].attrs_are(22, 2, 79, ui::highlight_attr));
    expect_left_as_found(screens.back());
}

TEST_F(FileViewerTest, IndexesAtMost16000LinesAndSaysSoInTheFooter) {
    struct Case {
        int lines;
        bool final_line_feed;
        const char* last_shown;
        bool tail;
    };
    const Case cases[] = {
        {16001, true, "Line 16000", true},
        // The whole file fits: every entry is used, but the last one is the end of the file.
        {15999, false, "Line 15999", false},
    };
    for (const Case& c : cases) {
        tree.file("MANY.TXT", numbered_lines(c.lines, c.final_line_feed));
        const auto screens = view("MANY.TXT", {key::end, key::esc});
        const std::string footer = c.tail ? "ESC: Quit  F1: Help. 1st 16000 lines." : "ESC: Quit  F1: Help";
        // The long footer has 37 characters, so left is 21, with 20 rules before it and 21 after:
        // 1 + 20 + 37 + 21 + 1 is 80.
        const std::size_t left = (80 - footer.size()) / 2;
        EXPECT_EQ(screens[0].row(25), '\xC0' + repeat(rule, left - 1) + footer +
                                          repeat(rule, 80 - left - footer.size() - 1) + "\xD9")
            << c.lines;
        EXPECT_EQ(screens[0].text(2, 24, 9), more_down);

        const Screen& at_end = screens[1];
        EXPECT_EQ(at_end.text(2, 2, 9), more_up);
        // Row 23 is the last of the 21 text rows, so End puts the last indexed line at the bottom
        // of a full page.
        EXPECT_EQ(at_end.text(2, 23, 78), padded(c.last_shown, 78)) << c.lines;
        EXPECT_TRUE(at_end.attrs_are(23, 2, 79, ui::highlight_attr));
        EXPECT_EQ(at_end.text(2, 24, 9), no_more);
        expect_left_as_found(screens.back());
    }
}

// The file is indexed, then changed between two keys. The screen after the next key has to agree
// with the bytes the open file holds by then, in its lines, selection, markers and footer alike,
// and not with the index made at the start.
TEST_F(FileViewerTest, AFileCutShortWhileViewedShowsWhatItNowHolds) {
    // A full index, so that the footer has its tail; each line is 12 bytes with its CR LF.
    const std::string text = numbered_lines(16001, true);
    const auto cut_to = [](std::uintmax_t size) {
        return [size](const std::filesystem::path& file) { std::filesystem::resize_file(file, size); };
    };
    std::vector<std::string> from_11(numbered(11, 30));
    from_11.push_back("");
    struct Case {
        const char* what;
        std::vector<int> keys;  // the file changes before the last of them
        std::function<void(const std::filesystem::path&)> change;
        std::vector<std::string> shown;  // rows 3 on, the rest blank
        int selected;                    // of `shown`
        bool upper_more, tail;
    };
    const Case cases[] = {
        {"cut to 10 bytes, PgDn", {key::pgdn}, cut_to(10), {"Line 00001"}, 0, false, false},
        {"cut to 10 bytes, End", {key::end}, cut_to(10), {"Line 00001"}, 0, false, false},
        {"emptied, End", {key::end}, cut_to(0), {""}, 0, false, false},
        // The top line was past the new end; a line feed at the end leaves an empty line after it.
        {"cut to 30 lines at the end, Down", {key::end, key::down}, cut_to(30 * 12), from_11, 20, true, false},
        // The open file is still the one indexed.
        {"replaced, End",
         {key::end},
         [](const std::filesystem::path& file) {
             // Renaming over the file gives its name to the new one, while a descriptor opened
             // earlier keeps the old one. The temporary stream closes at the end of its statement,
             // so the new bytes are written before the rename.
             const std::filesystem::path other = file.parent_path() / "OTHER.TXT";
             std::ofstream(other) << "new";
             std::filesystem::rename(other, file);
         },
         numbered(15980, 16000),
         20,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = tree.file("CUT.TXT", text);
        std::vector<int> keys = c.keys;
        keys.push_back(key::esc);
        // The change falls just before the last key of the case, Esc not counted. For End, Down,
        // Esc the size is 3 and index 1 matches, so End still works on the full file and Down
        // meets the short one.
        const auto screens = view("CUT.TXT", keys, [&](std::size_t key_index) {
            if (key_index + 2 == keys.size()) c.change(file);
        });
        const Screen& shown = screens[c.keys.size()];
        EXPECT_EQ(shown.text(2, 2, 9), c.upper_more ? more_up : no_more);
        // Rows past the expected lines have to be blank and plain, so old text or a second
        // highlight left from the page before would fail.
        for (int i = 0; i < 21; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            EXPECT_EQ(shown.text(2, 3 + i, 78), padded(k < c.shown.size() ? c.shown[k] : "", 78)) << i;
            EXPECT_TRUE(shown.attrs_are(3 + i, 2, 79, i == c.selected ? ui::highlight_attr : ui::normal_attr)) << i;
        }
        EXPECT_EQ(shown.text(2, 24, 9), no_more);
        const std::string footer = c.tail ? "ESC: Quit  F1: Help. 1st 16000 lines." : "ESC: Quit  F1: Help";
        // Rules are required on both sides, so the short footer does not match while the tail
        // still follows it.
        EXPECT_NE(shown.row(25).find(repeat(rule, 2) + footer + repeat(rule, 2)), std::string::npos) << shown.row(25);
        expect_left_as_found(screens.back());
    }
}

TEST_F(FileViewerTest, F1ShowsTheHelpAndAnyKeyClosesIt) {
    tree.file("A.TXT", numbered_lines(30, true));
    // Down and Right move the selection and the offset away from their starting values; otherwise
    // losing them behind the help would go unseen. The first Esc closes the help, the second the
    // viewer.
    const auto screens = view("A.TXT", {key::down, key::right, key::f1, key::esc, key::esc});
    const Screen& help = screens[3];
    const std::vector<std::string> lines = {
        "",
        "ESC        Quit File Viewer",
        "\x19          Down 1 line",
        "PgDn       Down 21 lines",
        "\x18          Up 1 line",
        "PgUp       Up 21 lines",
        "Home       First 21 lines of file",
        "End        Last 21 lines of file",
        "\x1B          Left 8 columns",
        "\x1A          Right 8 columns",
        "Ctrl \x1B     First column",
        "Ctrl Home  First 21 lines, first column",
        "",
        "Lines longer than 255 characters wrap",
        "to next line.  Only first 16,000 lines",
        "can be viewed.",
    };
    EXPECT_EQ(help.text(37, 6, 43), '\xDA' + repeat(rule, 12) + " File View Help " + repeat(rule, 13) + "\xBF");
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(help.text(37, 7 + static_cast<int>(i), 43), "\xB3 " + padded(lines[i], 40) + "\xB3") << i;
    EXPECT_EQ(help.text(37, 23, 43), '\xC0' + repeat(rule, 41) + "\xD9");

    // Esc closed only the help: the viewer stands as it was, selection and offset kept.
    EXPECT_EQ(screens[4].page, screens[2].page);
    expect_left_as_found(screens.back());
}

// The file has to exist when the folder is listed and be spoiled before it is viewed, so the steps
// of list_and_find are written out here with the change between them.
TEST_F(FileViewerTest, AFileThatCannotBeOpenedIsNeitherIndexedNorShown) {
    struct Case {
        const char* name;
        void (*spoil)(const FixtureDir&);
    };
    const Case cases[] = {
        {"GONE.TXT", [](const FixtureDir& t) { std::filesystem::remove(t / "GONE.TXT"); }},
        // Replaced by a pipe since the listing: opening it must not wait for a writer.
        {"PIPE.TXT",
         [](const FixtureDir& t) {
             std::filesystem::remove(t / "PIPE.TXT");
             ASSERT_EQ(mkfifo((t / "PIPE.TXT").c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        tree.file(c.name, "text");
        ASSERT_TRUE(scan::allocate_file_table());
        int count = 0;
        ASSERT_EQ(scan::list_files(fixture_dir, count), 0);
        // Exactly one file, so it is entry 0, the index given to the viewer below. Removing the
        // file at the end of each turn keeps this true for the next case.
        ASSERT_EQ(count, 1);
        c.spoil(tree);
        ui::draw_frame();
        ui::show_cursor(0);
        before = test_support::capture(host);
        const auto screens = test_support::run_keys(host, {key::esc}, [] { view_file(fixture_dir, 0); });
        // The next turn allocates the table again. The last screen was captured inside run_keys,
        // with the table still held as it was in `before`, so the block counts can be compared
        // after this.
        scan::free_file_table();

        const std::string full = std::string("D:\\") + c.name;
        // The box is 41 columns wide. "D:\GONE.TXT" has 11 characters, so left is 15, and 14 rules
        // stand between the name and each corner.
        const std::size_t left = (41 - full.size()) / 2;
        const Screen& box = screens[0];
        EXPECT_EQ(box.text(37, 6, 41), '\xDA' + repeat(rule, left - 1) + full +
                                           repeat(rule, 41 - left - full.size() - 1) + "\xBF")
            << c.name;
        EXPECT_EQ(box.text(37, 7, 41), '\xB3' + std::string(11, ' ') + " Can't open file " +
                                           std::string(11, ' ') + "\xB3");
        EXPECT_TRUE(box.attrs_are(7, 49, 65, ui::highlight_attr));
        EXPECT_EQ(box.text(62, 2, 14), std::string(14, ' ')) << "no Reading file left";
        EXPECT_EQ(box.text(1, 1, 80), before.text(1, 1, 80)) << "no viewer box";
        ASSERT_EQ(screens.size(), 2u) << "one key for the message";
        expect_left_as_found(screens.back());
        std::filesystem::remove(tree / c.name);
    }
}

TEST_F(FileViewerTest, NoRoomForTheLineIndexSaysOutOfMemory) {
    tree.file("A.TXT", "A");
    const int16_t index = list_and_find("A.TXT");
    // Set after the listing, which needs memory of its own. 246 bytes is a 41 by 3 box at two
    // bytes a cell: room for the message, not for the line index.
    host.leave_heap_free(41 * 3 * 2);
    const auto screens = test_support::run_keys(host, {key::esc}, [index] { view_file(fixture_dir, index); });
    host.set_heap_budget(std::nullopt);

    EXPECT_EQ(screens[0].text(37, 6, 41), '\xDA' + repeat(rule, 15) + "D:\\A.TXT" + repeat(rule, 16) + "\xBF");
    EXPECT_EQ(screens[0].text(37, 7, 41), '\xB3' + std::string(12, ' ') + " Out of memory " +
                                              std::string(12, ' ') + "\xB3");
    EXPECT_EQ(screens[0].text(62, 2, 14), before.text(62, 2, 14)) << "nothing was read";
    expect_left_as_found(screens.back());
}

TEST_F(FileViewerTest, NoRoomForTheFullScreenBoxShowsNothing) {
    tree.file("A.TXT", "A");
    const int16_t index = list_and_find("A.TXT");
    // Exactly one 8-byte entry for each line of the index, so the index can be had and nothing is
    // left for the full-screen box.
    host.leave_heap_free(max_view_lines * sizeof(int64_t));
    const auto screens = test_support::run_keys(host, {}, [index] { view_file(fixture_dir, index); });
    host.set_heap_budget(std::nullopt);
    ASSERT_EQ(screens.size(), 1u) << "no key awaited";
    // The index had been allocated by then, so equal heap blocks show that it was given back.
    expect_left_as_found(screens.back());
}

}  // namespace
}  // namespace vantro::browse
