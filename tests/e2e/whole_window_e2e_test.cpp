// Linux mode in windows of every size, in a pseudo-terminal and in tmux: the page is the window,
// and a resize while any screen shows draws it as a start at the new size would. A storm of
// resizes costs one page of the last size; DOS mode sends the same bytes whatever the window.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"
#include "tests/support/pty/tmux_session.h"

namespace vantro::e2e {
namespace {

// Folders and a file name wider than 80 columns, lists longer than the tallest window, and a
// file whose first line is 152 columns.
struct WideTree : HostTree {
    WideTree() {
        for (int i = 0; i < 250; ++i) file(long_folder() + "/f" + std::to_string(1000 + i), "x");
        file(long_folder() + "/000_" + std::string(150, 'n'), text());
        for (int i = 0; i < 250; ++i) folder("d" + std::to_string(1000 + i));
    }
    static std::string long_folder() { return "0_" + std::string(120, 'w'); }
    static std::string long_line() { return "L" + std::string(150, 'l') + "E"; }
    static std::string text() {
        std::string t = long_line() + "\n";
        for (int i = 2; i <= 300; ++i) t += "line " + std::to_string(i) + "\n";
        return t;
    }
    std::string path() const { return tree().string() + "/"; }
    SessionOptions linux_options(int columns, int rows) const {
        SessionOptions o = options(path());
        o.args.insert(o.args.begin(), "-l");
        o.columns = columns;
        o.rows = rows;
        return o;
    }
};

// Characters in a UTF-8 text: one cell each here, since the screens hold no wide ones.
int cells(const std::string& utf8) {
    int n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::vector<std::string> screen_rows(PtySession& s, int rows) {
    std::vector<std::string> all;
    for (int row = 1; row <= rows; ++row) all.push_back(s.row_utf8(row));
    return all;
}

struct Size {
    int columns, rows;
};
constexpr Size sizes[] = {{80, 25}, {120, 40}, {200, 60}, {500, 200}};

// The page of `size` on `rows`: the frame along the window's edges, the list as long as fits,
// the long path whole only where it fits.
void expect_directory_list(const std::vector<std::string>& rows, Size size, const WideTree& tree) {
    ASSERT_GE(rows.size(), static_cast<std::size_t>(size.rows));
    const std::string& top = rows[0];
    const std::string& bottom = rows[static_cast<std::size_t>(size.rows - 1)];
    EXPECT_EQ(top.rfind("┌", 0), 0u) << top;
    EXPECT_EQ(bottom.rfind("└", 0), 0u) << bottom;
    EXPECT_EQ(cells(top.substr(0, top.rfind("┐") + 3)), size.columns) << top;
    EXPECT_EQ(cells(bottom.substr(0, bottom.rfind("┘") + 3)), size.columns) << bottom;
    EXPECT_NE(rows[static_cast<std::size_t>(size.rows - 3)].find("/d1"), std::string::npos);
    EXPECT_NE(rows[static_cast<std::size_t>(size.rows - 2)].find("More"), std::string::npos);
    EXPECT_EQ(screen_has(rows, tree.path() + WideTree::long_folder() + "/"), size.columns >= 200);
}

// The file list's box by the frame's right side, two cells inside it, down to the row above its
// bottom.
void expect_file_list(const std::vector<std::string>& rows, Size size) {
    const auto column_of = [](const std::string& row, const char* glyph) { return cells(row.substr(0, row.rfind(glyph))) + 1; };
    EXPECT_EQ(column_of(rows[5], "┐"), size.columns - 3) << rows[5];
    const std::string& bottom = rows[static_cast<std::size_t>(size.rows - 3)];
    EXPECT_EQ(column_of(bottom, "┘"), size.columns - 3) << bottom;
    EXPECT_NE(rows[static_cast<std::size_t>(size.rows - 5)].find("│f1"), std::string::npos)
        << rows[static_cast<std::size_t>(size.rows - 5)];
}

// `text` where DOS puts it at (dos_column, dos_row), moved amid the window: the menu, the help.
void expect_middle(const std::vector<std::string>& rows, Size size, const std::string& text, int dos_column,
                   int dos_row) {
    const std::string& row = rows[static_cast<std::size_t>(dos_row - 1 + (size.rows - 25) / 2)];
    const std::size_t at = row.find(text);
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_EQ(cells(row.substr(0, at)), dos_column - 1 + (size.columns - 80) / 2) << row;
}

void expect_viewer(const std::vector<std::string>& rows, Size size) {
    EXPECT_EQ(screen_has(rows, WideTree::long_line()), size.columns >= 200) << rows[2];
    EXPECT_NE(rows[static_cast<std::size_t>(size.rows - 3)].find("line " + std::to_string(size.rows - 4) + " "),
              std::string::npos)
        << rows[static_cast<std::size_t>(size.rows - 3)];
}

// One window size a case, so that ctest runs the sizes side by side.
class WholeWindowSizeE2e : public ::testing::TestWithParam<Size> {};

TEST_P(WholeWindowSizeE2e, EachScreenFillsThePseudoTerminal) {
    const WideTree tree;
    const Size size = GetParam();
    PtySession s(tree.linux_options(size.columns, size.rows));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    expect_directory_list(screen_rows(s, size.rows), size, tree);
    s.press({"Down", "Enter"});
    ASSERT_TRUE(s.wait_for_text("ENTER: View File")) << s.dump();
    expect_file_list(screen_rows(s, size.rows), size);
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("F1: Help")) << s.dump();
    expect_viewer(screen_rows(s, size.rows), size);
    s.press({"Esc", "Esc", "Esc"});
    ASSERT_TRUE(s.wait_for_text("Quit Program")) << s.dump();
    expect_middle(screen_rows(s, size.rows), size, "Get New Directory", 30, 8);
    s.press({"h"});
    ASSERT_TRUE(s.wait_for_text("Press any key")) << s.dump();
    expect_middle(screen_rows(s, size.rows), size, "VANTRO reports", 3, 4);
}

TEST_P(WholeWindowSizeE2e, EachScreenFillsTheTmuxPane) {
    if (!TmuxSession::available()) GTEST_SKIP() << "no tmux";
    const WideTree tree;
    const Size size = GetParam();
    TmuxSession tmux(tree.command("-l '" + tree.path() + "'"), size.columns, size.rows);
    ASSERT_TRUE(tmux.wait_for_text("Dir Name"));
    expect_directory_list(tmux.capture(), size, tree);
    tmux.send_keys({"Down", "Enter"});
    ASSERT_TRUE(tmux.wait_for_text("ENTER: View File"));
    expect_file_list(tmux.capture(), size);
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("F1: Help"));
    expect_viewer(tmux.capture(), size);
    for (const char* leaving : {"ENTER: View File", "ENTER: Files", "Quit Program"}) {
        tmux.send_keys({"Escape"});
        ASSERT_TRUE(tmux.wait_for_text(leaving));
    }
    expect_middle(tmux.capture(), size, "Get New Directory", 30, 8);
    tmux.send_keys({"h"});
    ASSERT_TRUE(tmux.wait_for_text("Press any key"));
    expect_middle(tmux.capture(), size, "VANTRO reports", 3, 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeWindowSizeE2e, ::testing::ValuesIn(sizes), [](const auto& param_info) {
    return std::to_string(param_info.param.columns) + "x" + std::to_string(param_info.param.rows);
});

// The keys from the directory list, where the scan ends, to each screen.
struct Screen {
    const char* name;
    std::vector<std::string> keys;
};
const std::vector<Screen> screens = {
    {"directory list", {"Down", "Down"}},
    {"file list", {"Down", "Enter", "Down"}},
    {"viewer", {"Down", "Enter", "Enter", "Down", "Right"}},
    {"viewer's help", {"Down", "Enter", "Enter", "F1"}},
    {"menu", {"Esc"}},
    {"help page", {"Esc", "h"}},
    {"scan prompt", {"Esc", "g", "BSpace"}},
    {"report question", {"Esc", "s"}},
};

void press_each(PtySession& s, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        s.press({k});
        ASSERT_TRUE(s.settle()) << s.dump();
    }
}

std::vector<std::string> fresh_screen(const WideTree& tree, const Screen& screen, Size size) {
    PtySession s(tree.linux_options(size.columns, size.rows));
    EXPECT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    press_each(s, screen.keys);
    EXPECT_TRUE(s.settle());
    return screen_rows(s, size.rows);
}

// One screen a case, side by side as the sizes are.
class WholeWindowResizeE2e : public ::testing::TestWithParam<Screen> {};

TEST_P(WholeWindowResizeE2e, DrawsTheScreenAsAStartAtTheNewSizeWould) {
    const WideTree tree;
    const Screen& screen = GetParam();
    // Larger, smaller, and below the smallest page (the notice) on to a size between.
    const struct {
        Size from;
        std::vector<Size> steps;
    } resizes[] = {
        {{80, 25}, {{200, 60}}},
        {{200, 60}, {{120, 40}}},
        {{120, 40}, {{60, 20}, {100, 30}}},
    };
    for (const auto& resize : resizes) {
        const Size to = resize.steps.back();
        SCOPED_TRACE(std::string(screen.name) + " from " + std::to_string(resize.from.columns) + " x " +
                     std::to_string(resize.from.rows) + " to " + std::to_string(to.columns) + " x " +
                     std::to_string(to.rows));
        PtySession s(tree.linux_options(resize.from.columns, resize.from.rows));
        ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
        press_each(s, screen.keys);
        for (const Size step : resize.steps) {
            s.resize(step.columns, step.rows);
            if (step.columns < 80 || step.rows < 25) {
                ASSERT_TRUE(s.wait_for_text("VANTRO needs")) << s.dump();
            }
        }
        const std::vector<std::string> fresh = fresh_screen(tree, screen, to);
        ASSERT_TRUE(s.wait_until([&](PtySession& p) { return screen_rows(p, to.rows) == fresh; })) << s.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeWindowResizeE2e, ::testing::ValuesIn(screens), [](const auto& param_info) {
    std::string name;
    for (const char c : std::string(param_info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(WholeWindowE2e, AResizeInTmuxDrawsTheListAsAStartAtTheNewSizeWould) {
    if (!TmuxSession::available()) GTEST_SKIP() << "no tmux";
    const WideTree tree;
    const std::string command = tree.command("-l '" + tree.path() + "'");
    for (const auto& [from, to] : {std::pair<Size, Size>{{80, 25}, {200, 60}}, {{200, 60}, {120, 40}}}) {
        SCOPED_TRACE(std::to_string(to.columns) + " x " + std::to_string(to.rows));
        TmuxSession fresh(command, to.columns, to.rows);
        ASSERT_TRUE(fresh.wait_for_text("Dir Name"));
        fresh.send_keys({"Down", "Enter"});
        ASSERT_TRUE(fresh.wait_for_text("ENTER: View File"));
        const std::vector<std::string> want = fresh.capture();

        TmuxSession tmux(command, from.columns, from.rows);
        ASSERT_TRUE(tmux.wait_for_text("Dir Name"));
        tmux.send_keys({"Down", "Enter"});
        ASSERT_TRUE(tmux.wait_for_text("ENTER: View File"));
        tmux.resize(to.columns, to.rows);
        EXPECT_TRUE(tmux.wait_until([&](const std::vector<std::string>& rows) { return rows == want; }));
    }
}

TEST(WholeWindowE2e, AStormOfResizesCostsOnePageOfTheLastSize) {
    const WideTree tree;
    PtySession s(tree.linux_options(80, 25));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    // Ctrl-L sends the page whole: what one page of 200 x 60 costs.
    s.resize(200, 60);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return cells(p.row_utf8(60)) == 200; })) << s.dump();
    std::size_t before = s.output().size();
    s.send("\x0c");
    ASSERT_TRUE(s.settle());
    const std::size_t page = s.output().size() - before;

    // Three hundred changes while the program cannot run, all there when it runs again.
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return cells(p.row_utf8(25)) == 80; })) << s.dump();
    s.signal(SIGSTOP);
    ASSERT_TRUE(s.wait_stopped());
    for (int i = 0; i < 299; ++i) s.resize(100 + i % 150, 30 + i % 40);
    s.resize(200, 60);
    before = s.output().size();
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return cells(p.row_utf8(60)) == 200; })) << s.dump();
    ASSERT_TRUE(s.settle());
    // The raw mode's sequences again after the stop, and one page.
    EXPECT_LE(s.output().size() - before, page + 64);
    EXPECT_GT(page, 200u * 60u);
}

