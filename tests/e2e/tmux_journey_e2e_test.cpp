// Whole journeys inside tmux: the keys arrive as a real terminal's own sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/tmux_session.h"

namespace vantro::e2e {
namespace {

struct JourneyTree : HostTree {
    JourneyTree() {
        file("alpha/notes.txt", "first line\r\nsecond line\r\n");
        file("alpha/readme", "0123456789");
        file("top.dat", std::string(1234, 'x'));
        folder("beta");
    }
};

// The text under the highlight (white on red) on the pane, or "" when none shows.
std::string highlighted(const TmuxSession& tmux) {
    constexpr std::string_view red_background = "\x1b[41m";
    for (const std::string& row : tmux.capture_with_attributes()) {
        const std::size_t start = row.find(red_background);
        if (start == std::string::npos) continue;
        const std::size_t from = start + red_background.size();
        return row.substr(from, row.find('\x1b', from) - from);
    }
    return "";
}

// The pane's rows, for failure messages.
std::string dump(const TmuxSession& tmux) {
    std::string text;
    for (const std::string& row : tmux.capture()) text += row + "\n";
    return text;
}

// Polls until the highlight stands on the text that starts with `start`.
bool highlight_starts(const TmuxSession& tmux, const std::string& start) {
    return tmux.wait_until([&](const auto&) { return highlighted(tmux).starts_with(start); });
}

class TmuxJourney : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(TmuxJourney, ScanBrowseViewHelpSaveAndQuit) {
    JourneyTree tree;
    TmuxSession tmux(tree.command(tree.tree().string()));

    // The scan from the command line ends in the directory list.
    ASSERT_TRUE(tmux.wait_for_text("Dirs: 3  Files: 3  Bytes: 1,269."));
    ASSERT_TRUE(tmux.wait_for_text("Dir Name"));
    const auto list = tmux.capture();
    EXPECT_TRUE(screen_has(list, tree.dos() + "ALPHA\\"));
    EXPECT_TRUE(screen_has(list, "ESC: Quit"));

    // Every key of the list browser, each seen by the row it leaves the bar on (the rows fit the
    // window, so the sideways keys move nothing); then the file list of ALPHA.
    const std::string root = ' ' + tree.dos() + " ", alpha = ' ' + tree.dos("ALPHA") + " ",
                      beta = ' ' + tree.dos("BETA") + " ";
    const struct {
        std::vector<std::string> keys;
        const std::string& bar;
    } moves[] = {
        {{"PgDn"}, beta},   {{"Home"}, root}, {{"End"}, beta},
        {{"Up"}, alpha},    {{"C-Home"}, root}, {{"Down"}, alpha},
        {{"Left", "Right", "C-Left"}, alpha},
    };
    for (const auto& move : moves) {
        tmux.send_keys(move.keys);
        EXPECT_TRUE(highlight_starts(tmux, move.bar)) << move.keys.front() << " left it on " << highlighted(tmux);
    }
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("ESC: Quit  ENTER: View File"));
    EXPECT_TRUE(tmux.wait_for_text("NOTES   .TXT"));
    EXPECT_TRUE(tmux.wait_for_text("README"));

