// Browsing in a real terminal: the directory list, a directory's files and one file's text, each
// longer than its window, with every key of the list browser, the viewer's help and Esc back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

constexpr char up_more[] = " \x18 More \x18";
constexpr char down_more[] = " \x19 More \x19";

// 20 folders under tree/ (21 rows with tree/ itself, a page holds 16); D00 holds A.TXT and 15
// more files (the box holds 14); A.TXT has 30 lines of 120 characters (the viewer holds 21).
struct BrowseTree : HostTree {
    BrowseTree() {
        for (int i = 0; i < 20; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "d%02d", i);
            folder(name);
        }
        file("d00/a.txt", text());
        for (int i = 1; i <= 15; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "d00/f%02d.dat", i);
            file(name, std::string(static_cast<std::size_t>(i * 100), 'x'));
        }
    }
    static std::string line(int i) {
        char head[16];
        std::snprintf(head, sizeof head, "L%02d:", i);
        std::string text = head;
        while (text.size() < 120) text += static_cast<char>('a' + text.size() % 26);
        return text;
    }
    static std::string text() {
        std::string all;
        for (int i = 0; i < 30; ++i) all += line(i) + "\r\n";
        return all;
    }
    static int64_t d00_bytes() { return static_cast<int64_t>(text().size()) + 12000; }
    std::string dir(int i) const {
        if (i == 0) return dos();
        char name[16];
        std::snprintf(name, sizeof name, "D%02d", i - 1);
        return dos(name);
    }
    int name_width() const { return static_cast<int>(dir(1).size()); }
};

// The directory list: rows 8 to 23, items from `top`, `selection` highlighted, both markers.
void expect_dir_window(PtySession& s, const BrowseTree& tree, int top, int selection) {
    const int w = tree.name_width();
    const int count = 21;
    for (int k = 0; k < 16; ++k) {
        const int item = top + k;
        const int files = item == 1 ? 16 : 0;
        const int64_t bytes = item == 1 ? BrowseTree::d00_bytes() : 0;
        EXPECT_EQ(s.text_cp437(2, 8 + k, w + 18), dir_row(w, tree.dir(item), files, bytes)) << item;
        EXPECT_EQ(highlighted(s, 2, 8 + k, w + 18), item == selection) << item;
    }
    EXPECT_EQ(s.text_cp437(2, 7, 9), top > 0 ? up_more : blanks(9));
    EXPECT_EQ(s.text_cp437(2, 24, 9), top < count - 16 ? down_more : blanks(9));
}

struct FileItem {
    std::string name, ext;
    int64_t size;
};
std::vector<FileItem> d00_files() {
    std::vector<FileItem> files{{"A", ".TXT", static_cast<int64_t>(BrowseTree::text().size())}};
    for (int i = 1; i <= 15; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d", i);
        files.push_back({name, ".DAT", i * 100});
    }
    return files;
}

// The file box: rows 8 to 21 from column 38, markers on rows 7 and 22.
void expect_file_window(PtySession& s, int top, int selection) {
    const std::vector<FileItem> files = d00_files();
    for (int k = 0; k < 14; ++k) {
        const FileItem& f = files[static_cast<std::size_t>(top + k)];
        EXPECT_EQ(s.text_cp437(38, 8 + k, 39), file_row(f.name, f.ext, f.size)) << top + k;
        EXPECT_EQ(highlighted(s, 38, 8 + k, 39), top + k == selection) << top + k;
    }
    EXPECT_EQ(s.text_cp437(38, 7, 9), top > 0 ? up_more : blanks(9));
    EXPECT_EQ(s.text_cp437(38, 22, 9), top < 2 ? down_more : blanks(9));
}

// The viewer: 31 lines (the last one empty, after the final line feed), rows 3 to 23.
void expect_text_window(PtySession& s, int top, int selection, int offset) {
    for (int k = 0; k < 21; ++k) {
        const int line = top + k;
        std::string text = line < 30 ? BrowseTree::line(line) : "";
        text.resize(78 + static_cast<std::size_t>(offset), ' ');
        EXPECT_EQ(s.text_cp437(2, 3 + k, 78), text.substr(static_cast<std::size_t>(offset), 78)) << line;
        EXPECT_EQ(highlighted(s, 2, 3 + k, 78), line == selection) << line;
    }
    EXPECT_EQ(s.text_cp437(2, 2, 9), top > 0 ? up_more : blanks(9));
    EXPECT_EQ(s.text_cp437(2, 24, 9), top < 10 ? down_more : blanks(9));
}

