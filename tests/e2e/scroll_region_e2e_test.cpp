// The screen diff's scroll path against its plain cell diff, on real terminals: the same pages sent
// both ways, through the pseudo-terminal session's libvterm and through tmux, must show the same
// cells in the same colours. Then the program's own viewer, scrolled every way, must show whole
// file lines in order with one highlighted row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "journey_support.h"
#include "platform/pc/shown_cells.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/screen_diff.h"
#include "tests/support/pty/pty_session.h"
#include "tests/support/pty/tmux_session.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;
namespace pf = vantro::platform;

constexpr uint8_t normal = 0x1F;
constexpr uint8_t highlight = 0x4F;

pf::TextCell& text_cell(pf::ScreenState& s, int column, int row) {
    return s.text[static_cast<std::size_t>((row - 1) * pf::pc_page_columns + column - 1)];
}

// A page byte, its cell made plain as the program's writes make it.
void put(pf::ScreenState& s, int column, int row, uint8_t character, uint8_t attr) {
    const auto at = static_cast<std::size_t>((row - 1) * pf::pc_page_columns + column - 1) * 2;
    s.page[at] = character;
    s.page[at + 1] = attr;
    text_cell(s, column, row).kind = pf::TextCell::plain;
}

// A text cell: `utf8` shown in place of the page byte, over two columns when `wide`.
void put_text(pf::ScreenState& s, int column, int row, const char* utf8, bool wide, uint8_t attr) {
    put(s, column, row, '?', attr);
    pf::TextCell& cell = text_cell(s, column, row);
    std::snprintf(cell.utf8, sizeof cell.utf8, "%s", utf8);
    cell.kind = wide ? pf::TextCell::wide : pf::TextCell::glyph;
    if (!wide) return;
    put(s, column + 1, row, ' ', attr);
    text_cell(s, column + 1, row).kind = pf::TextCell::right_half;
}

// Pages as the views make them: a frame whose sides are in every row, rows of text that move as
// blocks by a few rows either way (in the whole window, in a list's rows, in a part), a highlight
// that moves, rows whose last text cell differs (a block that did not move whole), a few cells
// changed besides, and steps that change nothing.
class PageMaker {
public:
    // With `text_cells`, rows also hold characters code page 437 has not, some of them two columns
    // wide, and the cells written besides may fall on either half of one.
    explicit PageMaker(unsigned seed, bool text_cells = false) : random_(seed), text_cells_(text_cells) {
        for (int row = 1; row <= pf::pc_page_rows; ++row) {
            for (int column = 1; column <= pf::pc_page_columns; ++column) {
                const bool side = column == 1 || column == pf::pc_page_columns;
                const bool edge = row == 1 || row == pf::pc_page_rows;
                put(page_, column, row, edge ? 0xC4 : side ? 0xB3 : ' ', normal);
            }
            if (row > 1 && row < pf::pc_page_rows) text_row(row, normal);
        }
    }

    const pf::ScreenState& page() const { return page_; }

    void step() {
        switch (pick(6)) {
        case 0:
        case 1: scroll_block(); break;
        case 2: move_highlight(); break;
        case 3: scroll_block_with_a_mark(); break;
        case 4:
            for (int i = 1 + pick(8); i > 0; --i)
                put(page_, 1 + pick(pf::pc_page_columns), 1 + pick(pf::pc_page_rows), static_cast<uint8_t>('a' + pick(26)),
                    pick(3) == 0 ? 0x70 : normal);
            break;
        default: break;  // nothing changed
        }
    }

private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    void text_row(int row, uint8_t attr) {
        // Characters that libvterm and tmux take to be as wide as the page says.
        static constexpr const char* narrow[] = {"é", "ü", "e\u0301", "Ж", "…"};
        static constexpr const char* wide[] = {"日", "語", "😀", "한"};
        for (int column = 2; column < pf::pc_page_columns; ++column) {
            const int kind = text_cells_ ? pick(8) : 7;
            if (kind == 0 && column + 1 < pf::pc_page_columns) {
                put_text(page_, column, row, wide[pick(4)], true, attr);
                ++column;
            } else if (kind == 1) {
                put_text(page_, column, row, narrow[pick(5)], false, attr);
            } else {
                put(page_, column, row, pick(5) == 0 ? ' ' : static_cast<uint8_t>('A' + pick(58)), attr);
            }
        }
    }

