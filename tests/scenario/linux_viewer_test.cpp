// The viewer in Linux mode: where screen lines end, the index built only as far as it is shown,
// and each line's bytes decoded into the page's cells, never a raw byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/file_viewer.h"
#include "browse/line_index.h"
#include "scan/file_list.h"
#include "platform/pc/heap_control.h"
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
using test_support::repeat;
namespace key = ui::key;

TEST(ScreenLine, EndsAfterItsLineFeedOrBeforeTheCharacterPastColumn255) {
    const std::string wide = "\xe6\x97\xa5";  // two columns
    const std::string mark = "\xcc\x81";      // none, on the character before it
    const struct {
        const char* what;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"a short line", "abc\ndef", 4},
        {"a carriage return before the feed", "abc\r\ndef", 5},
        {"the file's last line", "abc", 3},
        {"an empty line", "\nx", 1},
        {"255 columns and the feed", std::string(255, 'a') + "\nb", 256},
        {"256 columns", std::string(256, 'a') + "\n", 255},
        {"a wide character that would take columns 255 and 256", std::string(254, 'a') + wide + "\n", 254},
        {"a wide character in columns 254 and 255", std::string(253, 'a') + wide + "b", 256},
        {"a mark stays with its letter", std::string(254, 'a') + "e" + mark + "x", 257},
        {"tabs reach multiples of eight", std::string(31, '\t') + "1234567" + "x", 38},
        {"a tab past the last column ends the line with it", std::string(250, 'a') + "\tx", 251},
        {"control and stray bytes take a column each", std::string(255, '\x01') + "\xff", 255},
        {"a long line of stray bytes", std::string(300, '\xff'), 255},
    };
    for (const auto& c : cases) EXPECT_EQ(screen_line_length(c.text), c.length) << c.what;
}

class LinuxViewer : public ::testing::Test {
protected:
    void SetUp() override { host.use_linux_mode(tree.path()); }

    platform::DosFilePtr open(const std::string& name, const std::string& content) {
        return platform::DosFilePtr(platform::lfn_open(tree.file(name, content).c_str(), "rb"));
    }

    // The viewer over notes.txt holding `content`, opened from its file list's table as Enter
    // opens it, with `keys`.
    std::vector<test_support::Screen> view(const std::string& content, const std::vector<int>& keys) {
        tree.file("notes.txt", content);
        const scan::FileTableGuard table;
        test_support::fill_file_table({{"notes.txt", static_cast<int64_t>(content.size())}});
        ui::draw_frame();
        return test_support::run_keys(host, keys, [this] { view_file(folder().c_str(), 0); });
    }