// Presses the keys, then waits until the window shows `selection` highlighted on its row.
void press_until(PtySession& s, std::initializer_list<std::string_view> keys, int column, int row, int width) {
    s.press(keys);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return highlighted(p, column, row, width); })) << s.dump();
}

TEST(BrowseE2e, ListFilesAndViewerWithEveryKeyThenEscBackToTheMenu) {
    BrowseTree tree;
    PtySession s(tree.options(tree.tree().string()));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    const int w = tree.name_width();
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return highlighted(p, 2, 8, w + 18); })) << s.dump();

    // The directory list: 21 rows, 16 shown.
    {
        SCOPED_TRACE("directory list");
        expect_dir_window(s, tree, 0, 0);
        press_until(s, {"Down"}, 2, 9, w + 18);
        expect_dir_window(s, tree, 0, 1);
        press_until(s, {"End"}, 2, 23, w + 18);
        expect_dir_window(s, tree, 5, 20);
        press_until(s, {"Up"}, 2, 22, w + 18);
        press_until(s, {"Home"}, 2, 8, w + 18);
        expect_dir_window(s, tree, 0, 0);
        // PgDn: selection 16, the window no lower than the last page.
        press_until(s, {"PgDn"}, 2, 19, w + 18);
        expect_dir_window(s, tree, 5, 16);
        press_until(s, {"PgUp"}, 2, 8, w + 18);
        expect_dir_window(s, tree, 0, 0);
        // Down from the window's last row scrolls it by one.
        for (int i = 0; i < 16; ++i) s.press({"Down"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.text_cp437(2, 7, 9) == up_more; })) << s.dump();
        expect_dir_window(s, tree, 1, 16);
        // The list ignores the horizontal keys; Ctrl-Home goes to the top.
        press_until(s, {"Left", "Right", "C-Left", "F1", "C-Home"}, 2, 8, w + 18);
        expect_dir_window(s, tree, 0, 0);
        press_until(s, {"Down"}, 2, 9, w + 18);
    }

    // D00's files in the box.
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  ENTER: View File")) << s.dump();
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 38, 8, 39); })) << s.dump();
    {
        SCOPED_TRACE("file list");
        EXPECT_NE(s.text_cp437(37, 6, 41).find(tree.dos("D00")), std::string::npos) << s.dump();
        EXPECT_EQ(s.text_cp437(37, 6, 1), "\xDA");
        EXPECT_EQ(s.text_cp437(77, 23, 1), "\xD9");
        expect_file_window(s, 0, 0);
        press_until(s, {"End"}, 38, 21, 39);
        expect_file_window(s, 2, 15);
        press_until(s, {"PgUp"}, 38, 8, 39);
        expect_file_window(s, 1, 1);
        press_until(s, {"PgDn"}, 38, 21, 39);
        expect_file_window(s, 2, 15);
        press_until(s, {"Home", "Down", "Up"}, 38, 8, 39);
        expect_file_window(s, 0, 0);
        // The list behind the box keeps its rows left of it.
        EXPECT_EQ(s.text_cp437(2, 9, 35), dir_row(w, tree.dir(1), 16, BrowseTree::d00_bytes()).substr(0, 35));
    }

    // A.TXT in the viewer.
    const std::string full_name = tree.dos("D00") + "A.TXT";
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  F1: Help")) << s.dump();
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return highlighted(p, 2, 3, 78); })) << s.dump();
    {
        SCOPED_TRACE("viewer");
        EXPECT_NE(s.row_cp437(1).find(full_name), std::string::npos) << s.dump();
        EXPECT_EQ(s.text_cp437(1, 1, 1), "\xDA");
        EXPECT_EQ(s.text_cp437(80, 25, 1), "\xD9");
        EXPECT_EQ(s.text_cp437(62, 2, 14), blanks(14));  // " Reading file " is gone
        expect_text_window(s, 0, 0, 0);
        press_until(s, {"Down"}, 2, 4, 78);
        expect_text_window(s, 0, 1, 0);
        s.press({"Right", "Right"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.text_cp437(2, 3, 4) != "L00:"; })) << s.dump();
        ASSERT_TRUE(s.wait_until([](PtySession& p) {
            return p.text_cp437(2, 3, 78) == BrowseTree::line(0).substr(16, 78);
        })) << s.dump();
        expect_text_window(s, 0, 1, 16);
        s.press({"Left"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) {
            return p.text_cp437(2, 3, 78) == BrowseTree::line(0).substr(8, 78);
        })) << s.dump();
        s.press({"C-Left"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.text_cp437(2, 3, 4) == "L00:"; })) << s.dump();
        expect_text_window(s, 0, 1, 0);
        press_until(s, {"PgDn"}, 2, 15, 78);  // selection 22, the window at the last page
        expect_text_window(s, 10, 22, 0);
        press_until(s, {"End"}, 2, 23, 78);
        expect_text_window(s, 10, 30, 0);
        press_until(s, {"PgUp"}, 2, 3, 78);
        expect_text_window(s, 9, 9, 0);
        s.press({"Right"});
        press_until(s, {"C-Home"}, 2, 3, 78);
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.text_cp437(2, 3, 4) == "L00:"; })) << s.dump();
        expect_text_window(s, 0, 0, 0);
        press_until(s, {"Enter", "Down"}, 2, 4, 78);
    }

    // F1: the help box over the viewer; Esc closes it and only it.
    s.press({"F1"});
    ASSERT_TRUE(s.wait_for_text("File View Help")) << s.dump();
    {
        SCOPED_TRACE("viewer help");
        const char* lines[][2] = {
            {"ESC", "Quit File Viewer"}, {"\x19", "Down 1 line"}, {"PgDn", "Down 21 lines"},
            {"\x18", "Up 1 line"}, {"PgUp", "Up 21 lines"}, {"Home", "First 21 lines of file"},
            {"End", "Last 21 lines of file"}, {"\x1B", "Left 8 columns"}, {"\x1A", "Right 8 columns"},
            {"Ctrl \x1B", "First column"}, {"Ctrl Home", "First 21 lines, first column"},
        };
        for (int i = 0; i < 11; ++i) {
            char expected[60];
            std::snprintf(expected, sizeof expected, "%-11s%s", lines[i][0], lines[i][1]);
            EXPECT_EQ(s.text_cp437(39, 8 + i, static_cast<int>(std::strlen(expected))), expected) << i;
        }
        EXPECT_EQ(s.text_cp437(39, 19, 39), blanks(39));
        EXPECT_EQ(s.text_cp437(39, 20, 37), "Lines longer than 255 characters wrap");
        EXPECT_EQ(s.text_cp437(39, 21, 38), "to next line.  Only first 16,000 lines");
        EXPECT_EQ(s.text_cp437(39, 22, 14), "can be viewed.");
        EXPECT_EQ(s.text_cp437(37, 6, 1), "\xDA");
        EXPECT_EQ(s.text_cp437(79, 23, 1), "\xD9");
        EXPECT_NE(s.row_cp437(6).find(" File View Help "), std::string::npos);
        EXPECT_FALSE(s.cursor().visible);
    }
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("File View Help"); })) << s.dump();
    expect_text_window(s, 0, 1, 0);

    // Esc one level at a time, each giving back the level below with its selection.
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("F1: Help"); })) << s.dump();
    ASSERT_TRUE(s.wait_for_text("ESC: Quit  ENTER: View File")) << s.dump();
    expect_file_window(s, 0, 0);
    EXPECT_EQ(s.text_cp437(62, 2, 14), blanks(14));
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("ESC: Quit  ENTER: View File"); }))
        << s.dump();
    ASSERT_TRUE(s.wait_for_text("ENTER: View File List")) << s.dump();
    expect_dir_window(s, tree, 0, 1);
    EXPECT_FALSE(s.cursor().visible);
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    EXPECT_EQ(s.row_cp437(25), frame_line('\xC0', '\xD9'));
    for (int row : {6, 7, 13, 20, 24}) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
}

}  // namespace
}  // namespace vantro::e2e

namespace vantro::e2e {
namespace {

// Paths of 66 characters: the list's path column stops at 60 and shows their ends, so every
// row keeps its count and size and the frame stays whole.
TEST(BrowseE2e, DeepPathsShowTheirEndsBehindDotsAndKeepTheirNumbers) {
    HostTree tree;
    const std::string deep = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee";
    tree.file(deep + "/f.txt", "12345");
    const std::string deep_dos = tree.dos("AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE");
    ASSERT_EQ(deep_dos.size(), 66u);
    PtySession s(tree.options(tree.tree().string()));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();

    EXPECT_EQ(s.text_cp437(2, 6, 76), dir_header(60));
    EXPECT_EQ(s.text_cp437(2, 8, 78), dir_row(60, tree.dos(), 0, 0));
    EXPECT_EQ(s.text_cp437(2, 13, 78), dir_row(60, "..." + deep_dos.substr(66 - 57), 1, 5));
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(s.text_cp437(80, row, 1), "\xB3") << row;
    s.press({"Esc", "q"});
    EXPECT_EQ(s.wait_exit(), 1);
}

}  // namespace
}  // namespace vantro::e2e