    // The viewer, its help, and Esc one level at a time.
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("second line"));
    EXPECT_TRUE(tmux.wait_for_text("ESC: Quit  F1: Help"));
    tmux.send_keys({"F1"});
    ASSERT_TRUE(tmux.wait_for_text("File View Help"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "File View Help"); }));
    EXPECT_TRUE(screen_has(tmux.capture(), "second line"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "second line"); }));
    EXPECT_TRUE(screen_has(tmux.capture(), "ESC: Quit  ENTER: View File"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "ESC: Quit  ENTER: View File"); }));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for_text("Save Report To File"));
    EXPECT_FALSE(screen_has(tmux.capture(), "Dir Name"));

    // Help and back.
    tmux.send_keys({"h"});
    ASSERT_TRUE(tmux.wait_for_text("VANTRO reports, for a specified drive"));
    tmux.send_keys({"F1"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "VANTRO reports"); }));

    // The report with details, the name ended by Shift-Tab.
    tmux.send_keys({"s"});
    ASSERT_TRUE(tmux.wait_for_text("Include each file's name, size, date & time? (Y/N)"));
    tmux.send_keys({"Escape", "y"});
    ASSERT_TRUE(tmux.wait_for_text("Enter file name (ESC: Cancel): VANTRO.LST"));
    tmux.send_keys({"BTab"});
    ASSERT_TRUE(tmux.wait_for_text("Done."));
    tmux.send_keys({"Space"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "Done."); }));
    std::ifstream report(tree.out() / "VANTRO.LST", std::ios::binary);
    std::stringstream content;
    content << report.rdbuf();
    EXPECT_EQ(content.str().rfind("     " + tree.dos() + "  Dirs: 3  Files: 3  Bytes: 1,269.\r\n\r\n", 0), 0u)
        << content.str();
    EXPECT_NE(content.str().find("        NOTES   .TXT         25"), std::string::npos) << content.str();

    tmux.send_keys({"q"});
    int status = -1;
    ASSERT_TRUE(tmux.wait_exit(status));
    EXPECT_EQ(status, 1);
}

TEST_F(TmuxJourney, EditorKeysUnknownSequencesAndResize) {
    JourneyTree tree;
    TmuxSession tmux(tree.command(""));
    ASSERT_TRUE(tmux.wait_for_text("Get New Drive, Directory"));

    // An unknown sequence only beeps: the menu stays, and so does the program, whose next key
    // moves the bar.
    ASSERT_TRUE(highlight_starts(tmux, " Get New Drive, Directory "));
    tmux.send_text("\x1b[99~");
    tmux.send_keys({"Down"});
    ASSERT_TRUE(highlight_starts(tmux, "        View Report       ")) << highlighted(tmux);

    // Shrink below 80 x 25 and back: the page comes back whole, the bar where it was. The notice
    // seen first, so that the page seen after is the program's repaint, and no key of the test
    // comes while the notice shows (it would be refused).
    tmux.resize(60, 20);
    ASSERT_TRUE(tmux.wait_for_text("VANTRO needs a window of at least 80 x 25")) << dump(tmux);
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) {
        return rows.size() >= 25 && screen_has(rows, "VANTRO V1.3") && screen_has(rows, "Quit Program");
    }));
    EXPECT_TRUE(highlight_starts(tmux, "        View Report       ")) << highlighted(tmux);

    // The line editor: a pasted burst, then cursor keys, Del, Backspace and Ins (tmux's IC and
    // DC), each group seen by what the field then holds. It starts in overwrite.
    tmux.send_keys({"g"});
    ASSERT_TRUE(tmux.wait_for_text("Enter drive:\\dir(opt):"));
    const struct {
        std::vector<std::string> keys;
        std::string typed;
        std::string field;  // what the field then holds
    } edits[] = {
        {{}, "xc:\\no_such_dirr", "xc:\\no_such_dirr"},
        {{"Home", "DC"}, "", "c:\\no_such_dirr"},
        {{"End", "BSpace"}, "", "c:\\no_such_dir"},
        {{"Left", "Left", "Right"}, "R", "c:\\no_such_diR"},  // over the last letter
        {{"Left", "IC"}, "r", "c:\\no_such_dirR"},            // before it
    };
    for (const auto& edit : edits) {
        tmux.send_keys(edit.keys);
        if (!edit.typed.empty()) tmux.send_text(edit.typed);
        EXPECT_TRUE(tmux.wait_for_text("Enter drive:\\dir(opt): " + edit.field + " "))
            << "expected " << edit.field << ", the screen:\n" << dump(tmux);
    }
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Invalid drive and/or directory, or drive is empty."));
    tmux.send_keys({"Space"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "Invalid drive"); }));

    // The guard before any scan.
    tmux.send_keys({"v"});
    ASSERT_TRUE(tmux.wait_for_text("Must get drive, directory before using this option."));
    tmux.send_keys({"Space"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "Must get drive"); }));
    // Refused for want of a scan, the bar goes to Get New.
    EXPECT_TRUE(highlight_starts(tmux, " Get New Drive, Directory ")) << highlighted(tmux);
    tmux.send_keys({"q"});
    int status = -1;
    ASSERT_TRUE(tmux.wait_exit(status));
    EXPECT_EQ(status, 1);
}

