// Saving the report in a real terminal: without details, the overwrite question answered N and
// then Y with details, each file compared byte for byte with what the screens showed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

// Runs the program in a pseudo-terminal, saves its report through the menu and checks both the
// screens and the bytes on disk. The first test opens the file box of every directory, keeps the
// rows it reads there, and builds the expected report from them, so screen and file must agree. It
// then saves three times in one session, each save relying on the file the one before left. The
// second test caps the file size to make the write fail partway. Every key press is followed by a
// wait for its effect, since the screen changes asynchronously.
constexpr char details_question[] = "Include each file's name, size, date & time? (Y/N) ";
constexpr char name_prompt[] = "Enter file name (ESC: Cancel): ";
constexpr char overwrite_question[] = "File already exists. Overwrite? (Y/N) ";

struct ReportTree : HostTree {
    ReportTree() {
        file("top.dat", std::string(1234, 'x'));
        file("alpha/notes.txt", "first line\r\nsecond line\r\n");
        file("alpha/readme", "0123456789");
        folder("beta");
    }
    // ALPHA gives the longest of the three paths, one character more than BETA, so its length sets
    // the width of the name column.
    int name_width() const { return static_cast<int>(dos("ALPHA").size()); }
};

// Binary mode keeps each CR LF as it is on disk. A file that cannot be opened gives an empty
// string, which then fails the comparison.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// What the screens showed: each directory row, and the rows of its file box (none for BETA).
struct Shown {
    std::vector<std::string> dir_rows;
    std::vector<std::vector<std::string>> file_rows;
};

// Expects the list open with its first row highlighted, and leaves it open with the third
// highlighted.
Shown browse_everything(PtySession& s, int name_width) {
    Shown shown;
    for (int i = 0; i < 3; ++i) {
        shown.dir_rows.push_back(s.text_cp437(2, 8 + i, name_width + 18));
        std::vector<std::string> files;
        s.press({"Enter"});
        if (i < 2) {
            EXPECT_TRUE(s.wait_for_text("ESC: Quit  ENTER: View File")) << s.dump();
            // The box has rows 8 to 21, and the first blank one ends the files.
            for (int row = 8; s.text_cp437(38, row, 39) != std::string(39, ' ') && row <= 21; ++row)
                files.push_back(s.text_cp437(38, row, 39));
        } else {
            EXPECT_TRUE(s.wait_for_text(" No files in this directory ")) << s.dump();
        }
        s.press({"Esc"});
        // Both box texts must be gone before Down, or the key could reach the box instead of the
        // list.
        EXPECT_TRUE(s.wait_until([](PtySession& p) {
            return !p.screen_has("ESC: Quit  ENTER") && !p.screen_has("No files in");
        })) << s.dump();
        shown.file_rows.push_back(files);
        s.press({"Down"});
        // Down on the last directory has nowhere to go: i = 2 gives min(3, 2), so the bar stays on
        // row 10.
        EXPECT_TRUE(s.wait_until([&](PtySession& p) { return highlighted(p, 2, 8 + std::min(i + 1, 2), 20); }));
    }
    return shown;
}

// The report as the screens showed it: the list rows move 4 columns right and gain a blank
// before the count; the file rows come 8 columns in.
std::string expected_report(const ReportTree& tree, const Shown& shown, bool details) {
    const int w = tree.name_width();
    std::string report = "     " + tree.dos() + "  Dirs: 3  Files: 3  Bytes: 1,269.\r\n\r\n";
    report += "    " + dir_header(w) + "\r\n";
    for (std::size_t i = 0; i < shown.dir_rows.size(); ++i) {
        const std::string& row = shown.dir_rows[i];
        // A list row is one blank, w characters of name, then 17 more. The leading blank becomes
        // five, and the count column gets its extra blank between the two pieces.
        report += "     " + row.substr(1, static_cast<std::size_t>(w)) + " " + row.substr(1 + static_cast<std::size_t>(w)) + "\r\n";
        // A directory without files gets neither file rows nor the blank lines around them.
        if (!details || shown.file_rows[i].empty()) continue;
        report += "\r\n";
        for (const std::string& file : shown.file_rows[i]) report += "        " + file + "\r\n";
        report += "\r\n";
    }
    return report;
}

void expect_cursor_at(PtySession& s, int column, int row) {
    const CursorState cursor = s.cursor();
    EXPECT_EQ(cursor.column, column);
    EXPECT_EQ(cursor.row, row);
    EXPECT_TRUE(cursor.visible);
}