TEST(WholeWindowE2e, AKeyThatCameWithAResizeActsOnTheNewPage) {
    const WideTree tree;
    PtySession s(tree.linux_options(200, 60));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 2, 8, 20); })) << s.dump();
    // Both in one read: the window smaller than the page still shown, but not than its next one.
    s.signal(SIGSTOP);
    ASSERT_TRUE(s.wait_stopped());
    s.resize(120, 40);
    s.send("\x1b[B");
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 2, 9, 20); })) << s.dump();
    EXPECT_EQ(s.bells(), 0);
}

TEST(WholeWindowE2e, DosModeSendsTheSameBytesInAWindowOf200x60) {
    const WideTree tree;
    const auto run = [&](int columns, int rows) {
        SessionOptions o = tree.options("");
        o.columns = columns;
        o.rows = rows;
        PtySession s(o);
        EXPECT_TRUE(s.wait_for_text("Quit Program")) << s.dump();
        for (const char* k : {"h", "Space", "v", "Space", "s", "Space", "Down", "Down", "Up"}) {
            s.press({k});
            EXPECT_TRUE(s.settle()) << s.dump();
        }
        return s.output();
    };
    const std::string small = run(80, 25);
    EXPECT_EQ(run(200, 60), small);
}

}  // namespace
}  // namespace vantro::e2e