    std::string folder() const { return tree.path().string() + "/"; }

    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(LinuxViewer, TheIndexReadsNoFurtherThanItIsAskedAndAllTheWayAtTheEnd) {
    std::string text;
    for (int i = 0; i < 100'000; ++i) text += "line " + std::to_string(i) + "\n";
    const platform::DosFilePtr file = open("BIG.TXT", text);
    LineIndex index(file.get());
    ASSERT_TRUE(index.start());
    EXPECT_EQ(index.reach(30), 30);
    EXPECT_FALSE(index.complete());
    // One buffer read, a small part of the file.
    EXPECT_LT(platform::dos_tell(file.get()), 70'000);
    EXPECT_EQ(index.begin(10), static_cast<int64_t>(text.find("line 10\n")));
    EXPECT_EQ(index.end(10), static_cast<int64_t>(text.find("line 11\n")));
    // Others reading the file meanwhile do not lead it astray.
    platform::dos_seek(file.get(), 5);
    EXPECT_EQ(index.reach(INT32_MAX), 100'000);
    EXPECT_TRUE(index.complete());
    EXPECT_EQ(index.begin(99'999), static_cast<int64_t>(text.rfind("line 99999")));
    EXPECT_EQ(index.end(99'999), static_cast<int64_t>(text.size()));
}

TEST_F(LinuxViewer, AnIndexThatCannotGrowStopsWhereItIs) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += "x\n";
    const platform::DosFilePtr file = open("MANY.TXT", text);
    LineIndex index(file.get());
    ASSERT_TRUE(index.start());
    host.leave_heap_free(1000);
    EXPECT_EQ(index.reach(INT32_MAX), 4095);
    EXPECT_TRUE(index.out_of_memory());
    EXPECT_FALSE(index.complete());
    host.set_heap_budget(std::nullopt);
}

TEST_F(LinuxViewer, BytesShowDecodedPicturedAndTabbed) {
    const std::string text =
        "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac e\xcc\x81\n"  // UTF-8, wide characters, a mark
        "a\tb\tc\r\n"                                           // tabs, and CR LF ends a line
        "\x01\x1b[31m\x7f|\xff\xc3|\xc2\x9b|\xe2\x80\xae|\r|\n"  // controls, stray bytes, C1, bidi
        "\xef\xbb\xbflast";                                     // a byte order mark, no final feed
    const auto screens = view(text, {key::esc});
    const auto& page = screens[0];
    EXPECT_EQ(page.utf8(2, 3, 14), "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac e\xcc\x81   ");
    EXPECT_EQ(page.utf8(2, 4, 20), "a       b       c   ");
    EXPECT_EQ(page.utf8(2, 5, 20), "\u2401\u241b[31m\u2421|\ufffd\ufffd|\ufffd|\ufffd|\u240d|   ");
    EXPECT_EQ(page.utf8(2, 6, 8), "\ufffdlast   ");
    EXPECT_EQ(page.text(2, 7, 9), test_support::no_more);  // four lines: no empty one after them
    EXPECT_TRUE(page.attrs_are(3, 2, 79, ui::highlight_attr));
    // The footer says nothing of a line limit; the title is the path.
    EXPECT_EQ(page.utf8(1, 25, 80), "└" + repeat("─", 29) + "ESC: Quit  F1: Help" + repeat("─", 30) + "┘");
    EXPECT_NE(page.utf8(1, 1, 80).find("─" + folder() + "notes.txt─"), std::string::npos) << page.utf8(1, 1, 80);
}

TEST_F(LinuxViewer, ALongLineWrapsAt255ColumnsAndRightReachesAllOfIt) {
    std::string line;
    for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
    const std::string wide_line = std::string(254, '.') + "\xe6\x97\xa5" + "z";
    std::vector<int> keys(23, key::right);
    keys.push_back(key::esc);
    const auto screens = view(line + "\n" + wide_line + "\n", keys);
    // Offset 0: the first 78 columns of each screen line; the line's 256th character starts the
    // second screen line; the wide character that would take columns 255 and 256 starts the fourth.
    EXPECT_EQ(screens[0].utf8(2, 3, 78), line.substr(0, 78));
    EXPECT_EQ(screens[0].utf8(2, 4, 78), test_support::padded(line.substr(255), 78));
    EXPECT_EQ(screens[0].utf8(2, 5, 78), std::string(78, '.'));
    EXPECT_EQ(screens[0].utf8(2, 6, 4), "\xe6\x97\xa5z ");
    // Offset 176, then 177: the columns up to the 255th.
    EXPECT_EQ(screens[22].utf8(2, 3, 78), line.substr(176, 78));
    EXPECT_EQ(screens[23].utf8(2, 3, 78), line.substr(177, 78));
    EXPECT_EQ(screens[23].utf8(2, 5, 78), test_support::padded(std::string(77, '.'), 78));
}

TEST_F(LinuxViewer, AWideCharacterCutByTheWindowsEdgeShowsABlank) {
    const std::string text = std::string(7, '.') + "\xe6\x97\xa5" + std::string(100, '-') + "\n";
    const auto screens = view(text, {key::right, key::esc});
    EXPECT_EQ(screens[0].utf8(2, 3, 10), ".......\xe6\x97\xa5-");
    // Offset 8: its right half would be the first column.
    EXPECT_EQ(screens[1].utf8(2, 3, 4), " ---");
}

TEST_F(LinuxViewer, EndIndexesTheWholeFileAndTheHelpSaysWhatHolds) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += "row " + std::to_string(i) + "\n";
    const auto screens = view(text, {key::end, key::f1, key::esc, key::esc});
    EXPECT_EQ(screens[1].utf8(2, 23, 10), "row 19999 ");
    EXPECT_EQ(screens[1].text(2, 24, 9), test_support::no_more);
    EXPECT_EQ(screens[1].text(2, 2, 9), test_support::more_up);
    // The "Reading file" notice came and went.
    EXPECT_EQ(screens[1].utf8(62, 2, 14), std::string(14, ' '));
    const auto& help = screens[2];
    EXPECT_EQ(help.utf8(39, 20, 38), "Lines longer than 255 columns wrap to ");
    EXPECT_EQ(help.utf8(39, 21, 38), "the next line.  Every line of the file");
    EXPECT_EQ(help.utf8(39, 22, 14), "can be viewed.");
}

TEST_F(LinuxViewer, AFileThatCannotBeOpenedIsSaidUnderItsPath) {
    const scan::FileTableGuard table;
    test_support::fill_file_table({{"gone\n.txt", 3}});
    ui::draw_frame();
    const auto screens = test_support::run_keys(host, {key::esc}, [this] { view_file(folder().c_str(), 0); });
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[0].utf8(37, 6, 41).find("gone\\x0a.txt"), std::string::npos) << screens[0].utf8(37, 6, 41);
    EXPECT_EQ(screens[0].utf8(38, 7, 39), "            Can't open file            ");
    EXPECT_EQ(screens[1].utf8(37, 6, 41), std::string(41, ' '));
}

}  // namespace
}  // namespace vantro::browse
