// The help page and the guard before any scan, in a real terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

// Its 51 characters are the length the guard test reads back from column 12 of row 15, so a change
// of wording changes that number too.
constexpr char guard_text[] = "Must get drive, directory before using this option.";

// One row of the help page, counted from 1 at the top of the screen. The text starts at column 3
// and is padded with blanks to 76 characters before it is compared, so it may be no longer than
// that: row 12 fills all 76 and gets no padding.
struct HelpLine {
    int row;
    const char* text;
};
// The rows skipped between 4 and 22 separate the paragraphs; the help test checks them as blank
// from a list of its own, which has to change along with this table.
constexpr HelpLine help_page[] = {
    {4, "VANTRO reports, for a specified drive and optional directory (including"},
    {5, "wildcards ?, *), a list of all subdirectory names with total files and total"},
    {6, "bytes in the directory. Also reported is the total files and total bytes for"},
    {7, "all directories in the specified drive and optional directory."},
    {9, "The directory list can be viewed using the cursor keys to scroll backward"},
    {10, "and forward through the list. For each highlited directory, a list of file"},
    {11, "names with date, time, and size can be displayed by pressing the ENTER key."},
    {12, "The directory report can be saved to a user specified file. Each highlighted"},
    {13, "file can be viewed by pressing the ENTER key."},
    {15, "VANTRO can process up to 2,048 directories, 2,048 files in each directory,"},
    {16, "65,535 total files, 2,147,483,647 bytes in all directories, and view files"},
    {17, "with 255 characters/line, first 16,000 lines."},
    {19, "On CDROM drives, if a \"Drive not ready. Abort, Retry, Fail\" message occurs,"},
    {20, "press \"r\" to continue scanning drive."},
    {22, "The drv/dir or report file name can be edited with the cursor, Ins keys."},
};

// The menu is drawn and its bar stands on row 8, where the guard test needs it before each choice:
// "Down Enter" picks its entry by counting from there.
bool menu_shown(PtySession& s) { return s.screen_has("Quit Program") && menu_bar_on(s, 8); }

TEST(MenuE2e, ViewOrSaveBeforeAnyScanIsRefusedUntilAKey) {
    const struct {
        const char* name;
        std::initializer_list<std::string_view> keys;
    } choices[] = {{"v", {"v"}}, {"s", {"s"}}, {"Down Enter", {"Down", "Enter"}}};
    HostTree tree;
    PtySession s(tree.options(""));
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
        // One session serves all the choices, so bells are counted from here rather than from
        // zero.
        const int bells = s.bells();
        s.press(choice.keys);
        ASSERT_TRUE(s.wait_for_text(guard_text)) << s.dump();
        EXPECT_EQ(s.text_cp437(12, 15, 51), guard_text);
        EXPECT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() == bells + 1; }));
        EXPECT_FALSE(s.cursor().visible);
        s.press({"Esc"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Must get drive"); })) << s.dump();
        // The whole row inside the frame, columns 2 to 79, is blank again, not just the 51 cells
        // of the message.
        EXPECT_EQ(s.text_cp437(2, 15, 78), blanks(78));
        EXPECT_EQ(s.bells(), bells + 1);  // the key that ended the wait did nothing else
    }
    // The loop looks for the menu only before a choice, so the last refusal needs this wait of its
    // own.
    ASSERT_TRUE(s.wait_until(menu_shown)) << s.dump();
    EXPECT_FALSE(s.screen_has("Dir Name"));
}

TEST(MenuE2e, HelpShowsItsPageUntilAnyKeyThenTheSummaryComesBack) {
    HostTree tree;
    tree.file("one.txt", "12345");
    PtySession s(tree.options(""));
    // Both passes share one session: the first ends with a scan, which gives the second a summary
    // to find again.
    for (const bool scanned : {false, true}) {
        SCOPED_TRACE(scanned ? "after a scan" : "before any scan");
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.screen_has("Quit Program"); })) << s.dump();
        // Kept from before the help opens, to show that the page leaves the top three rows alone.
        const std::string title_rows = s.row_cp437(1) + s.row_cp437(2) + s.row_cp437(3);
        s.press({"h"});
        ASSERT_TRUE(s.wait_for_text("VANTRO reports")) << s.dump();
        ASSERT_TRUE(s.wait_for_text("Press any key")) << s.dump();
        for (const HelpLine& line : help_page)
            EXPECT_EQ(s.text_cp437(3, line.row, 76), line.text + blanks(76 - static_cast<int>(std::strlen(line.text))))
                << line.row;
        for (int row : {8, 14, 18, 21, 23}) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
        EXPECT_EQ(s.text_cp437(79, 24, 2), " \xB3");  // the notice stays inside the frame
        EXPECT_EQ(s.row_cp437(1) + s.row_cp437(2) + s.row_cp437(3), title_rows);
        EXPECT_EQ(s.text_cp437(80, 12, 1), "\xB3");
        EXPECT_TRUE(plain(s, 2, 12, 78));

        // Any key ends it and reaches nothing else: a sequence the program does not know is one
        // key too, neither Esc nor text for the menu.
        const int bells = s.bells();
        // F1 ends the help in the first pass, the unknown sequence in the second.
        s.press({scanned ? "\x1b[99~" : "F1"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("VANTRO reports"); })) << s.dump();
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 11); })) << s.dump();
        // One folder with the five bytes of one.txt. Before the scan the same stretch of row 4
        // must be blank.
        const std::string summary = summary_text(tree.dos(), 1, 1, 5);
        EXPECT_EQ(s.text_cp437(4, 4, static_cast<int>(summary.size())), scanned ? summary : blanks(static_cast<int>(summary.size())));
        // Most of these rows held help text or the notice, so a leftover of the page would show
        // here.
        for (int row : {5, 6, 7, 13, 14, 20, 24}) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
        EXPECT_EQ(s.row_cp437(25), frame_line('\xC0', '\xD9'));
        // Keys are taken in order: once Down has moved the bar, any stray beep has rung.
        s.press({"Down"});
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 12); })) << s.dump();
        EXPECT_EQ(s.bells(), bells);
        if (scanned) break;

        // A scan from the menu, then the same again.
        s.press({"g"});
        // The visible cursor tells that the prompt is open; the path is typed only then.
        ASSERT_TRUE(s.wait_until([](PtySession& p) { return p.cursor().visible; })) << s.dump();
        s.send(tree.dos() + "\r");
        ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
        // Leaves the directory list, so that the second pass finds the menu.
        s.press({"Esc"});
    }
}

}  // namespace
}  // namespace vantro::e2e