TEST(ReportE2e, SavedWithoutDetailsThenOverwriteRefusedThenAcceptedWithDetails) {
    ReportTree tree;
    PtySession s(tree.options(tree.tree().string()));
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    const int w = tree.name_width();
    const Shown shown = browse_everything(s, w);
    // Checks the rows read from the screen against known values, because the expected report is
    // built from them and would repeat a misreading.
    ASSERT_EQ(shown.file_rows[0], std::vector<std::string>{file_row("TOP", ".DAT", 1234)});
    ASSERT_EQ(shown.file_rows[1], (std::vector<std::string>{file_row("NOTES", ".TXT", 25), file_row("README", "", 10)}));
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    const std::filesystem::path report = tree.out() / "VANTRO.LST";

    // Without details, under the name offered.
    s.press({"s"});
    ASSERT_TRUE(s.wait_for_text(details_question)) << s.dump();
    EXPECT_EQ(s.text_cp437(3, 14, 51), details_question);
    // The question starts in column 3 and is 51 characters long, so the cursor waits in column 54,
    // where the answer is echoed.
    expect_cursor_at(s, 54, 14);
    s.press({"n"});
    ASSERT_TRUE(s.wait_for_text(name_prompt)) << s.dump();
    EXPECT_EQ(s.text_cp437(54, 14, 1), "N");
    EXPECT_EQ(s.text_cp437(3, 15, 41), std::string(name_prompt) + "VANTRO.LST");
    // Column 34 is the first letter of the offered name: 3 plus the 31 characters of the prompt.
    expect_cursor_at(s, 34, 15);
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text("Done.")) << s.dump();
    EXPECT_EQ(s.text_cp437(3, 17, 40), "Writing report for directory: 3    Done.");
    expect_cursor_at(s, 43, 17);
    const std::string brief = read_file(report);
    EXPECT_EQ(brief, expected_report(tree, shown, false));
    s.press({"Space"});
    // The old "Done." must leave the screen, or the wait for it after the last save could match at
    // once.
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Done."); })) << s.dump();
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 10); })) << s.dump();
    for (int row = 14; row <= 17; ++row) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
    EXPECT_TRUE(s.screen_has("Dirs: 3  Files: 3  Bytes: 1,269."));

    // Again: the file is there, the question beeps, N leaves the file alone.
    s.press({"s", "y"});
    ASSERT_TRUE(s.wait_for_text(name_prompt)) << s.dump();
    // Counted before Enter, so that the question's own bell is the first one above this number.
    const int bells = s.bells();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text(overwrite_question)) << s.dump();
    EXPECT_EQ(s.text_cp437(3, 16, 38), overwrite_question);
    expect_cursor_at(s, 41, 16);
    EXPECT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() == bells + 1; }));
    // Only N or Y answers: these beep, each pressed after the last one's bell.
    s.press({"Esc"});
    EXPECT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() == bells + 2; })) << s.bells();
    s.press({"x"});
    EXPECT_TRUE(s.wait_until([&](PtySession& p) { return p.bells() == bells + 3; })) << s.bells();
    s.press({"n"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Overwrite?"); })) << s.dump();
    for (int row = 14; row <= 17; ++row) EXPECT_EQ(s.text_cp437(2, row, 78), blanks(78)) << row;
    // This run answered Y to details, so any write would have changed the brief report.
    EXPECT_EQ(read_file(report), brief);

    // Y overwrites it, with every file's details.
    s.press({"s", "y"});
    ASSERT_TRUE(s.wait_for_text(name_prompt)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text(overwrite_question)) << s.dump();
    s.press({"y"});
    ASSERT_TRUE(s.wait_for_text("Done.")) << s.dump();
    EXPECT_EQ(s.text_cp437(41, 16, 1), "Y");
    EXPECT_EQ(read_file(report), expected_report(tree, shown, true));
    s.press({"q"});
    // The first q only dismisses the finished message; the second, sent once that is gone, quits
    // from the menu.
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Done."); })) << s.dump();
    s.press({"q"});
    EXPECT_EQ(s.wait_exit(), 1);
}

TEST(ReportE2e, AFileSizeLimitShowsOutOfDiskSpaceAndKeepsWhatWasWritten) {
    // 4 blocks of 512 bytes, as `ulimit -f 4` sets it; the report with details is far longer.
    ReportTree tree;
    // Each detail line takes 8 + 39 + 2 = 49 bytes, so these 60 files alone need 2940, well over
    // the limit of 2048.
    for (int i = 0; i < 60; ++i) tree.file("beta/file" + std::to_string(i) + ".txt", "x");
    SessionOptions options = tree.options(tree.tree().string());
    options.file_size_limit = 4 * 512;
    PtySession s(options);
    ASSERT_TRUE(s.wait_for_text("Dir Name")) << s.dump();
    s.press({"Esc"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return menu_bar_on(p, 9); })) << s.dump();
    s.press({"s", "y"});
    ASSERT_TRUE(s.wait_for_text(name_prompt)) << s.dump();
    s.press({"Enter"});
    ASSERT_TRUE(s.wait_for_text(" Out of disk space ")) << s.dump();
    EXPECT_FALSE(s.screen_has("Done."));
    const std::string kept = read_file(tree.out() / "VANTRO.LST");
    // The file is filled right up to the limit and is not removed after the failure.
    EXPECT_EQ(kept.size(), 2048u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The 63 files are the 60 added here and the tree's own 3.
    EXPECT_EQ(kept.rfind("     " + tree.dos() + "  Dirs: 3  Files: 63", 0), 0u) << kept.substr(0, 80);
    s.press({"Space"});
    ASSERT_TRUE(s.wait_until([](PtySession& p) { return !p.screen_has("Out of disk space"); })) << s.dump();
    for (int row = 14; row <= 20; ++row) EXPECT_EQ(s.text_cp437(3, row, 73), blanks(73)) << row;
    s.press({"q"});
    EXPECT_EQ(s.wait_exit(), 1);
}

}  // namespace
}  // namespace vantro::e2e
