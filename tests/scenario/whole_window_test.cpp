// Linux mode's page is the window: every screen laid out at the window's size, and drawn again at
// once when the window changes, as it would have been drawn at the new size from the start.
// DOS mode's page stays 80 x 25 whatever the window.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/headless_host.h"
#include "tests/support/stepping_host.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace vantro::app {
namespace {

using test_support::FixtureDir;
using test_support::HeadlessHost;
using test_support::window_change;
namespace key = ui::key;
namespace pf = vantro::platform;

// The page as the terminal would show it, row by row, at one wait for a key.
struct Shot {
    int columns = 0, rows = 0;
    std::vector<std::string> lines;  // UTF-8, [0] is row 1
    std::vector<uint8_t> page;
    int cursor_column = 0, cursor_row = 0;
    bool cursor_hidden = false;

    const std::string& line(int row) const { return lines[static_cast<std::size_t>(row - 1)]; }
    std::size_t index(int column, int row) const {
        return (static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column - 1)) * 2;
    }
    uint8_t byte(int column, int row) const { return page[index(column, row)]; }
    uint8_t attr(int column, int row) const { return page[index(column, row) + 1]; }
    // The page's bytes from (column, row), as stored.
    std::string text(int column, int row, int length) const {
        std::string s;
        for (int k = 0; k < length; ++k) s += static_cast<char>(byte(column + k, row));
        return s;
    }
    bool operator==(const Shot&) const = default;
};

Shot shoot(const HeadlessHost& host) {
    Shot s{pf::page_columns(), pf::page_rows(), {}, host.page(), host.cursor_column(), host.cursor_row(),
           host.cursor_hidden()};
    for (int row = 1; row <= s.rows; ++row) s.lines.push_back(host.row_utf8(row));
    return s;
}

// A tree whose paths, file names and lines are wider than 80 columns and whose lists are longer
// than the largest window: the root, a folder with a long name and 250 files, then 250 more.
class WideTree {
public:
    WideTree() {
        long_name_ = "0_" + std::string(120, 'w');
        for (int i = 0; i < 250; ++i) tree_.file(long_name_ + "/file" + std::to_string(1000 + i) + ".txt", "x");
        tree_.file(long_name_ + "/000_" + std::string(150, 'n') + ".txt", viewed_text());
        for (int i = 0; i < 250; ++i) tree_.dir("d" + std::to_string(1000 + i));
        tree_.dir("a_empty/inner");
    }
    const std::string& long_name() const { return long_name_; }
    std::string root() const { return tree_.path().string() + "/"; }
    const std::filesystem::path& path() const { return tree_.path(); }
    static std::string long_line() { return "L" + std::string(150, 'l') + "E"; }
    static std::string viewed_text() {
        std::string text = long_line() + "\n";
        for (int i = 2; i <= 300; ++i) text += "line " + std::to_string(i) + "\n";
        return text;
    }

private:
    FixtureDir tree_;
    std::string long_name_;
};

// Linux mode in a window of columns x rows, scanning the tree from the command line, then the
// keys: the page at each wait for a key, the last after the last key.
std::vector<Shot> journey(const WideTree& tree, int columns, int rows, const std::vector<int>& keys, bool linux = true) {
    HeadlessHost host;
    host.set_window(columns, rows);
    if (linux) host.use_linux_mode(tree.path());
    std::vector<Shot> shots;
    test_support::SteppingHost stepping(host, keys);
    stepping.on_wait = [&] { shots.push_back(shoot(host)); };
    try {
        host.run_program({linux ? tree.root() : "D:\\"});
    } catch (const test_support::OutOfKeys&) {
    }
    return shots;
}

Shot last_screen(const WideTree& tree, int columns, int rows, const std::vector<int>& keys) {
    return journey(tree, columns, rows, keys).back();
}

std::vector<int> plus(std::vector<int> keys, int more) {
    keys.push_back(more);
    return keys;
}

