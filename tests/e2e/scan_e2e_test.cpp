// Scanning in a real terminal: from the command line and from the menu, Esc in the editor, a
// folder that does not exist, and a wildcard that matches nothing.
#include <gtest/gtest.h>

#include <string>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

constexpr char prompt_text[] = "Enter drive:\\dir(opt): ";
constexpr char invalid_text[] = "Invalid drive and/or directory, or drive is empty.";
constexpr char list_footer[] =
    " ESC: Quit  \x19 \x18 PGUP PGDN HOME END: Scan List  ENTER: View File List ";

// tree/ with a file, ALPHA with two, BETA with none and BETA\DEEP with one.
struct ScanTree : HostTree {
    ScanTree() {
        file("top.dat", std::string(1234, 'x'));
        file("alpha/notes.txt", "first line\r\nsecond line\r\n");
        file("alpha/readme", "0123456789");
        folder("beta/deep");
        file("beta/deep/x.bin", std::string(100, '\1'));
    }
    int name_width() const { return static_cast<int>(dos("BETA\\DEEP").size()); }
};

bool list_shown(PtySession& s) { return s.screen_has("Dir Name"); }
bool menu_shown(PtySession& s) { return s.screen_has("Quit Program"); }

// The whole list of the full scan, rows 6 to 25, as the scan leaves it.
void expect_full_list(PtySession& s, const ScanTree& tree) {
    const int w = tree.name_width();
    EXPECT_EQ(s.text_cp437(2, 6, w + 16), dir_header(w)) << s.dump();
    EXPECT_EQ(s.text_cp437(2, 7, 9), blanks(9));
    const std::string rows[] = {dir_row(w, tree.dos(), 1, 1234), dir_row(w, tree.dos("ALPHA"), 2, 35),
                                dir_row(w, tree.dos("BETA"), 0, 0), dir_row(w, tree.dos("BETA\\DEEP"), 1, 100)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.text_cp437(2, 8 + i, w + 18), rows[i]) << i;
    EXPECT_TRUE(highlighted(s, 2, 8, w + 18));
    for (int row = 9; row <= 11; ++row) EXPECT_TRUE(plain(s, 2, row, w + 18)) << row;
    EXPECT_EQ(s.text_cp437(2, 12, 78), blanks(78));  // the lower marker, blank, then nothing
    EXPECT_EQ(s.text_cp437(2, 24, 78), blanks(78));
    EXPECT_EQ(s.text_cp437(6, 25, 69), list_footer);
    EXPECT_FALSE(s.cursor().visible);
}

TEST(ScanE2e, CommandLineScanEndsInTheListAndEscReturnsToViewReport) {
    ScanTree tree;
    PtySession s(tree.options(tree.tree().string()));
    ASSERT_TRUE(s.wait_until(list_shown)) << s.dump();
    const std::string summary = summary_text(tree.dos(), 4, 4, 1369);
    EXPECT_EQ(s.text_cp437(4, 4, 76), summary + blanks(76 - static_cast<int>(summary.size())));
    expect_full_list(s, tree);

    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    EXPECT_FALSE(menu_bar_on(s, 8));
    EXPECT_EQ(s.row_cp437(25), frame_line('\xC0', '\xD9'));
    EXPECT_EQ(s.text_cp437(4, 4, 76), summary + blanks(76 - static_cast<int>(summary.size())));
    for (int row : {6, 7, 13, 14, 15, 24}) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
    s.press({"q"});
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_TRUE(s.settings_restored());
}