    void copy_row(int to, int from) {
        const auto row_bytes = static_cast<std::ptrdiff_t>(pf::pc_page_columns * 2);
        std::copy_n(page_.page.begin() + (from - 1) * row_bytes, row_bytes, page_.page.begin() + (to - 1) * row_bytes);
        const auto row_cells = static_cast<std::ptrdiff_t>(pf::pc_page_columns);
        std::copy_n(page_.text.begin() + (from - 1) * row_cells, row_cells, page_.text.begin() + (to - 1) * row_cells);
    }

    // Rows top..bottom move by `distance` (up when above 0); the rows emptied get new text.
    void move_rows(int top, int bottom, int distance) {
        if (distance > 0) {
            for (int row = top; row <= bottom - distance; ++row) copy_row(row, row + distance);
            for (int row = std::max(top, bottom - distance + 1); row <= bottom; ++row) text_row(row, normal);
        } else {
            for (int row = bottom; row >= top - distance; --row) copy_row(row, row + distance);
            for (int row = top; row <= std::min(bottom, top - distance - 1); ++row) text_row(row, normal);
        }
    }

    void scroll_block() {
        static constexpr int regions[][2] = {{2, 24}, {3, 23}, {1, 25}, {5, 14}, {10, 20}, {3, 4}};
        static constexpr int distances[] = {1, 1, 1, 2, 3, 7, 21};
        const auto& region = regions[pick(6)];
        const int distance = distances[pick(7)] * (pick(2) == 0 ? 1 : -1);
        move_rows(region[0], region[1], distance);
        if (pick(2) == 0) move_highlight();
    }

    // A block whose every row also changes in its last text cell: it moved, but not whole.
    void scroll_block_with_a_mark() {
        move_rows(3, 23, pick(2) == 0 ? 1 : -1);
        for (int row = 3; row <= 23; ++row) put(page_, pf::pc_page_columns - 1, row, static_cast<uint8_t>('0' + pick(10)), normal);
    }

    void move_highlight() {
        for (int column = 2; column < pf::pc_page_columns; ++column) {
            const auto at = static_cast<std::size_t>((highlight_row_ - 1) * pf::pc_page_columns + column - 1) * 2;
            page_.page[at + 1] = normal;
        }
        highlight_row_ = 3 + pick(21);
        for (int column = 2; column < pf::pc_page_columns; ++column) {
            const auto at = static_cast<std::size_t>((highlight_row_ - 1) * pf::pc_page_columns + column - 1) * 2;
            page_.page[at + 1] = highlight;
        }
    }

    std::mt19937 random_;
    bool text_cells_;
    pf::ScreenState page_;
    int highlight_row_ = 3;
};

// One sequence of pages sent two ways: each diff with the scroll region, and with cells alone.
struct Streams {
    std::string scrolled = "\x1b[?7l";  // autowrap off, as the terminal host sets it
    std::string cells = "\x1b[?7l";
    pf::ScreenState last;
    int scrolls = 0;  // diffs that used the scroll region
};

Streams make_streams(unsigned seed, int steps, bool text_cells = false) {
    PageMaker maker(seed, text_cells);
    Streams streams;
    streams.scrolled += pf::screen_diff(nullptr, maker.page());
    streams.cells += pf::screen_diff_cells(nullptr, maker.page());
    for (int i = 0; i < steps; ++i) {
        const pf::ScreenState before = maker.page();
        maker.step();
        const std::string diff = pf::screen_diff(&before, maker.page());
        streams.scrolls += diff.find("r\x1b[") != std::string::npos ? 1 : 0;
        streams.scrolled += diff;
        streams.cells += pf::screen_diff_cells(&before, maker.page());
    }
    streams.last = maker.page();
    return streams;
}