struct Size {
    int columns, rows;
};
constexpr Size sizes[] = {{80, 25}, {120, 40}, {200, 60}, {500, 200}};

// The keys that lead from the directory list, where the scan ends, to each screen.
struct Screen {
    const char* name;
    std::vector<int> keys;
};
const std::vector<Screen> screens = {
    {"directory list", {}},
    {"directory list, moved", {key::down, key::down, key::down}},
    {"folder view", {'t'}},
    {"file list", {key::down, key::enter, key::down, key::down}},
    {"viewer", {key::down, key::enter, key::enter, key::down, key::right}},
    {"viewer's help", {key::down, key::enter, key::enter, key::f1}},
    {"no files box", {key::down, key::down, key::enter}},
    {"directory list's find", {'/', 'd', '1'}},
    {"file list's find", {key::down, key::enter, '/', 'f'}},
    {"viewer's find", {key::down, key::enter, key::enter, '/', 'l', 'i'}},
    {"viewer, found", {key::down, key::enter, key::enter, '/', 'l', 'i', 'n', 'e', ' ', '9', key::enter}},
    {"menu", {key::esc}},
    {"help page", {key::esc, 'h'}},
    {"scan prompt", {key::esc, 'g', key::backspace, 'x'}},
    {"refused answer", {key::esc, 'g', 'z', 'z', '/', 'q', key::enter}},
    {"completions", {key::esc, 'g', key::end, 'd', '1', '0', '0', key::tab, key::tab}},
    {"report question", {key::esc, 's'}},
    {"report file name", {key::esc, 's', 'n', key::end, 'z'}},
};

TEST(WholeWindow, EachScreenFillsTheWindow) {
    const WideTree tree;
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        const int c = size.columns, r = size.rows;
        const Shot list = last_screen(tree, c, r, {});
        ASSERT_EQ(list.columns, c);
        ASSERT_EQ(list.rows, r);
        // The frame along the window's edges.
        EXPECT_EQ(list.byte(1, 1), 0xDA);
        EXPECT_EQ(list.byte(c, 1), 0xBF);
        EXPECT_EQ(list.byte(1, r), 0xC0);
        EXPECT_EQ(list.byte(c, r), 0xD9);
        EXPECT_EQ(list.text(26 + (c - 80) / 2, 2, 11), "VANTRO V1.3");
        // As many folders as fit between the markers, the lower one saying there are more.
        EXPECT_NE(list.line(r - 2).find("/d1"), std::string::npos) << list.line(r - 2);
        EXPECT_NE(list.line(r - 1).find("More"), std::string::npos);
        // The long path whole where the numbers leave it room, cut only where they do not.
        const bool fits = c >= 200;
        EXPECT_EQ(list.line(9).find(tree.root() + tree.long_name() + "/") != std::string::npos, fits) << list.line(9);

        // The file list's box by the frame's right side, two cells inside it, down
        // to the row above the frame's bottom, its names whole where they fit.
        const Shot files = last_screen(tree, c, r, {key::down, key::enter});
        EXPECT_EQ(files.byte(c - 3, 6), 0xBF);
        EXPECT_EQ(files.byte(c - 3, r - 2), 0xD9);
        EXPECT_NE(files.line(r - 4).find("file1"), std::string::npos) << files.line(r - 4);
        EXPECT_EQ(files.line(8).find("000_" + std::string(150, 'n') + ".txt") != std::string::npos, fits);

        // The viewer: as many lines as fit, the long one whole where it fits.
        const Shot viewer = last_screen(tree, c, r, {key::down, key::enter, key::enter});
        EXPECT_EQ(viewer.line(3).find(WideTree::long_line()) != std::string::npos, fits) << viewer.line(3);
        EXPECT_NE(viewer.line(r - 2).find("line " + std::to_string(r - 4) + " "), std::string::npos) << viewer.line(r - 2);
        EXPECT_NE(viewer.line(r - 1).find("More"), std::string::npos);

        // Its help counts a page as the lines it shows.
        const Shot help = last_screen(tree, c, r, {key::down, key::enter, key::enter, key::f1});
        EXPECT_NE(help.line(10 + (r - 25) / 2).find("Down " + std::to_string(r - 4) + " lines"), std::string::npos)
            << help.line(10 + (r - 25) / 2);

        // The directory list's find asks in the row above the header; the viewer's in its lower marker row.
        EXPECT_NE(last_screen(tree, c, r, {'/', 'd'}).line(5).find("Find: d"), std::string::npos);
        EXPECT_NE(last_screen(tree, c, r, {key::down, key::enter, key::enter, '/', 'l'}).line(r - 1).find("Find: l"),
                  std::string::npos);

        // The menu amid the window.
        const Shot menu = last_screen(tree, c, r, {key::esc});
        EXPECT_EQ(menu.text(26 + (c - 80) / 2, 8 + (r - 25) / 2, 26), "    Get New Directory     ");
    }
}