TEST_F(TmuxJourney, QuittingScrollsTheLastPageUpOneLineIntoTheScrollback) {
    HostTree tree;
    TmuxSession tmux(tree.command(""));
    ASSERT_TRUE(tmux.wait_for_text("Quit Program"));
    const std::vector<std::string> page = tmux.capture();
    ASSERT_EQ(page.size(), 25u) << dump(tmux);
    tmux.send_keys({"q"});
    int status = -1;
    ASSERT_TRUE(tmux.wait_exit(status));
    // From the oldest line the pane holds: the page as shown, its top row now in the scrollback,
    // then the blank row the quit scrolled in.
    const std::vector<std::string> lines = tmux.capture_with_scrollback();
    ASSERT_GE(lines.size(), 26u);
    for (std::size_t row = 0; row < page.size(); ++row) EXPECT_EQ(lines[row], page[row]) << "row " << row + 1;
    EXPECT_EQ(lines[25], "");
}

// tmux's own sequences for the paging keys (Home and End as VT220 CSI 1~ and CSI 4~), seen by
// what each one brings to the viewer's first text row.
TEST_F(TmuxJourney, ViewerKeysAsTmuxSendsThem) {
    HostTree tree;
    std::string text;
    for (int i = 0; i < 60; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "L%02d:", i);
        text += line + std::string(100, static_cast<char>('a' + i % 26)) + "\n";
    }
    tree.file("lines.txt", text);
    TmuxSession tmux(tree.command(tree.tree().string()));
    ASSERT_TRUE(tmux.wait_for_text("Dir Name"));
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("LINES   .TXT"));
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("ESC: Quit  F1: Help"));

    // The first text row is row 3 of the pane, from its column 2 (after the frame's 3 bytes).
    const auto first_row_starts = [&](const std::string& start) {
        return tmux.wait_until([&](const auto& rows) { return rows.size() > 2 && rows[2].find(start) == 3; });
    };
    ASSERT_TRUE(first_row_starts("L00:aaaa"));
    const struct {
        std::vector<std::string> keys;
        const char* first_row;
    } steps[] = {
        {{"PgDn"}, "L21:"},              // 61 lines, 21 a page
        {{"End"}, "L40:"},               // the last page
        {{"Home"}, "L00:aaaa"},
        {{"Right", "Right"}, "aaaaaaaa"},  // 16 columns in
        {{"C-Left"}, "L00:aaaa"},
        {std::vector<std::string>(21, "Down"), "L01:"},  // the window scrolls by one
        {{"Right"}, "bbbb"},
        {{"C-Home"}, "L00:aaaa"},
        {{"PgDn", "Up"}, "L20:"},        // Up above the window scrolls it back by one
        {{"PgUp"}, "L00:"},
    };
    for (const auto& step : steps) {
        tmux.send_keys(step.keys);
        EXPECT_TRUE(first_row_starts(step.first_row)) << step.keys.front() << "\n" << tmux.capture()[2];
    }
    tmux.send_keys({"F1"});
    ASSERT_TRUE(tmux.wait_for_text("File View Help"));
    tmux.send_keys({"BTab"});  // any key closes the help, and only the help
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "File View Help"); }));
    EXPECT_TRUE(screen_has(tmux.capture(), "ESC: Quit  F1: Help"));

    // Esc one level at a time: the file list, the directory list, the menu; then Quit.
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) {
        return !screen_has(rows, "ESC: Quit  F1: Help") && screen_has(rows, "LINES   .TXT");
    }));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) {
        return !screen_has(rows, "LINES   .TXT") && screen_has(rows, "Dir Name");
    }));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) {
        return !screen_has(rows, "Dir Name") && screen_has(rows, "Save Report To File");
    }));
    tmux.send_keys({"q"});
    int status = -1;
    ASSERT_TRUE(tmux.wait_exit(status));
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace vantro::e2e