// A file holding `bytes`, removed with the object.
class BytesFile {
public:
    BytesFile(const std::string& name, const std::string& bytes) : path_(fs::temp_directory_path() / name) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~BytesFile() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    BytesFile(const BytesFile&) = delete;
    BytesFile& operator=(const BytesFile&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Every row's text and every cell's colours, as libvterm shows `bytes` written by cat.
std::vector<std::string> shown_in_libvterm(const std::string& bytes, const std::string& name) {
    const BytesFile file(name, bytes);
    SessionOptions options;
    options.program = "/bin/cat";
    options.args = {file.path().string()};
    PtySession session(options);
    EXPECT_TRUE(session.wait_exit(10s).has_value());
    std::vector<std::string> shown;
    for (int row = 1; row <= pf::pc_page_rows; ++row) {
        std::string colours;
        for (int column = 1; column <= pf::pc_page_columns; ++column)
            colours += std::to_string(session.foreground(column, row)) + "/" + std::to_string(session.background(column, row)) + " ";
        shown.push_back(session.row_utf8(row));
        shown.push_back(colours);
    }
    return shown;
}

// The row as the page says it shows: each page byte's glyph, or its cell's text.
std::string page_row_utf8(const pf::ScreenState& s, int row) {
    const pf::TextCell* cells = s.text.data() + static_cast<std::size_t>(row - 1) * pf::pc_page_columns;
    std::string text;
    for (int column = 1; column <= pf::pc_page_columns; ++column) {
        switch (pf::shown_kind(cells, column - 1, s.columns)) {
        case pf::TextCell::plain:
            text += pf::cp437_to_utf8[s.page[static_cast<std::size_t>((row - 1) * pf::pc_page_columns + column - 1) * 2]];
            break;
        case pf::TextCell::right_half: break;
        default: text += cells[column - 1].utf8;
        }
    }
    return text;
}

constexpr int sequences = 24;
constexpr int steps_per_sequence = 12;

// Each sequence of pages through libvterm, with the scroll region and without: the same cells
// in the same colours, and the page's own text at the end.
void expect_same_in_libvterm(bool text_cells) {
    int scrolls = 0;
    for (unsigned seed = 1; seed <= sequences; ++seed) {
        const Streams streams = make_streams(seed, steps_per_sequence, text_cells);
        scrolls += streams.scrolls;
        const auto scrolled = shown_in_libvterm(streams.scrolled, "vantro-scroll-" + std::to_string(getpid()));
        const auto cells = shown_in_libvterm(streams.cells, "vantro-cells-" + std::to_string(getpid()));
        ASSERT_EQ(scrolled, cells) << "seed " << seed;
        for (int row = 1; row <= pf::pc_page_rows; ++row)
            ASSERT_EQ(cells[static_cast<std::size_t>(row - 1) * 2], page_row_utf8(streams.last, row)) << "seed " << seed;
    }
    // The comparison is only worth something if the scroll region was used, and often.
    EXPECT_GT(scrolls, sequences * 2);
}

TEST(ScrollRegion, PagesScrolledShowInLibvtermAsTheirCellDiffShowsThem) { expect_same_in_libvterm(false); }

TEST(ScrollRegion, PagesWithTextCellsShowInLibvtermAsThePageSays) { expect_same_in_libvterm(true); }

// Each page's cells through tmux, with the scroll region and without.
void expect_same_in_tmux(bool text_cells) {
    for (unsigned seed = 1; seed <= sequences / 3; ++seed) {
        const Streams streams = make_streams(seed, steps_per_sequence, text_cells);
        std::vector<std::vector<std::string>> captures;
        for (const std::string* bytes : {&streams.scrolled, &streams.cells}) {
            const BytesFile file("vantro-tmux-" + std::to_string(getpid()) + "-" + std::to_string(captures.size()), *bytes);
            // cat draws no page again when the pane's size settles, so it waits for 25 rows first.
            TmuxSession tmux("until [ \"$(stty size)\" = \"25 80\" ]; do sleep 0.01; done; cat " + file.path().string());
            ASSERT_TRUE(tmux.wait_until([&](const std::vector<std::string>& rows) {
                for (int row = 1; row <= pf::pc_page_rows; ++row) {
                    if (rows.size() < static_cast<std::size_t>(row) ||
                        rows[static_cast<std::size_t>(row - 1)] != page_row_utf8(streams.last, row))
                        return false;
                }
                return true;
            })) << "seed " << seed << (captures.empty() ? " with the scroll region" : " with cells alone");
            captures.push_back(tmux.capture_with_attributes());
        }
        ASSERT_EQ(captures[0], captures[1]) << "seed " << seed;
    }
}

TEST(ScrollRegion, PagesScrolledShowInTmuxAsTheirCellDiffShowsThem) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    expect_same_in_tmux(false);
}

TEST(ScrollRegion, PagesWithTextCellsShowInTmuxAsThePageSays) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    expect_same_in_tmux(true);
}