// One screen a case, so that ctest runs them side by side.
class WholeWindowResize : public ::testing::TestWithParam<Screen> {};

TEST_P(WholeWindowResize, DrawsTheScreenAsItsNewSizeWouldFromTheStart) {
    const WideTree tree;
    const Screen& screen = GetParam();
    // Both ways, and across the smallest page (a window below it keeps the smallest page).
    const struct {
        Size from, to, drawn;
    } resizes[] = {
        {{80, 25}, {200, 60}, {200, 60}},   {{200, 60}, {80, 25}, {80, 25}},
        {{120, 40}, {500, 200}, {500, 200}}, {{500, 200}, {120, 40}, {120, 40}},
        {{120, 40}, {60, 20}, {80, 25}},    {{70, 20}, {121, 41}, {121, 41}},
        {{200, 60}, {900, 300}, {500, 200}},
    };
    for (const auto& resize : resizes) {
        SCOPED_TRACE(std::string(screen.name) + ": " + std::to_string(resize.from.columns) + " x " +
                     std::to_string(resize.from.rows) + " to " + std::to_string(resize.to.columns) + " x " +
                     std::to_string(resize.to.rows));
        const std::vector<int>& keys = screen.keys;
        const Shot resized = last_screen(tree, resize.from.columns, resize.from.rows,
                                         plus(keys, window_change(resize.to.columns, resize.to.rows)));
        const Shot fresh = last_screen(tree, resize.drawn.columns, resize.drawn.rows, keys);
        ASSERT_EQ(resized.columns, fresh.columns);
        ASSERT_EQ(resized.rows, fresh.rows);
        for (int row = 1; row <= fresh.rows; ++row) ASSERT_EQ(resized.line(row), fresh.line(row)) << "row " << row;
        EXPECT_EQ(resized.page, fresh.page);
        EXPECT_EQ(resized.cursor_hidden, fresh.cursor_hidden);
        if (!fresh.cursor_hidden) {
            EXPECT_EQ(resized.cursor_column, fresh.cursor_column);
            EXPECT_EQ(resized.cursor_row, fresh.cursor_row);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeWindowResize, ::testing::ValuesIn(screens), [](const auto& param_info) {
    std::string name;
    for (const char c : std::string(param_info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// The row of the highlight between the markers, or 0.
int highlighted_row(const Shot& shot, int first_row) {
    for (int row = first_row; row < shot.rows; ++row)
        if (shot.attr(3, row) == ui::highlight_attr) return row;
    return 0;
}

TEST(WholeWindow, AResizeKeepsTheSelectionAndTheViewersTopLine) {
    const WideTree tree;
    std::vector<int> keys(40, key::down);  // item 40: d1036, on row 48 of the tall list
    keys.push_back(window_change(80, 25));
    keys.push_back(window_change(200, 60));
    const std::vector<Shot> list = journey(tree, 200, 60, keys);
    ASSERT_EQ(list.size(), keys.size() + 1);
    const Shot& tall = list[40];
    const Shot& low = list[41];
    const Shot& tall_again = list[42];
    ASSERT_EQ(low.rows, 25);
    // The selection stays on its folder; the list moves only as far as the window needs, and not
    // back when it grows again.
    EXPECT_EQ(highlighted_row(tall, 8), 48);
    EXPECT_EQ(highlighted_row(low, 8), 23);
    EXPECT_NE(low.line(23).find("/d1036/"), std::string::npos) << low.line(23);
    EXPECT_NE(low.line(8).find("/d1021/"), std::string::npos) << low.line(8);
    EXPECT_EQ(highlighted_row(tall_again, 8), 23);
    EXPECT_NE(tall_again.line(8).find("/d1021/"), std::string::npos) << tall_again.line(8);
    EXPECT_NE(tall_again.line(58).find("/d1071/"), std::string::npos) << tall_again.line(58);

    // The viewer keeps its top line whichever way the window goes.
    const std::vector<Shot> viewer =
        journey(tree, 80, 25, {key::down, key::enter, key::enter, key::pgdn, key::pgdn, window_change(200, 60),
                               window_change(80, 25)});
    ASSERT_EQ(viewer.size(), 8u);
    for (std::size_t at = 5; at < 8; ++at) {
        EXPECT_NE(viewer[at].line(3).find("line 43 "), std::string::npos) << at << ": " << viewer[at].line(3);
        const int shown = highlighted_row(viewer[at], 3);
        EXPECT_GE(shown, 3) << at;
    }
}

TEST(WholeWindow, AMessageThatDropsTheKeysTypedAheadKeepsAResize) {
    const WideTree tree;
    const std::vector<int> keys = {key::esc, 'g', 'z', 'z', '/', 'q'};
    HeadlessHost host;
    host.set_window(80, 25);
    host.use_linux_mode(tree.path());
    std::vector<Shot> shots;
    test_support::SteppingHost stepping(host, keys);
    stepping.on_wait = [&] {
        shots.push_back(shoot(host));
        // The answer and the resize typed together, ahead of the message the answer brings.
        if (shots.size() == keys.size() + 1) {
            host.press(key::enter);
            host.press(window_change(200, 60));
        }
    };
    try {
        host.run_program({tree.root()});
    } catch (const test_support::OutOfKeys&) {
    }
    const Shot fresh = last_screen(tree, 200, 60, {key::esc, 'g', 'z', 'z', '/', 'q', key::enter});
    EXPECT_NE(fresh.line(15 + 17).find("No such directory"), std::string::npos) << fresh.line(15 + 17);
    ASSERT_EQ(shots.back().columns, 200);
    EXPECT_EQ(shots.back().lines, fresh.lines);
}

TEST(WholeWindow, DosModeKeepsItsPageWhateverTheWindow) {
    const WideTree tree;
    const std::vector<int> keys = {key::down, key::enter, window_change(200, 60), key::esc, key::esc};
    const auto run = [&](int columns, int rows) {
        HeadlessHost dos;
        dos.mount('D', tree.path());
        dos.set_window(columns, rows);
        std::vector<Shot> shots;
        test_support::SteppingHost stepping(dos, keys);
        stepping.on_wait = [&] { shots.push_back(shoot(dos)); };
        try {
            dos.run_program({"D:\\"});
        } catch (const test_support::OutOfKeys&) {
        }
        return shots;
    };
    const std::vector<Shot> small = run(80, 25);
    const std::vector<Shot> large = run(200, 60);
    ASSERT_EQ(small.size(), keys.size() + 1);
    EXPECT_EQ(small, large);
    for (const Shot& shot : large) EXPECT_EQ(shot.columns * 1000 + shot.rows, 80025);
}

}  // namespace
}  // namespace vantro::app
