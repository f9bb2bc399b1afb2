// The viewer in Linux mode: where screen lines end, the index built only as far as it is shown,
// and each line's bytes decoded into the page's cells, never a raw byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browse/file_search.h"
#include "browse/file_viewer.h"
#include "browse/line_index.h"
#include "scan/file_list.h"
#include "platform/pc/heap_control.h"
#include "tests/scenario/browse_scenario.h"
#include "tests/scenario/key_script.h"
#include "tests/support/host_tables.h"
#include "tests/support/screen_text.h"
#include "ui/colours.h"
#include "ui/frame.h"
#include "ui/screen.h"
#include "ui/text_match.h"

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
    // opens it, with `keys` (`before_key` as run_keys calls it).
    std::vector<test_support::Screen> view(const std::string& content, const std::vector<int>& keys,
                                           const std::function<void(std::size_t)>& before_key = {}) {
        tree.file("notes.txt", content);
        const scan::FileTableGuard table;
        test_support::fill_file_table({{"notes.txt", static_cast<int64_t>(content.size())}});
        ui::draw_frame();
        return test_support::run_keys(host, keys, [this] { view_file(folder().c_str(), 0); }, before_key);
    }

    // Views `content` with `keys` and Esc, `change` made to the file before keys[change_at]; the
    // screen before Esc must show `shown` from row 3 on (the rest blank), `selected` of them
    // highlighted (-1: none), the upper marker as `upper` and no lower one.
    void expect_changed_view(const std::string& content, const std::vector<int>& keys, std::size_t change_at,
                             const std::function<void(const std::filesystem::path&)>& change,
                             const std::vector<std::string>& shown, int selected, const std::string& upper) {
        std::vector<int> then_esc = keys;
        then_esc.push_back(key::esc);
        const auto screens = view(content, then_esc, [&](std::size_t key_index) {
            if (key_index == change_at) change(tree / "notes.txt");
        });
        const test_support::Screen& last = screens[keys.size()];
        EXPECT_EQ(last.text(2, 2, 9), upper);
        for (int i = 0; i < 21; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            EXPECT_EQ(last.utf8(2, 3 + i, 78), test_support::padded(k < shown.size() ? shown[k] : "", 78)) << i;
            EXPECT_TRUE(last.attrs_are(3 + i, 2, 79, i == selected ? ui::highlight_attr : ui::normal_attr)) << i;
        }
        EXPECT_EQ(last.text(2, 24, 9), test_support::no_more);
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
    // The footer says nothing of a line limit, the place all four lines; the title is the path.
    EXPECT_EQ(page.utf8(1, 25, 80),
              "└─ESC: Quit  F1: Help  /: Find" + repeat("─", 29) + " line 1 of 4, 100% ─┘");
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

// "row 0" and on, numbered from `first` to `last`.
std::vector<std::string> rows(int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back("row " + std::to_string(i));
    return lines;
}

TEST_F(LinuxViewer, AFileCutShortWhileViewedShowsWhatItNowHolds) {
    std::string text;
    for (const std::string& line : rows(0, 19'999)) text += line + "\n";
    const auto cut_to = [](std::uintmax_t size) {
        return [size](const std::filesystem::path& file) { std::filesystem::resize_file(file, size); };
    };
    const std::size_t thirty_lines = text.find("row 30\n");
    const std::vector<std::string> cut_in_two = {"row 0", "row "};
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::size_t change_at;
        std::function<void(const std::filesystem::path&)> change;
        std::vector<std::string> shown;
        int selected;
        std::string upper;
    };
    const Case cases[] = {
        {"indexed to its end, cut to 10 bytes: PgDn", {key::end, key::home, key::pgdn}, 1, cut_to(10), cut_in_two, 1,
         test_support::no_more},
        {"indexed to its end, cut to 10 bytes: End", {key::end, key::end}, 1, cut_to(10), cut_in_two, 1,
         test_support::no_more},
        // What the index had read ahead of the first page is gone too.
        {"indexed a page, cut to 10 bytes: PgDn", {key::pgdn}, 0, cut_to(10), cut_in_two, 1, test_support::no_more},
        {"emptied: End", {key::end, key::end}, 1, cut_to(0), {}, -1, test_support::no_more},
        // The top line was past the new end.
        {"cut to 30 lines at the end: Down", {key::end, key::down}, 1, cut_to(thirty_lines), rows(9, 29), 20,
         test_support::more_up},
        // The open file is still the one indexed.
        {"replaced: End",
         {key::pgdn, key::end},
         1,
         [](const std::filesystem::path& file) {
             std::ofstream(file.parent_path() / "other.txt") << "new";
             std::filesystem::rename(file.parent_path() / "other.txt", file);
         },
         rows(19'979, 19'999),
         20,
         test_support::more_up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_changed_view(text, c.keys, c.change_at, c.change, c.shown, c.selected, c.upper);
    }
}

TEST_F(LinuxViewer, AFileThatGrewShowsItsNewLinesWhereTheViewerReadsOn) {
    // The last line had no line feed: what was added to it is part of it.
    const auto append = [](const std::filesystem::path& file) { std::ofstream(file, std::ios::app) << "ee\nfour\n"; };
    expect_changed_view("one\ntwo\nthr", {key::end}, 0, append, {"one", "two", "three", "four"}, 3,
                        test_support::no_more);
    // The window grows with the file.
    std::string more;
    for (const std::string& line : rows(3, 40)) more += line + "\n";
    const auto append_more = [&more](const std::filesystem::path& file) { std::ofstream(file, std::ios::app) << more; };
    expect_changed_view("row 0\nrow 1\nrow 2\n", {key::end}, 0, append_more, rows(20, 40), 20, test_support::more_up);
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


TEST(TextMatch, ALowerCaseTextMatchesEitherCaseOneWithACapitalOnlyItself) {
    const struct {
        const char* text;
        const char* in;
        std::size_t at;
    } cases[] = {
        {"needle", "a NeEdLe", 2},
        {"Needle", "a needle, a Needle", 12},
        {"Needle", "a needle", std::string_view::npos},
        {"caf\xc3\xa9", "CAF\xc3\x89", 0},                             // é and É
        {"\xd0\xbf\xd1\x80\xd0\xb8", "\xd0\x9f\xd0\xa0\xd0\x98", 0},     // при and ПРИ: р and Р differ in both bytes
        {"\xd0\x9f\xd1\x80\xd0\xb8", "\xd0\xbf\xd1\x80\xd0\xb8", std::string_view::npos},  // a Cyrillic capital: only itself
        {"\xd1\x80", "\xd1\xa0", std::string_view::npos},               // р is not the bytes of р and Р mixed (Ѡ)
        {"stra\xc3\x9f" "e", "STRASSE Stra\xc3\x9f" "e", 8},             // ß has no capital of its own length
        {"x", "", std::string_view::npos},
        {"abcabd", "abcabcabd", 3},                 // a false start skipped by no more than it may
        {"", "anything", std::string_view::npos},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::TextMatch(c.text).find(c.in), c.at) << c.text << " in " << c.in;
    EXPECT_EQ(ui::TextMatch("ab").find_last("ab ab ab", 6), 3u);
    EXPECT_EQ(ui::TextMatch("ab").find_last("ab ab ab", 0), std::string_view::npos);
}

TEST_F(LinuxViewer, AFileSearchFindsAcrossItsBlocksBothWaysAndRoundTheEnds) {
    // Matches at 10, across the first block's border, and near the end of 3 MiB.
    constexpr int64_t mib = int64_t{1} << 20;
    std::string text(3 * mib, '.');
    const std::string needle = "needle";
    for (const int64_t at : {int64_t{10}, mib - 3, 3 * mib - 20}) text.replace(static_cast<std::size_t>(at), needle.size(), needle);
    const platform::DosFilePtr file = open("BLOCKS.TXT", text);
    const ui::TextMatch match(needle);
    const struct {
        const char* what;
        int64_t from;
        Direction direction;
        int64_t at;
        bool wrapped;
    } cases[] = {
        {"from the start", 0, Direction::forward, 10, false},
        {"across the border", 11, Direction::forward, mib - 3, false},
        {"past the last one: from the top", 3 * mib - 19, Direction::forward, 10, true},
        {"back across the border", 3 * mib - 20, Direction::backward, mib - 3, false},
        {"back from before the first one: from the end", 10, Direction::backward, 3 * mib - 20, true},
    };
    for (const auto& c : cases) {
        const FileFind found = find_in_file(file.get(), match, c.from, c.direction, {});
        EXPECT_EQ(found.outcome, FileFind::found) << c.what;
        EXPECT_EQ(found.at, c.at) << c.what;
        EXPECT_EQ(found.wrapped, c.wrapped) << c.what;
    }
    EXPECT_EQ(find_in_file(file.get(), ui::TextMatch("absent"), 5, Direction::forward, {}).outcome, FileFind::not_found);
}

// "row 0" to "row 79", with "a Needle" on row 10 and "needle" on row 40.
std::string needle_rows() {
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "row " + std::to_string(i) + (i == 10 ? " a Needle" : i == 40 ? " needle" : "") + "\n";
    return text;
}

TEST_F(LinuxViewer, SearchesFindForwardBackAgainRoundTheEndsAndNotAtAll) {
    const auto script = test_support::Script()
                            .type("/needle\r")  // either case, from the top line
                            .type("n")          // the next one
                            .type("n")          // past the last: from the top
                            .type("N")          // back past the first: from the end
                            .type("/Needle\r")  // only that case
                            .type("?absent\r")  // not found: nothing moves
                            .key(key::esc);
    const auto screens = view(needle_rows(), script.codes());
    const struct {
        std::size_t screen;  // screens[screen]: before that key, after the one before it
        const char* top;
        int column, width;  // of the match's cells from column 2
        const char* notice;
    } cases[] = {
        {8, "row 10 a Needle", 9, 6, " line 11"},
        {9, "row 40 needle", 7, 6, " line 41 "},
        {10, "row 10 a Needle", 9, 6, "went on from the top"},
        {11, "row 40 needle", 7, 6, "went on from the end"},
        {19, "row 10 a Needle", 9, 6, "went on from the top"},
        {27, "row 10 a Needle", 9, 6, "Not found: absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        const test_support::Screen& screen = screens[c.screen];
        EXPECT_EQ(screen.utf8(2, 3, 78), test_support::padded(c.top, 78));
        // The match in the highlight colour, the rest of its line as every other.
        EXPECT_TRUE(screen.attrs_are(3, 2 + c.column, 1 + c.column + c.width, ui::highlight_attr));
        EXPECT_TRUE(screen.attrs_are(3, 2, 1 + c.column, ui::normal_attr));
        EXPECT_TRUE(screen.attrs_are(3, 2 + c.column + c.width, 79, ui::normal_attr));
        EXPECT_NE(screen.utf8(1, 25, 80).find(c.notice), std::string::npos) << screen.utf8(1, 25, 80);
    }
}

TEST_F(LinuxViewer, TheBottomEdgeTellsTheTopLineTheCountOnceKnownAndTheShareRead) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "row " + std::to_string(i) + "\n";
    const auto screens = view(text, {key::pgdn, key::end, key::esc});
    const auto share = [&text](int through_row) {
        return std::to_string(text.find("row " + std::to_string(through_row + 1) + "\n") * 100 / text.size()) + "%";
    };
    EXPECT_NE(screens[0].utf8(1, 25, 80).find(" line 1, " + share(20) + " ─┘"), std::string::npos) << screens[0].utf8(1, 25, 80);
    EXPECT_NE(screens[1].utf8(1, 25, 80).find(" line 22, " + share(41) + " ─┘"), std::string::npos) << screens[1].utf8(1, 25, 80);
    EXPECT_NE(screens[2].utf8(1, 25, 80).find(" line 80 of 100, 100% ─┘"), std::string::npos) << screens[2].utf8(1, 25, 80);
}

TEST_F(LinuxViewer, EscStopsALongSearchWhereItIsAndItSaysHowFarItGot) {
    // 8 MiB without the text: long enough to be watched.
    const std::string text(std::size_t{8} << 20, 'x');
    tree.file("notes.txt", text);
    const scan::FileTableGuard table;
    test_support::fill_file_table({{"notes.txt", static_cast<int64_t>(text.size())}});
    ui::draw_frame();
    std::string progress;
    std::vector<test_support::Screen> screens;
    {
        test_support::SteppingHost stepping(host, test_support::Script().type("/absent\r").key(key::esc).codes());
        stepping.on_wait = [&] { screens.push_back(test_support::capture(host)); };
        stepping.on_take = [&] {
            if (!progress.empty()) return;
            progress = test_support::capture(host).utf8(1, 25, 80);
            host.press(key::esc);
        };
        view_file(folder().c_str(), 0);
    }
    EXPECT_NE(progress.find(" Searching "), std::string::npos) << progress;
    EXPECT_NE(progress.find("ESC: Stop"), std::string::npos) << progress;
    // The Esc stopped the search, not the viewer: the script's own Esc closed it after.
    ASSERT_EQ(screens.size(), 9u);
    EXPECT_NE(screens[8].utf8(1, 25, 80).find(" Search stopped "), std::string::npos) << screens[8].utf8(1, 25, 80);
    EXPECT_TRUE(screens[8].attrs_are(3, 2, 79, ui::highlight_attr));
}

}  // namespace
}  // namespace vantro::browse