// ---- The viewer -------------------------------------------------------------------------------

// Lines of 60 characters, no two alike, each starting with its own number.
std::string varied_lines(int count) {
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < count; ++line) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d ", line);
        text += number;
        for (int c = 5; c < 60; ++c) text += static_cast<char>(random() % 5 == 0 ? ' ' : 'a' + random() % 26);
        text += "\r\n";
    }
    return text;
}

// The keys that scroll the viewer's window every way, a few of each.
const std::vector<std::string> scrolling_keys = {"Down", "Down", "Down", "PgDn", "Down", "Up", "Up", "PgUp", "End", "Up",
                                                 "Up", "Home", "Down", "PgDn", "PgDn", "Up"};

constexpr int file_lines = 300;

// Rows 3 to 23 must show consecutive file lines (each row starts with its line's number), blank
// rows only past the file's last line, and `highlighted_rows` exactly one of them highlighted.
void expect_whole_lines(const std::vector<std::string>& rows, int highlighted_rows, const std::string& after) {
    int expected = -1;
    for (int row = 3; row <= 23; ++row) {
        // Column 2 onward, after the frame's side (three bytes of UTF-8).
        const std::string text = rows[static_cast<std::size_t>(row - 1)].substr(3, 4);
        if (text == "    ") {
            EXPECT_EQ(expected, file_lines) << "a blank row " << row << " before the end, after " << after;
            expected = file_lines;
            continue;
        }
        const int number = std::atoi(text.c_str());
        if (expected < 0) expected = number;
        EXPECT_EQ(number, expected) << "row " << row << " after " << after;
        ++expected;
    }
    EXPECT_EQ(highlighted_rows, 1) << "after " << after;
}

// The text of the window's rows and which of them are highlighted.
struct ViewerScreen {
    std::vector<std::string> rows;
    int highlighted_rows = 0;
    std::string highlight_at;
    bool operator==(const ViewerScreen&) const = default;
};

ViewerScreen viewer_screen(PtySession& session) {
    ViewerScreen screen;
    for (int row = 1; row <= pf::pc_page_rows; ++row) {
        screen.rows.push_back(session.row_utf8(row));
        if (row < 3 || row > 23 || !highlighted(session, 2, row, 78)) continue;
        ++screen.highlighted_rows;
        screen.highlight_at += std::to_string(row) + " ";
    }
    return screen;
}

TEST(ScrollRegion, TheViewerScrollsToWholeLinesInAPseudoTerminal) {
    HostTree tree;
    tree.file("LINES.TXT", varied_lines(file_lines));
    PtySession session(tree.options(tree.tree().string()));
    ASSERT_TRUE(session.wait_for_text("ENTER: View File List", 20s)) << session.dump();
    session.press({"Enter"});
    ASSERT_TRUE(session.wait_for_text("LINES", 10s)) << session.dump();
    session.press({"Enter"});
    ASSERT_TRUE(session.wait_for_text("0020 ", 10s)) << session.dump();
    for (const std::string& key : scrolling_keys) {
        const ViewerScreen before = viewer_screen(session);
        session.press({key});
        session.wait_until([&](PtySession& s) { return viewer_screen(s) != before; });
        const ViewerScreen after = viewer_screen(session);
        expect_whole_lines(after.rows, after.highlighted_rows, key);
    }
}

TEST(ScrollRegion, TheViewerScrollsToWholeLinesInTmux) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    HostTree tree;
    tree.file("LINES.TXT", varied_lines(file_lines));
    TmuxSession tmux(tree.command(tree.tree().string()));
    ASSERT_TRUE(tmux.wait_for_text("ENTER: View File List"));
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("LINES"));
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("0020 "));
    for (const std::string& key : scrolling_keys) {
        const auto before = tmux.capture_with_attributes();
        tmux.send_keys({key});
        tmux.wait_until([&](const auto&) { return tmux.capture_with_attributes() != before; });
        const auto with_attributes = tmux.capture_with_attributes();
        int highlighted_rows = 0;
        for (int row = 3; row <= 23; ++row)
            if (with_attributes[static_cast<std::size_t>(row - 1)].find("\x1b[41m") != std::string::npos) ++highlighted_rows;
        expect_whole_lines(tmux.capture(), highlighted_rows, key);
    }
}

}  // namespace
}  // namespace vantro::e2e