TEST(ScanE2e, MenuScanTakesTheTypedFolderAndEscInTheEditorStillScans) {
    ScanTree tree;
    PtySession s(tree.options(""));
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    s.press({"g"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
    EXPECT_EQ(s.text_cp437(3, 14, 23), prompt_text);
    EXPECT_EQ(s.cursor().column, 26);
    EXPECT_EQ(s.cursor().row, 14);

    // Typed in lower case and without the closing backslash; Esc ends the edit like Enter.
    std::string typed = tree.dos("ALPHA");
    typed.pop_back();
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.send(typed);
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return p.text_cp437(26, 14, 48).starts_with(typed); }))
        << s.dump();
    EXPECT_EQ(s.cursor().column, 26 + static_cast<int>(typed.size()));
    s.press({"Esc"});

    ASSERT_TRUE(s.wait_until(list_shown)) << s.dump();
    const std::string summary = summary_text(tree.dos("ALPHA"), 1, 2, 35);
    EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size()) + 1), summary + " ") << s.dump();
    // The widest path this run has seen is the one directory's.
    const int w = static_cast<int>(tree.dos("ALPHA").size());
    EXPECT_EQ(s.text_cp437(2, 8, w + 18), dir_row(w, tree.dos("ALPHA"), 2, 35));
    EXPECT_TRUE(highlighted(s, 2, 8, w + 18));
    EXPECT_EQ(s.text_cp437(2, 9, 78), blanks(78));
}

TEST(ScanE2e, AFolderThatDoesNotExistIsRefusedAndThePreviousScanKept) {
    ScanTree tree;
    PtySession s(tree.options(tree.tree().string()));
    ASSERT_TRUE(s.wait_until(list_shown)) << s.dump();
    const std::string summary = summary_text(tree.dos(), 4, 4, 1369);
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();

    // The editor starts on the previous text: delete it, then type a folder that is not there.
    s.press({"g"});
    ASSERT_TRUE(s.wait_until([&](PtySession& p) {
        return p.cursor().visible && p.text_cp437(26, 14, 48).starts_with(tree.dos());
    })) << s.dump();
    for (std::size_t i = 0; i < tree.dos().size(); ++i) s.press({"Del"});
    ASSERT_TRUE(s.settle()) << s.dump();
    const int bells = s.bells();
    s.send("c:\\no_such_dir\r");
    ASSERT_TRUE(s.wait_for_text(invalid_text)) << s.dump();
    EXPECT_EQ(s.text_cp437(3, 15, 50), invalid_text);
    EXPECT_EQ(s.text_cp437(26, 14, 16), "C:\\NO_SUCH_DIR\\ ");
    ASSERT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() == bells + 1; })) << s.bells();
    const CursorState cursor = s.cursor();
    EXPECT_EQ(cursor.column, 53);
    EXPECT_EQ(cursor.row, 15);

    s.press({"Space"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Invalid drive"); })) << s.dump();
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 8); })) << s.dump();
    EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size()) + 1), summary + " ");
    EXPECT_EQ(s.text_cp437(2, 14, 78), blanks(78));
    EXPECT_EQ(s.text_cp437(2, 15, 78), blanks(78));

    // The previous table is still there to view.
    s.press({"v"});
    ASSERT_TRUE(s.wait_until(list_shown)) << s.dump();
    expect_full_list(s, tree);
}

TEST(ScanE2e, AWildcardThatMatchesNothingGivesAnEmptyListWhereEveryKeyIsHarmless) {
    ScanTree tree;
    // A DOS-style argument goes to the program unchanged.
    PtySession s(tree.options(tree.dos() + "zz*"));
    ASSERT_TRUE(s.wait_until(list_shown)) << s.dump();
    const std::string summary = summary_text(tree.dos() + "ZZ*\\", 0, 0, 0);
    EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size()) + 1), summary + " ") << s.dump();
    const int w = tree.name_width();
    EXPECT_EQ(s.text_cp437(2, 6, w + 16), dir_header(w));
    for (int row = 7; row <= 24; ++row) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
    const std::string before = snapshot(s);

    // Had any key left the list, the next ones would land in the menu: the bar would move, Enter
    // would scan, Esc would beep there.
    const int bells = s.bells();
    s.press({"Up", "Down", "PgUp", "PgDn", "Home", "End", "Left", "Right", "C-Left", "C-Home",
             "Enter", "F1", "\x1b[99~"});
    ASSERT_TRUE(s.settle()) << s.dump();
    EXPECT_EQ(snapshot(s), before);
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    EXPECT_FALSE(menu_bar_on(s, 8));
    EXPECT_EQ(s.bells(), bells);
    EXPECT_EQ(s.row_cp437(25), frame_line('\xC0', '\xD9'));
    EXPECT_FALSE(s.wait_exit(0ms).has_value());
}

}  // namespace
}  // namespace vantro::e2e
